#include "vantrel/ui/caret_moves.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text_control_fixture.h"
#include "vantrel/text/text_buffer_selection.h"

namespace {

struct caret_moves : ::testing::Test {
    void load(const std::u32string& text) { f.set_text(text); }
    TextBufferView* view() { return f.control->view().get(); }
    Region only() {
        EXPECT_EQ(view()->sel().size(), 1u);
        return view()->sel()[0];
    }
    value args(value::object_t members) { return value(std::move(members)); }
    void move(const value& a) { EXPECT_TRUE(f.control->try_run_command("move", a)); }
    // The carets that repeated moves reach, until one changes nothing.
    std::vector<int64_t> stops(int64_t start, const value& a) {
        f.select({Region(start, start)});
        std::vector<int64_t> out;
        for (int i = 0; i < 30; ++i) {
            const int64_t before = only().b;
            move(a);
            if (only().b == before) break;
            out.push_back(only().b);
        }
        return out;
    }

    text_control_fixture f;
};

TEST_F(caret_moves, StopsOfRepeatedMoves) {
    struct row {
        const char* name;
        std::u32string text;
        const char* by;
        bool forward;
        int64_t start;
        std::vector<int64_t> stops;
    };
    const std::vector<row> rows = {
        {"words from mid-word to the next word start", U"foo bar", "words", true, 1, {4, 7}},
        {"words stop at the line end before the next line", U"foo bar\nbaz", "words", true, 4, {7, 8, 11}},
        {"punctuation after a blank is a stop", U"a -- b", "words", true, 0, {2, 5, 6}},
        {"brackets are stops, an empty pair is one unit", U"f(x) g() h", "words", true, 0, {1, 2, 5, 6, 9, 10}},
        {"words backwards", U"foo bar baz", "words", false, 11, {8, 4, 0}},
        {"word ends", U"foo bar", "word_ends", true, 0, {3, 7}},
        {"subwords through camelCase", U"camelCaseWord", "subwords", true, 0, {5, 9, 13}},
        {"subwords through a constant: around each underscore", U"SOME_CONSTANT", "subwords", true, 0, {4, 5, 13}},
        {"subwords split a capital run before its last capital", U"HTMLParser", "subwords", true, 0, {4, 10}},
        {"characters keep combining marks with their base", U"e\u0301\u0302x", "characters", true, 0, {3, 4}},
        {"characters back over combining marks", U"e\u0301\u0302x", "characters", false, 4, {3, 0}},
        {"line boundaries", U"ab\ncd", "line_boundaries", true, 0, {2, 5}},
        {"line boundaries backwards", U"ab\ncd", "line_boundaries", false, 5, {3, 0}},
        {"nothing past the end", U"ab", "words", true, 2, {}},
        {"nothing before the start", U"ab", "characters", false, 0, {}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        f.buffer->clear(false);
        load(r.text);
        EXPECT_EQ(stops(r.start, args({{"by", value(r.by)}, {"forward", value(r.forward)}})), r.stops);
    }
}

TEST_F(caret_moves, CharactersJumpOverAFoldBothWays) {
    load(U"abcdefgh");
    view()->selection()->fold(Region(2, 6));
    EXPECT_EQ(stops(0, args({{"by", value("characters")}, {"forward", value(true)}})),
              (std::vector<int64_t>{1, 2, 6, 7, 8}));
    EXPECT_EQ(stops(8, args({{"by", value("characters")}, {"forward", value(false)}})),
              (std::vector<int64_t>{7, 6, 2, 1, 0}));
    EXPECT_EQ(find_by_class(view(), 2, true, mask_words), 8) << "a fold is skipped in one step";
}

TEST_F(caret_moves, CharacterMovesCollapseOrExtendASelection) {
    load(U"abcdef");
    const value fwd = args({{"by", value("characters")}, {"forward", value(true)}});
    const value back = args({{"by", value("characters")}, {"forward", value(false)}});
    f.select({Region(1, 3)});
    move(fwd);
    EXPECT_TRUE(only().sameEnds(Region(3, 3)));
    f.select({Region(1, 3)});
    move(back);
    EXPECT_TRUE(only().sameEnds(Region(1, 1)));
    f.select({Region(1, 3)});
    move(args({{"by", value("characters")}, {"forward", value(true)}, {"extend", value(true)}}));
    EXPECT_TRUE(only().sameEnds(Region(1, 4)));
}

TEST_F(caret_moves, StopsCommandMovesToTheFlaggedKindsWithItsOwnSeparators) {
    load(U"ab cd\nef");
    f.select({Region(0, 0)});
    move(
        args({{"by", value("stops")}, {"forward", value(true)}, {"word_end", value(true)}, {"line_end", value(true)}}));
    EXPECT_EQ(only().b, 2);
    move(
        args({{"by", value("stops")}, {"forward", value(true)}, {"word_end", value(true)}, {"line_end", value(true)}}));
    EXPECT_EQ(only().b, 5);
    f.buffer->clear(false);
    load(U"a_b_c");
    EXPECT_EQ(stops(0, args({{"by", value("stops")},
                             {"forward", value(true)},
                             {"word_begin", value(true)},
                             {"separators", value("_")}})),
              (std::vector<int64_t>{2, 4, 5}));
}

TEST_F(caret_moves, VerticalMovesKeepTheirColumnAndClampAtTheEnds) {
    load(U"abcdef\nab\nabcdef");
    const value down = args({{"by", value("lines")}, {"forward", value(true)}});
    const value up = args({{"by", value("lines")}, {"forward", value(false)}});
    f.select({Region(4, 4)});
    move(down);
    EXPECT_EQ(only().b, 9) << "the short line's end";
    move(down);
    EXPECT_EQ(only().b, 14) << "back at the column where the moves started";

    f.select({Region(3, 3)});
    move(up);
    EXPECT_EQ(only().b, 3) << "the first line without the setting";
    move(args({{"by", value("lines")}, {"forward", value(false)}, {"extend", value(true)}}));
    EXPECT_TRUE(only().sameEnds(Region(3, 0))) << "extending up on the first line goes to 0";

    f.control->view()->viewSettings()->set("move_to_limit_on_up_down", value(true));
    f.select({Region(3, 3)});
    move(up);
    EXPECT_EQ(only().b, 0);
    f.select({Region(12, 12)});
    move(down);
    EXPECT_EQ(only().b, 16);
}

TEST_F(caret_moves, ABlockCaretKeepsTheCharacterUnderItSelectedGoingDown) {
    load(U"abcdef\nabcdef");
    f.control->view()->viewSettings()->set("inverse_caret_state", value(true));
    f.select({Region(1, 3)});
    move(args({{"by", value("lines")}, {"forward", value(true)}, {"extend", value(true)}}));
    // The remembered x is taken at the caret (after the block), the row is taken at the block.
    EXPECT_TRUE(only().sameEnds(Region(1, 11))) << only().b;
}

TEST_F(caret_moves, PagesMoveByTheLinesThatFitAndScroll) {
    std::u32string text;
    for (int i = 0; i < 30; ++i) text += U"line\n";
    load(text);
    const double h = view()->lineHeight();
    view()->viewport_size = vec2{400.0, h * 5.5};
    f.select({Region(2, 2)});
    move(args({{"by", value("pages")}, {"forward", value(true)}}));
    EXPECT_EQ(only().b, 5 * 5 + 2);
    EXPECT_GT(view()->viewportPosition().y, 0.0);
    move(args({{"by", value("pages")}, {"forward", value(false)}}));
    EXPECT_EQ(only().b, 2);
    move(args({{"by", value("pages")}, {"forward", value(false)}}));
    EXPECT_EQ(only().b, 0) << "the clamp of a page move at the first line";
}

TEST_F(caret_moves, LineStartAndEndMoves) {
    load(U"   abc\nxy");
    const value bol = args({{"to", value("bol")}});
    f.select({Region(5, 5)});
    ASSERT_TRUE(f.control->try_run_command("move_to", bol));
    EXPECT_EQ(only().b, 3);
    ASSERT_TRUE(f.control->try_run_command("move_to", bol));
    EXPECT_EQ(only().b, 0);
    ASSERT_TRUE(f.control->try_run_command("move_to", bol));
    EXPECT_EQ(only().b, 3);
    ASSERT_TRUE(f.control->try_run_command("move_to", args({{"to", value("eol")}, {"extend", value(true)}})));
    EXPECT_TRUE(only().sameEnds(Region(3, 6)));
    ASSERT_TRUE(f.control->try_run_command("move_to", args({{"to", value("eof")}})));
    EXPECT_TRUE(only().sameEnds(Region(9, 9)));
    ASSERT_TRUE(f.control->try_run_command("move_to", args({{"to", value("hardbol")}})));
    EXPECT_EQ(only().b, 7);
    ASSERT_TRUE(f.control->try_run_command("move_to", args({{"to", value("bof")}, {"extend", value(true)}})));
    EXPECT_TRUE(only().sameEnds(Region(7, 0)));
}

TEST_F(caret_moves, WholeLinesSelectTheLineThenGrow) {
    load(U"ab\ncd\nef");
    f.select({Region(1, 1)});
    const value a = args({{"by", value("wholelines")}, {"forward", value(true)}});
    move(a);
    EXPECT_TRUE(only().sameEnds(Region(0, 3)));
    move(a);
    EXPECT_TRUE(only().sameEnds(Region(0, 6)));
}

TEST_F(caret_moves, WordRegions) {
    load(U"foo bar\n\nbaz.qux");
    const struct {
        int64_t p;
        Region expected;
    } cases[] = {{1, Region(0, 3)}, {4, Region(4, 7)},   {3, Region(0, 3)},
                 {8, Region(8, 8)}, {12, Region(9, 12)}, {13, Region(13, 16)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.p);
        EXPECT_TRUE(word_region_at(view(), c.p).sameEnds(c.expected));
    }
    EXPECT_TRUE(word_region_inside(view(), 5).sameEnds(Region(4, 7)));
    EXPECT_TRUE(word_region_inside(view(), 4).sameEnds(Region(4, 4)));
}

TEST_F(caret_moves, SelectionReshaping) {
    load(U"ab\ncd\nef");
    f.select({Region(1, 6)});
    ASSERT_TRUE(f.control->try_run_command("split_selection_into_lines", value()));
    ASSERT_EQ(view()->sel().size(), 2u) << "no empty region after a selection ending after a line feed";
    EXPECT_TRUE(view()->sel()[0].sameEnds(Region(1, 2)));
    EXPECT_TRUE(view()->sel()[1].sameEnds(Region(3, 5)));

    ASSERT_TRUE(f.control->try_run_command("invert_selection", value()));
    ASSERT_EQ(view()->sel().size(), 3u);
    EXPECT_TRUE(view()->sel()[0].sameEnds(Region(0, 1)));
    EXPECT_TRUE(view()->sel()[2].sameEnds(Region(5, 8)));

    ASSERT_TRUE(f.control->try_run_command("select_all", value()));
    EXPECT_TRUE(only().sameEnds(Region(0, 8)));
    ASSERT_TRUE(f.control->try_run_command("invert_selection", value()));
    EXPECT_TRUE(only().sameEnds(Region(0, 0)));

    f.select({Region(1, 1), Region(4, 4)});
    ASSERT_TRUE(f.control->try_run_command("select_lines", value(value::object_t{})));
    ASSERT_EQ(view()->sel().size(), 3u);
    EXPECT_EQ(view()->sel()[2].b, 7);
    ASSERT_TRUE(f.control->try_run_command("single_selection", value()));
    EXPECT_TRUE(only().sameEnds(Region(1, 1)));
}

TEST_F(caret_moves, SelectAllOnAFullSelectionRecordsNothing) {
    load(U"abc");
    ASSERT_TRUE(f.control->try_run_command("select_all", value()));
    const int32_t groups = f.buffer->undoSize() + f.buffer->pendingSize();
    ASSERT_TRUE(f.control->try_run_command("select_all", value()));
    EXPECT_EQ(f.buffer->undoSize() + f.buffer->pendingSize(), groups);
}

TEST_F(caret_moves, ExpansionsToLineWordAndScope) {
    load(U"ab\nfoo bar\nf(x, \"abc\")");
    const auto expand = [&](const char* to) {
        ASSERT_TRUE(f.control->try_run_command("expand_selection", args({{"to", value(to)}})));
    };
    f.select({Region(5, 5)});
    expand("line");
    EXPECT_TRUE(only().sameEnds(Region(3, 11)));
    f.select({Region(5, 5)});
    expand("line_without_eol");
    EXPECT_TRUE(only().sameEnds(Region(3, 10)));
    f.select({Region(4, 5)});
    expand("word");
    EXPECT_TRUE(only().sameEnds(Region(3, 6)));
    f.select({Region(18, 18)});
    expand("scope");
    EXPECT_TRUE(only().sameEnds(Region(17, 20))) << "the string is shorter than the bracket group";
}

TEST_F(caret_moves, IndentationExpansionGrowsBlockByBlock) {
    // Levels at tab size 4: "a", the blank line and "b" and "d" are 1, "c" is 2.
    load(U"top\n    a\n\n    b\n        c\n    d\nend");
    f.buffer->setTabSize(4);
    f.select({Region(25, 25)});
    const std::vector<Region> expected = {Region(17, 27), Region(4, 33), Region(4, 33)};
    for (const Region& e : expected) {
        ASSERT_TRUE(f.control->try_run_command("expand_selection", args({{"to", value("indentation")}})));
        EXPECT_TRUE(only().sameEnds(e)) << only().a << "," << only().b;
    }
    f.select({Region(1, 1)});
    ASSERT_TRUE(f.control->try_run_command("expand_selection", args({{"to", value("indentation")}})));
    EXPECT_TRUE(only().sameEnds(Region(1, 1))) << "a line at level 0 stays";
}

TEST_F(caret_moves, LinesOfARegionAndOfTheSelection) {
    load(U"ab\ncd\n\nef");
    struct row {
        Region region;
        std::vector<Region> lines;
    };
    const std::vector<row> rows = {
        {Region(1, 1), {Region(0, 2)}},
        {Region(1, 3), {Region(0, 2)}},  // ends just after a line feed: the next line is left out
        {Region(4, 1), {Region(0, 2), Region(3, 5)}},
        {Region(4, 7), {Region(3, 5), Region(6, 6)}},
        {Region(8, 9), {Region(7, 9)}},
    };
    const auto ends = [](const RegionSet& set) {
        std::vector<std::pair<int64_t, int64_t>> out;
        for (const Region& r : set) out.emplace_back(r.a, r.b);
        return out;
    };
    const auto expected_ends = [](const std::vector<Region>& regions) {
        std::vector<std::pair<int64_t, int64_t>> out;
        for (const Region& r : regions) out.emplace_back(r.a, r.b);
        return out;
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::to_string(r.region.a) + "," + std::to_string(r.region.b));
        RegionSet out;
        lines_of_region(view(), r.region, out);
        EXPECT_EQ(ends(out), expected_ends(r.lines));
    }
    f.select({Region(1, 4), Region(4, 8)});
    RegionSet lines;
    selection_lines(view(), lines);
    EXPECT_EQ(ends(lines), expected_ends({Region(0, 2), Region(3, 5), Region(6, 6), Region(7, 9)}))
        << "overlapping lines count once";
}

TEST_F(caret_moves, BracketExpansionGrowsOutwards) {
    load(U"a(b[c]d)e");
    f.buffer->setBracketKinds(brackets_round | brackets_square);
    f.select({Region(4, 4)});
    const std::vector<Region> expected = {Region(4, 5), Region(3, 6), Region(1, 8), Region(1, 8)};
    for (const Region& e : expected) {
        ASSERT_TRUE(f.control->try_run_command("expand_selection", args({{"to", value("brackets")}})));
        EXPECT_TRUE(only().sameEnds(e)) << only().a << "," << only().b;
    }
    const int32_t groups = f.buffer->undoSize() + f.buffer->pendingSize();
    EXPECT_GE(groups, 3) << "each expansion is a group of its own";

    f.select({Region(4, 4)});
    ASSERT_TRUE(
        f.control->try_run_command("expand_selection", args({{"to", value("brackets")}, {"brackets", value("(")}})));
    EXPECT_TRUE(only().sameEnds(Region(2, 7)));
    f.select({Region(4, 4)});
    ASSERT_TRUE(
        f.control->try_run_command("expand_selection", args({{"to", value("brackets")}, {"brackets", value("]")}})));
    EXPECT_TRUE(only().sameEnds(Region(4, 5)));
}

TEST_F(caret_moves, MatchingBracketJumps) {
    load(U"f(abc) \"(\"");
    const auto jump = [&](int64_t from, bool outer) {
        f.select({Region(from, from)});
        EXPECT_TRUE(
            f.control->try_run_command("move_to", args({{"to", value("brackets")}, {"force_outer", value(outer)}})));
        return only().b;
    };
    EXPECT_EQ(jump(2, false), 5) << "just after the opening to just before the closing";
    EXPECT_EQ(jump(2, true), 6);
    EXPECT_EQ(jump(5, false), 2);
    EXPECT_EQ(jump(5, true), 1);
    EXPECT_EQ(jump(1, false), 6);
    EXPECT_EQ(jump(6, false), 1);
    EXPECT_EQ(jump(9, false), 9) << "a bracket in a string is no bracket";
}

}  // namespace
