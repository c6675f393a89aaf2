/*
 * Drives the general window helpers against real framework windows, to show that the installed
 * window system carries them through. The fixture needs a display; it starts the UI thread,
 * installs the seams and creates a popup with one child, and takes the hooks out again afterwards.
 * Sizes and positions in the tests follow from the rectangles given there.
 */
#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/common/framework_window_system.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/platform/dialog.h"
#include "lumidrafts/platform/ui_thread.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdlib>

namespace {

// Set during static initialisation, before any test can bring up GTK.
const bool kNoAccessibilityBridge = setenv("NO_AT_BRIDGE", "1", 1) == 0;

class FrameworkWindowSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!AfxHasDisplay()) GTEST_SKIP() << "no X display";
        AfxInitUiThread();
        InstallFrameworkSeams();
        ASSERT_TRUE(top.Create("tavix.Top", "top", WS_POPUP, CRect(40, 30, 340, 230), nullptr, 0));
        // The child is 100 wide (120 - 20) and 50 high (60 - 10), the numbers the size checks
        // expect.
        ASSERT_TRUE(child.Create("tavix.Child", "twelve", WS_CHILD | WS_VISIBLE, CRect(20, 10, 120, 60), &top, 5));
    }
    void TearDown() override {
        SetWindowSystem(nullptr);
        AfxSetMessageBoxTestHook(nullptr);
    }
    // Members are destroyed in reverse order, so the child object goes before its parent.
    CWnd top, child;
};

TEST_F(FrameworkWindowSystemTest, WindowFunctionsReachTheFrameworksWindows) {
    EXPECT_EQ(GetWindowString(&child), "twelve");
    EXPECT_TRUE(SetWindowInt(&child, 1234));
    EXPECT_EQ(GetWindowInt(&child), 1234);
    EXPECT_EQ(GetWindowWidth(&child), 100);
    EXPECT_EQ(GetWindowHeight(&child), 50);
    // The null entry checks that a list may have gaps.
    CWnd* both[] = {&child, nullptr};
    DisableWindows(both);
    EXPECT_FALSE(child.IsWindowEnabled());
    // The child is still disabled at this point and is expected to take the focus all the same.
    child.SetFocus();
    EXPECT_TRUE(HasFocus(&child));
    std::string shown;
    AfxSetMessageBoxTestHook([&](const std::string& text, UINT) {
        shown = text;
        return IDOK;
    });
    EXPECT_EQ(ShowMessage("Saved"), IDOK);
    EXPECT_EQ(shown, "Saved");
    // A move is in screen coordinates, also for a child.
    FrameworkWindowSystem().MoveWindow(&child, RECT{70, 50, 170, 90});
    // The parent starts at x = 40, so a move wrongly taken as relative to it would give a left
    // edge of 110 instead of 70.
    RECT r;
    child.GetWindowRect(&r);
    EXPECT_EQ(r.left, 70);
    EXPECT_EQ(r.top, 50);
    EXPECT_EQ(r.right, 170);
    EXPECT_EQ(FrameworkWindowSystem().GetParent(&child), &top);
    child.DestroyWindow();
    EXPECT_FALSE(FrameworkWindowSystem().IsWindow(&child));
    // A destroyed window yields an empty text, although its C++ object is still there.
    EXPECT_EQ(GetWindowString(&child), "");
}

TEST_F(FrameworkWindowSystemTest, WorkAreasComeFromTheMonitorsOfTheDisplay) {
    RECT screen = FrameworkWindowSystem().GetScreenRect();
    ASSERT_GT(screen.right - screen.left, 0);
    RECT work{};
    ASSERT_TRUE(FrameworkWindowSystem().WorkAreaNearPoint(POINT{-500, -500}, work));  // nearest, outside
    EXPECT_GE(work.left, screen.left);
    EXPECT_LE(work.right, screen.right);
    RECT near{};
    ASSERT_TRUE(FrameworkWindowSystem().WorkAreaOfWindow(&top, near));
    EXPECT_EQ(near.right - near.left, work.right - work.left);
    // The popup is 300 by 200, so unadjusted its right edge would lie 400 beyond the work area.
    EXPECT_TRUE(MoveWindowInsideMonitor(&top, work.right + 100, work.bottom + 100));
    RECT moved;
    top.GetWindowRect(&moved);
    EXPECT_LE(moved.right, work.right);
    EXPECT_LE(moved.bottom, work.bottom);
}

TEST_F(FrameworkWindowSystemTest, ResourceCursorsStandAsNamedOnes) {
    // Comparing handles works because loading the same named cursor again gives the same handle.
    EXPECT_EQ(LoadResourceCursor(2229), LoadCursor(nullptr, IDC_CROSS));
    EXPECT_EQ(LoadResourceCursor(2231), LoadCursor(nullptr, IDC_HAND));
    EXPECT_EQ(LoadResourceCursor(7), LoadCursor(nullptr, IDC_ARROW));
}

}  // namespace
