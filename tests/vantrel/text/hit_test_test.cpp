// The hit test passes over the text of a long line that cannot hold the nearest offset, within a
// node and node by node. Its answers are set against the plain answer: every piece of the whole
// text laid out afresh from its start, every character boundary measured from its piece's start.
#include "vantrel/text/token_storage.h"

#include "support/demo_grammar.h"
#include "table_font.h"

#include "vantrel/text/layout_walk.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// One offset the point may resolve to: the row it stands on, its x.
struct candidate {
    double row;
    double x;
    int64_t offset;
};

// Lays out the whole text from its first token and keeps every candidate in order.
struct plain_walk : NullLayoutAction {
    plain_walk(UnicodeFont& font_, double row_height_) : font(font_), row_height(row_height_) {}

    void piece(const LayoutPiece& p) {
        switch (p.kind) {
        case layout_piece_kind::placeholder:
            add(p.y, p.x, p.offset);
            add(p.y, p.x_end, p.fold_end);
            return;
        case layout_piece_kind::line_feed:
            add(p.y, p.x, p.offset);
            add(p.y + row_height, 0.0, p.offset + 1);
            return;
        case layout_piece_kind::text:
            add(p.y, p.x, p.offset);
            for (const char32_t* c = p.begin + 1; c < p.end; ++c)
                add(p.y, p.x + font.measure(usubstring(p.begin, c)), p.offset + (c - p.begin));
            add(p.y, p.x_end, p.offset + (p.end - p.begin));
            return;
        default: add(p.y, p.x, p.offset); add(p.y, p.x_end, p.offset + (p.end - p.begin));
        }
    }
    void add(double row, double x, int64_t offset) { all.push_back(candidate{row, x, offset}); }

    UnicodeFont& font;
    double row_height;
    std::vector<candidate> all;
};

// The candidates in runs on one row: where each run begins.
std::vector<size_t> row_runs(const std::vector<candidate>& all) {
    std::vector<size_t> runs;
    for (size_t i = 0; i < all.size(); ++i)
        if (i == 0 || all[i].row != all[i - 1].row) runs.push_back(i);
    return runs;
}

// Above the text 0, below it the size; else the nearest row (the later of two as near), then
// within it the nearest x (the later of two as near). A run of candidates on one row is taken or
// passed whole, and the last run taken holds the answer.
int64_t plain_hit(const std::vector<candidate>& all, const std::vector<size_t>& runs, vec2 point, double row_height,
                  double height, int64_t size) {
    if (point.y < 0.0) return 0;
    if (point.y >= height) return size;
    double best_row = -DBL_MAX, best_dy = std::numeric_limits<double>::infinity();
    size_t taken = all.size();
    for (size_t run : runs) {
        if (all[run].row == best_row) continue;
        const double d = std::abs(all[run].row + row_height * 0.5 - point.y);
        if (!(d < best_dy || std::abs(d - best_dy) <= 0.001)) continue;
        best_row = all[run].row;
        best_dy = d;
        taken = run;
    }
    if (taken == all.size()) return point.y <= 0.0 ? 0 : size;
    double best_dx = std::numeric_limits<double>::infinity();
    int64_t best = -1;
    for (size_t i = taken; i < all.size() && all[i].row == best_row; ++i) {
        const double dx = std::abs(all[i].x - point.x);
        if (dx <= best_dx) {
            best_dx = dx;
            best = all[i].offset;
        }
    }
    return std::min(best, size);
}

struct text_case {
    const char* name;
    std::u32string text;
    float wrap;
    bool folds;
};

std::u32string repeat(const std::u32string& piece, size_t characters) {
    std::u32string out;
    while (out.size() < characters) out += piece;
    out.resize(characters);
    return out;
}

// Words, brackets and spaces: many short tokens, so the line spans many nodes.
std::u32string json_like(size_t characters) {
    return repeat(U"{\"id\": 12, \"tags\": [\"a\", \"b\"], \"note\": null}, ", characters);
}

std::vector<text_case> cases() {
    std::mt19937 rng(3);
    std::u32string mixed;
    // Zero-width characters put two boundaries at one x, also at the start of a run.
    const std::u32string pieces[] = {U"word ",         U"\t", U"\u65e5\u672c ",  U"e\u0301",  U"\U0001F600",
                                     U"(x) ",          U"ab", U" \u200b\u200bq", U" \u0301r", U"[\u200b]",
                                     U"x\u200ay\u200a"};
    while (mixed.size() < 30000) mixed += pieces[rng() % std::size(pieces)];
    // Short enough for the grammar's own tokens: strings, escapes, comments, keywords.
    const std::u32string lexed = repeat(U"if (a) return \"s\\\"t\"; /* note */ int b; ", 9000);
    return {
        {"short tokens on one line", json_like(40000), FLT_MAX, false},
        {"one line and a final line feed", json_like(40000) + U"\n", FLT_MAX, false},
        {"between short lines", U"first\n\tsecond\n" + json_like(40000) + U"\nlast", FLT_MAX, false},
        {"runs of the longest tokens", U"x\n" + repeat(U"abcdefghij", 200000) + U"\n", FLT_MAX, false},
        {"tabs, wide characters, marks, astral characters", mixed + U"\n" + mixed, FLT_MAX, false},
        {"grammar tokens", lexed + U"\n" + lexed, FLT_MAX, false},
        {"wrapped", U"a\n" + json_like(20000) + U"\n" + repeat(U"z", 3000) + U"\n", 400.0f, false},
        {"wrapped wide characters", mixed, 333.0f, false},
        {"folds", json_like(40000) + U"\n" + json_like(100), FLT_MAX, true},
    };
}

struct HitTests : testing::Test {
    HitTests() {
        font.setWidth(U'\u65e5', 20.0f);
        font.setWidth(U'\u672c', 20.0f);
        font.setWidth(U'\u0301', 0.0f);   // a mark: two boundaries at one x
        font.setWidth(U'\u200b', 0.0f);   // a zero-width space: a cluster of its own
        font.setWidth(U'\u200a', 0.75f);  // a hair space: boundaries closer than a pixel
        font.setWidth(U'\U0001F600', 17.5f);
        font.setWidth(U'b', 7.25f);
    }
    // The text in a storage of the demo grammar.
    std::unique_ptr<TokenStorage> stored(const std::u32string& text) {
        auto storage = std::make_unique<TokenStorage>(make_demo_syntax());
        storage->insert(0, text);
        return storage;
    }
    LayoutSettings settings(float wrap = FLT_MAX) {
        LayoutSettings s;
        s.font = &font;
        s.fonts[0] = &font;
        s.tab_width = 40.0f;
        s.wrap_limit = wrap;
        return s;
    }
    TableFont font;
};

TEST_F(HitTests, AgreeWithThePlainWalkOverTheWholeText) {
    for (const text_case& c : cases()) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TokenStorage> stored_text = stored(c.text);
        TokenStorage& storage = *stored_text;
        LayoutSettings s = settings(c.wrap);
        s.line_padding_top = 1.0f;
        s.line_padding_bottom = 2.0f;
        if (c.folds) {
            RegionSet folds;
            for (int64_t at : {int64_t(5), int64_t(9000), int64_t(20000), int64_t(39990)})
                folds.add(Region(at, at + 700));
            s.folds = SP<FoldData>(new FoldData(folds));
        }
        LayoutHandle handle = storage.addLayout(s);
        const int32_t layout = handle.index();
        storage.ensureLexed(storage.size());
        storage.bringUpToDate();
        ASSERT_GE(storage.tree().nodeCount(), 2u) << "the text spans nodes";

        const double row = s.lineHeight();
        plain_walk plain(font, row);
        LayoutCursor<plain_walk> cursor(s, LayoutState::zero(), 0.0, 0, storage.codeSelector(),
                                        s.font == storage.measuringFont(), plain);
        for (TokenNode* n = storage.tree().first; n; n = n->next)
            for (uint32_t i = 0; i < n->count; ++i) cursor.token(n->token(i));
        const int64_t size = storage.size();
        const std::vector<size_t> runs = row_runs(plain.all);

        // Rows at their tops, middles, bottoms and exactly half way (the first, the last and some
        // between); above and below the text.
        std::vector<double> rows;
        for (size_t run : runs) rows.push_back(plain.all[run].row);
        std::mt19937 rng(9);
        std::vector<double> ys = {-1.0, 0.0, cursor.y + row + 5.0};
        for (int i = 0; i < 6; ++i) {
            const double r = i == 0 ? rows.front() : i == 1 ? rows.back() : rows[rng() % rows.size()];
            for (double dy : {0.0, 1.0, row * 0.5, row - 0.01, row}) ys.push_back(r + dy);
        }
        // Every node's start, each side of it; boundaries' x exactly and beside them.
        std::vector<double> xs = {-5.0, 0.0, 0.4, 1e9, DBL_MAX};
        for (TokenNode* n = storage.tree().first; n; n = n->next)
            for (double dx : {-0.5, 0.0, 0.5}) xs.push_back(n->layouts[size_t(layout)].start.x + dx);
        for (int i = 0; i < 40; ++i) {
            const candidate& k = plain.all[rng() % plain.all.size()];
            for (double dx : {-3.7, -0.001, 0.0, 0.001, 0.3}) xs.push_back(k.x + dx);
        }
        // Each side of some boundaries less than a pixel after the one before.
        for (size_t i = 1, taken = 0; i < plain.all.size() && taken < 40; i += 1 + rng() % 50)
            if (plain.all[i].x - plain.all[i - 1].x < 1.0 && plain.all[i].row == plain.all[i - 1].row) {
                xs.push_back(plain.all[i].x - 0.5);
                xs.push_back(plain.all[i].x - 0.2);
                xs.push_back(plain.all[i].x + 0.5);
                ++taken;
            }
        for (double y : ys)
            for (double x : xs) {
                const int64_t want = plain_hit(plain.all, runs, vec2{x, y}, row, cursor.y + row, size);
                ASSERT_EQ(storage.hitTest(layout, vec2{x, y}), want) << "point " << x << ", " << y;
            }
        // The point of each offset is where the plain walk placed it.
        const double pad = s.line_padding_top;
        for (size_t i = 0; i < plain.all.size(); i += 1 + rng() % 40) {
            const candidate& k = plain.all[i];
            if (k.offset >= size || c.folds) continue;
            const vec2 p = storage.layoutPosition(layout, k.offset);
            if (p.y != k.row + pad) continue;  // a line feed's next row or a wrap's row above
            ASSERT_EQ(p.x, k.x) << "offset " << k.offset;
        }
    }
}

// What a hit test measures in a line of a megabyte: the characters near the point, not the line.
TEST_F(HitTests, OnALongLineMeasureOnlyTheTextNearThePoint) {
    struct line_case {
        const char* name;
        std::u32string text;
    };
    const line_case lines[] = {
        {"short tokens", json_like(1 << 20) + U"\n"},
        {"the longest tokens", repeat(U"abcdefghij", 1 << 20) + U"\n"},
    };
    for (const line_case& c : lines) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TokenStorage> stored_text = stored(c.text);
        TokenStorage& storage = *stored_text;
        LayoutHandle handle = storage.addLayout(settings());
        const int32_t layout = handle.index();
        storage.bringUpToDate();
        const int64_t end = storage.size() - 1;
        const double middle = storage.layoutPosition(layout, end / 2).x;
        // The start (a window scrolled to the top left), the middle, past the end (End), and the
        // empty row below at x 0 and in the middle (Up and Down).
        const vec2 points[] = {{0.0, 1.0},  {middle + 1.0, 1.0}, {DBL_MAX, 1.0}, {1e12, 1.0},
                               {0.0, 17.0}, {middle, 17.0},      {-50.0, 16.0},  {middle + 2, 8.0}};
        for (const vec2& p : points) {
            const int64_t before = font.measured;
            storage.hitTest(layout, p);
            EXPECT_LE(font.measured - before, 100000) << "point " << p.x << ", " << p.y;
        }
    }
}

}  // namespace
