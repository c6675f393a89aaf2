#include "lumidrafts/browser/thumb_selection.h"
#include "lumidrafts/platform/win_defs.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Ints = std::vector<int>;

// 90 x 90 thumbnails without captions: gaps 15, cells 105 square.
ThumbGrid Grid(int count, int cols, int rows, bool horizontal = false) {
    ThumbGrid g;
    g.showCaptions = false;
    g.horizontal = horizontal;
    g.count = count;
    g.Layout(true, cols * 105, rows * 105);
    return g;
}

TEST(ThumbSelectionTest, ShiftClickRangesKeepTheAnchorFirst) {
    struct Case {
        Ints before;
        int clicked;
        Ints after;
    };
    const Case cases[] = {
        {{}, 4, {4}}, {{2}, 6, {2, 3, 4, 5, 6}}, {{6}, 2, {6, 2, 3, 4, 5}}, {{2, 9, 7}, 4, {2, 3, 4}}, {{3}, 3, {3}},
    };
    for (const Case& c : cases) {
        Ints selection = c.before;
        ThumbSelectRange(selection, c.clicked);
        EXPECT_EQ(selection, c.after) << "clicked " << c.clicked;
    }
}

TEST(ThumbSelectionTest, KeysWalkTheGridAndShiftExtendsFromTheAnchor) {
    const ThumbGrid four = Grid(10, 4, 2);  // rows 0..2, item 9 alone on the last row but one
    const ThumbGrid strip = Grid(10, 3, 3, true);
    struct Case {
        const ThumbGrid* grid;
        unsigned key;
        Ints before;
        bool shift;
        bool single;
        Ints after;
    };
    const Case cases[] = {
        {&four, VK_RIGHT, {3}, false, false, {4}},  // last column: first column of the next row
        {&four, VK_RIGHT, {9}, false, false, {9}},  // after the last item it stays
        {&four, VK_LEFT, {4}, false, false, {3}},   // first column: last column of the row above
        {&four, VK_LEFT, {0}, false, false, {0}},
        {&four, VK_DOWN, {2}, true, false, {2, 3, 4, 5, 6}},
        {&four, VK_UP, {2, 3, 4, 5, 6}, true, false, {2}},
        {&four, VK_UP, {6}, true, false, {6, 5, 4, 3, 2}},
        {&four, VK_DOWN, {8}, false, false, {8}},  // nothing below on the last row
        {&four, VK_DOWN, {2}, true, true, {6}},    // single selection ignores Shift
        {&four, VK_NEXT, {1}, false, false, {9}},  // past the end: the last item
        {&four, VK_PRIOR, {9}, false, false, {1}},
        {&four, VK_HOME, {7}, false, false, {0}},
        {&four, VK_END, {2}, true, false, {2, 3, 4, 5, 6, 7, 8, 9}},
        {&strip, VK_DOWN, {2}, false, false, {2}},  // the strip's last row
        {&strip, VK_RIGHT, {1}, false, false, {4}},
        {&strip, VK_NEXT, {0}, false, false, {9}},
        {&strip, VK_LEFT, {4}, false, false, {1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ThumbKeySelection(*c.grid, c.key, c.before, c.shift, c.single), c.after)
            << "key " << c.key << " from " << c.before.back() << (c.grid->horizontal ? " (strip)" : "");
    }
}

TEST(ThumbSelectionTest, TheBandCatchesItemsOnlyPastTheirOuterTenth) {
    const ThumbGrid g = Grid(10, 4, 3);
    // Item 0's thumbnail spans 15..104 on both axes; its outer tenth is 9 pixels.
    struct Case {
        int left, top, right, bottom;
        Ints caught;
    };
    const Case cases[] = {
        {0, 0, 23, 23, {}},        // only the outer tenth of item 0
        {0, 0, 24, 24, {0}},       // into its middle
        {0, 0, 200, 24, {0, 1}},   // along the first row
        {100, 100, 128, 128, {}},  // the corner gap between 0, 1, 4 and 5
        {60, 60, 150, 150, {0, 1, 4, 5}},
        {150, 300, 420, 420, {9}},  // items that do not exist are left out
        {96, 0, 200, 50, {1}},      // starting in item 0's outer tenth leaves it out
    };
    for (const Case& c : cases)
        EXPECT_EQ(ThumbItemsInRect(g, c.left, c.top, c.right, c.bottom), c.caught)
            << c.left << "," << c.top << " " << c.right << "," << c.bottom;
}

TEST(ThumbSelectionTest, TheBandTogglesWithCtrlAddsWithShiftOrReplaces) {
    struct Case {
        bool ctrl, shift;
        Ints after;
    };
    const Ints base = {5, 1};
    const Ints caught = {0, 1, 2};
    const Case cases[] = {
        {false, false, {0, 1, 2}},
        {true, false, {5, 0, 2}},
        {false, true, {5, 1, 0, 2}},
    };
    for (const Case& c : cases) EXPECT_EQ(ThumbBandSelection(base, caught, c.ctrl, c.shift), c.after);
}

TEST(ThumbSelectionTest, DropPositionsInsertBetweenItemsAndRefuseNoOps) {
    const ThumbGrid five = Grid(5, 4, 2);
    const ThumbGrid column = Grid(6, 1, 6);
    struct Case {
        const ThumbGrid* grid;
        Ints selection;
        int x, y;
        int index, col, row;
    };
    const Case cases[] = {
        {&five, {}, 60, 60, -1, -1, -1},               // no selection
        {&five, {0, 1, 2, 3, 4}, 60, 60, -1, -1, -1},  // everything selected
        {&five, {2, 3}, 215, 60, -1, -1, -1},          // the gap before item 2: the block stays
        {&five, {2, 3}, 425, 60, -1, -1, -1},          // before item 4: the same
        {&five, {2, 3}, 5, 60, 0, 0, 0},               // before item 0
        {&five, {2, 3}, 5, 5, -1, -1, -1},             // above the thumbnails' middle
        {&five, {1, 3}, 200, 160, 5, 1, 1},            // past the last item: after it
        {&five, {0}, 420, 60, 4, 4, 0},                // beyond the last column
        {&column, {0}, 60, 3 * 105 + 100, 4, 0, 4},    // lower tenth of item 3: after it
        {&column, {0}, 60, 3 * 105 + 60, 3, 0, 3},     // the middle of item 3: before it
        {&column, {0}, 60, 3 * 105 + 10, 3, 0, 3},     // the gap above item 3
    };
    for (const Case& c : cases) {
        int col = 7, row = 7;
        EXPECT_EQ(ThumbDropPosition(*c.grid, c.selection, c.x, c.y, col, row), c.index) << c.x << "," << c.y;
        EXPECT_EQ(col, c.col) << c.x << "," << c.y;
        EXPECT_EQ(row, c.row) << c.x << "," << c.y;
    }
}

}  // namespace
