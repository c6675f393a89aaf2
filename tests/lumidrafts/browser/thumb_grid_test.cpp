/*
 * Checks the layout arithmetic of the thumbnail grid with plain numbers, without a window. Grid
 * builds one fixed geometry, and the tests follow it from cell size to item positions, content
 * size and hit testing. Scroll positions are checked separately, through a free function that
 * takes all its values as arguments.
 */
#include "lumidrafts/browser/thumb_grid.h"

#include "lumidrafts/platform/win_defs.h"

#include <gtest/gtest.h>

namespace {

TEST(ThumbGrid, GapsAreASixthOfTheThumbnailClamped) {
    // A sixth of 90 is 15. For 5 the division gives 0, which is raised to 1, and for 150 it gives
    // 25, which is cut to 24.
    struct Case {
        int thumb, gap;
    } cases[] = {{90, 15}, {200, 24}, {5, 1}, {6, 1}, {144, 24}, {150, 24}, {60, 10}};
    for (const Case& c : cases) EXPECT_EQ(ThumbGrid::Gap(c.thumb), c.gap) << c.thumb;
}

ThumbGrid Grid(int count, bool horizontal, int width, int height) {
    ThumbGrid g;
    g.thumbWidth = 90;
    g.thumbHeight = 60;
    g.captionHeight = 15;
    g.horizontal = horizontal;
    g.count = count;
    g.Layout(true, width, height);
    return g;
}

TEST(ThumbGrid, PositionsRectanglesAndContentSizeFollowTheLayout) {
    // Cells are 105 x 85 (gaps 15 and 10, a caption of 15).
    ThumbGrid v = Grid(10, false, 430, 300);
    ASSERT_EQ(v.CellWidth(), 105);
    ASSERT_EQ(v.CellHeight(), 85);
    EXPECT_EQ(v.visibleCols, 4);
    EXPECT_EQ(v.visibleRows, 3);
    struct Case {
        int i, col, row;
    } vertical[] = {{0, 0, 0}, {3, 3, 0}, {4, 0, 1}, {9, 1, 2}};
    for (const Case& c : vertical) {
        int col = -1, row = -1;
        // Vertical grids fill row by row: with 4 columns, item 9 lands in column 9 % 4 = 1 and row
        // 9 / 4 = 2.
        v.Position(c.i, col, row);
        EXPECT_EQ(col, c.col) << c.i;
        EXPECT_EQ(row, c.row) << c.i;
    }
    EXPECT_EQ(v.ContentHeight(), 10 + 3 * 85);
    EXPECT_EQ(v.ContentWidth(), 15 + 4 * 105);
    // The last argument is the vertical scroll offset, which moves the item up by 40. The height
    // of 75 is the thumbnail's 60 plus the caption's 15.
    EXPECT_EQ(v.ItemRect(9, 0, 40), CRect(105 + 15, 2 * 85 + 10 - 40, 105 + 15 + 90, 2 * 85 + 10 - 40 + 75));

    ThumbGrid h = Grid(10, true, 430, 300);
    int col = -1, row = -1;
    // Horizontal grids fill column by column: with 3 rows, item 9 is the first in column 3.
    h.Position(9, col, row);
    EXPECT_EQ(col, 3);
    EXPECT_EQ(row, 0);
    EXPECT_EQ(h.ContentWidth(), 15 + 4 * 105);  // ceil(10 / 3) columns
    EXPECT_EQ(h.ContentHeight(), 10 + 3 * 85);
    // With no items only the leading gap remains.
    EXPECT_EQ(Grid(0, true, 430, 300).ContentWidth(), 15);

    ThumbGrid none;
    none.Layout(false, 1000, 1000);
    EXPECT_EQ(none.visibleCols, 1);
    EXPECT_EQ(Grid(3, false, 10, 10).visibleCols, 1);  // never below one
}

TEST(ThumbGrid, HitTestsFindItemsAndCaptionsButNotGaps) {
    ThumbGrid g = Grid(10, false, 430, 300);
    struct Case {
        int x, y, item, caption;
    } cases[] = {
        {20, 20, 0, -1},     // on the first thumbnail
        {10, 20, -1, -1},    // in the gap left of it
        {20, 5, -1, -1},     // in the gap above it
        {20, 75, 0, 0},      // on its caption strip
        {125, 190, 9, -1},   // item 9 at column 1, row 2
        {230, 190, -1, -1},  // column 2 of row 2 would be item 10: none
        {440, 20, -1, -1},   // past the last column
    };
    for (const Case& c : cases) {
        EXPECT_EQ(g.HitTest(c.x, c.y), c.item) << c.x << "," << c.y;
        EXPECT_EQ(g.HitTestCaption(c.x, c.y), c.caption) << c.x << "," << c.y;
    }
    struct Half {
        int p, code;
    } halves[] = {{0, 0}, {-5, 0}, {15 + 8, 0}, {15 + 9, 1}, {15 + 80, 1}, {15 + 81, 2}, {105 + 20, 2}, {105 + 50, 3}};
    for (const Half& c : halves) EXPECT_EQ(ThumbGrid::HalfCell(c.p, 105, 15, 90), c.code) << c.p;
}

TEST(ThumbGrid, ScrollCodesMoveWithinTheContent) {
    // Cell 85, client 300, content 1000: at most 700.
    struct Case {
        int code, lines, from, track, to;
    } cases[] = {
        {SB_LINEDOWN, 1, 0, 0, 85},      {SB_LINEDOWN, 3, 0, 0, 255},     {SB_LINEDOWN, 0, 0, 0, 85},
        {SB_LINEDOWN, 99, 0, 0, 700},    {SB_LINEUP, 1, 50, 0, 0},        {SB_LINEUP, 1, 300, 0, 215},
        {SB_PAGEDOWN, 1, 500, 0, 700},   {SB_PAGEUP, 1, 200, 0, 0},       {SB_THUMBTRACK, 1, 0, 420, 420},
        {SB_THUMBPOSITION, 1, 0, -5, 0}, {SB_THUMBTRACK, 1, 0, 900, 700}, {SB_TOP, 1, 300, 0, 0},
        {SB_BOTTOM, 1, 0, 0, 700},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ThumbScrollPosition(c.code, c.lines, c.from, 85, 300, 1000, c.track), c.to)
            << c.code << "/" << c.lines;
    // Here content minus client is -100, and the position must stay at 0 rather than go negative.
    EXPECT_EQ(ThumbScrollPosition(SB_LINEDOWN, 1, 0, 85, 300, 200, 0), 0);  // content fits: no scrolling
}

}  // namespace
