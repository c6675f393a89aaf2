/*
 * Pins down the arithmetic of rounding, distances, window placement, anchored items and flowing
 * layout with worked tables. The functions take plain numbers and rectangles, so no display is
 * needed. Right and bottom edges are exclusive, so a width is right minus left.
 */
#include "lumidrafts/common/geometry.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>

// Halves go up, towards positive infinity, and not away from zero: 2.5 gives 3 but -2.5 gives -2.
// Near the limits the rounding itself may reach the end of the range, as 2147483646.6 does.
TEST(Geometry, RoundToInt) {
    struct Case {
        double x;
        int want;
    } cases[] = {
        {0.49999, 0},
        {0.5, 1},
        {-0.5, 0},
        {-0.51, -1},
        {2.5, 3},
        {-2.5, -2},
        {-2.6, -3},
        {7.0, 7},
        {-7.0, -7},
        // Beyond the int range the result saturates; NaN gives 0.
        {1e10, INT_MAX},
        {2147483647.0, INT_MAX},
        {2147483646.6, INT_MAX},
        {-1e10, INT_MIN},
        {-2147483648.0, INT_MIN},
        {-2147483647.6, INT_MIN},
        {2147483646.2, 2147483646},
        {HUGE_VAL, INT_MAX},
        {-HUGE_VAL, INT_MIN},
        {std::nan(""), 0},
        {DBL_MAX, INT_MAX},
        {-DBL_MAX, INT_MIN},
    };
    for (const Case& c : cases) EXPECT_EQ(RoundToInt(c.x), c.want) << c.x;
}

TEST(Geometry, DistancesAnglesAndRects) {
    EXPECT_EQ(RoundedDistance(0, 0, 3, 4), 5);
    EXPECT_EQ(RoundedDistance(0, 0, 1, 1), 1);
    // The distance is about 2.83, which rounds to 3; cutting off the fraction would give 2.
    EXPECT_EQ(RoundedDistance(0, 0, 2, 2), 3);
    EXPECT_DOUBLE_EQ(PointDistanceD(1, 1, 4, 5), 5.0);
    EXPECT_NEAR(DegToRad(180.0f), 3.14159265f, 1e-6);
    RECT r;
    NormalizeRect(r, 10, 2, -3, 8);
    EXPECT_EQ(r, (RECT{-3, 2, 10, 8}));
    double x, y;
    // Angles run counterclockwise on a y axis that points down, so a quarter turn lands above the
    // centre: 50 - 10 = 40.
    PointOnEllipseRad(x, y, 100, 50, 20, 10, M_PI / 2);
    EXPECT_NEAR(x, 100, 1e-9);
    EXPECT_NEAR(y, 40, 1e-9);
    EXPECT_EQ(NegatePoint(3, -4), (POINT{-3, 4}));
    EXPECT_TRUE(IsZeroPair(0, 0));
    EXPECT_FALSE(IsZeroPair(0, 1));
}

// A window that crosses the right or bottom edge is put one pixel short of it: 900 + 200 passes
// 1040, so y becomes 1040 - 200 - 1 = 839. One that just touches the edge is not moved.
TEST(Placement, KeepInsideWorkArea) {
    const RECT work{0, 0, 1920, 1040};
    struct Case {
        int x, y, w, h;
        POINT want;
    } cases[] = {
        {1820, 100, 300, 200, {1619, 100}},  // 100 left of the right edge: right - 301
        {100, 900, 300, 200, {100, 839}},
        {-50, -20, 300, 200, {-50, -20}},    // left and top may stay outside
        {1620, 840, 300, 200, {1620, 840}},  // exactly at the edges
    };
    for (const Case& c : cases) EXPECT_EQ(KeepInsideWorkArea(work, c.x, c.y, c.w, c.h), c.want) << c.x << "," << c.y;
}

// Here all four edges count and there is no spare pixel: 3840 - 400 = 3440. For an oversized
// window the left and top edges win, since 3840 - 4000 would lie outside the area.
TEST(Placement, FitIntoArea) {
    const RECT area{1920, 0, 3840, 1080};
    struct Case {
        int x, y, w, h;
        POINT want;
    } cases[] = {
        {3700, 900, 400, 300, {3440, 780}},
        {100, -50, 400, 300, {1920, 0}},
        {2000, 100, 4000, 2000, {1920, 0}},  // larger than the area: top-left corner
        {2000, 100, 400, 300, {2000, 100}},
    };
    for (const Case& c : cases) EXPECT_EQ(FitIntoArea(area, c.x, c.y, c.w, c.h), c.want) << c.x << "," << c.y;
}

// The last four numbers of an item rule its left, top, right and bottom in that order. With 0 an
// edge stays, and with 2 it moves by the parent's growth. A 1 on the right or bottom turns the
// stored value into a size, so right is 40 + 100 = 140 in the third case; on the left or top it
// leaves the edge where it was.
TEST(AnchorItem, CalcRect) {
    struct Case {
        CAnchorItem item;
        int dx, dy;
        RECT want;
    } cases[] = {
        {{10, 20, 110, 60, 2, 0, 2, 0}, 30, 5, {40, 20, 140, 60}},  // moves right, keeps width
        {{10, 20, 110, 60, 0, 0, 2, 2}, 30, 5, {10, 20, 140, 65}},  // stretches with the parent
        {{10, 20, 100, 40, 2, 2, 1, 1}, 30, 5, {40, 25, 140, 65}},  // width and height from new edges
        {{10, 20, 110, 60, 1, 1, 0, 0}, 30, 5, {10, 20, 110, 60}},
    };
    for (const Case& c : cases) {
        RECT r;
        c.item.CalcRect(r, c.dx, c.dy);
        EXPECT_EQ(r, c.want);
    }
}

TEST(LayoutCursor, ColumnsBackwardAndRowsForward) {
    LayoutCursor columns;
    // Three items fill a column and x runs leftwards from 500. The fourth item starts a new column
    // at 500 - 50 - 4 = 446, where 50 is the widest item so far, and y returns to 10.
    columns.Init(500, 10, 4, 2, 3, 0, false);
    RECT r;
    const RECT want[] = {{470, 10, 500, 30}, {480, 32, 500, 42}, {450, 44, 500, 64}, {386, 10, 446, 20}};
    const int sizes[][2] = {{30, 20}, {20, 10}, {50, 20}, {60, 10}};
    for (int i = 0; i < 4; ++i) {
        columns.Next(r, sizes[i][0], sizes[i][1]);
        EXPECT_EQ(r, want[i]) << i;
    }
    EXPECT_EQ(columns.GetPos(), (POINT{446, 22}));

    LayoutCursor rows;
    rows.Init(0, 0, 5, 3, 0, 2, true);
    rows.Next(r, 10, 20);
    EXPECT_EQ(r, (RECT{0, 0, 10, 20}));
    // An empty item still takes one of the two places in the row, so the next one wraps to y = 20
    // + 3 = 23, below the tallest item.
    rows.Next(r, 0, 0);
    EXPECT_EQ(r, (RECT{15, 0, 15, 0}));
    rows.Next(r, 10, 10);
    EXPECT_EQ(r, (RECT{0, 23, 10, 33}));
}
