/*
 * Checks the route a message takes before its window's own handlers run: it is offered to the
 * target window, then to each parent in turn, until one PreTranslateMessage returns TRUE. The
 * first fixture nests three recording windows, and its tests feed keys, posted messages and timer
 * ticks to the innermost one, then compare what each level was offered with what the target
 * finally handled. One test puts an application object in front of that chain. The dialog tests
 * follow Escape and Enter along the same route, from an edit control up to its dialog. Keys are
 * handled inside PressKey itself, while posted messages and timers need the queue to be pumped
 * first.
 */
#include "fw_test_util.h"

#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/dialog.h"
#include "lumidrafts/platform/win_app.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <functional>
#include <vector>

namespace {

// Runs as a static initialiser, so the variable is in the environment before main and before GTK
// starts and looks for it.
const bool kNoAccessibilityBridge = setenv("NO_AT_BRIDGE", "1", 1) == 0;

// Lies in the WM_APP range, which is left to applications, so no system message can be counted by
// mistake.
constexpr UINT kPosted = WM_APP + 5;

// Records what it is offered before dispatch and consumes what the test says.
class FilteringWnd : public RecordingWnd {
public:
    // The third field holds the target window's handle here, not the message's lParam; the tests
    // read it to see which window a message was meant for.
    std::vector<Recorded> offered;
    // When unset, nothing is consumed and the window only records.
    std::function<bool(const MSG&)> consume;

    // Records before it decides, so a message that this window consumes still counts as offered to
    // it.
    BOOL PreTranslateMessage(MSG* msg) override {
        offered.push_back({msg->message, msg->wParam, reinterpret_cast<LPARAM>(msg->hwnd)});
        return consume && consume(*msg) ? TRUE : FALSE;
    }
    size_t Offered(UINT message) const {
        size_t n = 0;
        for (const Recorded& r : offered) n += r.message == message;
        return n;
    }
};

// A key press as GTK delivers it to the window's widget.
void PressKey(CWnd& window, guint keyval) {
    // A new event is zeroed, so it names no window, modifier or hardware key code; the keyval
    // alone identifies the key. The event is handled within this call, so callers can check the
    // results at once.
    GdkEvent* e = gdk_event_new(GDK_KEY_PRESS);
    e->key.keyval = keyval;
    e->key.send_event = TRUE;
    window.HandleGdkEvent(e);
    gdk_event_free(e);
}

class PreTranslateTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_DISPLAY();
        ASSERT_TRUE(top.Create("tavix.Top", "top", WS_POPUP, CRect(0, 0, 300, 200), nullptr, 0));
        ASSERT_TRUE(middle.CreateChild(&top, CRect(0, 0, 200, 150), 10));
        ASSERT_TRUE(leaf.CreateChild(&middle, CRect(0, 0, 100, 100), 11));
    }
    void TearDown() override { AfxPumpPending(); }

    // Members are destroyed in reverse order, so each child goes before its parent.
    FilteringWnd top, middle, leaf;
};

TEST_F(PreTranslateTest, InputPassesUpTheChainBeforeItsWindowGetsIt) {
    // The top window takes F5 and the middle one F7, so of the three keys only F6 (VK_F1 + 5) gets
    // through to the leaf's handlers. The leaf and the middle window are offered all three, the
    // top window just F5 and F6.
    top.consume = [](const MSG& m) { return m.message == WM_KEYDOWN && m.wParam == (VK_F1 + 4); };
    middle.consume = [](const MSG& m) { return m.message == WM_KEYDOWN && m.wParam == (VK_F1 + 6); };
    PressKey(leaf, GDK_KEY_F5);
    PressKey(leaf, GDK_KEY_F6);
    PressKey(leaf, GDK_KEY_F7);
    EXPECT_EQ(leaf.handlers, std::vector<std::string>{"KeyDown " + std::to_string((VK_F1 + 5))});
    ASSERT_EQ(top.Offered(WM_KEYDOWN), 2u) << "the middle window consumed F7 before the top saw it";
    EXPECT_EQ(top.offered[0].lParam, reinterpret_cast<LPARAM>(leaf.GetSafeHwnd())) << "the message keeps its window";
    EXPECT_EQ(leaf.Offered(WM_KEYDOWN), 3u);
    EXPECT_EQ(middle.Offered(WM_KEYDOWN), 3u);
}

TEST_F(PreTranslateTest, PostedMessagesAndTimersPassTheChainToo) {
    int64_t now = 0;
    // Timers follow this clock, so the 10 ms timer falls due when the test sets now to 10, with no
    // real waiting.
    AfxSetUiClock([&] { return now; });
    top.consume = [](const MSG& m) { return m.message == kPosted && m.wParam == 1; };
    // The two posts differ only in wParam: the top window consumes 1 and lets 2 through.
    ASSERT_TRUE(PostMessage(leaf.GetSafeHwnd(), kPosted, 1, 0));
    ASSERT_TRUE(PostMessage(leaf.GetSafeHwnd(), kPosted, 2, 0));
    leaf.SetTimer(7, 10);
    now = 10;
    ASSERT_TRUE(PumpUntil([&] { return leaf.Count(WM_TIMER) == 1; }));
    leaf.KillTimer(7);
    // The clock refers to the local variable now, so it has to be taken out before the test
    // returns.
    AfxSetUiClock(nullptr);
    EXPECT_EQ(top.Offered(kPosted), 2u);
    EXPECT_EQ(top.Offered(WM_TIMER), 1u);
    ASSERT_EQ(leaf.Count(kPosted), 1u);
    for (const Recorded& r : leaf.got)
        if (r.message == kPosted) {
            EXPECT_EQ(r.wParam, 2u);
        }
    // A message sent is carried out at once, without the chain.
    leaf.SendMessage(kPosted, 3, 0);
    EXPECT_EQ(top.Offered(kPosted), 2u);
}

TEST_F(PreTranslateTest, TheApplicationSeesEveryQueuedMessageFirst) {
    class App : public CWinApp {
    public:
        std::vector<UINT> seen;
        BOOL PreTranslateMessage(MSG* msg) override {
            seen.push_back(msg->message);
            // Returning TRUE without calling the base class ends the message here; the base call
            // is what hands other messages on to the windows.
            if (msg->message == kPosted) return TRUE;
            return CWinApp::PreTranslateMessage(msg);
        }
    };
    App app;
    ASSERT_TRUE(PostMessage(leaf.GetSafeHwnd(), kPosted, 0, 0));
    ASSERT_TRUE(PumpUntil([&] { return !app.seen.empty(); }));
    PressKey(leaf, GDK_KEY_F6);
    EXPECT_EQ(app.seen, (std::vector<UINT>{kPosted, WM_KEYDOWN}));
    EXPECT_EQ(leaf.Count(kPosted), 0u);
    EXPECT_EQ(top.Offered(kPosted), 0u);
    EXPECT_EQ(top.Offered(WM_KEYDOWN), 1u) << "the default walks the window chain";
}

TEST_F(PreTranslateTest, AWindowDestroyedByTheChainIsNotReached) {
    // Destroys the target yet returns false, so the walk goes on: the top window is still offered
    // the key, but no handler of the leaf may run.
    middle.consume = [&](const MSG&) {
        leaf.DestroyWindow();
        return false;
    };
    PressKey(leaf, GDK_KEY_F6);
    EXPECT_EQ(leaf.GetSafeHwnd(), nullptr);
    EXPECT_TRUE(leaf.handlers.empty());
    EXPECT_EQ(top.Offered(WM_KEYDOWN), 1u);
}

constexpr int kNameId = 1001;

class KeyedDialog : public CDialog {
public:
    KeyedDialog() : CDialog(100) { SetDialogUnitsSize(200, 60); }
    std::string name = "first";
    CEdit nameEdit;
    CButton ok, cancel, check;
    bool okPressed = false;
    std::function<void(KeyedDialog&)> onShown;

protected:
    void CreateControls() override {
        nameEdit.Create(0, CRect(10, 10, 200, 34), this, kNameId);
        check.Create("check", BS_AUTOCHECKBOX, CRect(10, 40, 100, 60), this, 1003);
        ok.Create("Apply", BS_DEFPUSHBUTTON, CRect(10, 70, 90, 94), this, 1004);
        cancel.Create("Cancel", BS_PUSHBUTTON, CRect(100, 70, 180, 94), this, IDCANCEL);
    }
    void DoDataExchange(CDataExchange* dx) override { DDX_Text(dx, kNameId, name); }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        // The default button has an id of its own rather than IDOK, so the dialog ends with IDOK
        // only through this explicit OnOK. The flag shows that Enter came by way of the button.
        if (LOWORD(wParam) == 1004) {
            okPressed = true;
            OnOK();
            return TRUE;
        }
        return CDialog::OnCommand(wParam, lParam);
    }
    BOOL OnInitDialog() override {
        // OnInitDialog runs before the modal loop does, so the keys wait for an idle callback of
        // that loop. It runs once, and onShown must be set before DoModal, as calling an empty
        // std::function throws.
        g_idle_add(
            +[](gpointer p) -> gboolean {
                auto* self = static_cast<KeyedDialog*>(p);
                self->onShown(*self);
                return G_SOURCE_REMOVE;
            },
            this);
        return TRUE;
    }
};

class KeyDialogTest : public ::testing::Test {
protected:
    void SetUp() override { REQUIRE_DISPLAY(); }
};

TEST_F(KeyDialogTest, EscapeCancelsAndEnterPressesTheDefaultButton) {
    struct Case {
        guint key;
        INT_PTR result;
        bool defaultPressed;
        std::string name;
    };
    // Both cases type "typed" into the edit first. Escape must leave name at "first", because a
    // cancel does not copy the controls back, while Enter must bring the new text over.
    const Case cases[] = {
        {GDK_KEY_Escape, IDCANCEL, false, "first"},
        {GDK_KEY_Return, IDOK, true, "typed"},
    };
    for (const Case& c : cases) {
        KeyedDialog dlg;
        dlg.onShown = [&](KeyedDialog& d) {
            d.nameEdit.SetWindowText("typed");
            PressKey(d.nameEdit, c.key);
        };
        EXPECT_EQ(dlg.DoModal(), c.result);
        EXPECT_EQ(dlg.okPressed, c.defaultPressed);
        EXPECT_EQ(dlg.name, c.name);
    }
}

TEST_F(KeyDialogTest, AChildDialogLeavesItsKeysToTheChain) {
    FilteringWnd top;
    ASSERT_TRUE(top.Create("tavix.Top", "top", WS_POPUP, CRect(0, 0, 400, 300), nullptr, 0));
    class Page : public CDialog {
    public:
        // The child style makes the page part of the top window, and such a page must not treat
        // Escape as its own cancel.
        Page() { m_style = WS_CHILD | WS_VISIBLE; }
        CEdit edit;
        bool cancelled = false;

    protected:
        void CreateControls() override { edit.Create(0, CRect(5, 5, 100, 30), this, kNameId); }
        void OnCancel() override { cancelled = true; }
    };
    Page page;
    ASSERT_TRUE(page.Create(200, &top));
    PressKey(page.edit, GDK_KEY_Escape);
    EXPECT_FALSE(page.cancelled);
    EXPECT_EQ(top.Offered(WM_KEYDOWN), 1u);
    page.DestroyWindow();
    top.DestroyWindow();
}

}  // namespace
