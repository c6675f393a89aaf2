// The text, region and selection operations as plugin_host reaches them: points, lines, words and
// classes, finding, the selection, folds, named region sets and the edits of a running text command.
#include "tests/quillet_text/plugin_api_fixture.h"

#include <functional>

#include "vantrel/text/text_buffer_selection.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/ui/vantrel_text_control.h"

namespace {

using namespace plugin_api_fixture;

args& with(args& a, const Region& r) {
    write_region(a.w, r);
    return a;
}

args& with(args& a, const std::vector<Region>& regions) {
    a.w.write_u32(static_cast<uint32_t>(regions.size()));
    for (const Region& r : regions) write_region(a.w, r);
    return a;
}

std::vector<Region> regions_of(reply&& answer) {
    uint32_t n = 0;
    answer.r.read_u32(n);
    std::vector<Region> out;
    for (uint32_t i = 0; i < n; ++i) out.push_back(answer.region());
    return out;
}

std::string text_of(const std::vector<Region>& regions) {
    std::string out;
    for (const Region& r : regions) out += "(" + std::to_string(r.a) + "," + std::to_string(r.b) + ")";
    return out;
}

std::string text_of(const Region& r) { return text_of(std::vector<Region>{r}); }

class PluginTextTest : public PluginApiTest {
protected:
    // The active view holding the text, with one caret at its start.
    void SetUp() override {
        view = active_view();
        ASSERT_NE(view, 0);
        auto* t = dynamic_cast<text_sheet*>(window->sheets()->active_sheet(true));
        ASSERT_NE(t, nullptr);
        b = t->buffer();
        v = t->text_control()->view().get();
    }
    void set_text(const std::u32string& text) {
        b->beginEdit("test");
        b->eraseCharacters(Region(0, b->size()));
        b->insertCharacters(0, text, true);
        b->endEdit();
        v->mutableSel().clear();
        v->mutableSel().add(Region(0, 0));
    }
    std::string text() { return run(61, args().i(view).word(0).word(static_cast<uint64_t>(b->size()))).s(); }

    int32_t view = 0;
    TextBuffer* b = nullptr;
    TextBufferView* v = nullptr;
};

TEST_F(PluginTextTest, every_operation_answers_its_neutral_result_for_a_view_that_is_not_there) {
    struct row {
        uint32_t opcode;
        std::function<void(args&)> more;
        std::function<void(byte_writer&)> expected;  // null: no reply at all
    };
    auto point = [](uint64_t p) { return [p](args& a) { a.word(p); }; };
    auto region = [](Region r) { return [r](args& a) { with(a, r); }; };
    auto gives_region = [](Region r) { return [r](byte_writer& w) { write_region(w, r); }; };
    auto gives_i32 = [](int32_t n) { return [n](byte_writer& w) { write_i32(w, n); }; };
    auto gives_empty_list = [](byte_writer& w) { w.write_u32(0); };
    auto gives_false = [](byte_writer& w) { write_byte(w, false); };
    const std::vector<row> rows = {
        {62, point(3), gives_i32(0)},
        {63, [](args& a) { a.word(3).b(true).i(1).s(""); }, [](byte_writer& w) { write_word64(w, 0); }},
        {64, [](args& a) { a.word(3).word(5).i(1).s(""); }, gives_region(Region(0, 0))},
        {67, point(3), gives_region(Region(0, 0))},
        {71, [](args& a) { a.s("text"); }, gives_empty_list},
        {72, point(3), [](byte_writer& w) { write_i32(w, 0), write_i32(w, 0); }},
        {73, [](args& a) { a.i(1).i(1); }, [](byte_writer& w) { write_word64(w, 0); }},
        {75, region(Region(1, 4)), gives_empty_list},
        {76, region(Region(1, 4)), gives_empty_list},
        {77, point(3), gives_region(Region(3, 3))},
        {78, region(Region(4, 1)), gives_region(Region(4, 1))},
        {79, point(3), gives_region(Region(3, 3))},
        {80, region(Region(4, 1)), gives_region(Region(4, 1))},
        {81, point(3), gives_region(Region(3, 3))},
        {82, region(Region(4, 1)), gives_region(Region(4, 1))},
        {83, [](args&) {}, gives_region(Region(0, 0))},
        {84, point(3), gives_region(Region(0, 0))},
        {85, point(3), gives_i32(0)},
        {86, [](args&) {}, gives_false},
        {87, [](args& a) { a.word(3).b(true); }, nullptr},
        {88, [](args& a) { with(a, Region(1, 2)).b(true); }, nullptr},
        {89, point(3), nullptr},
        {90, region(Region(1, 2)), nullptr},
        {92, [](args& a) { with(a.i(1), Region(0, 1)); }, nullptr},
        {93, [](args& a) { with(a.i(1), Region(0, 1)).s("x"); }, nullptr},
        {97, [](args& a) { a.s("a").i(0); }, gives_empty_list},
        {98, [](args& a) { a.s("a").i(0).s("b"); }, gives_empty_list},
        {108, region(Region(1, 2)), gives_false},
        {109, [](args&) {}, gives_empty_list},
        {110, region(Region(1, 2)), gives_false},
        {111,
         [](args& a) {
             with(a, std::vector<Region>{{1, 2}});
         },
         gives_false},
        {112, region(Region(1, 2)), gives_empty_list},
        {113,
         [](args& a) {
             with(a, std::vector<Region>{{1, 2}});
         },
         gives_empty_list},
        {114,
         [](args& a) {
             with(a.s("k"), std::vector<Region>{{1, 2}}).s("").s("").i(0);
         },
         nullptr},
        {115, [](args& a) { a.s("k"); }, gives_empty_list},
        {116, [](args& a) { a.s("k"); }, nullptr},
        {128, point(3), nullptr},
        {129, [](args& a) { a.word(1).word(2); }, nullptr},
        {130, [](args& a) { a.word(1).word(2); }, gives_false},
        {132, [](args& a) { a.i(0); }, nullptr},
    };
    for (const int32_t missing : {0, 9999}) {
        for (const row& r : rows) {
            args a;
            a.i(missing);
            r.more(a);
            reply answer = run(r.opcode, a);
            EXPECT_EQ(answer.sent, r.expected != nullptr) << r.opcode;
            byte_writer expected;
            if (r.expected) r.expected(expected);
            EXPECT_EQ(answer.bytes, std::string(reinterpret_cast<const char*>(expected.data()), expected.size()))
                << r.opcode << " for view " << missing;
        }
    }
}

TEST_F(PluginTextTest, points_lines_and_words_follow_the_text) {
    set_text(U"alpha beta\n\nfooBar_baz(x)\nend");
    const int64_t size = b->size();
    struct rowcol_case {
        int64_t point;
        int32_t row, column;
    };
    for (const rowcol_case& c :
         std::initializer_list<rowcol_case>{{0, 0, 0}, {7, 0, 7}, {11, 1, 0}, {14, 2, 2}, {-5, 0, 0}, {999, 3, 3}}) {
        reply answer = run(72, args().i(view).word(uint64_t(c.point)));
        EXPECT_EQ(answer.i(), c.row) << c.point;
        EXPECT_EQ(answer.i(), c.column) << c.point;
    }
    struct text_point_case {
        int32_t row, column;
        uint64_t point;
    };
    for (const text_point_case& c :
         std::initializer_list<text_point_case>{{2, 2, 14}, {-1, -4, 0}, {1, 0, 11}, {99, 0, uint64_t(size)}})
        EXPECT_EQ(run(73, args().i(view).i(c.row).i(c.column)).w(), c.point) << c.row << "," << c.column;

    struct point_case {
        uint32_t opcode;
        int64_t point;
        Region expected;
    };
    for (const point_case& c : std::initializer_list<point_case>{
             {77, 3, {0, 10}},    // the line, newline left out
             {77, 11, {11, 11}},  // an empty line
             {79, 3, {0, 11}},    // with its newline
             {79, 28, {26, 29}},  // the last line has none
             {81, 7, {6, 10}},    // the word around the point
             {81, 14, {12, 22}},  // sub-words stay one word
         }) {
        Region r = run(c.opcode, args().i(view).word(uint64_t(c.point))).region();
        EXPECT_EQ(text_of(r), text_of(c.expected)) << c.opcode << " at " << c.point;
    }
    struct region_case {
        uint32_t opcode;
        Region given, expected;
    };
    for (const region_case& c : std::initializer_list<region_case>{
             {78, {14, 3}, {0, 25}},  // either order, from the first line's start to the last line's end
             {80, {14, 3}, {0, 26}},
             {82, {7, 2}, {0, 10}},  // both words, forward like the word at a
         }) {
        Region r = run(c.opcode, with(args().i(view), c.given)).region();
        EXPECT_EQ(text_of(r), text_of(c.expected)) << c.opcode;
    }

    // Splitting cuts at newlines; lines first widen to whole lines (a region that ends after a
    // newline keeps its end).
    struct split_case {
        uint32_t opcode;
        Region given;
        std::string pieces;
    };
    for (const split_case& c : std::initializer_list<split_case>{
             {76, {3, 14}, "(3,10)(11,11)(12,14)"},
             {76, {14, 3}, "(3,10)(11,11)(12,14)"},
             {76, {5, 5}, ""},
             {76, {20, 999}, "(20,25)(26,29)"},
             {75, {3, 14}, "(0,10)(11,11)(12,25)"},
             {75, {0, 11}, "(0,10)"},
             {75, {27, 27}, "(26,29)"},
         }) {
        EXPECT_EQ(text_of(regions_of(run(c.opcode, with(args().i(view), c.given)))), c.pieces)
            << c.opcode << " of " << text_of(c.given);
    }
}

TEST_F(PluginTextTest, classes_find_and_expand_with_the_buffers_separators_or_given_ones) {
    set_text(U"alpha beta\nfoo-bar");
    const int64_t size = b->size();
    const uint32_t classes = uint32_t(run(62, args().i(view).word(11)).i());
    EXPECT_EQ(classes & (1 | 64), 1u | 64u);  // a word and a line start
    EXPECT_EQ(run(62, args().i(view).word(8)).i() & 512, 512);

    struct find_case {
        int64_t point;
        bool forward;
        int32_t classes;
        std::string separators;
        uint64_t found;
    };
    for (const find_case& c : std::initializer_list<find_case>{
             {0, true, 2, "", 5},                  // the end of "alpha"
             {12, true, 2, "", 14},                // "-" separates by default
             {12, true, 2, "x", uint64_t(size)},   // with other separators "foo-bar" is one word
             {size, true, 1, "", uint64_t(size)},  // already at the end
             {8, false, 1, "", 6},
             {0, false, 1, "", 0},
         }) {
        EXPECT_EQ(run(63, args().i(view).word(uint64_t(c.point)).b(c.forward).i(c.classes).s(c.separators)).w(),
                  c.found)
            << c.point << (c.forward ? " forward" : " backward");
    }
    // A reversed region comes back forward.
    Region r = run(64, args().i(view).word(8).word(2).i(1 | 2).s("")).region();
    EXPECT_EQ(text_of(r), "(0,10)");
}

TEST_F(PluginTextTest, indentation_levels_and_indented_regions_take_blank_lines_into_the_block) {
    b->setTabSize(4);
    set_text(U"top\n    one\n\n\ttwo\n      deep\nback\n");
    struct level_case {
        int64_t point;
        int32_t level;
    };
    for (const level_case& c : std::initializer_list<level_case>{{1, 0}, {6, 1}, {12, 0}, {14, 1}, {20, 2}, {999, 0}})
        EXPECT_EQ(run(85, args().i(view).word(uint64_t(c.point))).i(), c.level) << c.point;
    struct block_case {
        int64_t point;
        Region block;
    };
    for (const block_case& c : std::initializer_list<block_case>{
             {6, {4, 29}},   // one, the blank line, two and deep
             {12, {4, 29}},  // a blank line takes the level of the next line with text
             {20, {18, 29}},
             {1, {0, 0}},  // no indentation: the empty region at the line start
             {32, {29, 29}},
         }) {
        Region r = run(84, args().i(view).word(uint64_t(c.point))).region();
        EXPECT_EQ(text_of(r), text_of(c.block)) << c.point;
    }
}

TEST_F(PluginTextTest, find_all_gives_matches_in_order_and_formatted_texts_only_for_valid_patterns) {
    set_text(U"a1 b22 (c333)");
    struct find_case {
        const char* pattern;
        int32_t flags;
        std::string found;
    };
    for (const find_case& c : std::initializer_list<find_case>{
             {"[0-9]+", 0, "(1,2)(4,6)(9,12)"},
             {"(", 0, ""},  // no valid expression
             {"(", 1, "(7,8)"},
             {"B2", 0, ""},
             {"B2", 2, "(3,5)"},
         })
        EXPECT_EQ(text_of(regions_of(run(97, args().i(view).s(c.pattern).i(c.flags)))), c.found) << c.pattern;

    reply pairs = run(98, args().i(view).s("([a-z])([0-9]+)").i(0).s("$2$1"));
    uint32_t n = 0;
    pairs.r.read_u32(n);
    ASSERT_EQ(n, 3u);
    const std::pair<Region, std::string> expected[] = {{{0, 2}, "1a"}, {{3, 6}, "22b"}, {{8, 12}, "333c"}};
    for (const auto& [region, replacement] : expected) {
        EXPECT_EQ(text_of(pairs.region()), text_of(region));
        EXPECT_EQ(pairs.s(), replacement);
    }
    EXPECT_TRUE(regions_of(run(98, args().i(view).s("(").i(0).s("x"))).empty());
}

TEST_F(PluginTextTest, the_selection_takes_points_loses_spans_and_answers_what_it_contains) {
    set_text(U"0123456789abcdef");
    run(126, args().i(view));
    EXPECT_FALSE(run(86, args().i(view)).b());
    run(128, args().i(view).word(3));
    run(128, args().i(view).word(99));  // clamped to the text's end
    EXPECT_FALSE(run(86, args().i(view)).b());
    run(127, args().i(view).word(5).word(12).word(0));
    EXPECT_TRUE(run(86, args().i(view)).b());
    EXPECT_EQ(text_of(v->sel().regions()), "(3,3)(5,12)(16,16)");

    run(129, args().i(view).word(7).word(9));  // splits the region it falls into
    EXPECT_EQ(text_of(v->sel().regions()), "(3,3)(5,7)(9,12)(16,16)");
    struct contains_case {
        int64_t a, b;
        bool contained;
    };
    for (const contains_case& c : std::initializer_list<contains_case>{
             {9, 12, true}, {12, 10, true}, {5, 6, true}, {6, 10, false}, {3, 3, true}, {2, 4, false}})
        EXPECT_EQ(run(130, args().i(view).word(uint64_t(c.a)).word(uint64_t(c.b))).b(), c.contained)
            << c.a << "," << c.b;

    const int32_t changes = v->sel().changeCount();
    for (int32_t index : {-1, 4, 99}) run(132, args().i(view).i(index));
    EXPECT_EQ(v->sel().size(), 4u);
    EXPECT_EQ(v->sel().changeCount(), changes);
    run(132, args().i(view).i(1));
    EXPECT_EQ(text_of(v->sel().regions()), "(3,3)(9,12)(16,16)");
    EXPECT_GT(v->sel().changeCount(), changes);
}

TEST_F(PluginTextTest, folds_are_added_once_reported_and_taken_away_again) {
    set_text(U"line one\nline two\nline three\nline four\n");
    auto folded = [&] { return text_of(regions_of(run(109, args().i(view)))); };
    EXPECT_FALSE(run(110, with(args().i(view), Region(4, 4))).b());  // empty
    EXPECT_TRUE(run(110, with(args().i(view), Region(17, 8))).b());
    EXPECT_FALSE(run(110, with(args().i(view), Region(8, 17))).b());   // already folded
    EXPECT_FALSE(run(110, with(args().i(view), Region(10, 12))).b());  // inside a fold changes nothing
    EXPECT_EQ(folded(), "(8,17)");
    for (auto [r, inside] : {std::pair{Region(10, 12), true}, std::pair{Region(8, 17), true},
                             std::pair{Region(7, 12), false}, std::pair{Region(20, 21), false}})
        EXPECT_EQ(run(108, with(args().i(view), r)).b(), inside) << text_of(r);

    // Several at once, clamped to the text; empty ones are left out.
    EXPECT_TRUE(run(111, with(args().i(view), std::vector<Region>{{30, 35}, {36, 999}, {3, 3}})).b());
    EXPECT_EQ(folded(), "(8,17)(30,35)(36,39)");
    EXPECT_FALSE(run(111, with(args().i(view), std::vector<Region>{{3, 3}})).b());

    EXPECT_EQ(text_of(regions_of(run(112, with(args().i(view), Region(17, 20))))), "");  // only touches it
    EXPECT_EQ(text_of(regions_of(run(112, with(args().i(view), Region(9, 9))))), "(8,17)");
    EXPECT_EQ(text_of(regions_of(run(113, with(args().i(view), std::vector<Region>{{37, 38}, {31, 33}})))),
              "(36,39)(30,35)");  // in the order asked
    EXPECT_EQ(folded(), "");

    // Showing a point inside a fold opens it.
    run(110, with(args().i(view), Region(8, 17)));
    run(87, args().i(view).word(12).b(false));
    EXPECT_EQ(folded(), "");
    run(110, with(args().i(view), Region(8, 17)));
    run(90, with(args().i(view), Region(0, 12)));
    EXPECT_EQ(folded(), "");
}

TEST_F(PluginTextTest, named_region_sets_are_stored_replaced_and_erased_with_a_redraw) {
    set_text(U"some words to mark");
    int redraws = 0;
    v->addRedrawListener(this, [&] { ++redraws; });
    auto add = [&](const std::string& key, std::vector<Region> regions, const std::string& scope,
                   const std::string& icon,
                   int32_t flags) { run(114, with(args().i(view).s(key), regions).s(scope).s(icon).i(flags)); };
    const size_t others = v->selection()->namedRegions().size();  // the editor's own sets
    add("", {{0, 4}}, "comment", "", 0);
    EXPECT_EQ(v->selection()->namedRegions().size(), others);
    EXPECT_EQ(redraws, 0);

    add("marks", {{14, 18}, {0, 4}, {2, 7}}, "comment", "dot", 32);
    EXPECT_EQ(text_of(regions_of(run(115, args().i(view).s("marks")))), "(0,7)(14,18)");  // sorted, merged
    const NamedRegions* entry = v->selection()->findNamedRegions("marks");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->scope.text().str(), "comment");
    EXPECT_EQ(entry->icon.text().str(), "dot");
    EXPECT_EQ(entry->flags, 32);
    EXPECT_EQ(redraws, 1);

    // A new call replaces the whole entry: an empty scope or icon leaves none.
    add("marks", {{5, 10}, {16, 99}}, "", "", 0);
    entry = v->selection()->findNamedRegions("marks");
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->scope.null());
    EXPECT_TRUE(entry->icon.null());
    EXPECT_EQ(text_of(entry->regions.regions()), "(5,10)(16,18)");  // kept within the text

    EXPECT_TRUE(regions_of(run(115, args().i(view).s("other"))).empty());
    EXPECT_EQ(v->selection()->namedRegions().size(), others + 1);  // reading creates nothing
    run(116, args().i(view).s("other"));
    run(116, args().i(view).s("marks"));
    EXPECT_EQ(v->selection()->findNamedRegions("marks"), nullptr);
    EXPECT_EQ(v->selection()->namedRegions().size(), others);
    EXPECT_EQ(redraws, 4);
    v->removeListener(this);
}

TEST_F(PluginTextTest, erase_and_replace_edit_only_under_a_live_token_and_not_a_read_only_buffer) {
    set_text(U"hello world");
    // A token that was never issued changes nothing.
    run(92, with(args().i(view).i(4242), Region(0, 6)));
    run(93, with(args().i(view).i(4242), Region(0, 5)).s("bye"));
    EXPECT_EQ(text(), "hello world");

    const int32_t token = plugins->new_edit_token();
    // The replaced region was the selection: the selection then covers the new text.
    v->mutableSel().clear();
    v->mutableSel().add(Region(6, 11));
    run(93, with(args().i(view).i(token), Region(6, 11)).s("there, friend"));
    EXPECT_EQ(text(), "hello there, friend");
    EXPECT_EQ(text_of(v->sel().regions()), "(6,19)");
    run(92, with(args().i(view).i(token), Region(11, 999)));  // clamped to the text
    EXPECT_EQ(text(), "hello there");
    run(92, with(args().i(view).i(token), Region(5, 0)));
    EXPECT_EQ(text(), " there");

    b->setReadOnly(true);
    run(92, with(args().i(view).i(token), Region(0, 3)));
    run(93, with(args().i(view).i(token), Region(0, 3)).s("x"));
    EXPECT_EQ(text(), " there");
    b->setReadOnly(false);

    plugins->release_edit_token(token);
    run(92, with(args().i(view).i(token), Region(0, 3)));
    EXPECT_EQ(text(), " there");
}

TEST_F(PluginTextTest, scopes_and_selectors_answer_over_the_syntax_of_the_text) {
    set_text(U"plain words");
    EXPECT_EQ(text_of(run(67, args().i(view).word(3)).region()), "(0,11)");
    EXPECT_EQ(text_of(regions_of(run(71, args().i(view).s("text.plain")))), "(0,11)");
    EXPECT_EQ(text_of(regions_of(run(71, args().i(view).s("source")))), "");
    EXPECT_EQ(text_of(regions_of(run(71, args().i(view).s("((")))), "");  // no valid selector
    // The visible region lies within the text.
    Region r = run(83, args().i(view)).region();
    EXPECT_LE(0, r.begin());
    EXPECT_LE(r.end(), b->size());
}

}  // namespace
