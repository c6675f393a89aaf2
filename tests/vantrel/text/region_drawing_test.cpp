#include "vantrel/text/region_drawing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recording_canvas.h"
#include "support/demo_grammar.h"
#include "vantrel/text/token_renderer.h"
#include "vantrel/text/token_storage.h"
#include "vantrel/text/view_style.h"

namespace {

// Gives the same style for each scope, so a test can foresee the look of any token. The returned
// pointer refers to a member and is valid only while the styler lives.
class OneColourStyler : public Styler {
public:
    explicit OneColourStyler(ColorF colour) {
        style.foreground = colour;
        style.bold = true;
    }
    const TokenStyle* styleForScope(InternedString) override { return &style; }
    void clearCache() override {}
    const void* scheme() const override { return this; }

    TokenStyle style;
};

// Call load() once before draw(): until then the renderer is null.
struct RegionDrawing : testing::Test {
    void load(const std::u32string& text) {
        storage.insert(0, text);
        LayoutParams params;
        params.font = &canvas.font;
        // The loop variable is a reference so that the font table itself is filled. Entry 1 is
        // then replaced with a separate recorder, which lets a test tell bold text from regular
        // text.
        for (UnicodeFont*& f : params.fonts) f = &canvas.font;
        params.fonts[1] = &bold;
        // Four glyph widths, so a leading tab spans x 0 to 40.
        params.tab_width = 40.0f;
        renderer = SP<TokenRenderer>(new TokenRenderer(&storage, 0.0f, params, SP<FoldData>()));
        style.background = ColorF{0.2f, 0.4f, 0.6f, 1.0f};
        style.foreground = ColorF{1.0f, 1.0f, 1.0f, 1.0f};
    }
    void draw(const RegionSet& set, bool outline = true, bool fill = true, bool token_colours = false,
              bool zoomed = false) {
        draw_regions(*renderer, canvas, clip, renderer->visibleRange(clip), set, style, outline, fill, token_colours,
                     zoomed, border, view_style);
    }
    bool nothingDrawn() const {
        return canvas.fills.empty() && canvas.lines.empty() && canvas.polylines.empty() && canvas.font.draws.empty();
    }

    RecordingCanvas canvas;
    RecordingFont bold;
    TokenStorage storage{make_demo_syntax()};
    // Declared after the canvas, the bold font and the storage it points to; members are destroyed
    // in reverse order, so the renderer goes first.
    SP<TokenRenderer> renderer;
    LayoutRect clip{0, 0, 1000, 1000};
    TokenStyle style;
    ViewStyle view_style;
    ColorF border{0.0f, 0.0f, 1.0f, 1.0f};
};

using Points = std::vector<vec2>;

TEST_F(RegionDrawing, OneLineSelectionIsAnOctagonWithNotchedFill) {
    load(U"hello world\nnext\n");
    draw(RegionSet(Region(0, 5)));
    // One row from x -1 (a pixel left of the text) to 50, 16 high, four convex corners.
    ASSERT_EQ(canvas.polylines.size(), 1u);
    // Points run clockwise from the end of the top edge. Four corners with two points each, plus
    // the first point repeated to close the line, make nine.
    EXPECT_EQ(canvas.polylines[0].points,
              (Points{{48, 0}, {50, 2}, {50, 14}, {48, 16}, {1, 16}, {-1, 14}, {-1, 2}, {1, 0}, {48, 0}}));
    EXPECT_EQ(canvas.polylines[0].colour, border);
    // At scale 1 the corners stay unfilled: a 2-by-2 notch at each.
    ASSERT_EQ(canvas.fills.size(), 3u);
    EXPECT_EQ(canvas.fills[0].box, (rect{1, 0, 49, 2}));
    // The fill reaches one pixel past the outline's right and bottom edges: 50 becomes 51 and 14
    // becomes 15. The middle band thus overlaps the bottom one by a pixel.
    EXPECT_EQ(canvas.fills[1].box, (rect{-1, 2, 51, 15}));
    EXPECT_EQ(canvas.fills[2].box, (rect{1, 14, 49, 17}));
    for (const auto& f : canvas.fills) EXPECT_EQ(f.colour, style.background);
    // The text inside is drawn again on the fill, in the region's foreground and regular font.
    ASSERT_EQ(canvas.font.draws.size(), 1u);
    EXPECT_EQ(canvas.font.draws[0].text, U"hello");
    EXPECT_EQ(canvas.font.draws[0].origin, (vec2{0, 0}));
    EXPECT_EQ(canvas.font.draws[0].width, 50.0);
    EXPECT_EQ(canvas.font.draws[0].colour, style.foreground.to_color().rgba);
    EXPECT_FALSE(canvas.font.draws[0].visible_white_space);
}

TEST_F(RegionDrawing, RowsFollowTheTextAcrossLines) {
    load(U"abc\ndefgh\n");
    draw(RegionSet(Region(1, 7)));
    // Rows (9..40 with the line feed, 0..16) and (-1..30, 16..32): the second row starts further
    // left (a concave step under the first) and ends short of it (a concave step on the right).
    ASSERT_EQ(canvas.polylines.size(), 1u);
    // Four convex outer corners, two on each side where the rows meet, and the closing point: 8 *
    // 2 + 1 = 17. On the right, the first row turns in at (40, 14) and (38, 16), and the second
    // continues from (32, 16) to (30, 18).
    EXPECT_EQ(canvas.polylines[0].points, (Points{{38, 0},
                                                  {40, 2},
                                                  {40, 14},
                                                  {38, 16},
                                                  {32, 16},
                                                  {30, 18},
                                                  {30, 30},
                                                  {28, 32},
                                                  {1, 32},
                                                  {-1, 30},
                                                  {-1, 18},
                                                  {1, 16},
                                                  {7, 16},
                                                  {9, 14},
                                                  {9, 2},
                                                  {11, 0},
                                                  {38, 0}}));
    // The line feed is drawn as a piece of its own, between the texts of the two rows.
    ASSERT_EQ(canvas.font.draws.size(), 3u);
    EXPECT_EQ(canvas.font.draws[0].text, U"bc");
    EXPECT_EQ(canvas.font.draws[0].origin, (vec2{10, 0}));
    EXPECT_EQ(canvas.font.draws[1].text, U"\n");
    EXPECT_EQ(canvas.font.draws[2].text, U"def");
    EXPECT_EQ(canvas.font.draws[2].origin, (vec2{0, 16}));
}

TEST_F(RegionDrawing, CornerKindsAgainstTheNeighbouringRows) {
    // Rows are given as top, left and right. Corner 0 is a straight join, 1 convex and 2 concave.
    // Where two rows meet, the one reaching further out gets 1 and the other 2, while equal edges
    // give 0 on both. With rows 10..50 and 0..50, the upper row's bottom-left is 2, the lower
    // row's top-left is 1, and the right side gets 0 twice.
    struct Case {
        const char* name;
        std::vector<RegionRow> rows;
        std::vector<RegionCorners> corners;  // per row: top-left, top-right, bottom-right, bottom-left
    };
    const Case cases[] = {
        {"one row", {{0, 0, 50}}, {{1, 1, 1, 1}}},
        {"second row starts further left", {{0, 10, 50}, {16, 0, 50}}, {{1, 1, 0, 2}, {1, 0, 1, 1}}},
        {"second row ends further right", {{0, 0, 30}, {16, 0, 60}}, {{1, 1, 2, 0}, {0, 1, 1, 1}}},
        {"middle row narrower", {{0, 0, 50}, {16, 10, 30}, {32, 0, 50}}, {{1, 1, 1, 1}, {2, 2, 2, 2}, {1, 1, 1, 1}}},
    };
    for (const Case& c : cases) {
        for (size_t i = 0; i < c.rows.size(); ++i) {
            const RegionCorners k = region_row_corners(c.rows, i);
            const RegionCorners& e = c.corners[i];
            EXPECT_EQ(k.top_left, e.top_left) << c.name << " row " << i;
            EXPECT_EQ(k.top_right, e.top_right) << c.name << " row " << i;
            EXPECT_EQ(k.bottom_right, e.bottom_right) << c.name << " row " << i;
            EXPECT_EQ(k.bottom_left, e.bottom_left) << c.name << " row " << i;
        }
    }
}

TEST_F(RegionDrawing, EqualLeftEdgesJoinWithoutPointsAndALeftStepIsConcave) {
    RecordingCanvas c;
    const Points straight = draw_region_shape(c, {{0, 0, 50}, {16, 0, 30}}, 16.0, style.background, false);
    // The equal left edges add no points, which leaves six corners: 6 * 2 + 1 = 13. Called
    // directly, the shape starts at the given left edge, without the extra pixel that
    // draw_regions() puts to the left of the text.
    ASSERT_EQ(straight.size(), 13u);
    // The left side runs from the bottom row's chamfer straight up to the top row's.
    EXPECT_EQ(Points(straight.end() - 5, straight.end()), (Points{{2, 32}, {0, 30}, {0, 2}, {2, 0}, {48, 0}}));
    EXPECT_TRUE(c.fills.empty()) << "no fill asked";

    const Points step = draw_region_shape(c, {{0, 10, 50}, {16, 0, 50}}, 16.0, style.background, false);
    // The lower row's convex corner at x 0 is followed by the upper row's concave one at x 10,
    // then by the top-left chamfer and the closing point.
    EXPECT_EQ(Points(step.end() - 9, step.end()),
              (Points{{2, 32}, {0, 30}, {0, 18}, {2, 16}, {8, 16}, {10, 14}, {10, 2}, {12, 0}, {48, 0}}));
}

TEST_F(RegionDrawing, FinerPixelsFillHalfOfEachChamfer) {
    RecordingCanvas c;
    c.scale_factor = 2.0;
    draw_region_shape(c, {{0, 0, 20}}, 16.0, style.background, true);
    // Three bands and four half corner boxes; the top-left one from the inner corner (2, 2)
    // half way out.
    ASSERT_EQ(c.fills.size(), 7u);
    // The extra width and height are one device pixel, here 1 / 2 = 0.5: the right edge 20 becomes
    // 20.5 and the band's lower edge 14 becomes 14.5.
    EXPECT_EQ(c.fills[1].box, (rect{0, 2, 20.5, 14.5}));
    EXPECT_EQ(c.fills[3].box, (rect{1, 1, 2, 2}));
}

TEST_F(RegionDrawing, EmptyRegionsDrawNothing) {
    load(U"abc\ndef\n");
    draw(RegionSet(Region(2, 2)));
    EXPECT_TRUE(nothingDrawn());
    // Several empty regions must not be taken for something to draw either, even though the set
    // itself is not empty.
    RegionSet two;
    two.append(Region(1, 1));
    two.append(Region(5, 5));
    draw(two);
    EXPECT_TRUE(nothingDrawn());
    draw(RegionSet());
    EXPECT_TRUE(nothingDrawn());
}

TEST_F(RegionDrawing, OutlineOnlyDrawsNoFillAndNoText) {
    load(U"hello world\n");
    draw(RegionSet(Region(6, 11)), true, false);
    EXPECT_TRUE(canvas.fills.empty());
    EXPECT_TRUE(canvas.font.draws.empty());
    ASSERT_EQ(canvas.polylines.size(), 1u);
    // "world" ends at x 110, and the outline starts one chamfer before that, at 108.
    EXPECT_EQ(canvas.polylines[0].points.front(), (vec2{108, 0}));
}

TEST_F(RegionDrawing, TokenColoursKeepSyntaxColoursFontsAndUnderlines) {
    load(U"int x\n");
    const ColorF orange{1.0f, 0.5f, 0.0f, 1.0f}, green{0.0f, 1.0f, 0.0f, 1.0f};
    // The smart pointer below takes ownership. The raw pointer is kept to set up the style before
    // the styler is handed over.
    auto* styler = new OneColourStyler(orange);
    styler->style.underline = underline_solid;
    styler->style.underline_color = green;
    styler->style.background = ColorF{1.0f, 0.0f, 0.0f, 1.0f};
    // Marks the red as the token's own background, so that it would turn up among the fills if
    // token backgrounds were drawn.
    styler->style.background_is_scheme_background = false;
    storage.setStyler(SP<Styler>(styler));
    draw(RegionSet(Region(0, 5)), true, true, true);
    // The shape keeps the region colour and the tokens' backgrounds stay out; the text takes the
    // token style's colour, bold font and underline.
    ASSERT_FALSE(canvas.fills.empty());
    for (const auto& f : canvas.fills) EXPECT_EQ(f.colour, style.background);
    ASSERT_FALSE(canvas.lines.empty());
    double underlined = 0;
    for (const auto& l : canvas.lines) {
        EXPECT_EQ(l.colour, green);
        EXPECT_EQ(l.from.y, 16.0) << "at the bottom of the glyph box";
        // Lengths are summed because the underline may arrive in several pieces; "int" gives 30
        // and "x" gives 10.
        underlined += l.to.x - l.from.x;
    }
    EXPECT_EQ(underlined, 40.0) << "\"int\" and \"x\", the blank bare";
    EXPECT_TRUE(canvas.font.draws.empty()) << "the regular font draws nothing";
    ASSERT_FALSE(bold.draws.empty());
    std::u32string text;
    for (const auto& d : bold.draws) {
        EXPECT_EQ(d.colour, orange.to_color().rgba);
        // Joining the pieces makes the check independent of how the tokens split the text.
        text += d.text;
    }
    EXPECT_EQ(text, U"int x");
    EXPECT_EQ(canvas.polylines.size(), 1u);
}

TEST_F(RegionDrawing, VisibleTabsInsideTheSelectionShowAFaintLine) {
    load(U"\tx\n");
    view_style.white_space_in_selection = true;
    draw(RegionSet(Region(0, 2)));
    ASSERT_EQ(canvas.lines.size(), 1u);
    // The tab covers x 0 to 40. The line keeps one pixel clear at each end and runs at half the
    // line height, 16 / 2 = 8.
    EXPECT_EQ(canvas.lines[0].from, (vec2{1, 8}));
    EXPECT_EQ(canvas.lines[0].to, (vec2{39, 8}));
    EXPECT_FLOAT_EQ(canvas.lines[0].colour.a, 0.35f);
    ASSERT_EQ(canvas.font.draws.size(), 1u);
    // The tab appears as the line alone and is not sent to the font.
    EXPECT_EQ(canvas.font.draws[0].text, U"x");
    EXPECT_TRUE(canvas.font.draws[0].visible_white_space);
}

TEST_F(RegionDrawing, ZoomedViewDrawsBoxesBehindTheTextWithoutOutline) {
    load(U"abc\ndefgh\n");
    draw(RegionSet(Region(1, 6)), true, true, false, true);
    EXPECT_TRUE(canvas.polylines.empty());
    std::vector<rect> boxes;
    for (const auto& f : canvas.fills) {
        EXPECT_FALSE(f.exact);
        EXPECT_EQ(f.colour, style.background);
        boxes.push_back(f.box);
    }
    // One box a piece: "bc", the line feed, "de", each a line high less the bottom pixel.
    EXPECT_EQ(boxes, (std::vector<rect>{{10, 0, 30, 15}, {30, 0, 40, 15}, {0, 16, 20, 31}}));
    ASSERT_EQ(canvas.font.draws.size(), 3u);
    EXPECT_EQ(canvas.font.draws[2].text, U"de");
}

TEST_F(RegionDrawing, MarkersAtRegionEnds) {
    load(U"ab");
    // A blank narrower than the other glyphs shows where the width at the end of the text comes
    // from: 20 + 7 = 27, not 30.
    canvas.font.setWidth(U' ', 7.0f);
    // A marker is two lines side by side. As a bar they stand at the region's end and one pixel to
    // its left; as an underline they lie at the bottom of the row and one pixel below it.
    struct Case {
        const char* name;
        Region region;
        bool mark_all, as_underline;
        std::vector<std::pair<vec2, vec2>> lines;
    };
    const Case cases[] = {
        {"empty region, bar", Region(1, 1), false, false, {{{10, 0}, {10, 16}}, {{9, 0}, {9, 16}}}},
        {"non-empty region, not all", Region(0, 1), false, false, {}},
        {"non-empty region, all", Region(0, 1), true, false, {{{10, 0}, {10, 16}}, {{9, 0}, {9, 16}}}},
        {"under a character", Region(0, 0), false, true, {{{0, 16}, {10, 16}}, {{0, 17}, {10, 17}}}},
        {"end of the text is a blank wide", Region(2, 2), false, true, {{{20, 16}, {27, 16}}, {{20, 17}, {27, 17}}}},
    };
    const ColorF colour{0.5f, 0.0f, 0.0f, 1.0f};
    for (const Case& c : cases) {
        // The canvas keeps adding to its records, so lines from the previous case must go before
        // they are counted.
        canvas.clear();
        draw_region_markers(*renderer, canvas, renderer->visibleRange(clip), RegionSet(c.region), colour, c.mark_all,
                            c.as_underline);
        ASSERT_EQ(canvas.lines.size(), c.lines.size()) << c.name;
        for (size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ(canvas.lines[i].from, c.lines[i].first) << c.name;
            EXPECT_EQ(canvas.lines[i].to, c.lines[i].second) << c.name;
            EXPECT_EQ(canvas.lines[i].colour, colour) << c.name;
        }
    }
}

TEST(RegionsMeeting, BinarySearchesOfBothEnds) {
    RegionSet set;
    for (Region r : {Region(0, 2), Region(5, 8), Region(10, 10), Region(12, 20)}) set.append(r);
    struct Case {
        Region range;
        size_t first, last;
    };
    const Case cases[] = {
        {Region(5, 10), 1, 3}, {Region(3, 4), 1, 1},   {Region(0, 100), 0, 4},
        {Region(2, 2), 0, 1},  {Region(21, 30), 4, 4},
    };
    for (const Case& c : cases) {
        const auto [first, last] = regions_meeting(c.range, set);
        EXPECT_EQ(first, c.first) << c.range.a << ".." << c.range.b;
        EXPECT_EQ(last, c.last) << c.range.a << ".." << c.range.b;
    }
}

}  // namespace
