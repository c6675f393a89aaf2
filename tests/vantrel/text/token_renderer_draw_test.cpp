// The renderer's drawing through a recording canvas and a font of table widths: the line walk
// replays the layout (tab stops, code wrap, clusters, folds), underlines skip trailing blanks and
// squiggles stay within their buffer, wrapped backgrounds reach the edges, debug colours, indent
// guides and fold markers.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "recording_canvas.h"
#include "support/demo_grammar.h"
#include "vantrel/text/color_scheme.h"
#include "vantrel/text/line_walk.h"
#include "vantrel/text/render_batch.h"
#include "vantrel/text/token_renderer.h"
#include "vantrel/text/token_storage.h"

namespace {

// Row n starts at n * 16, and the background boxes expected below end one unit above the next row,
// at kRow - 1.
constexpr double kRow = 16.0;  // the table font's line height, no paddings

// Styles by a part of the scope text; the plain style elsewhere.
class ScopeStyler : public Styler {
public:
    // The first rule whose part occurs in the scope text wins, so the order of rules matters. The
    // result points into rules or at plain, and adding a rule can move the vector's elements; the
    // tests therefore add rules before load() and later only edit them in place.
    const TokenStyle* styleForScope(InternedString scope) override {
        const substring text = scope.text();
        const std::string_view s(text.begin(), text.size());
        for (const auto& [part, style] : rules)
            if (s.find(part) != std::string_view::npos) return &style;
        return &plain;
    }
    void clearCache() override {}
    // The object's own address is the identity, so it stays the same when a test edits a rule.
    const void* scheme() const override { return this; }

    std::vector<std::pair<std::string, TokenStyle>> rules;
    TokenStyle plain;
};

// Marks the listed words as misspelt.
class WordListChecker : public SpellChecker {
public:
    explicit WordListChecker(std::set<std::u32string> wrong) : wrong_(std::move(wrong)) {}
    // Bit i stands for the word numbered i from 0, in the order next_spell_word finds them: with
    // "teh" listed, "ok,teh,ok" gives binary 010. Sixteen bits hold sixteen words, so a wrong word
    // after those is not marked.
    uint16_t misspelledMask(usubstring text) const override {
        uint16_t mask = 0;
        usubstring rest = text;
        for (int i = 0; i < 16; ++i) {
            const usubstring word = next_spell_word(rest);
            if (word.empty()) break;
            if (wrong_.count(word.str())) mask |= uint16_t(1u << i);
            // The word found is a view into text, so its end is where the search for the next one
            // starts.
            rest = usubstring(word.end(), text.end());
        }
        return mask;
    }
    void suggestions(usubstring, std::vector<std::u32string>&) const override {}

private:
    std::set<std::u32string> wrong_;
};

// Packs a colour the way the font's draw records hold it, red in the lowest byte and alpha in the
// highest. Channels are clamped to 0..1 and cut, not rounded: 0.5 becomes 127.
uint32_t packed(ColorF c) {
    auto byte = [](float v) { return uint32_t(v <= 0 ? 0 : v >= 1 ? 255 : uint32_t(v * 255)); };
    return byte(c.r) | byte(c.g) << 8 | byte(c.b) << 16 | byte(c.a) << 24;
}

// Lays text out over a recording canvas: load() builds the storage and renderer, draw() paints,
// and the tests read what the canvas and its font recorded. Characters are 10 wide unless a test
// calls setWidth(). Recordings pile up from one draw() to the next, so a test that draws again
// clears the lists it looks at.
struct DrawFixture : testing::Test {
    void load(const std::u32string& text, float tab_width = 30.0f, float wrap = 0.0f, RegionSet folds = {}) {
        // The old renderer was made from the storage that the next line replaces, so it is let go
        // first.
        renderer = nullptr;
        storage = std::make_unique<TokenStorage>(make_demo_syntax(), styler);
        storage->insert(0, text);
        LayoutParams p;
        p.font = &canvas.font;
        // One font for all the slots keeps widths the same whatever font style a token takes.
        for (UnicodeFont*& f : p.fonts) f = &canvas.font;
        p.tab_width = tab_width;
        // A wrap width of 0 stands for no wrapping.
        p.word_wrap = wrap > 0.0f;
        // draw() passes this style on, so it has to carry the same parameters the renderer is laid
        // out with below.
        style.layout = p;
        renderer = new TokenRenderer(storage.get(), wrap, p, SP<FoldData>(new FoldData(folds)));
    }
    void draw(uint32_t flags = draw_focused, LayoutRect clip = LayoutRect{0, 0, 1000, 1000}, int64_t caret = 0) {
        // The caret is an empty region; the tests on active guides depend on where it stands.
        const RegionSet selection(Region(caret, caret));
        renderer->draw(&canvas, flags, clip, vec2{0, 0}, selection, {}, Region(), Region(), Region(), style, {});
    }
    // Looks a run up by its exact text. EXPECT_TRUE is used because an ASSERT cannot return from a
    // function with a result; a missing run yields (-1, -1), so the caller's own comparison fails
    // too instead of reading through null.
    vec2 origin(const std::u32string& text) {
        const RecordingFont::Draw* d = canvas.font.find(text);
        EXPECT_TRUE(d) << "not drawn";
        return d ? d->origin : vec2{-1, -1};
    }

    // Members are destroyed from the last to the first, so the canvas, whose font the layout
    // points at, and the styler are still there when the renderer and the storage go.
    RecordingCanvas canvas;
    SP<ScopeStyler> styler{new ScopeStyler};
    ViewStyle style;
    std::unique_ptr<TokenStorage> storage;
    SP<TokenRenderer> renderer;  // released before the storage
};

// The letter ends 0.0005 before the stop at 30. A tab that narrow could not be seen, so the stop
// counts as passed and the tab runs on to 60.
TEST_F(DrawFixture, TabJustShortOfAStopGoesToTheNextOne) {
    canvas.font.setWidth(U'a', 29.9995f);
    load(U"a\tb", 30.0f);
    draw();
    EXPECT_EQ(origin(U"b").x, 60.0);
}

struct WrapCase {
    const char* name;
    std::u32string text;
    float wrap;
    std::u32string piece;
    vec2 at;
};

// In the code case "int " ends at 40 and 40 + 50 passes 80, so the word moves down and starts at
// 10, the tab width. In the comment 20 + 50 passes 60 and the letters move to x 0, since comments
// are not indented; then 50 + 20 passes 60 again and the end mark lands on row 2.
TEST_F(DrawFixture, WrappedTokensContinueAtTheirRowStart) {
    const WrapCase cases[] = {
        // "aaaaa" does not fit after "int ": code continues one tab in.
        {"code", U"int aaaaa", 80.0f, U"aaaaa", {10, kRow}},
        {"comment", U"/*aaaaa*/", 60.0f, U"aaaaa", {0, kRow}},
        {"comment end", U"/*aaaaa*/", 60.0f, U"*/", {0, 2 * kRow}},
        // Wider than a row: cluster by cluster, the first staying where the line is.
        {"long word, first", U"aaaaaaaa", 50.0f, U"a", {0, 0}},
    };
    // "aaaaa" is looked up in two cases, so draws left from the case before could answer for this
    // one.
    for (const WrapCase& c : cases) {
        canvas.font.draws.clear();
        load(c.text, 10.0f, c.wrap);
        draw();
        const vec2 at = origin(c.piece);
        EXPECT_EQ(at.x, c.at.x) << c.name;
        EXPECT_EQ(at.y, c.at.y) << c.name;
    }
}

// Moving a cluster that is wider than a whole row would gain nothing, so the first W, 70 wide in
// rows of 50, stays at the origin. The second one has a cluster before it and goes to the next
// row.
TEST_F(DrawFixture, FirstClusterWiderThanTheRowNeverMoves) {
    canvas.font.setWidth(U'W', 70.0f);
    load(U"WW", 10.0f, 50.0f);
    draw();
    ASSERT_EQ(canvas.font.draws.size(), 2u);
    EXPECT_EQ(canvas.font.draws[0].origin.x, 0.0);
    EXPECT_EQ(canvas.font.draws[0].origin.y, 0.0);
    EXPECT_EQ(canvas.font.draws[1].origin.x, 0.0);
    EXPECT_EQ(canvas.font.draws[1].origin.y, kRow);

    // Eight letters of 10 in rows of 50: four on the first row, four on the second.
    canvas.font.draws.clear();
    load(U"aaaaaaaa", 10.0f, 50.0f);
    draw();
    int first_row = 0;
    for (const RecordingFont::Draw& d : canvas.font.draws) first_row += d.origin.y == 0.0;
    // Four and not five: a fifth letter would end at exactly 50, and reaching the limit already
    // counts as not fitting.
    EXPECT_EQ(first_row, 4);
}

// The run starts at x 0, so end is also its width; points is the count worked out for it, even
// where one point is too few to draw.
struct SquiggleCase {
    double end;
    size_t points;
};

TEST(RenderBatchUnderline, SquiggleHasAtMost128PointsEndingAtTheRunEnd) {
    // The counts follow one point for every two units of width: 20 gives 10 and 256 gives 128,
    // while 300 would give 150 and is held at 128. A width of 1 leaves a single point, which makes
    // no line.
    const SquiggleCase cases[] = {{300.0, 128}, {256.0, 128}, {20.0, 10}, {1.0, 1}};
    for (const SquiggleCase& c : cases) {
        RecordingCanvas canvas;
        const std::u32string text = U"word";
        RenderBatch::drawUnderline(canvas, 0.0, 0.0, c.end, underline_squiggly, ColorF{1, 0, 0, 1}, canvas.font,
                                   text.data(), text.data() + text.size());
        if (c.points < 2) {
            EXPECT_TRUE(canvas.polylines.empty()) << c.end;
            continue;
        }
        ASSERT_EQ(canvas.polylines.size(), 1u) << c.end;
        const std::vector<vec2>& p = canvas.polylines[0].points;
        ASSERT_EQ(p.size(), c.points) << c.end;
        EXPECT_EQ(p[0].y, kRow - 2) << "starts above the line";
        EXPECT_EQ(p[1].y, kRow);
        for (const vec2& q : p) EXPECT_LE(q.x, c.end);
        if (c.points == 128) {
            EXPECT_EQ(p.back().x, c.end) << "the last point moves to the end";
            // p[126] is the point before the last. Its height is shared by the last one, so the
            // squiggle ends in a flat stretch instead of another slope.
            EXPECT_EQ(p.back().y, p[126].y);
        }
    }
}

TEST_F(DrawFixture, UnderlinesLeaveTrailingBlanksBare) {
    TokenStyle underlined;
    underlined.underline = underline_solid;
    underlined.underline_color = ColorF{0, 0, 1, 1};
    // The rule applies to scopes containing "string", which covers the quotes as well as the text
    // between them.
    styler->rules.emplace_back("string", underlined);
    load(U"\"abc   \"");
    draw();
    // The quote, "abc   " and the quote, each underlined; the blanks are left out.
    std::vector<std::pair<double, double>> spans;
    for (const RecordingCanvas::Line& l : canvas.lines) {
        EXPECT_EQ(l.from.y, kRow);
        spans.emplace_back(l.from.x, l.to.x);
    }
    // The middle run covers x 10 to 70, but its line stops at 40, where the c ends; the closing
    // quote then has its own line from 70.
    EXPECT_EQ(spans, (std::vector<std::pair<double, double>>{{0, 10}, {10, 40}, {70, 80}}));

    // A zoomed view draws every kind solid.
    styler->rules[0].second.underline = underline_squiggly;
    canvas.lines.clear();
    load(U"\"abc\"");
    draw(draw_focused | draw_zoomed);
    EXPECT_TRUE(canvas.polylines.empty());
    EXPECT_EQ(canvas.lines.size(), 3u);
}

// The text falls into three rows: the opening mark at 0 to 20, the letters at 0 to 50 and the
// closing mark. Where a row wraps, the background must go on from the last glyph to the clip's
// edge at 500, not just to the wrap width of 60.
TEST_F(DrawFixture, WrappedBackgroundFillsToTheEdgeAndFromTheRowStart) {
    TokenStyle shaded;
    shaded.background = ColorF{1, 0, 0, 1};
    shaded.background_is_scheme_background = false;
    styler->rules.emplace_back("comment", shaded);
    load(U"/*aaaaa*/", 10.0f, 60.0f);
    draw(draw_focused, LayoutRect{0, 0, 500, 1000});
    // Compares box and colour exactly but looks for one fill at a time, so other fills, such as
    // those of the third row, do not matter here.
    auto has = [&](double l, double t, double r, double b) {
        for (const RecordingCanvas::Fill& x : canvas.fills)
            if (x.box == rect{l, t, r, b} && x.colour == shaded.background) return true;
        return false;
    };
    EXPECT_TRUE(has(0, 0, 20, kRow - 1)) << "the run's own background";
    EXPECT_TRUE(has(0, kRow, 50, 2 * kRow - 1));
    EXPECT_TRUE(has(20, 0, 500, kRow - 1)) << "the rest of the first row";
    EXPECT_TRUE(has(50, kRow, 500, 2 * kRow - 1)) << "the rest of the second row";
}

TEST_F(DrawFixture, LineFeedBackgroundReachesTheClipEdge) {
    TokenStyle shaded;
    shaded.background = ColorF{0, 1, 0, 1};
    shaded.background_is_scheme_background = false;
    styler->rules.emplace_back("comment", shaded);
    load(U"/*a\n*/");
    draw(draw_focused, LayoutRect{0, 0, 400, 1000});
    std::vector<std::vector<double>> rects;
    for (const RecordingCanvas::Fill& r : canvas.fills)
        rects.push_back({r.box.left, r.box.top, r.box.right, r.box.bottom});
    // The whole list is compared, in drawing order. The line feed's box starts at 30, after the a,
    // and is stretched to the clip's edge at 400; the last row has no line feed and ends with its
    // glyphs at 20.
    EXPECT_EQ(rects,
              (std::vector<std::vector<double>>{
                  {0, 0, 20, kRow - 1}, {20, 0, 30, kRow - 1}, {30, 0, 400, kRow - 1}, {0, kRow, 20, 2 * kRow - 1}}));
}

TEST_F(DrawFixture, LineHighlightsFollowTheFocusAndRulersRunPastTheText) {
    style.globals.line_highlight = ColorF{1, 1, 0, 0.5f};
    style.globals.line_highlight_blended = ColorF{0.5f, 0.5f, 0, 1};
    style.globals.faint_foreground = ColorF{0, 0, 1, 1};
    // Expected at x 80 below: the fraction is dropped, where rounding would give 81.
    style.rulers = {80.6f};
    load(U"a\nb");
    for (bool focused : {true, false}) {
        canvas.fills.clear();
        canvas.lines.clear();
        const RegionSet selection(Region(0, 0));
        // Calls the renderer directly because draw() passes neither a viewport size nor highlight
        // boxes. The box given here covers the second row, and only its colour should depend on
        // the focus.
        renderer->draw(&canvas, focused ? uint32_t(draw_focused) : 0u, LayoutRect{0, 0, 500, 500}, vec2{300, 100},
                       selection, {}, Region(), Region(), Region(), style, {LayoutRect{0, kRow, 500, 2 * kRow - 1}});
        ASSERT_EQ(canvas.fills.size(), 1u);
        EXPECT_EQ(canvas.fills[0].colour,
                  focused ? style.globals.line_highlight : style.globals.line_highlight_blended);
        EXPECT_EQ(canvas.fills[0].box.top, kRow);
        ASSERT_EQ(canvas.lines.size(), 1u);
        // The layout's two rows, then the viewport's height.
        EXPECT_EQ(canvas.lines[0].from, (vec2{80, 0}));
        EXPECT_EQ(canvas.lines[0].to, (vec2{80, 2 * kRow + 100}));
    }
}

// Of the eight characters the fold hides the b, the first quote and the c. The a ends at 10, the
// placeholder takes 20, and so the d starts at 30 although it is the fifth character of the text.
TEST_F(DrawFixture, FoldDrawsVisibleEndsAPlaceholderAndItsMarker) {
    RegionSet folds;
    folds.add(Region(1, 4));  // from inside "ab" to inside "cd"
    load(U"ab\"cd\"ef", 30.0f, 0.0f, folds);
    draw();
    std::vector<std::pair<std::u32string, double>> drawn;
    for (const RecordingFont::Draw& d : canvas.font.draws) drawn.emplace_back(d.text, d.origin.x);
    // Sorted by x so that the order in which runs are drawn does not matter.
    std::sort(drawn.begin(), drawn.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    EXPECT_EQ(drawn, (std::vector<std::pair<std::u32string, double>>{{U"a", 0}, {U"d", 30}, {U"\"", 40}, {U"ef", 50}}));
    ASSERT_EQ(canvas.textures.size(), 1u);
    EXPECT_EQ(canvas.texture_paths, std::vector<std::string>{"Packages/Theme - Default/fold.png"});
    const RecordingCanvas::TextureFill& f = canvas.textures[0];
    EXPECT_EQ(f.texture, RecordingCanvas::kLoadedTexture);
    EXPECT_EQ(f.box.left, 12.0);  // centred on the placeholder from x 10 to 30
    EXPECT_EQ(f.box.top, 1.0);
    EXPECT_EQ(f.box.width(), 16.0);
    EXPECT_EQ(f.box.height(), 16.0);

    canvas.textures.clear();
    draw(draw_focused | draw_zoomed);
    EXPECT_TRUE(canvas.textures.empty()) << "no fold markers when zoomed";
}

// The fold hides the opening quote and the first b, right after four letters that end at 40 in
// rows of 55.
TEST_F(DrawFixture, PlaceholderThatDoesNotFitMovesToTheNextRow) {
    RegionSet folds;
    folds.add(Region(4, 6));
    load(U"aaaa\"bb\"", 10.0f, 55.0f, folds);
    draw();
    ASSERT_EQ(canvas.textures.size(), 1u);
    // x 40 + 20 would reach the limit: the placeholder starts the second row at 0.
    EXPECT_EQ(canvas.textures[0].box.left, 2.0);
    // The marker keeps the offsets it has on an unwrapped row: (20 - 16) / 2 = 2 from the
    // placeholder's left and 1 from the row's top.
    EXPECT_EQ(canvas.textures[0].box.top, kRow + 1);
}

TEST_F(DrawFixture, DebugStylesAlternateByTokenAndIgnoreTheScheme) {
    style.draw_debug = true;
    load(U"int x");
    draw();
    ColorF blue, sky;
    parse_colorf("cornflowerblue", blue);
    parse_colorf("deepskyblue", sky);
    // If the two names packed to the same value, the checks below could not tell alternating
    // colours from a single one.
    ASSERT_NE(packed(blue), packed(sky));
    // Three tokens: "int", " " and "x".
    const RecordingFont::Draw* first = canvas.font.find(U"int");
    const RecordingFont::Draw* second = canvas.font.find(U" ");
    const RecordingFont::Draw* third = canvas.font.find(U"x");
    ASSERT_TRUE(first && second && third);
    EXPECT_EQ(first->colour, packed(blue));
    EXPECT_EQ(second->colour, packed(sky));
    EXPECT_EQ(third->colour, packed(blue));
}

// The lines are pairs of start and end points, compared in drawing order.
struct GuideCase {
    const char* name;
    std::u32string text;
    std::vector<std::pair<vec2, vec2>> lines;
};

// A guide is drawn as one segment per row. Where a level begins, its segment starts 2 below the
// row's top, as at kRow + 2; on the following rows it starts at the top, so the segments join. Row
// 2 of the first case has both: the guide at 0 goes on while the one at 30 begins. The blank row
// takes depth 1 from the line after it, which keeps the guide unbroken.
TEST_F(DrawFixture, IndentGuidesPerLevelAndBlankLinesTakeTheNextLine) {
    const GuideCase cases[] = {
        {"deepening",
         U"a\n\tb\n\t\tc\n",
         {{{0, kRow + 2}, {0, 2 * kRow}}, {{0, 2 * kRow}, {0, 3 * kRow}}, {{30, 2 * kRow + 2}, {30, 3 * kRow}}}},
        {"blank line between",
         U"\tb\n\n\tc",
         {{{0, 2}, {0, kRow}}, {{0, kRow}, {0, 2 * kRow}}, {{0, 2 * kRow}, {0, 3 * kRow}}}},
    };
    style.indent_guides = indent_guide_normal;
    for (const GuideCase& c : cases) {
        canvas.lines.clear();
        load(c.text, 30.0f);
        draw();
        std::vector<std::pair<vec2, vec2>> lines;
        for (const RecordingCanvas::Line& l : canvas.lines) {
            EXPECT_FALSE(l.dotted) << c.name;
            lines.emplace_back(l.from, l.to);
        }
        EXPECT_EQ(lines, c.lines) << c.name;
    }
}

// The comment mark ends at 20 and the word covers x 50 to 80. The token has to be drawn in three
// runs for the squiggle to sit under the word alone; debug drawing leaves it in one run.
TEST_F(DrawFixture, MisspeltWordsTakeASquiggleOfTheirOwn) {
    for (bool debug : {false, true}) {
        canvas.font.draws.clear();
        canvas.polylines.clear();
        style.draw_debug = debug;
        load(U"/*ok,teh,ok*/");
        // The checker is set after the layout was made and before the draw, so the marks have to
        // show without loading the text again.
        storage->setSpelling(SP<SpellChecker>(new WordListChecker({U"teh"})), kDefaultSpellingSelector);
        draw();
        if (debug) {
            EXPECT_TRUE(canvas.polylines.empty()) << "debug drawing ignores misspellings";
            EXPECT_TRUE(canvas.font.find(U"ok,teh,ok"));
            continue;
        }
        // One token cut around the word.
        EXPECT_EQ(origin(U"ok,").x, 20.0);
        EXPECT_EQ(origin(U"teh").x, 50.0);
        EXPECT_EQ(origin(U",ok").x, 80.0);
        ASSERT_EQ(canvas.polylines.size(), 1u);
        EXPECT_EQ(canvas.polylines[0].points.front().x, 50.0);
        // Strictly less than 80, so the squiggle does not touch the comma that follows.
        EXPECT_LT(canvas.polylines[0].points.back().x, 80.0);
    }
}

TEST_F(DrawFixture, ActiveGuideMarksTheCaretsBlockOnly) {
    style.indent_guides = indent_guide_active;
    style.globals.active_guide = ColorF{1, 0, 0, 1};
    // Rows 2 and 3 are one block at depth 2; leaving it for row 4 starts a new block for row 5.
    const std::u32string text = U"a\n\tb\n\t\tc\n\t\td\n\te\n\t\tf\n";
    load(text, 30.0f);
    // Offset of the start of row 2, where the caret is put.
    const int64_t row2 = int64_t(text.find(U"\t\tc"));
    draw(draw_focused, LayoutRect{0, 0, 1000, 1000}, row2);
    std::vector<double> rows;
    for (const RecordingCanvas::Line& l : canvas.lines) {
        EXPECT_EQ(l.from.x, 30.0) << "the guide of the block's own level";
        EXPECT_EQ(l.colour, style.globals.active_guide);
        // A segment ends at the foot of its row, so the row number is that height over 16 less
        // one: 48 / 16 - 1 = 2.
        rows.push_back(l.to.y / kRow - 1);
    }
    // Row 5 is as deep as rows 2 and 3, but row 4 between them is shallower, so its guide is not
    // part of the caret's block.
    EXPECT_EQ(rows, (std::vector<double>{2, 3}));

    canvas.lines.clear();
    // The caret is the same as before and just the focus flag is gone, so the focus alone accounts
    // for the missing guides.
    draw(0, LayoutRect{0, 0, 1000, 1000}, row2);
    EXPECT_TRUE(canvas.lines.empty()) << "an unfocused view has no caret block";
}

TEST_F(DrawFixture, RangeWalkHandsOverTheInsideOfEachPiece) {
    struct Collect : LineWalkAction {
        // Copies the characters out, since the pieces are compared after the walk has ended.
        void piece(const LayoutPiece& p) { pieces.emplace_back(std::u32string(p.begin, p.end), p.x, p.x_end); }
        std::vector<std::tuple<std::u32string, double, double>> pieces;
    } collect;
    // "abcdef" does not fit after "int " in rows of 80: it continues one tab in on row 1.
    load(U"int abcdef\nxy", 10.0f, 80.0f);
    LineWalk<Collect> walk(*storage, renderer->layoutIndex(), collect);
    // The range starts at the c and ends before the y. The word begins at 10 on its row, so the c
    // stands at 10 + 2 * 10 = 30; the pieces are cut to the range while their positions still
    // count the characters left out.
    walk.runRange(LineWalk<Collect>::everywhere(), Region(6, 12));
    using P = std::tuple<std::u32string, double, double>;
    EXPECT_EQ(collect.pieces, (std::vector<P>{{U"cdef", 30, 70}, {U"\n", 70, 80}, {U"x", 0, 10}}));
}

// A walk of a window meets every piece that the whole walk puts into it, while the nodes of a
// long line beside the window are passed over.
TEST_F(DrawFixture, WalkOfAWindowKeepsEveryPieceInsideItOfALongLine) {
    struct Collect : LineWalkAction {
        void piece(const LayoutPiece& p) { pieces.emplace_back(std::u32string(p.begin, p.end), p.x, p.y); }
        std::vector<std::tuple<std::u32string, double, double>> pieces;
    };
    std::u32string line;
    // Each round adds 7 characters, so the line ends up with 60,004 of them, about 600,000 wide at
    // 10 a character. The many small tokens spread it over several nodes.
    for (int i = 0; line.size() < 60000; ++i) {
        line += U"w";
        line += char32_t(U'0' + i % 10);
        line += U" (x) ";
    }
    const std::u32string text = U"int a;\n" + line + U"\nint b;\n";
    struct Case {
        const char* what;
        float wrap;
        double top;  // the window's first row
    };
    // In rows of 300 the line takes about 2,000 rows, so a window from row 400 lies well inside
    // it.
    const Case cases[] = {
        {"windows along the line, with the lines around it", 0.0f, 0},
        {"windows over rows of the line wrapped", 300.0f, 400 * kRow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load(text, 30.0f, c.wrap);
        Collect all;
        LineWalk<Collect>(*storage, renderer->layoutIndex(), all).run(LineWalk<Collect>::everywhere(), storage->size());
        // Windows of 400 across where each node starts, and a few inside nodes.
        std::vector<double> lefts{0, 1000, 123456};
        for (const TokenNode* n = storage->tree().first; n; n = n->next) {
            // A node keeps a layout per index, so the start has to be read at this renderer's own.
            const double x = n->layouts[size_t(renderer->layoutIndex())].start.x;
            for (double d : {-390.0, -200.0, -5.0, 0.0, 5.0}) lefts.push_back(std::max(0.0, x + d));
        }
        size_t met = 0;
        for (double left : lefts) {
            if (c.wrap > 0 && left >= c.wrap) continue;  // wrapped rows end at the wrap width
            const LayoutRect w{left, c.top, left + 400, c.top + 3 * kRow};
            Collect window;
            LineWalk<Collect>(*storage, renderer->layoutIndex(), window).run(w, storage->size());
            size_t inside = 0;
            for (const auto& piece : all.pieces) {
                const auto& [chars, x, y] = piece;
                const double right = x + canvas.font.measure(usubstring(chars.data(), chars.data() + chars.size()));
                // The comparisons are strict, so a piece that merely touches the window's edge
                // counts as inside and must be met as well.
                if (right < w.left || x > w.right || y + kRow < w.top || y > w.bottom) continue;
                ++inside;
                // Position is part of the comparison, as the same words repeat along the line.
                ASSERT_NE(std::find(window.pieces.begin(), window.pieces.end(), piece), window.pieces.end())
                    << std::string(chars.begin(), chars.end()) << " at " << x << ", " << y << " in " << left;
            }
            met += inside;
            // The other half of the check: the window may meet extra pieces, but fewer than a
            // tenth of them all, so walking the whole line would fail here.
            EXPECT_LT(window.pieces.size(), all.pieces.size() / 10) << left;
        }
        // Without this the loop could pass with hardly a piece compared.
        EXPECT_GT(met, lefts.size());
    }
}

}  // namespace

// For marks painted over regions. Unlike draw(), paint() clears the canvas first, so what a test
// reads comes from its last call alone.
struct RegionPaintFixture : DrawFixture {
    void paint(uint32_t flags, const RegionSet& selection, const std::vector<RegionSetDraw>& sets,
               Region brackets = Region(), Region open_tag = Region(), Region close_tag = Region()) {
        canvas.clear();
        renderer->draw(&canvas, flags, LayoutRect{0, 0, 1000, 1000}, vec2{0, 0}, selection, sets, brackets, open_tag,
                       close_tag, style, {});
    }
    // An empty selection for tests that look at other marks, as it paints nothing of its own.
    const RegionSet caret{Region(0, 0)};
};

TEST_F(RegionPaintFixture, RegionSetsTakeTheirBorderUnderlineAndMarkers) {
    style.globals.background = ColorF{1, 1, 1, 1};
    load(U"abc def");
    TokenStyle blue, clear, red;
    blue.background = ColorF{0, 0, 1, 0.5f};
    clear.background = ColorF{0, 0, 0, 0};
    red.background = ColorF{1, 0, 0, 1};
    // The draw records below hold pointers to these sets and to the styles, so both must live
    // until paint() returns. In x the first set covers 0 to 30, the second 40 to 70, and the empty
    // region stands at 20.
    const RegionSet first(Region(0, 3)), second(Region(4, 7)), empty(Region(2, 2));

    RegionSetDraw outlined{&blue, true, false, false, false, true, false, underline_none, &first};
    paint(draw_focused, caret, {outlined});
    ASSERT_EQ(canvas.polylines.size(), 1u);
    EXPECT_EQ(canvas.polylines[0].colour, blue.background) << "outline only: the region colour itself";
    EXPECT_TRUE(canvas.fills.empty());

    RegionSetDraw filled{&clear, true, false, false, false, true, true, underline_none, &first};
    paint(draw_focused, caret, {filled});
    ASSERT_EQ(canvas.polylines.size(), 1u);
    // The set's colour is all zeros and the background all ones, so each channel comes to 0.75 * 0
    // + 0.25 * 1 = 0.25, alpha included.
    EXPECT_EQ(canvas.polylines[0].colour, (ColorF{0.25f, 0.25f, 0.25f, 0.25f})) << "0.75 over the background";

    RegionSetDraw underlined{&red, false, false, true, false, false, false, underline_solid, &second};
    RegionSetDraw marked{&red, false, false, true, false, false, false, underline_none, &empty};
    paint(draw_focused, caret, {underlined, marked});
    EXPECT_TRUE(canvas.polylines.empty() && canvas.fills.empty()) << "no shape asked";
    std::vector<std::tuple<vec2, vec2>> lines;
    for (const RecordingCanvas::Line& l : canvas.lines) {
        EXPECT_EQ(l.colour, red.background);
        lines.emplace_back(l.from, l.to);
    }
    // "def" underlined at the glyph box's bottom; the empty region's two-pixel bar at x 20.
    EXPECT_EQ(lines, (std::vector<std::tuple<vec2, vec2>>{
                         {{40, kRow}, {70, kRow}}, {{20, 0}, {20, kRow}}, {{19, 0}, {19, kRow}}}));
}

TEST_F(RegionPaintFixture, SelectionColoursFollowTheFocusAndTheFindHighlight) {
    ViewStyle& s = style;
    s.globals.selection.background = ColorF{1, 0, 0, 1};
    s.globals.inactive_selection.background = ColorF{0, 1, 0, 1};
    s.globals.find_highlight.background = ColorF{0, 0, 1, 1};
    s.globals.selection_border = ColorF{1, 1, 0, 1};
    s.globals.selection_uses_token_colors = false;
    struct Case {
        const char* name;
        uint32_t flags;
        ColorF fill, border;
    };
    // Without the focus one colour serves for both fill and border. The find highlight changes the
    // fill and leaves the border as it is.
    const Case cases[] = {
        {"focused", draw_focused, s.globals.selection.background, s.globals.selection_border},
        {"unfocused", 0u, s.globals.inactive_selection.background, s.globals.inactive_selection.background},
        {"find", draw_focused | draw_find_highlight, s.globals.find_highlight.background, s.globals.selection_border},
    };
    load(U"abc def");
    for (const Case& c : cases) {
        paint(c.flags, RegionSet(Region(0, 3)), {});
        // An empty list would let the loop over the fills pass without comparing a colour.
        ASSERT_FALSE(canvas.fills.empty()) << c.name;
        for (const RecordingCanvas::Fill& f : canvas.fills) EXPECT_EQ(f.colour, c.fill) << c.name;
        ASSERT_EQ(canvas.polylines.size(), 1u) << c.name;
        EXPECT_EQ(canvas.polylines[0].colour, c.border) << c.name;
    }
    paint(draw_focused, caret, {});
    EXPECT_TRUE(canvas.fills.empty() && canvas.polylines.empty()) << "a caret alone draws no selection";
}

// The bracket region covers "(a)" from 1 to 4, but just its first and last characters are marked,
// at x 10 to 20 and 30 to 40. A caret right after either bracket selects the brackets style;
// elsewhere the bracket_contents style is used, which here is dotted. The tags are marked the same
// way in all three cases.
TEST_F(RegionPaintFixture, BracketsAndTagsAreMarkedOnlyWithTheFocus) {
    const ColorF red{1, 0, 0, 1}, blue{0, 0, 1, 1}, green{0, 1, 0, 1};
    style.globals.brackets = DecorationStyle{red, underline_solid, true};
    style.globals.bracket_contents = DecorationStyle{blue, underline_stippled, false};
    style.globals.tags = DecorationStyle{green, underline_solid, false};
    load(U"f(a) tag");
    struct Case {
        const char* name;
        uint32_t flags;
        int64_t caret;
        ColorF colour;
        bool dotted, redrawn;
    };
    const Case cases[] = {
        {"caret after the opening bracket", draw_focused, 2, red, false, true},
        {"caret after the closing bracket", draw_focused, 4, red, false, true},
        {"caret away from both", draw_focused, 7, blue, true, false},
    };
    for (const Case& c : cases) {
        paint(c.flags, RegionSet(Region(c.caret, c.caret)), {}, Region(1, 4), Region(5, 6), Region(7, 8));
        std::vector<std::pair<double, double>> brackets, tags;
        for (const RecordingCanvas::Line& l : canvas.lines) {
            EXPECT_EQ(l.from.y, kRow) << c.name;
            if (l.colour == green) tags.emplace_back(l.from.x, l.to.x);
            else {
                EXPECT_EQ(l.colour, c.colour) << c.name;
                EXPECT_EQ(l.dotted, c.dotted) << c.name;
                brackets.emplace_back(l.from.x, l.to.x);
            }
        }
        EXPECT_EQ(brackets, (std::vector<std::pair<double, double>>{{10, 20}, {30, 40}})) << c.name;
        EXPECT_EQ(tags, (std::vector<std::pair<double, double>>{{50, 60}, {70, 80}})) << c.name;
        int redrawn = 0;
        // Counts brackets drawn in the decoration's red, which sets them apart from their normal
        // drawing as part of the text.
        for (const RecordingFont::Draw& d : canvas.font.draws)
            redrawn += d.colour == packed(red) && (d.text == U"(" || d.text == U")");
        EXPECT_EQ(redrawn, c.redrawn ? 2 : 0) << c.name << ": the foreground decoration draws the brackets again";
    }
    // Same caret and regions as in the first case, so the missing focus is the one difference.
    paint(0u, RegionSet(Region(2, 2)), {}, Region(1, 4), Region(5, 6), Region(7, 8));
    EXPECT_TRUE(canvas.lines.empty()) << "unfocused: no matches";
}
