#include "lumidrafts/dialogs/white_balance_panel.h"

#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/platform/ui_thread.h"

#include "tests/lumidrafts/controls/controls_test_util.h"

#include <gtest/gtest.h>

namespace {

class WhiteBalancePanelWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!AfxHasDisplay()) GTEST_SKIP() << "no X display";
        AfxInitUiThread();
        InstallFrameworkWindowSystem();
        ASSERT_TRUE(owner.Create("lumidrafts.PanelOwner", "owner", WS_POPUP, CRect(40, 40, 700, 240), nullptr, 0));
        ASSERT_TRUE(panel.Create(&owner));
    }
    void TearDown() override {
        if (panel.GetSafeHwnd() != nullptr) panel.DestroyWindow();
        if (owner.GetSafeHwnd() != nullptr) owner.DestroyWindow();
    }
    CRect ChildRect(int id) {
        CRect r;
        panel.GetDlgItem(id)->GetWindowRect(&r);
        panel.ScreenToClient(&r);
        return r;
    }

    CWnd owner;
    CWhiteBalanceDlg panel;
};

TEST_F(WhiteBalancePanelWindowTest, CancelTellsTheListenerOnceItIsSet) {
    EXPECT_TRUE(panel.GetStyle() & WS_CHILD);
    EXPECT_EQ(panel.GetParent(), &owner);
    EXPECT_EQ(GetWindowString(panel.GetDlgItem(CWhiteBalanceDlg::kCancelId)), "Cancel");
    EXPECT_EQ(GetWindowString(panel.GetDlgItem(CWhiteBalanceDlg::kHintId)),
              "Click a point of the photo that should be white or neutral gray.");
    auto* cancel = static_cast<CButton*>(panel.GetDlgItem(CWhiteBalanceDlg::kCancelId));
    // Before the owner listens, a press goes nowhere and does not end the panel.
    cancel->Click();
    EXPECT_NE(panel.GetSafeHwnd(), nullptr);
    RecordingActions actions;
    panel.m_listener = &actions;
    cancel->Click();
    EXPECT_EQ(actions.heard, (std::vector<HeardAction>{{&panel, "filterCancel", "whitebalance"}}));
    EXPECT_NE(panel.GetSafeHwnd(), nullptr);
}

TEST_F(WhiteBalancePanelWindowTest, SizingPlacesTheButtonAndGivesTheHintTheRest) {
    struct Case {
        int width, height;
        CRect hint;
    } cases[] = {
        {400, 60, CRect(90, 5, 400 - 5, 5 + 50)},
        // Narrower than the button's room: the hint keeps a width and height of 1.
        {60, 8, CRect(90, 5, 91, 6)},
        {75, 10, CRect(90, 5, 91, 6)},
        {95, 10, CRect(90, 5, 91, 6)},
        {96, 11, CRect(90, 5, 91, 6)},
    };
    for (const Case& c : cases) {
        panel.MoveWindow(0, 0, c.width, c.height);
        EXPECT_EQ(ChildRect(CWhiteBalanceDlg::kCancelId), CRect(5, 5, 85, 27)) << c.width;
        EXPECT_EQ(ChildRect(CWhiteBalanceDlg::kHintId), c.hint) << c.width;
    }
}

}  // namespace
