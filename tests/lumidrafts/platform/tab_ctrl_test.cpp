/*
 * Drives a real tab control in a shown top-level window, partly through its methods and partly
 * through simulated mouse and key input. The fixture builds three tabs under a parent that records
 * each notice it gets and can answer it, so a test compares the recorded codes with the selected
 * index. Input arrives asynchronously: after a click or key, tests pump events until the expected
 * state appears, and clear the recorded notices before the next step so that each comparison
 * covers one action.
 */
#include "control_input.h"

#include "lumidrafts/platform/tab_ctrl.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace control_input;

// Runs during static initialisation, before main, so the variable is in the environment before a
// test starts the toolkit. The constant only carries the call.
const bool kNoAccessibilityBridge = setenv("NO_AT_BRIDGE", "1", 1) == 0;

class TabCtrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_DISPLAY();
        ASSERT_TRUE(parent.CreateTop(CRect(60, 60, 460, 300)));
        ASSERT_TRUE(tabs.Create(WS_VISIBLE | WS_TABSTOP, CRect(10, 10, 390, 230), &parent, kId));
        for (const char* text : {"General", "Batch", "Rename"}) {
            int end = tabs.GetItemCount();
            ASSERT_EQ(tabs.InsertItem(end, text), end);
        }
        parent.ShowWindow(SW_SHOW);
        ASSERT_TRUE(Shown(parent));
        Settle();
    }
    void TearDown() override {
        if (parent.GetSafeHwnd() != nullptr) parent.DestroyWindow();
        Settle();
    }
    // The pointer's move is settled before the button goes down, so the press meets a control that
    // already knows where the pointer is. ASSERT_TRUE leaves only this helper on failure, not the
    // calling test.
    void ClickTab(int index) {
        CRect r;
        ASSERT_TRUE(tabs.GetItemRect(index, &r));
        MoveTo(tabs, r.CenterPoint());
        Settle();
        Button(true);
        Button(false);
        Settle();
    }
    static constexpr UINT kId = 1200;
    NotifyParent parent;
    CTabCtrl tabs;
};

TEST_F(TabCtrlTest, ItemsKeepTheirTextsAndTheFirstIsSelected) {
    EXPECT_EQ(tabs.GetItemCount(), 3);
    EXPECT_EQ(tabs.GetCurSel(), 0);
    EXPECT_EQ(tabs.GetItemText(1), "Batch");
    EXPECT_EQ(tabs.InsertItem(0, "First"), 0);
    // The new tab at index 0 pushes the selected "General" from 0 to 1.
    EXPECT_EQ(tabs.GetCurSel(), 1) << "the selected tab stays selected";
    EXPECT_EQ(tabs.SetCurSel(7), -1);
    // The return value is the previous index, so 1 also proves that the refused index 7, with four
    // tabs present, left the selection alone.
    EXPECT_EQ(tabs.SetCurSel(3), 1);
    EXPECT_TRUE(tabs.DeleteItem(3));
    // Index 3 was the selected tab, and no neighbour takes over.
    EXPECT_EQ(tabs.GetCurSel(), -1);
    EXPECT_TRUE(tabs.DeleteAllItems());
    EXPECT_EQ(tabs.GetItemCount(), 0);
    EXPECT_TRUE(parent.notices.empty()) << "changes from code notify nothing";
}

TEST_F(TabCtrlTest, ThePagesDisplayRectangleLiesInsideTheControlBelowTheTabs) {
    CRect client;
    tabs.GetClientRect(&client);
    CRect display = client;
    tabs.AdjustRect(FALSE, &display);
    EXPECT_GT(display.left, client.left);
    EXPECT_LT(display.right, client.right);
    EXPECT_LT(display.bottom, client.bottom);
    for (int i = 0; i < tabs.GetItemCount(); ++i) {
        CRect item;
        ASSERT_TRUE(tabs.GetItemRect(i, &item));
        EXPECT_LE(item.bottom, display.top) << i;
    }
    // TRUE runs the calculation backwards, from page area to control, and has to undo the FALSE
    // call exactly.
    tabs.AdjustRect(TRUE, &display);
    EXPECT_EQ(display, client);
}

TEST_F(TabCtrlTest, AClickAsksThenTellsAndARefusalKeepsTheTab) {
    std::vector<int> selectedWhenTold;
    parent.onNotice = [&](const NMHDR&) { selectedWhenTold.push_back(tabs.GetCurSel()); };
    ClickTab(2);
    ASSERT_TRUE(PumpUntil([&] { return tabs.GetCurSel() == 2; }));
    EXPECT_EQ(parent.Codes(kId), (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE}));
    EXPECT_EQ(selectedWhenTold, (std::vector<int>{0, 2})) << "asked before the change, told after";
    parent.notices.clear();
    parent.answers[TCN_SELCHANGING] = 1;
    ClickTab(0);
    // On a busy display the click may come after the settling: wait for its question.
    ASSERT_TRUE(PumpUntil([&] { return !parent.notices.empty(); }));
    EXPECT_EQ(parent.Codes(kId), std::vector<UINT>{TCN_SELCHANGING});
    EXPECT_EQ(tabs.GetCurSel(), 2);
    parent.answers.clear();
    parent.notices.clear();
    ClickTab(2);
    EXPECT_TRUE(parent.notices.empty()) << "the selected tab again changes nothing";
}

TEST_F(TabCtrlTest, ArrowKeysMoveTheSelectionWithTheSameNotices) {
    ClickTab(1);
    // Waiting for both notices as well as the index keeps a late one from landing after the clear.
    ASSERT_TRUE(PumpUntil([&] { return tabs.GetCurSel() == 1 && parent.notices.size() == 2; }));
    parent.notices.clear();
    Key(GDK_KEY_Right);
    ASSERT_TRUE(PumpUntil([&] { return tabs.GetCurSel() == 2; }));
    Key(GDK_KEY_Right);  // past the last tab: nothing
    Key(GDK_KEY_Left);
    ASSERT_TRUE(PumpUntil([&] { return tabs.GetCurSel() == 1; }));
    // Two pairs for three key presses: the Right at the last tab adds neither a question nor a
    // notice.
    EXPECT_EQ(parent.Codes(kId), (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE, TCN_SELCHANGING, TCN_SELCHANGE}));
}

}  // namespace
