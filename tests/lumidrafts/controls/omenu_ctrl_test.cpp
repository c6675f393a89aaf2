/*
 * Checks a menu of picture buttons laid out on a circle or in a grid inside a 460 x 460 control,
 * with an optional clickable area on a background picture. Tests add equal buttons, run a layout
 * and compare button centres and tool rectangles with worked-out positions. Clicks are then sent
 * to such centres, and the recording listener shows which were reported. Buttons get their
 * positions from the layout, so it has to run before they are clicked.
 */
#include "controls_test_util.h"

#include "lumidrafts/controls/omenu_ctrl.h"

#include <gtest/gtest.h>

namespace {

BitmapEx FilledPicture(int w, int h) {
    BitmapEx b(w, h);
    b.FillColor(0xFF808080);
    return b;
}

class OmenuWindowTest : public ControlWindowTest {
protected:
    void SetUp() override {
        ControlWindowTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(menu.Create("tavix.OmenuCtrl", "", WS_CHILD | WS_VISIBLE, CRect(20, 20, 480, 480), &top, 4));
        menu.m_actionListener = &listener;
        Show(menu);
    }
    // Width and height are passed as 0; the layout tests expect sizes that follow from the 60 x 50
    // picture.
    void Add(int count, int w = 60, int h = 50) {
        for (int i = 0; i < count; ++i) {
            BitmapEx p = FilledPicture(w, h), hover = FilledPicture(w, h);
            menu.AddItem("item" + std::to_string(i), 0, 0, &p, &hover, "Title", "Tip");
        }
    }

    OmenuCtrl menu;
    RecordingActions listener;
};

TEST_F(OmenuWindowTest, FourButtonsOnTheCircleSitTopRightBottomLeftPulledInByTheirRadius) {
    Add(4);
    menu.LayoutCircle(0);
    // The circle's centre is (230, 230), and the buttons sit 230 - 42 = 188 from it, so the first
    // is at y 42. The comparison allows one pixel for rounding.
    const int r = std::max(50 / 2 + 17, 60 / 2);  // 42
    const struct { int x, y; } expected[] = {{230, r}, {460 - r, 230}, {230, 460 - r}, {r, 230}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(menu.GetItem(i).x, expected[i].x, 1) << i;
        EXPECT_NEAR(menu.GetItem(i).y, expected[i].y, 1) << i;
    }
    ASSERT_EQ(menu.GetTools().size(), 4u);  // the layout replaces every tool
    EXPECT_EQ(menu.GetTools()[0].rect.left, menu.GetItem(0).x - 30);
}

TEST_F(OmenuWindowTest, GridCellsFillRowsWithCentredMargins) {
    Add(7);
    // 460 / 90 gives 5 columns and (460 - 450) / 2 = 5 as margin. Item 0 is centred at 5 + 45 =
    // 50, item 4 at 50 + 4 x 90 = 410, and item 6 is second in the second row at 140.
    menu.LayoutGrid(90, 100);
    // 5 columns, x margin 5, 2 rows, y margin (460 - 200) / 2 = 130.
    const struct { int i, x, y; } cases[] = {{0, 50, 180}, {4, 410, 180}, {5, 50, 280}, {6, 140, 280}};
    for (const auto& c : cases) {
        EXPECT_EQ(menu.GetItem(c.i).x, c.x) << c.i;
        EXPECT_EQ(menu.GetItem(c.i).y, c.y) << c.i;
    }
    EXPECT_EQ(menu.GetTools().size(), 7u);
    menu.LayoutGrid(0, 100);  // no cells: nothing laid out, no division by zero
    EXPECT_TRUE(menu.GetTools().empty());
    menu.LayoutGrid(600, 100);  // a cell wider than the control: one column
    // The margin stays at 0 instead of becoming (460 - 600) / 2 = -70, so the centre is half the
    // cell width.
    EXPECT_EQ(menu.GetItem(1).x, 300);
    PaintOnce(menu);
}

TEST_F(OmenuWindowTest, ClicksReportButtonsAndTheBackgroundAreaButNotAcrossThem) {
    Add(1);
    menu.LayoutGrid(90, 100);
    BitmapEx background = FilledPicture(200, 100);
    // The picture sits at (130, 180); its click area at picture pixels (10, 10) 50 x 40.
    menu.SetBackground(&background, OmenuCtrl::Area{10, 10, 50, 40});
    menu.SetBackgroundOpacity(20);
    const CPoint button(menu.GetItem(0).x, menu.GetItem(0).y);
    const CPoint area(150, 200);
    // The area's hit index is the number of buttons, one past the last button's index.
    ASSERT_EQ(menu.HitTest(area.x, area.y), 1);
    // The area covers x 140 to 189 and y 190 to 229, so the point (190, 230) is just outside.
    EXPECT_EQ(menu.HitTest(130 + 60, 180 + 50), -1);  // the right and bottom edges are outside
    EXPECT_EQ(menu.HitTest(130 + 59, 180 + 49), 1);

    Click(menu, button.x, button.y);
    Click(menu, area.x, area.y);
    // Pressed on the area and released on the button: the list must still hold the two full clicks
    // alone.
    Button(menu, GDK_BUTTON_PRESS, 1, area.x, area.y);
    Button(menu, GDK_BUTTON_RELEASE, 1, button.x, button.y);
    ASSERT_EQ(listener.heard.size(), 2u);
    EXPECT_EQ(listener.heard[0], (HeardAction{&menu, "item0", ""}));
    EXPECT_EQ(listener.heard[1], (HeardAction{&menu, "bgclick", ""}));

    // A click area of no width never reports.
    menu.SetBackground(&background, OmenuCtrl::Area{10, 10, 0, 40});
    listener.heard.clear();
    Click(menu, area.x, area.y);
    EXPECT_TRUE(listener.heard.empty());
    EXPECT_EQ(menu.GetCursorId(), 0);
    PaintOnce(menu);
}

}  // namespace
