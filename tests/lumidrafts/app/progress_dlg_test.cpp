/*
 * Tests the two wait dialogs and the arithmetic behind their bar. ProgressNotiPosition is checked
 * alone with a table and needs no window; the processing dialog is then driven by the same total
 * and done pairs sent as messages, and the progress dialog by direct calls, its cancel button and
 * Escape. The window tests create the dialogs modeless, so control stays with the test, which
 * reads the bar between steps, pumps messages itself and destroys each window at the end.
 */
#include "lumidrafts/app/processing_dlg.h"
#include "lumidrafts/app/progress_dlg.h"

#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/common/registered_messages.h"
#include "lumidrafts/common/shell_folders.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/controls/listeners.h"
#include "lumidrafts/platform/ui_thread.h"
#include "support/temp_dir.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

const bool kNoAccessibilityBridge = setenv("NO_AT_BRIDGE", "1", 1) == 0;

class Heard : public CActionListener {
public:
    std::vector<std::string> events;
    CWnd* source = nullptr;
    // An event without an argument is kept as "abort()". The events add up while the source is
    // overwritten, so after two dialogs the source names the later one.
    void OnAction(CWnd* from, const std::string& event, const std::string& argument) override {
        source = from;
        events.push_back(event + "(" + argument + ")");
    }
};

class WaitDialogWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!AfxHasDisplay()) GTEST_SKIP() << "no X display";
        AfxInitUiThread();
        InstallFrameworkWindowSystem();
        CCleanUp::DeleteAll();
        setenv(kDataFolderEnv, dir.path().c_str(), 1);
    }
    void TearDown() override {
        SetWindowSystem(nullptr);
        CCleanUp::DeleteAll();
        unsetenv(kDataFolderEnv);
    }
    support::temp_dir dir;
};

}  // namespace

TEST(ProgressNotiPosition, Table) {
    // In the plain cases the result is done * 100 / total, cut down and held within 0 to 100: 3 of
    // 4 gives 75, 5 of 4 gives 100, -2 of 4 gives 0 and 1 of 3 gives 33. A total of 0 or -5 gives
    // 0. A total of -1 is a mode of its own, where done 0 asks for a reset, 1 gives 100 and 7
    // gives 0. In the last row done * 100 would not fit in 32 bits, yet 99 is expected.
    struct Case {
        int total, done, want;
        bool reset;
    } cases[] = {
        {4, 3, 75, false},
        {4, 5, 100, false},
        {4, -2, 0, false},
        {0, 3, 0, false},
        {-5, 3, 0, false},
        {-1, 0, 0, true},
        {-1, 1, 100, false},
        {-1, 7, 0, false},
        {1, 1, 100, false},
        {3, 1, 33, false},
        {2000000000, 1999999999, 99, false},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected value, so the check fails if the function leaves
        // the flag unwritten, also where false is expected.
        bool reset = !c.reset;
        EXPECT_EQ(ProgressNotiPosition(c.total, c.done, &reset), c.want) << c.total << "/" << c.done;
        EXPECT_EQ(reset, c.reset) << c.total << "/" << c.done;
    }
}

TEST_F(WaitDialogWindowTest, ProcessingDialogFollowsTheProgressMessage) {
    CProcessingDlg dialog;
    ASSERT_TRUE(dialog.Create(CProcessingDlg::IDD, nullptr));
    EXPECT_EQ(GetWindowString(&dialog), "Processing...");
    ASSERT_NE(dialog.GetDlgItem(CProcessingDlg::kProgressId), nullptr);
    CProgressCtrl& bar = dialog.GetProgress();
    // SendMessage returns after the handler has run, so the bar can be read on the next line
    // without pumping.
    EXPECT_EQ(dialog.SendMessage(WM_PROGRESS_NOTI, 4, 3), 0);
    EXPECT_EQ(bar.GetPos(), 75);
    dialog.SendMessage(WM_PROGRESS_NOTI, 4, 5);
    EXPECT_EQ(bar.GetPos(), 100);
    dialog.SendMessage(WM_PROGRESS_NOTI, 0, 3);
    EXPECT_EQ(bar.GetPos(), 0);
    // The total travels as an unsigned WPARAM, so this checks that -1 is still recognised as the
    // special total after the cast.
    dialog.SendMessage(WM_PROGRESS_NOTI, static_cast<WPARAM>(-1), 1);
    EXPECT_EQ(bar.GetPos(), 100);

    // A reset brings the range back to 0 ... 100.
    bar.SetRange(0, 50);
    dialog.SendMessage(WM_PROGRESS_NOTI, static_cast<WPARAM>(-1), 0);
    // Neither value is a valid answer here, so a GetRange that wrote nothing would show.
    int lower = -1, upper = -1;
    bar.GetRange(lower, upper);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 100);
    EXPECT_EQ(bar.GetPos(), 0);

    // Posted from a worker, as effects report, it arrives through the queue.
    std::thread worker([&] { dialog.PostMessage(WM_PROGRESS_NOTI, 10, 4); });
    // The join only ensures that the message has been posted; it is handled on this thread, by the
    // pumping below.
    worker.join();
    // Waits for 40, from 4 of 10, which differs from the 0 left by the reset. An idle round sleeps
    // 500 microseconds, so a lost message ends in a failed check after roughly ten seconds instead
    // of a hang.
    for (int i = 0; i < 20000 && bar.GetPos() != 40; ++i)
        if (!AfxPumpMessage(false)) g_usleep(500);
    EXPECT_EQ(bar.GetPos(), 40);
    dialog.DestroyWindow();
}

TEST_F(WaitDialogWindowTest, ProgressDialogCancelsOnceAndSetRangeClearsIt) {
    Heard listener;
    CProgressDlg dialog;
    dialog.SetListener(&listener);
    ASSERT_TRUE(dialog.Create(CProgressDlg::IDD, nullptr));
    dialog.ShowWindow(SW_SHOW);
    EXPECT_EQ(GetWindowString(dialog.GetDlgItem(CProgressDlg::kMessageId)), "");
    EXPECT_EQ(GetWindowString(dialog.GetDlgItem(CProgressDlg::kSecondTextId)), "");
    EXPECT_EQ(GetWindowString(&dialog.GetCancelButton()), "Cancel");

    dialog.SetRange(20);
    dialog.SetMessage("Saving frames");
    EXPECT_EQ(GetWindowString(dialog.GetDlgItem(CProgressDlg::kMessageId)), "Saving frames");
    dialog.SetPos(5);
    // The position is in units of the range and not a percentage: 5 of 20 reads back as 5, not 25.
    EXPECT_EQ(dialog.GetProgress().GetPos(), 5);
    // PumpMessages doubles as the cancel query for a working loop: false here, true once the
    // button has been clicked.
    EXPECT_FALSE(dialog.PumpMessages());

    dialog.GetCancelButton().Click();
    EXPECT_TRUE(dialog.IsCancelled());
    EXPECT_FALSE(dialog.GetCancelButton().IsWindowEnabled()) << "no second cancel";
    EXPECT_EQ(listener.events, std::vector<std::string>{"abort()"});
    EXPECT_EQ(listener.source, &dialog);
    EXPECT_TRUE(dialog.IsWindowVisible()) << "the owner closes it, not the cancel";
    EXPECT_TRUE(dialog.PumpMessages());

    // The button stays grey after a new range, so Escape cannot cancel a second time either.
    dialog.SetRange(10);
    // SetRange clears the cancelled state but does not enable the button again, and the Escape
    // below is ignored because of that.
    EXPECT_FALSE(dialog.IsCancelled());
    EXPECT_FALSE(dialog.PumpMessages());
    MSG escape{dialog.GetSafeHwnd(), WM_KEYDOWN, VK_ESCAPE, 0};
    dialog.PreTranslateMessage(&escape);
    EXPECT_FALSE(dialog.PumpMessages());
    EXPECT_EQ(listener.events.size(), 1u);
    dialog.DestroyWindow();

    // On a fresh dialog Escape cancels as the button does.
    CProgressDlg second;
    second.SetListener(&listener);
    ASSERT_TRUE(second.Create(CProgressDlg::IDD, nullptr));
    MSG key{second.GetSafeHwnd(), WM_KEYDOWN, VK_ESCAPE, 0};
    // True means that the dialog has used up the key, so it is not dispatched further.
    EXPECT_TRUE(second.PreTranslateMessage(&key));
    EXPECT_TRUE(second.PumpMessages());
    EXPECT_FALSE(second.GetCancelButton().IsWindowEnabled());
    // The listener is shared with the first dialog, whose one event is still in the list.
    EXPECT_EQ(listener.events.size(), 2u);
    EXPECT_EQ(listener.source, &second);
    second.DestroyWindow();
}
