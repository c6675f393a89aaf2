/*
 * Checks two pure functions of the photo list panel, with no window needed: one computes the
 * rectangles of its controls from the panel size, the other decides what a key message does. Each
 * is driven by a table of inputs and expected results. The layout table covers the usual panel and
 * the sizes at which a limit takes over, and the key table covers the places where one rule comes
 * before another.
 */
#include "lumidrafts/browser/photo_list_dlg.h"

#include <gtest/gtest.h>

namespace {

// Position and size instead of the four edges of CRect, so the tables can be read directly. Widths
// and heights may be negative, as they are when the panel is too small.
struct Rect {
    int x, y, w, h;
    bool operator==(const Rect&) const = default;
};
Rect Of(const CRect& r) { return {r.left, r.top, r.Width(), r.Height()}; }
std::ostream& operator<<(std::ostream& out, const Rect& r) {
    return out << "(" << r.x << ", " << r.y << ", " << r.w << " x " << r.h << ")";
}

TEST(PhotoListLayoutTest, TreeListButtonsAndSplittersByPanelSize) {
    struct Case {
        int width, height, treeHeight;
        bool previousNext;
        // The tree height after the limits. At least 60 is given, but the panel height has the
        // last word: at height 200 the tree gets 200 - 30 - 5 = 165, and at height 20 it gets 0,
        // less than the minimum.
        int laidTree;
        // The rectangles that vary from case to case. The others follow from the panel width, the
        // tree height, the top of the button row and the top of the shrink button, and are worked
        // out in the loop.
        Rect tree, list, favorites, slider, shrink, widthSplitter;
    };
    // For 193 by 600, the tree is 193 - 12 = 181 wide and the button row starts at 600 - 20 = 580.
    // The list starts at 280 + 5 = 285 and ends 2 pixels above the buttons, so it is 293 high. The
    // slider is 80 wide and ends at 181, so it starts at 101. The shrink button is centred at (600
    // - 100) / 2 = 250. A slider too wide for the room left starts at 66, or at 110 with the step
    // buttons, and loses width down to 0.
    const Case cases[] = {
        // The usual panel.
        {193,
         600,
         280,
         false,
         280,
         {0, 0, 181, 280},
         {0, 285, 181, 293},
         {0, 580, 20, 20},
         {101, 580, 80, 20},
         {183, 250, 10, 100},
         {183, 0, 10, 600}},
        // A tree asked lower than 60 pixels gets 60.
        {193,
         600,
         10,
         false,
         60,
         {0, 0, 181, 60},
         {0, 65, 181, 513},
         {0, 580, 20, 20},
         {101, 580, 80, 20},
         {183, 250, 10, 100},
         {183, 0, 10, 600}},
        // A short panel keeps 30 pixels for the list: the tree gives way.
        {193,
         200,
         280,
         false,
         165,
         {0, 0, 181, 165},
         {0, 170, 181, 8},
         {0, 180, 20, 20},
         {101, 180, 80, 20},
         {183, 50, 10, 100},
         {183, 0, 10, 200}},
        // Shorter than the list's 30 pixels: no tree at all, the buttons below the splitter.
        {193,
         20,
         280,
         false,
         0,
         {0, 0, 181, 0},
         {0, 5, 181, -7},
         {0, 5, 20, 20},
         {101, 5, 80, 20},
         {183, 0, 10, 100},
         {183, 0, 10, 20}},
        // The slider narrows, then goes, as the panel narrows; the step buttons push it right.
        {150,
         600,
         280,
         false,
         280,
         {0, 0, 138, 280},
         {0, 285, 138, 293},
         {0, 580, 20, 20},
         {66, 580, 72, 20},
         {140, 250, 10, 100},
         {140, 0, 10, 600}},
        {170,
         600,
         280,
         true,
         280,
         {0, 0, 158, 280},
         {0, 285, 158, 293},
         {0, 580, 20, 20},
         {110, 580, 48, 20},
         {160, 250, 10, 100},
         {160, 0, 10, 600}},
        {100,
         600,
         280,
         true,
         280,
         {0, 0, 88, 280},
         {0, 285, 88, 293},
         {0, 580, 20, 20},
         {110, 580, 0, 20},
         {90, 250, 10, 100},
         {90, 0, 10, 600}},
        // Collapsed to its 10-pixel strip.
        {10,
         600,
         280,
         false,
         280,
         {0, 0, -2, 280},
         {0, 285, -2, 293},
         {0, 580, 20, 20},
         {66, 580, 0, 20},
         {0, 250, 10, 100},
         {0, 0, 10, 600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height << " tree " << c.treeHeight);
        const PhotoListLayout l = ComputePhotoListLayout(c.width, c.height, c.treeHeight, c.previousNext);
        EXPECT_EQ(l.treeHeight, c.laidTree);
        EXPECT_EQ(Of(l.tree), c.tree);
        // The splitter lies directly below the tree and is 5 pixels high, which is why the list
        // starts 5 below the tree.
        EXPECT_EQ(Of(l.heightSplitter), (Rect{0, c.laidTree, c.width - 12, 5}));
        EXPECT_EQ(Of(l.list), c.list);
        EXPECT_EQ(Of(l.favorites), c.favorites);
        // All the buttons share one top. They are 20 wide with gaps of 2, so each starts 22 after
        // the one before.
        const int y = c.favorites.y;
        EXPECT_EQ(Of(l.refresh), (Rect{22, y, 20, 20}));
        EXPECT_EQ(Of(l.explorer), (Rect{44, y, 20, 20}));
        // The step buttons get their places even when previousNext is false; the slider may then
        // start at 66, over the same spot.
        EXPECT_EQ(Of(l.previous), (Rect{66, y, 20, 20}));
        EXPECT_EQ(Of(l.next), (Rect{88, y, 20, 20}));
        EXPECT_EQ(Of(l.slider), c.slider);
        EXPECT_EQ(Of(l.shrink), c.shrink);
        // The expand button sits at the left edge, level with the shrink button. In the 10-pixel
        // strip the two coincide.
        EXPECT_EQ(Of(l.expand), (Rect{0, c.shrink.y, 10, 100}));
        EXPECT_EQ(Of(l.widthSplitter), c.widthSplitter);
    }
}

TEST(PhotoListLayoutTest, KeyTableFirstMatchingRowWins) {
    using K = PhotoListKey;
    using F = PhotoListFocus;
    constexpr UINT kF5 = VK_F1 + 4;
    struct Case {
        // For key-down and key-up messages this is a virtual-key code, which for letters is the
        // capital letter; for WM_CHAR it is the character itself, hence the small 'm' in the last
        // row.
        UINT message, key;
        bool ctrl, shift;
        F focus;
        K action;
    };
    // Order matters where rules overlap. Alt+Enter comes before the rule that passes keys to a
    // child of the tree, so it works during a label edit as well, while Ctrl+Enter there is passed
    // on. Enter with a combination that has no action is swallowed and does not reach the page.
    // The focus then decides the rest: Down goes to the list from the list, stays with the tree in
    // the tree, and goes to the page from elsewhere.
    const Case cases[] = {
        {WM_SYSKEYDOWN, VK_RETURN, false, false, F::kOther, K::kFullScreen},  // Alt+Enter anywhere
        {WM_SYSKEYDOWN, VK_RETURN, false, false, F::kTreeChild, K::kFullScreen},
        {WM_SYSKEYDOWN, VK_RETURN, false, true, F::kList, K::kSwallow},
        {WM_KEYDOWN, VK_RETURN, true, false, F::kTreeChild, K::kPass},  // the label edit keeps its keys
        {WM_KEYDOWN, 'X', false, false, F::kTreeChild, K::kPass},
        {WM_KEYDOWN, VK_RETURN, true, false, F::kTree, K::kSlideShow},
        {WM_KEYDOWN, VK_RETURN, true, true, F::kList, K::kSwallow},
        {WM_KEYDOWN, VK_RETURN, false, false, F::kList, K::kFullScreen},
        {WM_KEYDOWN, 'Q', true, false, F::kOther, K::kFullScreen},
        {WM_KEYDOWN, 'Q', false, false, F::kList, K::kToPage},
        {WM_KEYDOWN, kF5, false, false, F::kTree, K::kRefresh},
        {WM_KEYDOWN, kF5, true, false, F::kList, K::kRefreshClearCache},
        {WM_KEYDOWN, VK_ESCAPE, false, false, F::kTree, K::kSwallow},
        {WM_KEYDOWN, VK_RETURN, false, false, F::kTree, K::kSwallow},
        {WM_KEYDOWN, VK_ESCAPE, false, false, F::kList, K::kToList},
        {WM_KEYDOWN, VK_DOWN, false, true, F::kList, K::kToList},
        {WM_KEYDOWN, VK_HOME, false, false, F::kList, K::kToList},
        {WM_KEYDOWN, VK_NEXT, false, false, F::kList, K::kToList},
        {WM_KEYDOWN, 'A', true, false, F::kList, K::kToList},
        {WM_KEYDOWN, 'A', false, false, F::kList, K::kToPage},
        {WM_KEYDOWN, VK_DOWN, false, false, F::kOther, K::kToPage},
        {WM_KEYDOWN, VK_DOWN, false, false, F::kTree, K::kPass},  // moves in the tree
        {WM_KEYDOWN, VK_END, false, true, F::kTree, K::kPass},
        {WM_KEYDOWN, 'A', true, false, F::kTree, K::kToPage},
        {WM_KEYDOWN, VK_RETURN, false, false, F::kOther, K::kSwallow},
        {WM_KEYDOWN, 'M', true, false, F::kList, K::kToPage},  // the editor's own shortcuts
        {WM_SYSKEYDOWN, 'F', false, false, F::kList, K::kToPage},
        {WM_KEYUP, 'M', false, false, F::kList, K::kPass},
        {WM_CHAR, 'm', false, false, F::kList, K::kPass},
    };
    // Every input is printed on failure, because the rows have no names.
    for (const Case& c : cases)
        EXPECT_EQ(ClassifyPhotoListKey(c.message, c.key, c.ctrl, c.shift, c.focus), c.action)
            << "message " << c.message << " key " << c.key << " ctrl " << c.ctrl << " shift " << c.shift << " focus "
            << int(c.focus);
}

}  // namespace
