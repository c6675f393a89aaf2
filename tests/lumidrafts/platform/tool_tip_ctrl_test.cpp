/*
 * Checks a tooltip control's tool list, delays, text and visibility against a clock that the tests
 * move by hand. The fixture puts a recording child window in a parent and attaches the tip to that
 * child. Mouse input reaches the tip either as real pointer movement over the child or as messages
 * relayed by hand. A test moves the pointer first and then lets time pass, since the delay counts
 * from the movement.
 */
#include "control_input.h"

#include "lumidrafts/platform/tool_tip_ctrl.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace control_input;

const bool kNoAccessibilityBridge = setenv("NO_AT_BRIDGE", "1", 1) == 0;

class ToolTipCtrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_DISPLAY();
        // The clock reads this fixture's counter, so TearDown puts nullptr back before the fixture
        // goes away.
        AfxSetUiClock([this] { return now; });
        ASSERT_TRUE(parent.CreateTop(CRect(60, 60, 360, 260)));
        ASSERT_TRUE(owner.CreateChild(&parent, CRect(10, 10, 210, 110), 7));
        ASSERT_TRUE(tip.Create(&owner));
        parent.ShowWindow(SW_SHOW);
        ASSERT_TRUE(Shown(parent));
        Settle();
    }
    void TearDown() override {
        // The tip goes before the windows its tools refer to.
        tip.DestroyWindow();
        if (parent.GetSafeHwnd() != nullptr) parent.DestroyWindow();
        Settle();
        AfxSetUiClock(nullptr);
    }
    // Lets the given time pass on the timers' clock, and the timers due run.
    void Pass(int ms) {
        now += ms;
        Settle();
    }
    void Relay(CWnd& window, UINT message, CPoint p) {
        MSG msg{window.GetSafeHwnd(), message, 0, MAKELPARAM(p.x, p.y)};
        tip.RelayEvent(&msg);
    }
    // Moves the pointer over the owner and waits until the owner (and so the tip) saw it.
    void PointAt(CPoint p) {
        // The count is taken before the move, so an event that arrives at once still counts as
        // new.
        size_t seen = owner.Count(WM_MOUSEMOVE);
        MoveTo(owner, p);
        ASSERT_TRUE(PumpUntil([&] { return owner.Count(WM_MOUSEMOVE) > seen; }));
    }
    int64_t now = 1000000;
    NotifyParent parent;
    RecordingWnd owner;
    CToolTipCtrl tip;
};

TEST_F(ToolTipCtrlTest, ToolsAreCountedUpdatedMovedAndRemoved) {
    CRect left(0, 0, 100, 100), right(100, 0, 200, 100);
    ASSERT_TRUE(tip.AddTool(&owner, "left", &left, 1));
    ASSERT_TRUE(tip.AddTool(&owner, "right", &right, 2));
    ASSERT_TRUE(tip.AddTool(&parent, "whole"));
    EXPECT_EQ(tip.GetToolCount(), 3);
    EXPECT_EQ(tip.SendMessage(TTM_GETTOOLCOUNT), 3);
    tip.UpdateTipText("right side", &owner, 2);
    ASSERT_NE(tip.TextAt(&owner, CPoint(150, 50)), nullptr);
    EXPECT_EQ(*tip.TextAt(&owner, CPoint(150, 50)), "right side");
    CRect moved(0, 50, 200, 100);
    // Tool 1 now covers the lower half of the owner: (20, 20) is outside it, while (20, 60) is
    // inside.
    tip.SetToolRect(&owner, 1, &moved);
    EXPECT_EQ(tip.TextAt(&owner, CPoint(20, 20)), nullptr);
    EXPECT_EQ(*tip.TextAt(&owner, CPoint(20, 60)), "left");
    ASSERT_NE(tip.TextAt(&parent, CPoint(290, 190)), nullptr) << "a whole-window tool covers its client area";
    tip.DelTool(&parent);
    tip.DelTool(&owner, 2);
    EXPECT_EQ(tip.GetToolCount(), 1);
    // The setter returns the previous width, and -1 means that no limit was set.
    EXPECT_EQ(tip.SetMaxTipWidth(400), -1);
    EXPECT_EQ(tip.SendMessage(TTM_GETMAXTIPWIDTH), 400);
    // The automatic time sets all three delays: 200 initial, ten times that for auto-pop (2000)
    // and a fifth for reshow (40).
    tip.SetDelayTime(TTDT_AUTOMATIC, 200);
    EXPECT_EQ(tip.GetDelayTime(TTDT_INITIAL), 200);
    EXPECT_EQ(tip.GetDelayTime(TTDT_AUTOPOP), 2000);
    EXPECT_EQ(tip.GetDelayTime(TTDT_RESHOW), 40);
}

TEST_F(ToolTipCtrlTest, TheTipSeesItsToolsMouseItselfAndShowsAfterTheInitialDelay) {
    CRect r(20, 20, 120, 80);
    tip.AddTool(&owner, "Opens the photo", &r, 1);
    tip.SetDelayTime(TTDT_INITIAL, 400);
    tip.SetDelayTime(TTDT_AUTOPOP, 10000);
    PointAt(CPoint(40, 40));
    // One millisecond short of the 400 set above; the next Pass(1) reaches it exactly.
    Pass(399);
    EXPECT_FALSE(tip.IsTipShown());
    Pass(1);
    ASSERT_TRUE(PumpUntil([&] { return tip.IsTipShown(); }));
    EXPECT_EQ(tip.GetShownText(), "Opens the photo");
    CRect shown;
    tip.GetWindowRect(&shown);
    CPoint pointer(40, 40);
    owner.ClientToScreen(&pointer);
    EXPECT_GE(shown.top, pointer.y) << "below the pointer";
    // Leaving the tool hides it; the auto-pop time hides it as well.
    PointAt(CPoint(150, 90));
    // (150, 90) is still over the owner but outside the tool, whose rectangle ends at (120, 80).
    EXPECT_FALSE(tip.IsTipShown());
    PointAt(CPoint(30, 30));
    Pass(400);
    ASSERT_TRUE(PumpUntil([&] { return tip.IsTipShown(); }));
    Pass(10000);
    EXPECT_FALSE(tip.IsTipShown());
}

TEST_F(ToolTipCtrlTest, RelayedMessagesShowUpdateAndHideAndAnInactiveTipShowsNothing) {
    CWnd button;
    ASSERT_TRUE(button.Create("tavix.Tool", "", WS_CHILD | WS_VISIBLE, CRect(10, 120, 110, 150), &parent, 8));
    tip.SetMaxTipWidth(120);
    tip.AddTool(&button, "A long text that wraps within the widest tip the control allows");
    Relay(button, WM_MOUSEMOVE, CPoint(5, 5));
    // No delay is set in this test, so 500 has to cover the control's default initial delay.
    Pass(500);
    ASSERT_TRUE(tip.IsTipShown());
    CRect shown;
    tip.GetWindowRect(&shown);
    EXPECT_LE(shown.Width(), 120);
    EXPECT_GT(shown.Height(), 20) << "wrapped onto several lines";
    // Changing the text of the tool on show changes the visible tip at once, without a new delay.
    tip.UpdateTipText("Short", &button);
    EXPECT_EQ(tip.GetShownText(), "Short");
    Relay(button, WM_LBUTTONDOWN, CPoint(5, 5));
    EXPECT_FALSE(tip.IsTipShown());
    Relay(button, WM_MOUSEMOVE, CPoint(6, 5));
    Pass(500);
    EXPECT_FALSE(tip.IsTipShown()) << "after a click, not again until the pointer leaves the tool";
    // The leave ends the suppression caused by the click, so only the deactivation can explain why
    // the next move shows nothing.
    Relay(button, WM_MOUSELEAVE, CPoint(0, 0));
    tip.SendMessage(TTM_ACTIVATE, FALSE);
    Relay(button, WM_MOUSEMOVE, CPoint(5, 5));
    Pass(500);
    EXPECT_FALSE(tip.IsTipShown());
    tip.Activate(TRUE);
    Relay(button, WM_MOUSEMOVE, CPoint(7, 5));
    Pass(500);
    EXPECT_TRUE(tip.IsTipShown());
    tip.DelTool(&button);
    EXPECT_FALSE(tip.IsTipShown()) << "a removed tool's tip goes with it";
}

}  // namespace
