/*
 * Tests the progress window of a batch as a real window created without a parent. One test sets
 * ranges, positions and texts and reads them back from the controls. The other cancels by button,
 * Escape and close box, and follows the cancel from the flag through one listener event to the
 * next pump, then starts a second run on the same window with SetRanges.
 */
#include "lumidrafts/tools/batch_progress_dlg.h"

#include "lumidrafts/common/window_util.h"
#include "lumidrafts/controls/listeners.h"

#include "tests/lumidrafts/dialogs/dialog_test_window.h"

#include <string>
#include <vector>

namespace {

// Keeps each event as one string, so an event "abort" with an empty argument reads "abort()", and
// remembers only the last sender.
class Heard : public CActionListener {
public:
    std::vector<std::string> events;
    CWnd* source = nullptr;
    void OnAction(CWnd* from, const std::string& event, const std::string& argument) override {
        source = from;
        events.push_back(event + "(" + argument + ")");
    }
};

using BatchProgressWindowTest = DialogWindowTest;

bool PressEscape(CBatchProgressDlg& dialog) {
    // The key goes straight to PreTranslateMessage instead of the message queue, so the result
    // tells whether the dialog took it.
    MSG key{dialog.GetSafeHwnd(), WM_KEYDOWN, VK_ESCAPE, 0};
    return dialog.PreTranslateMessage(&key) != FALSE;
}

}  // namespace

TEST_F(BatchProgressWindowTest, ShowsRangesPositionsAndInfo) {
    CBatchProgressDlg dialog;
    ASSERT_TRUE(dialog.Create(CBatchProgressDlg::IDD, nullptr));
    dialog.ShowWindow(SW_SHOW);
    EXPECT_EQ(GetWindowString(&dialog), "Processing...");
    EXPECT_EQ(GetWindowString(&dialog.GetCancelButton()), "Cancel");
    for (int id : {CBatchProgressDlg::kFromId, CBatchProgressDlg::kToId, CBatchProgressDlg::kCounterId})
        EXPECT_EQ(GetWindowString(dialog.GetDlgItem(id)), "") << id;

    dialog.SetRanges(24, 3);
    // The start value -1 differs from the expected results, so a GetRange that wrote nothing would
    // fail the checks.
    int lower = -1, upper = -1;
    dialog.GetStepBar().GetRange(lower, upper);
    EXPECT_EQ(upper, 24);
    dialog.GetPhotoBar().GetRange(lower, upper);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 3);
    dialog.SetPositions(7, 2);
    EXPECT_EQ(dialog.GetStepBar().GetPos(), 7);
    EXPECT_EQ(dialog.GetPhotoBar().GetPos(), 2);
    dialog.SetInfo("a.jpg", "b.png", "3/3");
    EXPECT_EQ(GetWindowString(dialog.GetDlgItem(CBatchProgressDlg::kFromId)), "a.jpg");
    EXPECT_EQ(GetWindowString(dialog.GetDlgItem(CBatchProgressDlg::kToId)), "b.png");
    EXPECT_EQ(GetWindowString(dialog.GetDlgItem(CBatchProgressDlg::kCounterId)), "3/3");
    EXPECT_FALSE(dialog.PumpAndCheckCancel());
    dialog.DestroyWindow();
}

TEST_F(BatchProgressWindowTest, CancelEscapeAndCloseSetTheFlagOnceAndSetRangesClearsIt) {
    enum Way { kButton, kEscape, kCloseBox };
    struct Case {
        const char* name;
        Way way;
    } cases[] = {{"button", kButton}, {"escape", kEscape}, {"close box", kCloseBox}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the dialog, which is given its address, so it is destroyed after it.
        Heard listener;
        CBatchProgressDlg dialog;
        dialog.SetListener(&listener);
        ASSERT_TRUE(dialog.Create(CBatchProgressDlg::IDD, nullptr));
        dialog.ShowWindow(SW_SHOW);
        dialog.SetRanges(24, 3);
        EXPECT_FALSE(dialog.PumpAndCheckCancel());

        switch (c.way) {
        case kButton: dialog.GetCancelButton().Click(); break;
        case kEscape: EXPECT_TRUE(PressEscape(dialog)); break;
        // SendMessage returns after the window has handled WM_CLOSE, so the flag can be checked
        // straight away.
        case kCloseBox: dialog.SendMessage(WM_CLOSE, 0, 0); break;
        }
        // The work sees it only at its next pump.
        EXPECT_TRUE(dialog.IsCancelled());
        EXPECT_FALSE(dialog.GetCancelButton().IsWindowEnabled()) << "no second cancel";
        EXPECT_EQ(listener.events, std::vector<std::string>{"abort()"});
        EXPECT_EQ(listener.source, &dialog);
        EXPECT_TRUE(dialog.IsWindowVisible()) << "the owner closes it, not the cancel";
        EXPECT_TRUE(dialog.PumpAndCheckCancel());
        PressEscape(dialog);
        EXPECT_EQ(listener.events.size(), 1u) << "a cancelled window hears one abort";

        // The same window serves a second run, and can be cancelled again.
        dialog.SetRanges(24, 2);
        EXPECT_FALSE(dialog.PumpAndCheckCancel());
        EXPECT_TRUE(dialog.GetCancelButton().IsWindowEnabled());
        EXPECT_TRUE(PressEscape(dialog));
        EXPECT_TRUE(dialog.PumpAndCheckCancel());
        // The listener is not emptied between the runs: one abort from the first and one from the
        // second make 2.
        EXPECT_EQ(listener.events.size(), 2u);
        dialog.DestroyWindow();
    }
}
