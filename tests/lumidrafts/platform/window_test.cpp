/*
 * Runs a child window inside a popup top-level window and checks which messages, handlers,
 * geometry and text come out, then tests command-line parsing and the application's run loop. The
 * fixture creates both windows before each of its tests, and the tests that feed input show and
 * realize them first, because an event needs the child's GDK window. Events go in through GTK's
 * dispatcher, and the child records what arrives. Timer tests replace the UI clock, so time passes
 * only when the test changes a variable and pumps. Threaded tests let workers use window handles
 * while the UI thread pumps or waits, and join each worker before the test returns.
 */
#include "fw_test_util.h"

#include "lumidrafts/platform/ui_thread.h"
#include "lumidrafts/platform/win_app.h"
#include "lumidrafts/platform/wnd.h"
#include "support/default_visual.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <thread>

namespace {

// The accessibility bridge keeps allocations for the life of the process; tests run without it.
const bool kNoAccessibilityBridge = setenv("NO_AT_BRIDGE", "1", 1) == 0;

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_DISPLAY();
        // Both origins add up for screen points: the top lies at 40,30 and the child at 20,10
        // inside it, so the child's client point 0,0 is 60,40 on the screen.
        ASSERT_TRUE(top.Create("tavix.Top", "top", WS_POPUP, CRect(40, 30, 340, 230), nullptr, 0));
        ASSERT_TRUE(child.CreateChild(&top, CRect(20, 10, 220, 160)));
    }
    // The timer tests install a clock that captures a local variable by reference. Removing it
    // here keeps the clock from reading that variable after the test body has returned.
    void TearDown() override { AfxSetUiClock(nullptr); }

    void ShowAndRealize() {
        top.ShowWindow(SW_SHOW);
        ASSERT_TRUE(PumpUntil([&] { return gtk_widget_get_realized(child.GetWidget()); }));
    }

    // A synthetic event on the child's own GDK window, delivered as GTK delivers input.
    GdkEvent* NewEvent(GdkEventType type) {
        GdkEvent* e = gdk_event_new(type);
        GdkWindow* w = gtk_widget_get_window(child.GetWidget());
        // gdk_event_free drops a reference on the event's window, so the event must own one of its
        // own; otherwise each event freed would take away a reference held by the widget.
        e->any.window = GDK_WINDOW(g_object_ref(w));
        e->any.send_event = TRUE;
        GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(w));
        gdk_event_set_device(e, gdk_seat_get_pointer(seat));
        return e;
    }
    void Button(GdkEventType type, guint button, double x, double y, guint state = 0) {
        GdkEvent* e = NewEvent(type);
        e->button.button = button;
        e->button.x = x;
        e->button.y = y;
        // Root coordinates are worked out from the client point, so both describe the same spot:
        // client 5,6 becomes 65,46 with the fixture's windows.
        CPoint screen(static_cast<int>(x), static_cast<int>(y));
        child.ClientToScreen(&screen);
        e->button.x_root = screen.x;
        e->button.y_root = screen.y;
        e->button.state = state;
        // gtk_main_do_event leaves the event with its caller, so it is freed here once the
        // handlers have run.
        gtk_main_do_event(e);
        gdk_event_free(e);
    }
    void Key(GdkEventType type, guint keyval) {
        GdkEvent* e = NewEvent(type);
        GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(e->any.window));
        // NewEvent set the pointer as the device; a key event has to come from the seat's keyboard
        // instead.
        gdk_event_set_device(e, gdk_seat_get_keyboard(seat));
        e->key.keyval = keyval;
        gtk_main_do_event(e);
        gdk_event_free(e);
    }

    // Members are destroyed in reverse order, so the child goes before the top window that
    // contains it.
    CWnd top;
    RecordingWnd child;
};

// A worker that shows a wait cursor while it computes (a filter's full-size run) touches no window:
// the toolkit is the UI thread's alone, and the dialog shows its own processing state meanwhile.
// On the UI thread the cursor is the windows' own.
TEST_F(WindowTest, AWaitCursorOfAWorkerLeavesTheWindowsAlone) {
    ShowAndRealize();
    GdkWindow* shown = gtk_widget_get_window(gtk_widget_get_toplevel(top.GetWidget()));
    ASSERT_NE(shown, nullptr);
    // The flags form a handshake: held says the worker's wait cursor exists, and release keeps it
    // alive until the UI thread has made its checks.
    std::atomic<bool> held{false}, release{false};
    std::thread worker([&] {
        CWaitCursor wait;
        held = true;
        while (!release) std::this_thread::yield();
    });
    while (!held) std::this_thread::yield();
    // These checks do not return on failure. Leaving the test early would destroy a thread that is
    // still joinable, which terminates the process.
    EXPECT_EQ(gdk_window_get_cursor(shown), nullptr);
    EXPECT_FALSE(AfxIsWaitCursorShown());
    release = true;
    worker.join();
    {
        CWaitCursor wait;
        EXPECT_NE(gdk_window_get_cursor(shown), nullptr);
        EXPECT_TRUE(AfxIsWaitCursorShown());
    }
    EXPECT_EQ(gdk_window_get_cursor(shown), nullptr);
}

TEST_F(WindowTest, TopLevelWindowsAreOnTheScreensDefaultVisual) {
    // On the visual GDK picks, tips and pop-ups stayed black under a window manager.
    EXPECT_TRUE(on_the_default_visual(top.GetTopLevelWidget()));
}

TEST_F(WindowTest, SyntheticMouseEventsArriveAsHandlersWithClientPointsAndKeyFlags) {
    ShowAndRealize();
    // GDK's state describes the moment before the event, while the expected flags describe the
    // moment after it. The press carries only Shift yet must report the left button too, and the
    // release still carries button 1 yet must report 0.
    Button(GDK_BUTTON_PRESS, 1, 15, 25, GDK_SHIFT_MASK);
    Button(GDK_BUTTON_RELEASE, 1, 16, 26, GDK_BUTTON1_MASK);
    Button(GDK_2BUTTON_PRESS, 1, 16, 26);
    GdkEvent* move = NewEvent(GDK_MOTION_NOTIFY);
    move->motion.x = 30;
    move->motion.y = 40;
    move->motion.state = GDK_CONTROL_MASK;
    gtk_main_do_event(move);
    gdk_event_free(move);
    std::vector<std::string> want = {"LButtonDown " + std::to_string(MK_LBUTTON | MK_SHIFT) + " 15,25",
                                     "LButtonUp 0 16,26", "LButtonDblClk 1 16,26",
                                     "MouseMove " + std::to_string(MK_CONTROL) + " 30,40"};
    EXPECT_EQ(child.handlers, want);
    // A press on the window takes the keyboard focus.
    EXPECT_EQ(CWnd::GetFocus(), &child);
}

TEST_F(WindowTest, RightButtonUpBringsTheContextMenuAtTheScreenPoint) {
    ShowAndRealize();
    Button(GDK_BUTTON_RELEASE, 3, 5, 6, GDK_BUTTON3_MASK);
    ASSERT_EQ(child.handlers.size(), 1u);
    // The child's origin on the screen plus the client point: 40 + 20 + 5 = 65 and 30 + 10 + 6 =
    // 46.
    EXPECT_EQ(child.handlers[0], "ContextMenu 0 " + std::to_string(40 + 20 + 5) + "," + std::to_string(30 + 10 + 6));
}

TEST_F(WindowTest, KeysArriveAsVirtualKeysThenCharacters) {
    ShowAndRealize();
    // No mouse press has given the child the focus here, and GTK hands key events to the focused
    // widget.
    child.SetFocus();
    Key(GDK_KEY_PRESS, GDK_KEY_a);
    Key(GDK_KEY_PRESS, GDK_KEY_Left);
    Key(GDK_KEY_RELEASE, GDK_KEY_Left);
    // The virtual key of a letter is its capital's code, 65, while the character keeps the case
    // typed, 97. The arrow key gives no character, and its release shows up only among the raw
    // messages.
    std::vector<std::string> want = {"KeyDown 65", "Char 97", "KeyDown " + std::to_string(VK_LEFT)};
    EXPECT_EQ(child.handlers, want);
    EXPECT_EQ(child.Count(WM_KEYUP), 1u);
}

TEST_F(WindowTest, WheelNotchesAreOneHundredTwentyEach) {
    ShowAndRealize();
    GdkEvent* e = NewEvent(GDK_SCROLL);
    e->scroll.direction = GDK_SCROLL_DOWN;
    gtk_main_do_event(e);
    gdk_event_free(e);
    ASSERT_EQ(child.handlers.size(), 1u);
    EXPECT_EQ(child.handlers[0], "MouseWheel -120");
}

TEST_F(WindowTest, GeometryIsKeptInParentCoordinatesAndResizingSendsSize) {
    CRect r;
    child.GetWindowRect(&r);
    EXPECT_EQ(r, CRect(60, 40, 260, 190));
    // Drops the messages of creation, so the count below covers the move alone.
    child.got.clear();
    child.MoveWindow(5, 6, 50, 60);
    child.GetClientRect(&r);
    EXPECT_EQ(r, CRect(0, 0, 50, 60));
    ASSERT_EQ(child.Count(WM_SIZE), 1u);
    for (const Recorded& m : child.got) {
        if (m.message == WM_SIZE) {
            // The width is in the low word and the height in the high one: 60 * 65536 + 50 =
            // 3932210.
            EXPECT_EQ(m.lParam, MAKELPARAM(50, 60));
        }
    }
    EXPECT_EQ(top.GetDlgItem(100), &child);
    EXPECT_EQ(top.GetDlgItem(101), nullptr);
}

TEST_F(WindowTest, ShowingAWindowAgainKeepsItsHiddenWindowsHiddenAtEveryDepth) {
    // A page with a group inside: the group's hidden control and the page's hidden one stay
    // hidden when the page is hidden and shown again.
    CWnd group, hiddenInGroup, shownInGroup, hiddenBeside;
    // The group is declared before the windows inside it, so they are destroyed before their
    // parent.
    ASSERT_TRUE(group.Create("tavix.Group", "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), &child, 1));
    ASSERT_TRUE(hiddenInGroup.Create("tavix.Item", "", WS_CHILD, CRect(0, 0, 10, 10), &group, 2));
    ASSERT_TRUE(shownInGroup.Create("tavix.Item", "", WS_CHILD | WS_VISIBLE, CRect(10, 0, 20, 10), &group, 3));
    ASSERT_TRUE(hiddenBeside.Create("tavix.Item", "", WS_CHILD, CRect(0, 0, 10, 10), &child, 4));
    ShowAndRealize();
    child.ShowWindow(SW_HIDE);
    child.ShowWindow(SW_SHOW);
    // gtk_widget_is_visible also looks at the ancestors, so a hidden parent alone would make these
    // two pass. The two checks after them show that the ancestors are visible again.
    EXPECT_FALSE(gtk_widget_is_visible(hiddenInGroup.GetWidget()));
    EXPECT_FALSE(gtk_widget_is_visible(hiddenBeside.GetWidget()));
    EXPECT_TRUE(gtk_widget_is_visible(shownInGroup.GetWidget()));
    EXPECT_TRUE(gtk_widget_is_visible(group.GetWidget()));
}

TEST_F(WindowTest, VerticalScrollBarShowsWhenTheRangeExceedsThePageAndTakesItsWidth) {
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = 999;
    info.nPage = 100;
    info.nPos = 950;
    // The last position that still fills a page is nMax - nPage + 1 = 999 - 100 + 1 = 900, so 950
    // is cut to 900.
    EXPECT_EQ(child.SetScrollInfo(SB_VERT, &info), 900);  // clamped to the last page
    CRect client;
    child.GetClientRect(&client);
    EXPECT_EQ(client.Width(), 200 - 17);
    info.nMax = 50;
    // Only the range is sent, so the page stays at 100. The 51 positions of 0 to 50 fit in it, so
    // the position drops to 0 and the bar gives its 17 pixels back.
    info.fMask = SIF_RANGE;
    child.SetScrollInfo(SB_VERT, &info);
    EXPECT_EQ(child.GetScrollPos(SB_VERT), 0);
    child.GetClientRect(&client);
    EXPECT_EQ(client.Width(), 200);
}

TEST_F(WindowTest, TextGoesThroughTheTextMessages) {
    child.SetWindowText("caf\xC3\xA9");
    EXPECT_EQ(child.GetWindowText(), "caf\xC3\xA9");
    // The length counts UTF-8 bytes, not characters: three letters and a two-byte one make 5.
    EXPECT_EQ(child.GetWindowTextLength(), 5);
    EXPECT_EQ(child.Count(WM_SETTEXT), 1u);
}

TEST_F(WindowTest, TimersFireOnTheDrivenClockAndStopWhenKilled) {
    int64_t now = 1000;
    // The clock goes in before the timer is set, so the 100 ms period counts from 1000: nothing is
    // due at 1099, and the first message comes at 1100.
    AfxSetUiClock([&] { return now; });
    child.SetTimer(7, 100);
    AfxPumpPending();
    EXPECT_EQ(child.Count(WM_TIMER), 0u);
    now += 99;
    AfxPumpPending();
    EXPECT_EQ(child.Count(WM_TIMER), 0u);
    now += 1;
    AfxPumpPending();
    EXPECT_EQ(child.Count(WM_TIMER), 1u);
    now += 350;  // a timer that fell behind fires once, not once per missed period
    AfxPumpPending();
    EXPECT_EQ(child.Count(WM_TIMER), 2u);
    EXPECT_TRUE(child.KillTimer(7));
    EXPECT_FALSE(child.KillTimer(7));
    now += 1000;
    AfxPumpPending();
    EXPECT_EQ(child.Count(WM_TIMER), 2u);
}

TEST_F(WindowTest, ADestroyedWindowLosesItsTimersAndPostedMessagesAndItsHandleGoesStale) {
    int64_t now = 0;
    AfxSetUiClock([&] { return now; });
    auto w = std::make_unique<RecordingWnd>();
    ASSERT_TRUE(w->CreateChild(&top, CRect(0, 0, 10, 10), 200));
    HWND handle = w->GetSafeHwnd();
    w->SetTimer(1, 10);
    // Nothing is pumped before the window goes, so this message is still queued when its target is
    // destroyed.
    EXPECT_TRUE(::PostMessage(handle, WM_USER + 5, 1, 2));
    EXPECT_TRUE(::IsWindow(handle));
    w.reset();
    EXPECT_FALSE(::IsWindow(handle));
    EXPECT_EQ(CWnd::FromHandle(handle), nullptr);
    EXPECT_FALSE(::PostMessage(handle, WM_USER + 5, 1, 2));
    EXPECT_EQ(::SendMessage(handle, WM_USER + 5, 1, 2), 0);
    // The 10 ms timer would be long due by now, so pumping would show it if it had outlived its
    // window.
    now += 100;
    AfxPumpPending();  // nothing left to deliver; a stale handle is never dereferenced
    // A new window never gets the old handle.
    RecordingWnd again;
    ASSERT_TRUE(again.CreateChild(&top, CRect(0, 0, 10, 10), 201));
    EXPECT_NE(again.GetSafeHwnd(), handle);
}

TEST_F(WindowTest, MessagesPostedFromSeveralThreadsArriveOnTheUiThreadInEachThreadsOrder) {
    constexpr int kThreads = 4;
    constexpr int kEach = 300;
    UINT message = RegisterWindowMessage("test.posted");
    ASSERT_GE(message, kFirstRegisteredMessage);
    EXPECT_EQ(RegisterWindowMessage("test.posted"), message);
    // wParam carries the thread's number and lParam its running count. The lists are filled in the
    // handler without a lock, which relies on delivery being on the UI thread alone; allOnUi
    // checks that.
    std::vector<std::vector<LPARAM>> seen(kThreads);
    bool allOnUi = true;
    child.onMessage = [&](UINT m, WPARAM w, LPARAM l) {
        if (m != message) return;
        allOnUi = allOnUi && AfxIsUiThread();
        seen.at(w).push_back(l);
    };
    HWND handle = child.GetSafeHwnd();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([=] {
            for (int i = 0; i < kEach; ++i) ASSERT_TRUE(::PostMessage(handle, message, t, i));
        });
    bool arrived = PumpUntil([&] {
        size_t n = 0;
        for (auto& s : seen) n += s.size();
        return n == kThreads * kEach;
    });
    // Joins come before the fatal check, since returning with a joinable thread would terminate
    // the process.
    for (auto& th : threads) th.join();
    ASSERT_TRUE(arrived);
    EXPECT_TRUE(allOnUi);
    // Order is required within one thread's messages only; how the threads interleave is left
    // open.
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<size_t>(kEach));
        for (int i = 0; i < kEach; ++i) ASSERT_EQ(seen[t][i], i) << "thread " << t;
    }
}

TEST_F(WindowTest, AWorkerBlockedInSendMessageIsServedWhileTheUiThreadWaitsForIt) {
    std::atomic<bool> finished{false};
    bool servedOnUi = false;
    child.onMessage = [&](UINT m, WPARAM, LPARAM) {
        if (m == WM_USER + 19) servedOnUi = AfxIsUiThread();
    };
    HWND handle = child.GetSafeHwnd();
    // Starts at a value the send should not give, so the 0 expected below must come from the call.
    LRESULT result = -1;
    std::thread worker([&] {
        result = ::SendMessage(handle, WM_USER + 19, 3, 4);
        // The result is stored before the atomic flag, and waiters are woken after it, so a waiter
        // that looks again finds the flag set and the result ready.
        finished = true;
        AfxWakeWaiters();
    });
    // The UI thread's wait for the worker serves the worker's send, so both finish.
    EXPECT_TRUE(AfxWaitServing([&] { return finished.load(); }, 60000));
    worker.join();
    EXPECT_TRUE(servedOnUi);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(child.Count(WM_USER + 19), 1u);
}

TEST_F(WindowTest, SendMessageFromAWorkerGivesTheHandlersResult) {
    class Answering : public CWnd {
    protected:
        LRESULT OnMessage(UINT m, WPARAM w, LPARAM l) override {
            // Both parameters count differently, so swapped ones would show: 4 * 10 + 2 = 42,
            // against 24.
            return m == WM_APP + 1 ? static_cast<LRESULT>(w * 10 + l) : CWnd::OnMessage(m, w, l);
        }
    } answering;
    ASSERT_TRUE(answering.Create("tavix.Answer", "", WS_CHILD, CRect(0, 0, 5, 5), &top, 300));
    std::atomic<bool> finished{false};
    LRESULT result = 0;
    HWND handle = answering.GetSafeHwnd();
    std::thread worker([&] {
        result = ::SendMessage(handle, WM_APP + 1, 4, 2);
        finished = true;
        AfxWakeWaiters();
    });
    // Ordinary pumping must serve a worker's send as well, not just the serving wait of the test
    // before.
    EXPECT_TRUE(PumpUntil([&] { return finished.load(); }));
    worker.join();
    EXPECT_EQ(result, 42);
}

TEST(CommandLine, TheStandardParserTakesTheFirstFileAndThePrintSwitch) {
    struct Case {
        std::vector<const char*> args;
        int command;
        std::string file;
    };
    const Case cases[] = {
        {{}, CCommandLineInfo::FileNew, ""},
        {{"photo.jpg"}, CCommandLineInfo::FileOpen, "photo.jpg"},
        {{"a.jpg", "b.jpg"}, CCommandLineInfo::FileOpen, "a.jpg"},
        {{"/p"}, CCommandLineInfo::FilePrint, ""},
        {{"/p", "a.jpg"}, CCommandLineInfo::FilePrint, "a.jpg"},
        {{"-foreground", "a.jpg"}, CCommandLineInfo::FileOpen, "a.jpg"},
        // Absolute paths are file names, switches single words.
        {{"/home/u/photo.jpg"}, CCommandLineInfo::FileOpen, "/home/u/photo.jpg"},
        {{"/foreground", "/home/u/photo.jpg"}, CCommandLineInfo::FileOpen, "/home/u/photo.jpg"},
        {{"/p", "/home/u/photo.jpg"}, CCommandLineInfo::FilePrint, "/home/u/photo.jpg"},
    };
    for (const Case& c : cases) {
        // A new application and a new info for each case, so no file or command carries over from
        // the one before.
        CWinApp app("test");
        std::vector<char*> argv{const_cast<char*>("/opt/prog/Lumidrafts")};
        for (const char* a : c.args) argv.push_back(const_cast<char*>(a));
        app.SetCommandLine(static_cast<int>(argv.size()), argv.data());
        CCommandLineInfo info;
        app.ParseCommandLine(info);
        EXPECT_EQ(info.m_nShellCommand, c.command) << app.GetRawCommandLine();
        EXPECT_EQ(info.m_strFileName, c.file) << app.GetRawCommandLine();
        // The name is the last part of argv[0], without its folders.
        EXPECT_EQ(app.m_pszExeName, "Lumidrafts");
    }
}

TEST(Application, RunEndsWhenTheMainWindowIsDestroyedAndExitInstanceGivesTheCode) {
    REQUIRE_DISPLAY();
    class App : public CWinApp {
    public:
        CWnd main;
        bool exited = false;
        BOOL InitInstance() override {
            main.Create("tavix.Main", "main", WS_POPUP, CRect(0, 0, 50, 50), nullptr, 0);
            m_pMainWnd = &main;
            // Posted rather than sent, so InitInstance returns first and the close is handled by
            // the run loop, which then has to end by itself.
            main.PostMessage(WM_CLOSE);  // the default close destroys the window
            return TRUE;
        }
        int ExitInstance() override {
            exited = true;
            return 7;
        }
    } app;
    char name[] = "demo";
    char* argv[] = {name};
    // The application is not passed in: AfxWinMain finds the object constructed above.
    // ExitInstance's 7 comes back as its result.
    EXPECT_EQ(AfxWinMain(1, argv), 7);
    EXPECT_TRUE(app.exited);
    EXPECT_EQ(app.main.GetSafeHwnd(), nullptr);
}

}  // namespace
