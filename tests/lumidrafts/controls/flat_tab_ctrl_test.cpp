/*
 * Drives a strip of three tabs in a child window and checks its geometry, selection, file drops,
 * context menu requests and painting. Input goes in as button and move events or dropped files, at
 * points mostly taken from the tabs' own layout. Results come back through the selected name, the
 * painted pixels and a recording listener, whose list shows what was reported and in which order.
 * Selecting by call stays silent, while clicks and drops on a tab report to the listener.
 */
#include "controls_test_util.h"

#include "lumidrafts/controls/flat_tab_ctrl.h"
#include "lumidrafts/platform/drop_files.h"

#include <gtest/gtest.h>

namespace {

class FlatTabWindowTest : public ControlWindowTest {
protected:
    void SetUp() override {
        ControlWindowTest::SetUp();
        // A skip in the base SetUp only returns from that function, so this one has to leave by
        // itself before it touches the window.
        if (IsSkipped()) return;
        ASSERT_TRUE(tabs.Create("tavix.FlatTabCtrl", "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 410, 30), &top, 7));
        BitmapEx icon(16, 12);
        ASSERT_TRUE(tabs.AddTab("home", &icon, nullptr, "Home", ""));
        ASSERT_TRUE(tabs.AddTab("viewer", nullptr, nullptr, "Viewer", "extra"));
        ASSERT_TRUE(tabs.AddTab("editor", nullptr, nullptr, "Editor", ""));
        // Attached after the tabs are added, so the heard list covers what happens from here on.
        tabs.m_actionListener = &listener;
        Show(tabs);
    }
    // The strip is 20 pixels high, so y 10 is its middle, clear of the border rows that HitTest
    // gives to no tab.
    CPoint Centre(int index) const {
        const FlatTabItem& t = tabs.GetTab(index);
        return CPoint(t.left + t.width / 2, 10);
    }

    FlatTabCtrl tabs;
    RecordingActions listener;
};

TEST_F(FlatTabWindowTest, TabsLieSideBySideAndTheFirstIsSelectedWithoutAnEvent) {
    EXPECT_EQ(tabs.GetSelectedName(), "home");
    int left = 0;
    for (int i = 0; i < tabs.GetTabCount(); ++i) {
        const FlatTabItem& t = tabs.GetTab(i);
        EXPECT_EQ(t.left, left);
        EXPECT_EQ(t.top, 0);
        EXPECT_EQ(t.height, 20);
        // The icon's 16 pixels and a gap of 3 count only for the tab that has an icon; the other
        // tabs are as wide as their title plus 6.
        int iconPart = i == 0 ? 16 + 3 : 0;
        EXPECT_EQ(t.width, iconPart + FlatTabCtrl::MeasureTitle(t.title) + 6) << t.name;
        left += t.width;
    }
    EXPECT_TRUE(tabs.GetTab(0).hasIcon);
    EXPECT_FALSE(tabs.GetTab(1).hasIcon);
    EXPECT_TRUE(listener.heard.empty());
}

TEST_F(FlatTabWindowTest, SelectingByNameOrIndexGivesThePreviousAndSendsNothing) {
    // The return value is the selection before the call. A name or index that matches no tab
    // changes nothing and so returns the tab still selected: 3 and -1 both give 1.
    EXPECT_EQ(tabs.SelectTabByName("editor"), "home");
    EXPECT_EQ(tabs.SelectTabByName("Editor"), "editor");  // names compare case by case
    EXPECT_EQ(tabs.GetSelectedName(), "editor");
    EXPECT_EQ(tabs.SetSelectedIndex(1), 2);
    EXPECT_EQ(tabs.SetSelectedIndex(3), 1);
    EXPECT_EQ(tabs.SetSelectedIndex(-1), 1);
    EXPECT_EQ(tabs.GetSelectedName(), "viewer");
    EXPECT_TRUE(listener.heard.empty());
}

TEST_F(FlatTabWindowTest, HitTestLeavesTheBorderLinesToNoTab) {
    const FlatTabItem& second = tabs.GetTab(1);
    // A tab's left column and the strip's top row belong to the border. Row 19 is the last inside
    // the 20-pixel height, so y 20 misses.
    const struct {
        int x, y, hit;
    } cases[] = {
        {second.left, 10, -1},
        {second.left + 1, 10, 1},
        {second.left + 1, 0, -1},
        {second.left + 1, 1, 1},
        {second.left + 1, 19, 1},
        {second.left + 1, 20, -1},
        {0, 10, -1},
        {1, 10, 0},
        {tabs.GetTab(2).left + tabs.GetTab(2).width + 5, 10, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(tabs.HitTest(c.x, c.y), c.hit) << c.x << "," << c.y;
}

TEST_F(FlatTabWindowTest, OnlyAFullClickOnAnotherTabSelectsItAndReportsIt) {
    Click(tabs, Centre(0).x, Centre(0).y);  // the selected tab
    EXPECT_TRUE(listener.heard.empty());

    // Pressed on one tab, released on another: nothing.
    Button(tabs, GDK_BUTTON_PRESS, 1, Centre(1).x, 10);
    Move(tabs, Centre(2).x, 10, true);
    Button(tabs, GDK_BUTTON_RELEASE, 1, Centre(2).x, 10);
    EXPECT_TRUE(listener.heard.empty());
    EXPECT_EQ(tabs.GetSelectedName(), "home");
    // The release has to give up the mouse capture even though no click came of it, or the strip
    // would go on receiving mouse input meant for other windows.
    EXPECT_EQ(CWnd::GetCapture(), nullptr);

    Click(tabs, Centre(2).x, 10);
    ASSERT_EQ(listener.heard.size(), 1u);
    EXPECT_EQ(listener.heard[0], (HeardAction{&tabs, "editor", ""}));
    EXPECT_EQ(tabs.GetSelectedName(), "editor");
}

TEST_F(FlatTabWindowTest, DroppedFilesSelectTheTabAndArriveWhole) {
    tabs.EnableFileDrop();
    // 8 + 300 + 4 = 312 characters, more than a buffer of 260 with its terminator could hold, so a
    // path cut short would show in the comparison below.
    const std::string longPath = "/photos/" + std::string(300, 'p') + ".jpg";
    ASSERT_GT(longPath.size(), 259u);
    ASSERT_TRUE(AfxDropFiles(&tabs, {"/photos/a.jpg", longPath, "/photos/b c.png"}, Centre(0)));
    // One drop gives two actions in a fixed order: first the tab's name with an empty argument,
    // then the same name with the paths joined by "|".
    ASSERT_EQ(listener.heard.size(), 2u);
    EXPECT_EQ(listener.heard[0], (HeardAction{&tabs, "home", ""}));  // even though it was selected
    EXPECT_EQ(listener.heard[1], (HeardAction{&tabs, "home", "/photos/a.jpg|" + longPath + "|/photos/b c.png"}));

    listener.heard.clear();
    ASSERT_TRUE(AfxDropFiles(&tabs, {"/photos/a.jpg"}, CPoint(395, 10)));  // right of every tab
    EXPECT_TRUE(listener.heard.empty());

    // Without a listener the drop is still accepted, but the tab under it is not selected: "home"
    // stays although the files landed on tab 1.
    tabs.m_actionListener = nullptr;
    ASSERT_TRUE(AfxDropFiles(&tabs, {"/photos/a.jpg"}, Centre(1)));
    EXPECT_EQ(tabs.GetSelectedName(), "home");
}

TEST_F(FlatTabWindowTest, ContextMenuRequestsNameTheTabUnderThePointerOnceEnabled) {
    Button(tabs, GDK_BUTTON_PRESS, 3, Centre(1).x, 10);
    Button(tabs, GDK_BUTTON_RELEASE, 3, Centre(1).x, 10);
    EXPECT_TRUE(listener.heard.empty());

    tabs.EnableContextMenu();
    Button(tabs, GDK_BUTTON_PRESS, 3, Centre(1).x, 10);
    Button(tabs, GDK_BUTTON_RELEASE, 3, Centre(1).x, 10);
    // A request right of the last tab is still reported, with an empty name in place of a tab's.
    Button(tabs, GDK_BUTTON_PRESS, 3, 395, 10);
    Button(tabs, GDK_BUTTON_RELEASE, 3, 395, 10);
    ASSERT_EQ(listener.heard.size(), 2u);
    EXPECT_EQ(listener.heard[0], (HeardAction{&tabs, "contextmenu", "viewer"}));
    EXPECT_EQ(listener.heard[1], (HeardAction{&tabs, "contextmenu", ""}));
}

TEST_F(FlatTabWindowTest, DisabledStripKeepsTheSelectedTabLookAndGreysTheOthers) {
    Picture enabled, disabled;
    Paint(tabs, enabled);
    tabs.EnableWindow(FALSE);
    Paint(tabs, disabled);
    // The selected tab's rounded highlight and the inactive tabs' background stay as they were.
    EXPECT_EQ(enabled.Pixel(0, 10), disabled.Pixel(0, 10));
    EXPECT_EQ(enabled.Pixel(tabs.GetTab(0).left + tabs.GetTab(0).width - 1, 5),
              disabled.Pixel(tabs.GetTab(0).left + tabs.GetTab(0).width - 1, 5));
    EXPECT_EQ(enabled.Pixel(0, 10), 0xFFFFFFFFu);  // lighten(face, 1.5) caps at white
    // Some title pixel of an inactive tab changes colour.
    bool differs = false;
    const FlatTabItem& t = tabs.GetTab(1);
    // Tab 1 has no icon and is its title plus 6 wide, so leaving out 3 pixels on both sides scans
    // a stretch as wide as the title. One differing pixel ends both loops.
    for (int x = t.left + 3; x < t.left + t.width - 3 && !differs; ++x)
        for (int y = 2; y < 18 && !differs; ++y) differs = enabled.Pixel(x, y) != disabled.Pixel(x, y);
    EXPECT_TRUE(differs);
}

TEST_F(FlatTabWindowTest, PaintsWhereThePaintContextPutsIt) {
    Picture moved;
    // The offset applies to both axes: the highlight pixel found at (0, 10) in an unmoved picture
    // is expected at (7, 17).
    Paint(tabs, moved, 7);
    EXPECT_EQ(moved.Pixel(7, 17), 0xFFFFFFFFu);  // the selected tab's left highlight
    EXPECT_EQ(moved.Pixel(0, 17), 0u);           // nothing left of the control
}

}  // namespace
