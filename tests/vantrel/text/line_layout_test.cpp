#include "vantrel/text/token_storage.h"

#include "support/demo_grammar.h"
#include "table_font.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

constexpr float kRow = 16.0f;  // TableFont's line height, no paddings

struct LayoutFixture : testing::Test {
    LayoutSettings settings(float tab_width = 40.0f, float wrap = FLT_MAX) {
        LayoutSettings s;
        s.font = &font;
        s.fonts[0] = &font;
        s.tab_width = tab_width;
        s.wrap_limit = wrap;
        return s;
    }
    void load(const std::u32string& text, const LayoutSettings& s) {
        storage.insert(0, text);
        handle = storage.addLayout(s);
    }
    vec2 at(int64_t offset) { return storage.layoutPosition(handle.index(), offset); }
    int64_t hit(double x, double y) { return storage.hitTest(handle.index(), vec2{x, y}); }

    TableFont font;
    TokenStorage storage{make_demo_syntax()};
    LayoutHandle handle;
};

struct TabCase {
    const char* name;
    float a_width;
    std::u32string text;
    float tab_width;
    int64_t offset;
    double x;
};

TEST_F(LayoutFixture, TabStopsFromTheLinePosition) {
    const TabCase cases[] = {
        // A position a rounding error short of a stop still goes on to the next stop.
        {"just short of a stop", 7.9999f, U"a\tb", 8.0f, 2, 16.0},
        {"exactly on a stop", 4.0f, U"aa\tb", 8.0f, 3, 16.0},
        {"line start", 10.0f, U"\tb", 8.0f, 1, 8.0},
        {"two tabs", 10.0f, U"a\t\tb", 8.0f, 3, 24.0},
        {"after a line feed", 10.0f, U"aaa\n\tb", 8.0f, 5, 8.0},
    };
    for (const TabCase& c : cases) {
        TableFont f;
        f.setWidth(U'a', c.a_width);
        TokenStorage s(make_demo_syntax());
        s.insert(0, c.text);
        LayoutSettings settings;
        settings.font = &f;
        settings.tab_width = c.tab_width;
        LayoutHandle h = s.addLayout(settings);
        EXPECT_NEAR(s.layoutPosition(h.index(), c.offset).x, c.x, 1e-6) << c.name;
    }
}

TEST_F(LayoutFixture, LongWordBreaksBetweenClustersOnly) {
    font.setWidth(U'\u0301', 0.0f);
    // Nine letters fill x 0..90; the accented e (two code points) does not fit and moves whole.
    load(U"aaaaaaaaae\u0301e", settings(40.0f, 100.0f));
    EXPECT_EQ(at(8).x, 80.0);
    EXPECT_EQ(at(8).y, 0.0);
    EXPECT_EQ(at(9).x, 0.0);
    EXPECT_EQ(at(9).y, kRow);
    EXPECT_EQ(at(10).x, 0.0) << "the mark stands with its base";
    EXPECT_EQ(at(11).x, 10.0);
    for (double x : {0.0, 4.0, 6.0, 9.0}) EXPECT_NE(hit(x, kRow + 1), 10) << "never inside a cluster, x " << x;
    const vec2 extent = storage.layoutExtent(handle.index());
    EXPECT_EQ(extent.y, 2 * kRow) << "the y the rows advance and the last row";
}

struct WrapCase {
    const char* name;
    std::u32string text;
    bool indent_subsequent;
    int64_t offset;  // the first character of the wrapped run
    double x;
};

TEST_F(LayoutFixture, WrappedRowsStartAtTheirIndentation) {
    // Tab width 20, wrap at 100, every character 10 wide.
    const WrapCase cases[] = {
        // The string token does not fit after x 90; code continues one tab further in.
        {"code", U"aaaaaaaa\"bb\"", false, 9, 20.0},
        // A comment continues at the wrap indentation itself.
        {"comment", U"/*aaaaaaa*/", false, 9, 0.0},
        {"indented code", U"\t\taaaa\"bb\"", true, 7, 60.0},
        {"indented code, indentation not kept", U"\t\taaaa\"bb\"", false, 7, 20.0},
        // Cluster-by-cluster breaking adds no tab for code.
        {"indented long word", U"\t\taaaaaaaaa", true, 7, 40.0},
    };
    for (const WrapCase& c : cases) {
        TableFont f;
        TokenStorage s(make_demo_syntax());
        s.insert(0, c.text);
        LayoutSettings settings;
        settings.font = &f;
        settings.tab_width = 20.0f;
        settings.wrap_limit = 100.0f;
        settings.indent_subsequent_lines = c.indent_subsequent;
        LayoutHandle h = s.addLayout(settings);
        EXPECT_EQ(s.layoutPosition(h.index(), c.offset).y, kRow) << c.name;
        EXPECT_EQ(s.layoutPosition(h.index(), c.offset).x, c.x) << c.name;
        EXPECT_EQ(s.layoutPosition(h.index(), c.offset - 1).y, 0.0) << c.name;
    }
}

TEST_F(LayoutFixture, PositionsAtTheEdges) {
    LayoutSettings s = settings();
    s.line_padding_top = 3.0f;
    s.line_padding_bottom = 1.0f;
    handle = storage.addLayout(s);
    EXPECT_EQ(storage.layoutExtent(handle.index()), (vec2{0.0, kRow + 4.0}));
    EXPECT_EQ(at(0), (vec2{0.0, 3.0}));
    EXPECT_EQ(hit(50, 50), 0);
    storage.insert(0, std::u32string(U"ab\ncd\n"));
    EXPECT_EQ(at(0), (vec2{0.0, 3.0}));
    EXPECT_EQ(at(4), (vec2{10.0, 20.0 + 3.0}));
    EXPECT_EQ(at(6), (vec2{0.0, 40.0 + 3.0})) << "after a final line feed: the start of the row after it";
    EXPECT_EQ(at(100), at(6));
    EXPECT_EQ(storage.layoutExtent(handle.index()).y, 3 * 20.0);
    EXPECT_EQ(storage.layoutExtent(handle.index()).x, 30.0) << "the line feed's own width counts";
}

TEST_F(LayoutFixture, HitTests) {
    load(U"aaa\nbb\n\tc", settings(40.0f));
    struct Case {
        double x, y;
        int64_t offset;
    };
    const Case cases[] = {
        {14.0, 5.0, 1},   // nearer the start of the second a
        {15.0, 5.0, 2},   // half way across a glyph: the later boundary
        {16.0, 5.0, 2},   //
        {200.0, 5.0, 3},  // beyond the row's end: before its line feed
        {-5.0, 20.0, 4},  // left of the second row
        {19.0, 40.0, 7},  // in the tab: nearer its start
        {21.0, 40.0, 8},  // nearer its end
        {0.0, -1.0, 0},   // above the text
        {0.0, 500.0, 9},  // below the last row
        {3.0, 16.0, 4},   // exactly half way between two rows: the lower one
    };
    for (const Case& c : cases) EXPECT_EQ(hit(c.x, c.y), c.offset) << c.x << "," << c.y;
}

TEST_F(LayoutFixture, PositionsRoundTripThroughHitTests) {
    std::u32string text;
    for (int i = 0; i < 300; ++i) text += U"\tint x = \"" + std::u32string(size_t(i % 23), U'q') + U"\"; // note\n";
    load(text, settings(40.0f, 250.0f));
    const int64_t size = storage.size();
    for (int64_t o = 0; o <= size; ++o) {
        const vec2 p = at(o);
        ASSERT_EQ(hit(p.x, p.y + 1.0), o) << "offset " << o;
    }
}

TEST_F(LayoutFixture, NearPositionAtAWrap) {
    load(U"aaaaaaaaaaaa", settings(40.0f, 100.0f));
    const int32_t i = handle.index();
    EXPECT_EQ(storage.layoutPositionNear(i, 9, 95.0), (vec2{90.0, 0.0})) << "the end of the row above";
    EXPECT_EQ(storage.layoutPositionNear(i, 9, 5.0), (vec2{0.0, kRow}));
    EXPECT_EQ(storage.layoutPositionNear(i, 9, -1.0), at(9));
    EXPECT_EQ(storage.layoutPositionNear(i, 4, 95.0), at(4)) << "no wrap there";
}

TEST_F(LayoutFixture, FoldsBecomePlaceholders) {
    LayoutSettings s = settings();
    s.folds = SP<FoldData>(new FoldData(RegionSet(Region(2, 5))));
    load(U"abcdefg", s);
    EXPECT_EQ(at(2).x, 20.0) << "the placeholder stands at the fold's start";
    EXPECT_EQ(at(3).x, 20.0) << "hidden text stands there too";
    EXPECT_EQ(at(5).x, 40.0);
    EXPECT_EQ(hit(28.0, 5.0), 2);
    EXPECT_EQ(hit(32.0, 5.0), 5);
    EXPECT_EQ(storage.layoutExtent(handle.index()).x, 40.0 + 20.0);
}

// Many short lines: several nodes.
std::u32string many_lines(int lines) {
    std::u32string text;
    for (int i = 0; i < lines; ++i) text += U"int x" + std::u32string(size_t(i % 7), U'y') + U";\n";
    return text;
}

TEST_F(LayoutFixture, AnEditRelaysItsNodeOnly) {
    load(many_lines(3000), settings(40.0f, 400.0f));
    ASSERT_GT(storage.tree().nodeCount(), 10u);
    const int64_t middle = storage.textPoint(1500, 2);
    const uint64_t after_adding = storage.nodeLayoutCount();
    storage.bringUpToDate();
    EXPECT_EQ(storage.nodeLayoutCount(), after_adding) << "registering leaves every node laid out";
    const uint64_t before = storage.nodeLayoutCount();
    storage.insert(middle, std::u32string(U"z"));
    storage.ensureLexed(storage.size());
    storage.bringUpToDate();
    EXPECT_LE(storage.nodeLayoutCount() - before, 2u);

    // The same as laying the edited text out afresh.
    TokenStorage fresh(make_demo_syntax());
    fresh.insert(0, storage.allText());
    LayoutHandle h = fresh.addLayout(settings(40.0f, 400.0f));
    for (int64_t o : {int64_t(0), middle, middle + 1, storage.size() - 3, storage.size()})
        EXPECT_EQ(at(o), fresh.layoutPosition(h.index(), o)) << o;
    EXPECT_EQ(storage.layoutExtent(handle.index()), fresh.layoutExtent(h.index()));

    // A line break changes every row after it, still without relaying the rest.
    const uint64_t before_break = storage.nodeLayoutCount();
    storage.insert(middle, std::u32string(U"\n"));
    EXPECT_EQ(at(storage.size()).y, fresh.layoutPosition(h.index(), fresh.size()).y + kRow);
    EXPECT_LE(storage.nodeLayoutCount() - before_break, 2u);
}

TEST_F(LayoutFixture, RandomEditsKeepTheLayoutAsIfMadeAfresh) {
    load(many_lines(1500), settings(40.0f, 180.0f));
    std::mt19937 random(7);
    const std::u32string pieces[] = {U"a", U"\n", U"\t", U"/* c */", U"qqqqqqqqqqqqqqqqqqqqqqqq", U"\"s\"", U" "};
    for (int round = 0; round < 8; ++round) {
        for (int edit = 0; edit < 25; ++edit) {
            const int64_t size = storage.size();
            const int64_t at_offset = int64_t(random() % uint32_t(size + 1));
            if (random() % 3 == 0 && size > 0) {
                const int64_t length = int64_t(random() % 600);
                storage.erase(Region(at_offset, std::min(size, at_offset + length)));
            } else {
                storage.insert(at_offset, pieces[random() % std::size(pieces)]);
            }
            if (edit % 5 == 0) at(at_offset);  // some queries between edits
        }
        TokenStorage fresh(make_demo_syntax());
        fresh.insert(0, storage.allText());
        LayoutHandle h = fresh.addLayout(settings(40.0f, 180.0f));
        ASSERT_EQ(storage.layoutExtent(handle.index()), fresh.layoutExtent(h.index())) << "round " << round;
        for (int sample = 0; sample < 40; ++sample) {
            const int64_t o = int64_t(random() % uint32_t(storage.size() + 1));
            ASSERT_EQ(at(o), fresh.layoutPosition(h.index(), o)) << "round " << round << ", offset " << o;
        }
    }
}

TEST_F(LayoutFixture, SecondLayoutOwnFontAndRemoval) {
    load(U"abc\tdef\n", settings(40.0f));
    TableFont wide(20.0f, 20.0f);
    const int measures = wide.measures;
    LayoutSettings s2;
    s2.font = &wide;
    s2.tab_width = 80.0f;
    LayoutHandle second = storage.addLayout(s2);
    EXPECT_EQ(storage.measuringFont(), &wide);
    int measured = 0;  // a token that starts with a tab has no width of its own
    storage.tokenSet().forEach([&](const Token* t) { measured += t->at(0) != U'\t' ? 1 : 0; });
    EXPECT_EQ(wide.measures - measures, measured) << "every token measured once";
    EXPECT_EQ(storage.layoutPosition(second.index(), 4).x, 80.0);
    EXPECT_EQ(at(4).x, 40.0) << "the first layout keeps its own font's widths";
    EXPECT_EQ(at(5).x, 50.0);

    handle.reset();  // the first layout goes away
    EXPECT_EQ(storage.layoutCount(), 1u);
    EXPECT_EQ(second.index(), 0);
    EXPECT_EQ(storage.layoutPosition(second.index(), 5).x, 100.0);
    storage.insert(0, std::u32string(U"x"));
    EXPECT_EQ(storage.layoutPosition(second.index(), 6).x, 180.0) << "four letters reach the tab stop at 80";

    LayoutHandle copy = second;
    second.reset();
    EXPECT_EQ(storage.layoutCount(), 1u) << "a copy holds its own count";
    copy.reset();
    EXPECT_EQ(storage.layoutCount(), 0u);
}

TEST_F(LayoutFixture, IndentationLevels) {
    // Depth 3, then back to 1: the block counters of levels 3, 2 and 1 move on.
    load(U"\t\t\tint\n\tint\n", settings(10.0f));
    storage.bringUpToDate();
    const LayoutState& end = storage.tree().last->layouts[0].end;
    EXPECT_EQ(end.indent_level, 1);
    EXPECT_EQ(end.indent_counts[3], 1);
    EXPECT_EQ(end.indent_counts[2], 1);
    EXPECT_EQ(end.indent_counts[1], 1);
    EXPECT_EQ(end.indent_counts[0], 0);
}

// Walks.

struct WalkFixture : LayoutFixture {
    WalkFixture() { load(many_lines(2000), settings()); }
    std::vector<TokenStorage::LayoutVisit> walk(const LayoutRect& rect, const Region* region = nullptr) {
        std::vector<TokenStorage::LayoutVisit> seen;
        storage.walkLayout(handle.index(), rect, region, 0,
                           [&](const TokenStorage::LayoutVisit& v) { seen.push_back(v); });
        return seen;
    }
};

TEST_F(WalkFixture, VisitsWhatMeetsTheRectangle) {
    const double height = storage.layoutExtent(handle.index()).y;
    EXPECT_TRUE(walk(LayoutRect{0, height + 100, 500, height + 200}).empty()) << "below the text";

    const auto all = walk(LayoutRect{0, 0, 500, height});
    ASSERT_EQ(all.size(), storage.tree().nodeCount());
    int64_t chars = 0;
    for (const auto& v : all) {
        EXPECT_EQ(v.chars, chars);
        chars += v.node->chars;
    }

    // The second node's first rows and nothing else; with one row of slack above, the node
    // whose last row starts just above the rectangle is visited too.
    const TokenStorage::LayoutVisit second = all[1];
    const double second_top = second.y;
    const auto just_inside = walk(LayoutRect{0, second_top + 1, 500, second_top + 2});
    ASSERT_EQ(just_inside.size(), 2u);
    EXPECT_EQ(just_inside[0].node, all[0].node);
    EXPECT_EQ(just_inside[1].node, second.node);
    EXPECT_EQ(just_inside[1].y, second_top);
    const auto lower = walk(LayoutRect{0, second_top + kRow + 1, 500, second_top + kRow + 2});
    ASSERT_EQ(lower.size(), 1u);
    EXPECT_EQ(lower[0].node, second.node);

    // A region that lies only in the last node: nothing else is visited.
    const Region tail(storage.size() - 3, storage.size() - 1);
    const auto in_region = walk(LayoutRect{0, 0, 500, height}, &tail);
    ASSERT_EQ(in_region.size(), 1u);
    EXPECT_EQ(in_region[0].node, storage.tree().last);
    const Region shown =
        storage.rectangleToRegion(handle.index(), LayoutRect{0, second_top + kRow + 1, 500, second_top + kRow + 2});
    EXPECT_EQ(shown.a, second.chars);
    EXPECT_EQ(shown.b, second.chars + second.node->chars);
}

TEST_F(LayoutFixture, EmptyStorageWalksNothing) {
    handle = storage.addLayout(settings());
    int visits = 0;
    storage.walkLayout(handle.index(), LayoutRect{-100, -100, 100, 100}, nullptr, 0,
                       [&](const TokenStorage::LayoutVisit&) { ++visits; });
    EXPECT_EQ(visits, 0);
}

}  // namespace

// Rows, columns and hit tests in a line of many nodes, set against a walk over the text itself:
// the answers come from the tree's sums and skip whole nodes, so each is checked where a node
// boundary, a tab and the lines around the long one could shift it.
TEST_F(LayoutFixture, LongLineQueriesAgreeWithTheText) {
    std::u32string text = U"first line\n\tsecond\n";
    std::mt19937 rng(5);
    while (text.size() < 40000) text += (rng() % 7 == 0) ? U"\t(a, b); " : U"word(x) + y ";
    text += U"\nlast\n";
    load(text, settings());
    ASSERT_GT(storage.tree().nodeCount(), 5u) << "the long line spans many nodes";
    std::vector<int64_t> offsets = {0,
                                    10,
                                    11,
                                    19,
                                    int64_t(text.size()) - 7,
                                    int64_t(text.size()) - 6,
                                    int64_t(text.size()) - 1,
                                    int64_t(text.size())};
    for (int i = 0; i < 60; ++i) offsets.push_back(19 + int64_t(rng() % (text.size() - 26)));
    for (int64_t offset : offsets) {
        int32_t want_row = 0;
        int64_t line_start = 0;
        for (int64_t i = 0; i < offset; ++i)
            if (text[size_t(i)] == U'\n') ++want_row, line_start = i + 1;
        int32_t row = -1, column = -1;
        storage.rowcol(offset, row, column);
        EXPECT_EQ(row, want_row) << "offset " << offset;
        EXPECT_EQ(column, offset - line_start) << "offset " << offset;
        if (offset < int64_t(text.size()) && (text[size_t(offset)] == U'\n' || text[size_t(offset)] == U'\t')) continue;
        const vec2 p = at(offset);
        EXPECT_EQ(hit(p.x + 1.0, p.y + 1.0), offset) << "offset " << offset;
    }
    // Past the long line's end and before its start.
    const vec2 end = at(int64_t(text.size()) - 7);
    EXPECT_EQ(hit(end.x + 1000.0, end.y + 1.0), int64_t(text.size()) - 6) << "the line feed ending it";
    EXPECT_EQ(hit(-5.0, end.y + 1.0), 19);
}
