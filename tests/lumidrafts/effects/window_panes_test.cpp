/*
 * Tests the window-pane effect, which cuts a photo into panes by painting bars over it.
 * WindowPaneGrid works out where the panes start, and BitmapEx::WindowPanes paints the bars and
 * the rounded corners from a WindowPanesParams. The photo is plain white and the bars are pure
 * red, so a single pixel tells whether a place was painted. Later tests take their probe points
 * from WindowPaneGrid, so they rest on the grid test.
 */
#include "lumidrafts/effects/window_panes.h"

#include "effects_test_util.h"
#include "lumidrafts/effects/bitmap_ex.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Gdiplus;
using effects_test::Fill;
using effects_test::Pixels;

namespace {

constexpr ARGB kPhoto = 0xFFFFFFFF, kBar = 0xFFFF0000;

WindowPanesParams Params(int columns, int rows, int gap, int radius, int style) {
    WindowPanesParams p;
    p.columns = columns;
    p.rows = rows;
    p.gap = gap;
    p.radius = radius;
    p.colour = kBar;
    p.style = style;
    return p;
}

BitmapEx Photo(int w, int h) {
    BitmapEx image(w, h);
    Fill(image, kPhoto);
    return image;
}

// Line i is i * (size + gap) / count, rounded, and the last is one less than size + gap. For 100,
// 10 and 2 that is 0, 110 / 2 = 55 and 110 - 1 = 109. A pane ends a gap before the next line, so
// the last line lies outside the picture.
TEST(WindowPanes, GridLinesEndAtTheEdgeWithPanesGapApart) {
    struct Case {
        int size, gap, count;
        std::vector<int> lines;
    } cases[] = {
        {100, 10, 2, {0, 55, 109}},
        {100, 40, 3, {0, 47, 93, 139}},  // 46.67 and 93.33 rounded
        {10, 5, 1, {0, 14}},
        {101, 0, 2, {0, 51, 100}},  // 50.5 rounds away from zero
    };
    for (const Case& c : cases) EXPECT_EQ(WindowPaneGrid(c.size, c.gap, c.count), c.lines) << c.size << "/" << c.count;
}

TEST(WindowPanes, RefusesGridsThatDoNotFit) {
    struct Case {
        int columns, rows, gap;
        // A grid fits when size + gap is at least count * (gap + 2), which leaves each pane about
        // two pixels.
        bool ok;
    } cases[] = {
        {3, 1, 50, false},  // 150 < 3 x 52
        {3, 1, 40, true},   // 140 >= 126
        {1, 3, 50, false}, {0, 1, 0, false}, {1, -2, 0, false}, {1, 1, 0, true},
    };
    for (const Case& c : cases) {
        BitmapEx image = Photo(100, 100);
        EXPECT_EQ(image.WindowPanes(Params(c.columns, c.rows, c.gap, 0, 0)), c.ok) << c.columns << "x" << c.rows;
        if (!c.ok) {
            // A refused call must leave the photo as it was.
            EXPECT_EQ(image.GetPixelArgb(50, 50), kPhoto);
        }
    }
    BitmapEx empty;
    EXPECT_FALSE(empty.WindowPanes(Params(1, 1, 0, 0, 0)));
}

TEST(WindowPanes, RegularGridWithoutRadiusPaintsOnlyTheBars) {
    BitmapEx image = Photo(100, 100);
    ASSERT_TRUE(image.WindowPanes(Params(2, 2, 10, 0, 0)));
    // The bars span 45..55 with integer coordinates on pixel centres and smoothing on: 46..54
    // are covered, 45 and 55 half covered, every other pixel is the photo's.
    auto cover = [](int p) { return p >= 46 && p <= 54 ? 2 : (p == 45 || p == 55) ? 1 : 0; };
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            // A pixel takes the stronger cover of its column and row, so a crossing is as red as
            // the bars.
            const int c = std::max(cover(x), cover(y));
            const uint32_t got = image.GetPixelArgb(x, y);
            // White and red share full alpha and full red, so a half-covered pixel keeps its upper
            // 16 bits and differs only in green and blue.
            const bool ok = c == 2   ? got == kBar
                            : c == 0 ? got == kPhoto
                                     : got != kBar && got != kPhoto && (got & 0xFFFF0000u) == kBar;
            ASSERT_TRUE(ok) << x << "," << y << ": " << std::hex << got;
        }
}

TEST(WindowPanes, RoundedPanesPaintTheirCornersOnly) {
    BitmapEx image = Photo(100, 100);
    ASSERT_TRUE(image.WindowPanes(Params(2, 2, 10, 12, 0)));
    for (auto [x, y] : {std::pair{0, 0}, {1, 1}, {44, 0}, {0, 99}, {55, 55}, {99, 99}, {99, 0}})
        EXPECT_EQ(image.GetPixelArgb(x, y), kBar) << x << "," << y;
    // The middle of a pane and the middle of its edges stay photo; the radius of 12 reaches the
    // corners only.
    for (auto [x, y] : {std::pair{22, 22}, {20, 0}, {0, 20}, {77, 77}, {44, 22}})
        EXPECT_EQ(image.GetPixelArgb(x, y), kPhoto) << x << "," << y;
}

TEST(WindowPanes, OneLargePaneWithSmallPanesAlongTheLastRowAndColumn) {
    BitmapEx image = Photo(90, 90);
    ASSERT_TRUE(image.WindowPanes(Params(3, 3, 6, 0, 1)));
    // The picture is square, so these lines serve for columns too. The bar before y[1] spans about
    // 26 to 32, and y[1] - 3 = 29 is its middle.
    const std::vector<int> y = WindowPaneGrid(90, 6, 3);  // 0, 32, 64, 95
    // The bar above y[1] reaches only the last column; the one above y[2] crosses the picture.
    EXPECT_EQ(image.GetPixelArgb(10, y[1] - 3), kPhoto);
    EXPECT_EQ(image.GetPixelArgb(85, y[1] - 3), kBar);
    EXPECT_EQ(image.GetPixelArgb(10, y[2] - 3), kBar);
    EXPECT_EQ(image.GetPixelArgb(y[1] - 3, 10), kPhoto);
    EXPECT_EQ(image.GetPixelArgb(y[1] - 3, 85), kBar);
    EXPECT_EQ(image.GetPixelArgb(y[2] - 3, 10), kBar);
    // In a regular grid two bars would cross here; in this style it is inside the large pane.
    EXPECT_EQ(image.GetPixelArgb(30, 30), kPhoto);
}

TEST(WindowPanes, FourPanesAndTheSinglePaneCase) {
    BitmapEx four = Photo(60, 40);
    ASSERT_TRUE(four.WindowPanes(Params(3, 3, 4, 0, 2)));
    // The lines are 0, 21, 43, 63 across and 0, 15, 29, 43 down, so minus 2 lands in the middle of
    // a 4-pixel bar.
    const std::vector<int> x = WindowPaneGrid(60, 4, 3), y = WindowPaneGrid(40, 4, 3);
    EXPECT_EQ(four.GetPixelArgb(x[1] - 2, 5), kPhoto);  // no bar between the first columns
    EXPECT_EQ(four.GetPixelArgb(x[2] - 2, 5), kBar);
    EXPECT_EQ(four.GetPixelArgb(5, y[1] - 2), kPhoto);
    EXPECT_EQ(four.GetPixelArgb(5, y[2] - 2), kBar);

    // One row and one column: only the corner pane, the whole picture, is rounded.
    BitmapEx one = Photo(40, 40);
    ASSERT_TRUE(one.WindowPanes(Params(1, 1, 0, 10, 2)));
    EXPECT_EQ(one.GetPixelArgb(0, 0), kBar);
    EXPECT_EQ(one.GetPixelArgb(39, 39), kBar);
    EXPECT_EQ(one.GetPixelArgb(20, 0), kPhoto);
    EXPECT_EQ(one.GetPixelArgb(20, 20), kPhoto);

    // Unknown styles paint nothing.
    BitmapEx other = Photo(40, 40);
    const std::vector<uint32_t> before = Pixels(other.GetGdiplusBitmap());
    // An unknown style still counts as success, because the grid itself fits.
    EXPECT_TRUE(other.WindowPanes(Params(2, 2, 4, 5, 7)));
    EXPECT_EQ(Pixels(other.GetGdiplusBitmap()), before);
}

}  // namespace
