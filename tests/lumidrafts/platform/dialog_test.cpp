/*
 * Runs dialogs, message boxes and controls and checks their results, owners, positions,
 * notifications and pixels. In many tests a hook stands in for the user: DoModal loads the
 * controls, passes the dialog to the hook and takes the returned code as the button pressed. Where
 * the real modal loop matters, an idle callback queued beforehand runs inside that loop and
 * answers from there. The hooks are global and hold references to a test's locals, so the fixture
 * clears them after each test.
 */
#include "fw_test_util.h"

#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/dc.h"
#include "lumidrafts/platform/dialog.h"
#include "lumidrafts/platform/win_app.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <functional>
#include <vector>

namespace {

// Set during static initialisation, ahead of the first use of GTK, which reads it when it starts.
const bool kNoAccessibilityBridge = setenv("NO_AT_BRIDGE", "1", 1) == 0;

constexpr int kNameId = 1001;
constexpr int kCountId = 1002;

// The dialog most tests share. Its starting values, "first" and 3, are also what must be left
// after a cancel.
class NameDialog : public CDialog {
public:
    explicit NameDialog(CWnd* parent = nullptr) : CDialog(100, parent) { SetDialogUnitsSize(243, 71); }
    std::string name = "first";
    int count = 3;
    CEdit nameEdit, countEdit;
    CButton ok, cancel;
    bool initialised = false;

protected:
    void CreateControls() override {
        nameEdit.Create(0, CRect(10, 10, 200, 34), this, kNameId);
        countEdit.Create(0, CRect(10, 40, 200, 64), this, kCountId);
        ok.Create("OK", BS_DEFPUSHBUTTON, CRect(10, 80, 90, 104), this, IDOK);
        cancel.Create("Cancel", BS_PUSHBUTTON, CRect(100, 80, 180, 104), this, IDCANCEL);
    }
    // The same two calls serve both directions: they fill the edits from the members before the
    // hook runs, and fill the members from the edits on OK. A count that does not parse fails the
    // exchange, and OK is then refused.
    void DoDataExchange(CDataExchange* dx) override {
        DDX_Text(dx, kNameId, name);
        DDX_Text(dx, kCountId, count);
    }
    BOOL OnInitDialog() override {
        initialised = true;
        return TRUE;
    }
};

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override { REQUIRE_DISPLAY(); }
    void TearDown() override {
        AfxSetDialogTestHook(nullptr);
        AfxSetMessageBoxTestHook(nullptr);
    }
};

TEST_F(DialogTest, AModalDialogAnsweredByTheHookReturnsItsCodeAndExchangesItsData) {
    struct Case {
        std::string typedName;
        std::string typedCount;
        int press;
        INT_PTR result;
        std::string name;
        int count;
    };
    // Only IDOK writes the typed values back. The code 42 belongs to no button here: it is
    // returned as it is and leaves the data alone, just like a cancel.
    const Case cases[] = {
        {"second", "12", IDOK, IDOK, "second", 12},
        {"second", "12", IDCANCEL, IDCANCEL, "first", 3},
        {"second", "12", 42, 42, "first", 3},
    };
    for (const Case& c : cases) {
        // A new dialog for each case, so that values saved by the IDOK case cannot leak into the
        // next.
        NameDialog dlg;
        AfxSetDialogTestHook([&](CDialog& d) {
            EXPECT_EQ(d.GetTemplateId(), 100u);
            EXPECT_EQ(d.GetDlgItem(kNameId)->GetWindowText(), "first") << "loaded before the hook";
            d.GetDlgItem(kNameId)->SetWindowText(c.typedName);
            d.GetDlgItem(kCountId)->SetWindowText(c.typedCount);
            return c.press;
        });
        EXPECT_EQ(dlg.DoModal(), c.result);
        // The hook replaces the user and not the start-up: OnInitDialog still has to run.
        EXPECT_TRUE(dlg.initialised);
        EXPECT_EQ(dlg.name, c.name);
        EXPECT_EQ(dlg.count, c.count);
        EXPECT_EQ(dlg.GetSafeHwnd(), nullptr) << "the window is gone after DoModal";
    }
}

TEST_F(DialogTest, AModalDialogWithoutAParentStaysAboveTheWindowInUse) {
    // A dialog opened without a parent belongs to the main window, or to the window holding
    // the focus: the window manager keeps it above that window instead of letting a click on
    // the frozen window hide it.
    CWinApp app("test");
    CWnd main;
    ASSERT_TRUE(main.Create("tavix.Main", "main", WS_POPUP, CRect(0, 0, 300, 200), nullptr, 0));
    // Gives the parentless dialog below an owner to find, so it must be set before DoModal.
    app.m_pMainWnd = &main;
    GtkWindow* ownerSeen = nullptr;
    AfxSetDialogTestHook([&](CDialog& d) {
        // GTK's transient-for window is the owner. It is read in the hook because the dialog's
        // window is gone once DoModal returns.
        ownerSeen = gtk_window_get_transient_for(GTK_WINDOW(d.GetTopLevelWidget()));
        return IDCANCEL;
    });
    NameDialog dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(ownerSeen, GTK_WINDOW(main.GetTopLevelWidget()));
    main.DestroyWindow();

    // The main window run as a modal dialog belongs to no one.
    int criticals = 0;
    // GTK refuses to make a window transient for itself and logs a critical, leaving the owner
    // null. The null owner alone would therefore not reveal such an attempt, but the count does.
    // The lambda captures nothing, as it must convert to a C callback, and gets the counter
    // through the user data.
    const guint handler = g_log_set_handler(
        "Gtk", GLogLevelFlags(G_LOG_LEVEL_CRITICAL),
        [](const gchar*, GLogLevelFlags, const gchar*, gpointer count) { ++*static_cast<int*>(count); }, &criticals);
    NameDialog mainDialog;
    app.m_pMainWnd = &mainDialog;
    // Any non-null value will do, and it is never dereferenced. The hook set above is still
    // installed, so finding null afterwards proves that it ran and wrote it.
    ownerSeen = reinterpret_cast<GtkWindow*>(&mainDialog);
    EXPECT_EQ(mainDialog.DoModal(), IDCANCEL);
    g_log_remove_handler("Gtk", handler);
    EXPECT_EQ(ownerSeen, nullptr);
    EXPECT_EQ(criticals, 0);
    // Cleared by hand, since the app was declared first and outlives the dialog it points to.
    app.m_pMainWnd = nullptr;
}

TEST_F(DialogTest, ADialogThatDoesNotPlaceItselfOpensCentredOverItsOwner) {
    CWnd owner;
    ASSERT_TRUE(owner.Create("tavix.Owner", "", WS_POPUP, CRect(100, 80, 700, 480), nullptr, 0));
    // Moves itself to (5, 7) with a size of 300 by 100, hence the expected right and bottom edges
    // of 305 and 107.
    struct PlacedDialog : NameDialog {
        using NameDialog::NameDialog;
        BOOL OnInitDialog() override {
            MoveWindow(5, 7, 300, 100, FALSE);
            return TRUE;
        }
    };
    NameDialog centred(&owner);
    PlacedDialog placed(&owner);
    CRect seen;
    // Serves both dialogs, each run overwriting the rectangle, so it is checked before the next
    // DoModal.
    AfxSetDialogTestHook([&](CDialog& d) {
        d.GetWindowRect(&seen);
        return IDCANCEL;
    });
    centred.DoModal();
    // The dialog is 425 by 124 pixels and the owner 600 by 400 at (100, 80). That puts the corner
    // at 100 + 175 / 2 = 187, by integer division, and 80 + 276 / 2 = 218.
    const CSize size = CDialog::DialogUnitsToPixels(CSize(243, 71));
    EXPECT_EQ(seen, CRect(CPoint(100 + (600 - size.cx) / 2, 80 + (400 - size.cy) / 2), size));
    placed.DoModal();
    EXPECT_EQ(seen, CRect(5, 7, 305, 107)) << "a dialog that placed itself stays there";
    owner.DestroyWindow();
}

TEST_F(DialogTest, OkWithANumberThatDoesNotParseKeepsTheDialogOpen) {
    NameDialog dlg;
    int tries = 0;
    AfxSetDialogTestHook([&](CDialog& d) {
        d.GetDlgItem(kCountId)->SetWindowText("12x");
        // Goes through the dialog's own OK handling while the hook is still running. The cast
        // holds because the hook meets no dialog but dlg.
        static_cast<NameDialog&>(d).ok.Click();  // refused: the exchange failed
        ++tries;
        EXPECT_TRUE(d.IsWindowEnabled());
        d.GetDlgItem(kCountId)->SetWindowText("7");
        // This second OK finds a number that parses, so the dialog closes with 7. The hook is not
        // called again for it, which the count of tries confirms.
        return IDOK;
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(tries, 1);
    EXPECT_EQ(dlg.count, 7);
}

TEST_F(DialogTest, DialogUnitsConvertThroughTheDialogFont) {
    // Tahoma 9's letters average 7 pixels, its height is 14.
    EXPECT_EQ(CDialog::DialogUnitsToPixels(CSize(566, 402)), CSize(991, 704));
    // Fractions below a half round down: 243 * 7 / 4 = 425.25 gives 425, and 71 * 14 / 8 = 124.25
    // gives 124.
    EXPECT_EQ(CDialog::DialogUnitsToPixels(CSize(243, 71)), CSize(425, 124));
}

TEST_F(DialogTest, MessageBoxesAreAnsweredByTheirHook) {
    std::string asked;
    AfxSetMessageBoxTestHook([&](const std::string& text, UINT type) {
        asked = text;
        // The low four bits of the type hold the set of buttons. Without the mask the icon flag
        // would make the comparison fail.
        return (type & 0xF) == MB_YESNO ? IDNO : IDOK;
    });
    EXPECT_EQ(AfxMessageBox("Keep changes?", MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(asked, "Keep changes?");
}

// A real box, not the hook: it carries the program's name as its title, with the text and the
// answer the button gives.
TEST_F(DialogTest, AMessageBoxIsTitledWithTheProgramsName) {
    CWinApp app("Photo Tool");
    struct Seen {
        std::string title, text;
    } seen;
    // Queued before the box opens, because AfxMessageBox does not return until it is answered. The
    // callback runs in the box's own loop and keeps being called until it finds a visible message
    // dialog.
    g_idle_add(
        [](gpointer p) -> gboolean {
            auto* s = static_cast<Seen*>(p);
            GList* windows = gtk_window_list_toplevels();
            for (GList* w = windows; w != nullptr; w = w->next) {
                if (!GTK_IS_MESSAGE_DIALOG(w->data) || !gtk_widget_get_visible(GTK_WIDGET(w->data))) continue;
                const char* title = gtk_window_get_title(GTK_WINDOW(w->data));
                s->title = title != nullptr ? title : "";
                gchar* text = nullptr;
                // Reading the property yields a new string, which is copied and then freed.
                g_object_get(w->data, "text", &text, nullptr);
                s->text = text != nullptr ? text : "";
                g_free(text);
                // Answers the box as its No button would, which ends its loop. The list holds bare
                // pointers and is freed on both ways out, without touching the windows again.
                gtk_dialog_response(GTK_DIALOG(w->data), IDNO);
                g_list_free(windows);
                return G_SOURCE_REMOVE;
            }
            g_list_free(windows);
            return G_SOURCE_CONTINUE;
        },
        &seen);
    EXPECT_EQ(AfxMessageBox("Keep changes?", MB_YESNO | MB_ICONQUESTION), IDNO);
    // If the box returned without the callback finding it, the source would still point to the
    // local seen. When the callback has already removed itself, this does nothing.
    g_source_remove_by_user_data(&seen);
    EXPECT_EQ(seen.title, "Photo Tool");
    EXPECT_EQ(seen.text, "Keep changes?");
}

// A dialog that, once its loop runs, records whether it holds the program modally and calls
// its check.
class LoopDialog : public CDialog {
public:
    // No hook is set in the test that uses this class, so DoModal runs its real loop. The check is
    // called while that loop is active, which lets it open a nested dialog.
    explicit LoopDialog(CWnd* parent, std::function<void(LoopDialog&)> check)
        : CDialog(100, parent), m_check(std::move(check)) {
        SetDialogUnitsSize(120, 60);
    }
    bool modal = false;
    bool grabbed = false;

protected:
    BOOL OnInitDialog() override {
        // An idle source queued during initialisation runs once the loop turns, when the modal
        // state has been settled. Reading it here directly would be too early.
        g_idle_add(
            [](gpointer self) -> gboolean {
                auto* d = static_cast<LoopDialog*>(self);
                d->modal = gtk_window_get_modal(GTK_WINDOW(d->GetTopLevelWidget())) != FALSE;
                // GTK keeps a stack of grabs and this returns the top one, so the flag is true
                // only if this dialog holds the input now. Both flags live in the object, where
                // they can be read after the window is gone.
                d->grabbed = gtk_grab_get_current() == d->GetTopLevelWidget();
                d->m_check(*d);
                // Comes after the check, so the dialog is still running while a nested one is
                // open.
                d->EndDialog(IDOK);
                return G_SOURCE_REMOVE;
            },
            this);
        return TRUE;
    }

private:
    std::function<void(LoopDialog&)> m_check;
};

TEST_F(DialogTest, TheMainWindowRunModallyLeavesTheProgramsOtherWindowsUsable) {
    CWinApp app("test");
    bool childModal = false, childGrabbed = false;
    // Runs inside the main dialog's loop. The child is local to this lambda, so its flags are
    // copied out before it is destroyed.
    LoopDialog main(nullptr, [&](LoopDialog& self) {
        // A dialog the main window opens still holds the program until it is answered.
        LoopDialog child(&self, [](LoopDialog&) {});
        EXPECT_EQ(child.DoModal(), IDOK);
        childModal = child.modal;
        childGrabbed = child.grabbed;
    });
    // Being the main window is what exempts this dialog from holding the program, so it must be
    // known before DoModal.
    app.m_pMainWnd = &main;
    EXPECT_EQ(main.DoModal(), IDOK);
    app.m_pMainWnd = nullptr;
    EXPECT_FALSE(main.modal) << "a tool window beside the main window would take no input";
    EXPECT_FALSE(main.grabbed);
    EXPECT_TRUE(childModal);
    EXPECT_TRUE(childGrabbed);
}

class Parent : public CWnd {
public:
    std::vector<std::pair<int, int>> commands;  // id, code
    std::vector<UINT> drawStates;

protected:
    BOOL OnCommand(WPARAM w, LPARAM) override {
        // The low word of WM_COMMAND's first parameter is the control's id and the high word the
        // notification code.
        commands.emplace_back(LOWORD(w), HIWORD(w));
        return TRUE;
    }
};

TEST_F(DialogTest, ControlsNotifyTheirParent) {
    Parent parent;
    ASSERT_TRUE(parent.Create("tavix.Parent", "", WS_POPUP, CRect(0, 0, 200, 200), nullptr, 0));
    CButton push, check;
    CEdit edit;
    ASSERT_TRUE(push.Create("Push", BS_PUSHBUTTON, CRect(0, 0, 80, 24), &parent, 11));
    ASSERT_TRUE(check.Create("Check", BS_AUTOCHECKBOX, CRect(0, 30, 80, 54), &parent, 12));
    ASSERT_TRUE(edit.Create(0, CRect(0, 60, 80, 84), &parent, 13));
    push.Click();
    check.Click();
    edit.SetWindowText("abc");
    // Comparing the whole list checks the order and that nothing else was sent: creating the
    // controls is silent, and setting three letters of text counts as one change.
    std::vector<std::pair<int, int>> want = {{11, BN_CLICKED}, {12, BN_CLICKED}, {13, EN_CHANGE}};
    EXPECT_EQ(parent.commands, want);
    EXPECT_EQ(check.GetCheck(), BST_CHECKED);
    EXPECT_EQ(edit.GetWindowText(), "abc");
    push.EnableWindow(FALSE);
    push.Click();
    EXPECT_EQ(parent.commands.size(), 3u) << "a disabled button is not pressed";
}

// An owner-drawn button that paints bands and a frame, its state in the colour.
class BandButton : public CButton {
public:
    // Paints from back to front: the fill, a band over the top left quarter, a diagonal line, then
    // the frame over the outer edge. For an 80 by 40 button the band covers 40 by 20 pixels.
    void DrawItem(LPDRAWITEMSTRUCT item) override {
        CDC* dc = CDC::FromHandle(item->hDC);
        CRect r(item->rcItem);
        dc->FillSolidRect(&r, (item->itemState & ODS_SELECTED) ? RGB(200, 0, 0) : RGB(0, 120, 200));
        dc->FillSolidRect(r.left, r.top, r.Width() / 2, r.Height() / 2, RGB(250, 250, 0));
        CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
        CPen* old = dc->SelectObject(&pen);
        dc->MoveTo(r.left, r.bottom - 3);
        dc->LineTo(r.right, r.top);
        // The old pen goes back before the local one is destroyed, so the DC is not left holding a
        // dead pen.
        dc->SelectObject(old);
        dc->Draw3dRect(&r, RGB(255, 255, 255), RGB(64, 64, 64));
        ++draws;
    }
    int draws = 0;
};

TEST_F(DialogTest, AnOwnerDrawnButtonPaintsTheSamePixelsOnScreenAndIntoABitmap) {
    Parent parent;
    ASSERT_TRUE(parent.Create("tavix.Parent", "", WS_POPUP, CRect(0, 0, 120, 80), nullptr, 0));
    BandButton button;
    ASSERT_TRUE(button.Create("", static_cast<DWORD>(BS_OWNERDRAW) | WS_VISIBLE, CRect(10, 10, 90, 50), &parent, 21));
    parent.ShowWindow(SW_SHOW);
    // The button has to be painted on the screen once before there are pixels to compare.
    ASSERT_TRUE(PumpUntil([&] { return button.draws > 0; }));
    AfxPumpPending();
    GdkWindow* window = gtk_widget_get_window(button.GetWidget());
    // Drawing requests may still be queued, and the round trip makes the X server finish them
    // before the grab.
    gdk_display_sync(gdk_window_get_display(window));
    GdkPixbuf* screen = gdk_pixbuf_get_from_window(window, 0, 0, 80, 40);
    ASSERT_NE(screen, nullptr);

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 80, 40);
    cairo_t* cr = cairo_create(surface);
    button.PaintInto(cr);
    cairo_destroy(cr);
    // Cairo requires a flush before the surface's memory is read directly.
    cairo_surface_flush(surface);

    int mismatches = 0;
    const guchar* s = gdk_pixbuf_read_pixels(screen);
    int sStride = gdk_pixbuf_get_rowstride(screen), channels = gdk_pixbuf_get_n_channels(screen);
    const unsigned char* b = cairo_image_surface_get_data(surface);
    int bStride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 80; ++x) {
            const guchar* sp = s + y * sStride + x * channels;
            const unsigned char* bp = b + y * bStride + x * 4;
            // RGB24 pixels are 32-bit words, stored on a little-endian machine as blue, green, red
            // and an unused byte, while the pixbuf starts with red. Hence index 2 is compared with
            // index 0.
            if (sp[0] != bp[2] || sp[1] != bp[1] || sp[2] != bp[0]) ++mismatches;
        }
    EXPECT_EQ(mismatches, 0);
    // The paint is the button's own: the yellow band at the top left, the frame's light edge.
    const guchar* p = s + 5 * sStride + 5 * channels;
    // Two equally blank images would match as well. The point (5, 5) lies in the band, clear of
    // the frame and of the line, which is near y = 34 there.
    EXPECT_EQ(RGB(p[0], p[1], p[2]), RGB(250, 250, 0));
    // The pixel pointers used above point into the pixbuf, so it is released last.
    g_object_unref(screen);
    cairo_surface_destroy(surface);
}

}  // namespace
