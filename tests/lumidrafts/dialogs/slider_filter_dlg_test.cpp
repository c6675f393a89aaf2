/*
 * Drives the slider filter dialogs and checks when they compute a preview, which values they
 * settle on and what they leave behind. Each hook acts as the user inside DoModal: it types, moves
 * sliders or clicks, and the value it returns closes the dialog. Time is injected, so the typing
 * pause passes when Advance moves the clock and pumps the timers. Previews are compared as hashes
 * with the same effect run directly on the photo. Small subclasses count previews, leave the
 * effect out, or hold a worker run until the test lets it go.
 */
#include "lumidrafts/dialogs/slider_filter_dlg.h"

#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/effects/bitmap_ex_thread.h"
#include "lumidrafts/platform/ui_thread.h"

#include "tests/lumidrafts/canvas/canvas_fixture.h"
#include "tests/lumidrafts/controls/controls_test_util.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <atomic>
#include <functional>

namespace {

// Counts the previews a dialog computes.
template <class Dialog>
class Counted : public Dialog {
public:
    using Dialog::Dialog;
    // Counts calls to ApplyPreview, whether or not the preview that was asked for gets computed.
    int previews = 0;

protected:
    void ApplyPreview() override {
        ++previews;
        Dialog::ApplyPreview();
    }
};

// Computes nothing: only the values matter (large photos).
template <class Dialog>
class NoEffect : public Dialog {
public:
    using Dialog::Dialog;

protected:
    // Both ways to the effect are cut: this one does nothing, and StartEffect reports that no
    // worker was started.
    void RunEffect(BitmapEx&) override {}
    bool StartEffect(HWND, BitmapEx*) override { return false; }
};

// The Gaussian blur whose worker run waits for the test to let it finish.
class GatedBlurDlg : public CGaussianBlurDlg {
public:
    using CGaussianBlurDlg::CGaussianBlurDlg;
    // Atomic because the test sets it on the UI thread while the worker polls it in Run.
    std::atomic<bool> open{false};
    // Counts the threaded previews that have reached the dialog.
    int shown = 0;

protected:
    // The job handed to the worker. It sleeps in short steps until open is set, which lets a test
    // look at the dialog while a run is surely still going.
    struct Gate : BitmapExThreadFunc {
        GatedBlurDlg* dialog = nullptr;
        BitmapEx* image = nullptr;
        float radius = 0;
        void Run() override {
            while (!dialog->open.load()) g_usleep(1000);
            image->GaussianBlur(radius, false);
        }
    } m_gate;
    bool StartEffect(HWND owner, BitmapEx* image) override {
        // The job's fields must be filled in before StartFunction, since the worker may read them
        // as soon as it starts.
        m_gate.dialog = this;
        m_gate.image = image;
        m_gate.radius = GetRadius();
        return m_worker.StartFunction(owner, &m_gate);
    }
    void OnWorkerPreviewShown() override {
        // The base class goes first, so a test that sees the count rise also sees what the base
        // class does to show the preview.
        CGaussianBlurDlg::OnWorkerPreviewShown();
        ++shown;
    }
};

// The user's keystrokes in an edit box that has the focus.
void Type(CEdit& edit, const char* text) {
    // Inserts at the end of the present text, so typing "5" and then "0" gives "50". Going through
    // the GTK editable raises the same change signals as a key press.
    gint position = gint(edit.GetWindowText().size());
    gtk_editable_insert_text(GTK_EDITABLE(edit.GetWidget()), text, -1, &position);
}
// An end position of -1 means up to the end of the text.
void ClearByKeyboard(CEdit& edit) { gtk_editable_delete_text(GTK_EDITABLE(edit.GetWidget()), 0, -1); }

bool Shown(CWnd& control) { return control.IsWindowVisible() != FALSE; }

// Runs the effect on a copy and returns its hash, so the source stays usable for further
// comparisons.
uint64_t HashOfEffect(const BitmapEx& source, const std::function<void(BitmapEx&)>& effect) {
    BitmapEx image(source);
    effect(image);
    return ImageHash(image);
}

// Owns the clock, the canvas and the hash of the loaded photo. The clock function captures the
// fixture, so TearDown has to remove it before the fixture goes away.
class SliderFilterWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!AfxHasDisplay()) GTEST_SKIP() << "no X display";
        AfxInitUiThread();
        InstallFrameworkWindowSystem();
        AfxSetUiClock([this] { return now; });
        Load(PatternPhoto(64, 48));
    }
    void TearDown() override {
        AfxSetDialogTestHook(nullptr);
        AfxSetUiClock(nullptr);
    }
    void Load(BitmapEx photo) {
        PhotoLoadRequest request;
        request.image = &photo;
        ASSERT_TRUE(canvas.LoadPhoto(request));
        // Hashed from the canvas after loading, because later checks compare against what the
        // canvas holds, not the bitmap passed in.
        original = ImageHash(canvas.GetPhoto());
    }
    // Lets the injected clock run and the due timers fire.
    void Advance(int64_t ms) {
        // The time has to move before the pump: a timer counts as due only if the clock has
        // already passed its end.
        now += ms;
        AfxPumpPending();
    }
    static bool WaitFor(const std::function<bool()>& done) {
        // Pumps pending UI work before it asks the condition, since a finished worker run shows
        // only once the UI thread has handled it. It gives up after 20 seconds; the last call to
        // done catches a condition that came true just at the end.
        return AfxWaitServing(
                   [&] {
                       AfxPumpPending();
                       return done();
                   },
                   20000) ||
               done();
    }

    // In milliseconds, and moved on only by Advance, so no timer depends on how fast the test
    // machine is.
    int64_t now = 1000000;
    TestCanvas canvas;
    uint64_t original = 0;
};

TEST_F(SliderFilterWindowTest, TypingPreviewsOnceAfterThePauseAndDraggingOnceOnRelease) {
    Counted<CNoiseDlg> dialog(&canvas, 20, 30);
    AfxSetDialogTestHook([&](CDialog&) {
        EXPECT_EQ(dialog.previews, 1) << "the first preview comes with the dialog";
        EXPECT_EQ(dialog.m_value1, 128);
        CEdit& edit = dialog.GetEdit(1);
        edit.SetFocus();
        ClearByKeyboard(edit);
        Type(edit, "5");
        // Part of the pause passes between the two keys. The second key must start it afresh;
        // otherwise the preview would come 500 ms early and the count below would be 2.
        Advance(500);
        Type(edit, "0");
        // One millisecond short of the pause nothing may happen yet; the next single millisecond
        // must bring the preview.
        Advance(CSliderFilterDlg::kTypingPauseMs - 1);
        EXPECT_EQ(dialog.previews, 1) << "no preview per keystroke";
        EXPECT_TRUE(dialog.IsTimerPending());
        Advance(1);
        EXPECT_EQ(dialog.previews, 2);
        EXPECT_FALSE(dialog.IsTimerPending());
        EXPECT_EQ(dialog.m_value1, 50);
        EXPECT_EQ(dialog.GetSlider(1).GetPos(), 50);
        // Computed from GetSource, since the canvas is showing the preview at this point. The
        // comparison relies on AddNoise giving the same pixels for the same input and strength.
        const uint64_t noise50 = HashOfEffect(dialog.GetSource(), [](BitmapEx& i) { i.AddNoise(50); });
        EXPECT_EQ(ImageHash(canvas.GetPhoto()), noise50);
        Advance(5000);
        EXPECT_EQ(dialog.previews, 2) << "the timer fires once";

        // A drag: the edit box follows each paint of the focused slider, the preview comes
        // when the mouse is let go.
        CSliderCtrl& slider = dialog.GetSlider(1);
        slider.SetFocus();
        // A custom draw notification tells the dialog that the slider is being painted. It is sent
        // by hand because SetPos moves the slider here without a real drag.
        NMCUSTOMDRAW draw;
        draw.hdr.code = NM_CUSTOMDRAW;
        for (int pos : {60, 70, 80}) {
            slider.SetPos(pos);
            dialog.SendMessage(WM_NOTIFY, CSliderFilterDlg::kSlider1Id, reinterpret_cast<LPARAM>(&draw.hdr));
            EXPECT_EQ(edit.GetWindowText(), std::to_string(pos));
        }
        EXPECT_EQ(dialog.previews, 2);
        // The release ends the drag: three positions were painted, yet only this message adds a
        // preview.
        NMHDR released;
        released.code = NM_RELEASEDCAPTURE;
        dialog.SendMessage(WM_NOTIFY, CSliderFilterDlg::kSlider1Id, reinterpret_cast<LPARAM>(&released));
        EXPECT_EQ(dialog.previews, 3);
        EXPECT_EQ(dialog.m_value1, 80);
        return IDCANCEL;
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // Cancel: the canvas holds exactly the photo it had, and nothing was recorded.
    EXPECT_EQ(ImageHash(canvas.GetPhoto()), original);
    // A preview put on the canvas must not leave an undo step when the dialog is cancelled.
    EXPECT_FALSE(canvas.CanUndo());
}

TEST_F(SliderFilterWindowTest, ATypedNumberBeyondTheRangeClampsAfterThePause) {
    Counted<CJitterDlg> dialog(&canvas, 20, 30);
    AfxSetDialogTestHook([&](CDialog&) {
        CEdit& edit = dialog.GetEdit(1);
        edit.SetFocus();
        ClearByKeyboard(edit);
        Type(edit, "999");
        Advance(CSliderFilterDlg::kTypingPauseMs);
        // The slider's upper end is 60, so 999 is cut down for the slider and the value, while the
        // box still reads what was typed.
        EXPECT_EQ(dialog.GetSlider(1).GetPos(), 60);
        EXPECT_EQ(dialog.m_value1, 60);
        EXPECT_EQ(edit.GetWindowText(), "999") << "the box being typed in keeps its text";
        // Text that is no number reads as 0, clamped to 1.
        ClearByKeyboard(edit);
        Type(edit, "x");
        Advance(CSliderFilterDlg::kTypingPauseMs);
        EXPECT_EQ(dialog.m_value1, 1);
        return IDOK;
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_FALSE(dialog.IsEffective()) << "jitter 1 changes nothing";
}

// Covers OK pressed before the preview has caught up. Each case changes the value in a way that
// starts no preview at once, so the dialog must compute the missing one while it closes.
TEST_F(SliderFilterWindowTest, OkAppliesTheChosenValuesWhenThePreviewIsStale) {
    struct Case {
        const char* name;
        std::function<void(CSliderFilterDlg&)> change;
        int value;
    } cases[] = {
        {"slider moved by the keyboard",
         [](CSliderFilterDlg& d) {
             d.GetSlider(1).SetFocus();
             // A key press sends no capture release, so the preview isn't refreshed as it would be
             // after a drag.
             d.GetSlider(1).SendMessage(WM_KEYDOWN, VK_RIGHT, 0);
         },
         9},
        {"number typed and OK before the pause",
         [](CSliderFilterDlg& d) {
             d.GetEdit(1).SetFocus();
             ClearByKeyboard(d.GetEdit(1));
             Type(d.GetEdit(1), "20");
         },
         20},
    };
    for (const Case& c : cases) {
        Counted<CJitterDlg> dialog(&canvas, 20, 30);
        AfxSetDialogTestHook([&](CDialog&) {
            c.change(dialog);
            // Still only the opening preview: the result checked after DoModal must have been
            // computed at OK.
            EXPECT_EQ(dialog.previews, 1) << c.name;
            return IDOK;
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.m_value1, c.value) << c.name;
        EXPECT_TRUE(dialog.IsPreviewCurrent()) << c.name;
        const int v = c.value;
        // By now the canvas is back to its own photo, which the last check of the loop confirms,
        // so it can serve as the source for the expected image.
        EXPECT_EQ(ImageHash(dialog.GetPreview()), HashOfEffect(canvas.GetPhoto(), [v](BitmapEx& i) { i.Jitter(v); }))
            << c.name;
        EXPECT_EQ(ImageHash(canvas.GetPhoto()), original) << c.name;
    }
}

// Covers a preview asked for while the worker is busy. The second request can't start, the first
// run ends with the old radius, and OK must notice that the preview doesn't match the box and
// compute it again.
TEST_F(SliderFilterWindowTest, ARefusedThreadedPreviewIsRecomputedAtOk) {
    COptions::GetInstance(true)->gaussianBlurRadius = 2.3f;
    GatedBlurDlg dialog(&canvas, 20, 30);
    AfxSetDialogTestHook([&](CDialog&) {
        // A 32-bit 2.3 is slightly below 2.3 and still opens as 2.3.
        EXPECT_EQ(dialog.m_value1, 23);
        EXPECT_EQ(dialog.GetEdit(1).GetWindowText(), "2.3");
        EXPECT_TRUE(dialog.IsWorkerRunning());
        EXPECT_FALSE(dialog.IsWindowEnabled());
        // The typing pause ends while the first run still goes: that preview is refused.
        dialog.EnableWindow(TRUE);
        dialog.GetEdit(1).EnableWindow(TRUE);
        dialog.GetEdit(1).SetFocus();
        ClearByKeyboard(dialog.GetEdit(1));
        // 2.36 is 23.6 tenths and rounds to 24, a radius of 2.4.
        Type(dialog.GetEdit(1), "2.36");
        Advance(CSliderFilterDlg::kTypingPauseMs);
        EXPECT_EQ(dialog.m_value1, 24);
        EXPECT_FALSE(dialog.IsPreviewCurrent());
        // Opening the gate lets the first run finish. It was started for 2.3, so its arrival
        // doesn't make the preview current.
        dialog.open = true;
        EXPECT_TRUE(WaitFor([&] { return dialog.shown == 1; }));
        EXPECT_TRUE(dialog.IsWindowEnabled());
        EXPECT_FALSE(dialog.IsProcessingShown());
        return IDOK;
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_FLOAT_EQ(dialog.GetRadius(), 2.4f);
    EXPECT_EQ(ImageHash(dialog.GetPreview()),
              HashOfEffect(canvas.GetPhoto(), [](BitmapEx& i) { i.GaussianBlur(2.4f, false); }));
    EXPECT_FLOAT_EQ(COptions::GetInstance(true)->gaussianBlurRadius, 2.4f) << "OK stores the radius";
    EXPECT_EQ(ImageHash(canvas.GetPhoto()), original);
    // The options are shared by the tests in this program, so the radius is set back for those
    // that open a blur dialog later.
    COptions::GetInstance(true)->gaussianBlurRadius = 1.0f;
}

// The dialog is disabled while the worker runs, which takes the keyboard focus from the box
// being typed in; when the preview is shown the focus is back in that box, so the next number
// typed goes where the user left off.
TEST_F(SliderFilterWindowTest, TheBoxBeingTypedInKeepsTheFocusAfterAThreadedPreview) {
    GatedBlurDlg dialog(&canvas, 20, 30);
    AfxSetDialogTestHook([&](CDialog&) {
        dialog.ShowWindow(SW_SHOW);
        // The opening preview is let through first, so the loop below starts with no run in
        // progress.
        dialog.open = true;
        EXPECT_TRUE(WaitFor([&] { return dialog.shown == 1; }));
        CEdit& edit = dialog.GetEdit(1);
        // Asks GTK itself which widget has the focus, because CWnd::GetFocus alone wouldn't prove
        // that the next key reaches the box.
        auto windowFocus = [&] { return gtk_window_get_focus(GTK_WINDOW(dialog.GetTopLevelWidget())); };
        edit.SetFocus();
        EXPECT_EQ(windowFocus(), edit.GetWidget());
        // Two rounds, since the focus must survive being taken away more than once.
        for (const char* typed : {"3", "4.5"}) {
            SCOPED_TRACE(typed);
            const int before = dialog.shown;
            // The gate is closed before typing, so the run started by the pause is still waiting
            // when the disabled state is checked.
            dialog.open = false;
            ClearByKeyboard(edit);
            Type(edit, typed);
            Advance(CSliderFilterDlg::kTypingPauseMs);
            EXPECT_TRUE(dialog.IsWorkerRunning());
            EXPECT_FALSE(edit.IsWindowEnabled());
            dialog.open = true;
            // Compared with the count taken before typing, so an earlier preview can't satisfy the
            // wait.
            EXPECT_TRUE(WaitFor([&] { return dialog.shown == before + 1; }));
            EXPECT_TRUE(edit.IsWindowEnabled());
            EXPECT_EQ(CWnd::GetFocus(), &edit);
            EXPECT_EQ(windowFocus(), edit.GetWidget());
        }
        // The last text was 4.5, which is 45 tenths.
        EXPECT_EQ(dialog.m_value1, 45);
        return IDOK;
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    COptions::GetInstance(true)->gaussianBlurRadius = 1.0f;
}

TEST_F(SliderFilterWindowTest, ColourTemperatureAlwaysHandsOverItsOwnResult) {
    Counted<CColorTemperatureDlg> dialog(&canvas, 20, 30);
    AfxSetDialogTestHook([&](CDialog&) {
        EXPECT_EQ(dialog.m_value1, 6500);
        // A small photo follows the focused slider live.
        CSliderCtrl& slider = dialog.GetSlider(1);
        slider.SetFocus();
        slider.SetPos(9000);
        NMCUSTOMDRAW draw;
        draw.hdr.code = NM_CUSTOMDRAW;
        dialog.SendMessage(WM_NOTIFY, CSliderFilterDlg::kSlider1Id, reinterpret_cast<LPARAM>(&draw.hdr));
        // One paint is enough here for a second preview, without waiting for a release as the
        // noise dialog does.
        EXPECT_EQ(dialog.previews, 2);
        EXPECT_EQ(ImageHash(canvas.GetPhoto()),
                  HashOfEffect(dialog.GetSource(), [](BitmapEx& i) { i.ColorTemperature(9000); }));
        // Moved again without a paint: OK computes it.
        slider.SetPos(12000);
        return IDOK;
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    ASSERT_TRUE(dialog.IsEffective());
    EXPECT_EQ(ImageHash(dialog.GetPreview()),
              HashOfEffect(canvas.GetPhoto(), [](BitmapEx& i) { i.ColorTemperature(12000); }));

    // Without a canvas there is no preview, and no result is handed over.
    CColorTemperatureDlg alone(nullptr, 20, 30);
    AfxSetDialogTestHook([&](CDialog&) {
        EXPECT_FALSE(alone.GetPreviewBox().IsWindowEnabled());
        return IDOK;
    });
    EXPECT_EQ(alone.DoModal(), IDOK);
    EXPECT_FALSE(alone.IsEffective());
}

// Several filters choose their first value from the photo's dimensions, so a large photo doesn't
// open with a strength meant for a small one. Cellophane, for example, opens at 24 for 3000 by
// 2000 and at 8 for 800 by 600. NoEffect keeps the large cases quick.
TEST_F(SliderFilterWindowTest, StartValuesFollowThePhotoSize) {
    struct Case {
        const char* name;
        int width, height;
        std::function<CSliderFilterDlg*(CPhotoEditCtrl*)> make;
        int value;
    } cases[] = {
        {"cellophane large", 3000, 2000, [](CPhotoEditCtrl* c) { return new NoEffect<CCellophaneDlg>(c, 0, 0); }, 24},
        {"cellophane mid", 1500, 800, [](CPhotoEditCtrl* c) { return new NoEffect<CCellophaneDlg>(c, 0, 0); }, 16},
        {"cellophane small", 800, 600, [](CPhotoEditCtrl* c) { return new NoEffect<CCellophaneDlg>(c, 0, 0); }, 8},
        {"newsprint small", 600, 400, [](CPhotoEditCtrl* c) { return new NoEffect<CNewsprintDlg>(c, 0, 0); }, 10},
        {"newsprint large", 3000, 2400, [](CPhotoEditCtrl* c) { return new NoEffect<CNewsprintDlg>(c, 0, 0); }, 24},
        {"crystallize", 600, 400, [](CPhotoEditCtrl* c) { return new NoEffect<CCrystallizeDlg>(c, 0, 0); }, 6},
        {"crystallize tiny", 100, 100, [](CPhotoEditCtrl* c) { return new NoEffect<CCrystallizeDlg>(c, 0, 0); }, 4},
        {"impressionistic", 3000, 2000, [](CPhotoEditCtrl* c) { return new NoEffect<CImpressDlg>(c, 0, 0); }, 22},
        {"impressionistic small", 300, 200, [](CPhotoEditCtrl* c) { return new NoEffect<CImpressDlg>(c, 0, 0); }, 6},
        {"crystallize without canvas", 0, 0,
         [](CPhotoEditCtrl*) { return new NoEffect<CCrystallizeDlg>(nullptr, 0, 0); }, 30},
    };
    for (const Case& c : cases) {
        // A fresh canvas for each case, so no photo size carries over from the one before.
        TestCanvas sized;
        // A width of 0 marks the case without a canvas: no photo is loaded, and its factory passes
        // null instead of the canvas.
        if (c.width > 0) {
            BitmapEx photo;
            ASSERT_TRUE(photo.CreateAndFill(c.width, c.height, 0xFF336699));
            PhotoLoadRequest request;
            request.image = &photo;
            ASSERT_TRUE(sized.LoadPhoto(request));
        }
        std::unique_ptr<CSliderFilterDlg> dialog(c.make(&sized));
        AfxSetDialogTestHook([&](CDialog&) { return IDCANCEL; });
        dialog->DoModal();
        // The value stays readable after Cancel, so no preview or OK is needed to check it.
        EXPECT_EQ(dialog->m_value1, c.value) << c.name;
    }
}

// A table of what the dialogs show when they open and report after a plain OK. value1 is the
// internal number and edit1 its text, which can differ: smart blur holds 40 and shows "4.0", and
// lens holds 50 and shows "50 %".
TEST_F(SliderFilterWindowTest, OpeningValuesTextsAndEffectiveness) {
    struct Case {
        const char* name;
        std::function<CSliderFilterDlg*()> make;
        int value1, value2;
        const char* edit1;
        bool row2Shown, defaultShown, effective;
    } cases[] = {
        {"edge", [&] { return new CEdgeDlg(&canvas, 0, 0); }, 2, 0, "2", false, false, true},
        {"impressionistic", [&] { return new CImpressDlg(&canvas, 0, 0); }, 6, 0, "6", false, false, true},
        {"illusion", [&] { return new CIllusionDlg(&canvas, 0, 0); }, 3, 0, "3", false, false, true},
        {"lens", [&] { return new CLensDlg(&canvas, 0, 0); }, 50, 0, "50 %", false, false, true},
        {"cartoon", [&] { return new CCartoonDlg(&canvas, 0, 0); }, 1, -2, "1", true, true, true},
        {"wave", [&] { return new CWaveDlg(&canvas, 0, 0); }, 15, 15, "15", true, false, true},
        {"swirl", [&] { return new CSwirlDlg(&canvas, 0, 0); }, 200, 0, "200", false, false, true},
        {"zoom blur", [&] { return new CZoomBlurDlg(&canvas, 0, 0); }, 7, 0, "7", false, false, true},
        {"radial blur", [&] { return new CRadialDlg(&canvas, 0, 0); }, 15, 0, "15", false, false, true},
        {"color pencil", [&] { return new CColorPencilDlg(&canvas, 0, 0); }, 2, 0, "2", false, false, true},
        {"watercolor pencil", [&] { return new CWatercolorPencilDlg(&canvas, 0, 0); }, 100, 0, "100", false, false,
         true},
        {"emboss", [&] { return new CEmbossDlg(&canvas, 0, 0); }, 3, 0, "3", false, false, true},
        {"smart blur", [&] { return new CSmartBlurDlg(&canvas, 0, 0); }, 40, 0, "4.0", false, true, true},
        {"water painting", [&] { return new CWaterDlg(&canvas, 0, 0); }, 6, 0, "6", false, false, true},
        {"oil painting", [&] { return new COilDialog(&canvas, 0, 0); }, 8, 0, "8", false, false, true},
        // Only by rows: row 1 starts below its range and reads back as 2.
        {"glass tile by rows", [&] { return new CGlassTileDlg(&canvas, 0, 0, false, true); }, 2, 32, "2", true, false,
         true},
        {"glass tile by columns", [&] { return new CGlassTileDlg(&canvas, 0, 0, true, false); }, 32, 2, "32", true,
         false, true},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CSliderFilterDlg> dialog(c.make());
        AfxSetDialogTestHook([&](CDialog&) {
            // Some of these dialogs compute on a worker. Without the wait, the canvas could still
            // hold the original photo when its hash is compared.
            EXPECT_TRUE(WaitFor([&] { return !dialog->IsWorkerRunning(); })) << c.name;
            AfxPumpPending();
            // The test mode leaves the dialog hidden; its rows show as they would.
            dialog->ShowWindow(SW_SHOW);
            EXPECT_EQ(dialog->GetEdit(1).GetWindowText(), c.edit1) << c.name;
            EXPECT_EQ(Shown(dialog->GetSlider(2)), c.row2Shown) << c.name;
            EXPECT_EQ(Shown(dialog->GetDefaultButton()), c.defaultShown) << c.name;
            EXPECT_EQ(dialog->GetPreviewBox().GetCheck(), BST_CHECKED) << c.name;
            EXPECT_NE(ImageHash(canvas.GetPhoto()), original) << c.name << ": the canvas shows the preview";
            return IDOK;
        });
        dialog->DoModal();
        EXPECT_EQ(dialog->m_value1, c.value1) << c.name;
        // The second value is compared only where its row is shown; for the other cases the
        // table's 0 is just a filler.
        if (c.row2Shown) {
            EXPECT_EQ(dialog->m_value2, c.value2) << c.name;
        }
        EXPECT_EQ(dialog->IsEffective(), c.effective) << c.name;
        EXPECT_TRUE(dialog->GetPreview().IsValid()) << c.name;
        EXPECT_EQ(ImageHash(canvas.GetPhoto()), original) << c.name;
    }
}

// IsEffective tells the caller whether the result differs from the photo. Zero isn't neutral
// everywhere: noise 0 and zoom blur 0 change nothing, but illusion 0 still does. For glass tile
// the limit lies between 2 and 3.
TEST_F(SliderFilterWindowTest, ValuesThatChangeNothingAreNotEffective) {
    struct Case {
        const char* name;
        std::function<CSliderFilterDlg*()> make;
        int row;
        const char* typed;
        bool effective;
    } cases[] = {
        {"noise 0", [&] { return new CNoiseDlg(&canvas, 0, 0); }, 1, "0", false},
        {"edge 2", [&] { return new CEdgeDlg(&canvas, 0, 0); }, 1, "2", true},
        {"illusion 0", [&] { return new CIllusionDlg(&canvas, 0, 0); }, 1, "0", true},
        {"zoom blur 0", [&] { return new CZoomBlurDlg(&canvas, 0, 0); }, 1, "0", false},
        {"wave amplitude 1", [&] { return new CWaveDlg(&canvas, 0, 0); }, 2, "1", false},
        {"glass tile by rows, height 2", [&] { return new CGlassTileDlg(&canvas, 0, 0, false, true); }, 2, "2", false},
        {"glass tile by rows, height 3", [&] { return new CGlassTileDlg(&canvas, 0, 0, false, true); }, 2, "3", true},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CSliderFilterDlg> dialog(c.make());
        AfxSetDialogTestHook([&](CDialog&) {
            CEdit& edit = dialog->GetEdit(c.row);
            // Enabled by hand so that the box can take the focus and the text in whatever state
            // the dialog opened.
            edit.EnableWindow(TRUE);
            edit.SetFocus();
            ClearByKeyboard(edit);
            Type(edit, c.typed);
            Advance(CSliderFilterDlg::kTypingPauseMs);
            return IDOK;
        });
        dialog->DoModal();
        EXPECT_EQ(dialog->IsEffective(), c.effective) << c.name;
    }
}

// With tiling by rows only, row 1 has no say: its controls are disabled and its slider rests at
// the low end, 2. The preview must then depend on row 2 alone, with its opening height of 32.
TEST_F(SliderFilterWindowTest, TheGlassTileRowThatIsOffIsDisabled) {
    CGlassTileDlg dialog(&canvas, 0, 0, false, true);
    AfxSetDialogTestHook([&](CDialog&) {
        for (CWnd* w : {static_cast<CWnd*>(&dialog.GetLabel(1)), static_cast<CWnd*>(&dialog.GetSlider(1)),
                        static_cast<CWnd*>(&dialog.GetEdit(1))})
            EXPECT_FALSE(w->IsWindowEnabled());
        EXPECT_TRUE(dialog.GetSlider(2).IsWindowEnabled());
        EXPECT_EQ(dialog.GetSlider(1).GetPos(), 2);
        return IDOK;
    });
    dialog.DoModal();
    EXPECT_EQ(ImageHash(dialog.GetPreview()),
              HashOfEffect(canvas.GetPhoto(), [](BitmapEx& i) { i.GlassTile(false, 32); }));
}

TEST_F(SliderFilterWindowTest, TheDefaultButtonResetsAndWithoutACanvasNothingIsPreviewed) {
    Counted<CCartoonDlg> cartoon(&canvas, 0, 0);
    AfxSetDialogTestHook([&](CDialog&) {
        // Both sliders are moved off their defaults first, so the checks after the click prove a
        // reset and not just the opening values.
        cartoon.GetSlider(1).SetPos(3);
        cartoon.GetSlider(2).SetPos(7);
        cartoon.GetDefaultButton().Click();
        EXPECT_EQ(cartoon.m_value1, 1);
        EXPECT_EQ(cartoon.m_value2, -2);
        EXPECT_EQ(cartoon.GetEdit(2).GetWindowText(), "-2");
        return IDOK;
    });
    cartoon.DoModal();
    // Rebuilds the cartoon preview by hand: a light blur of 0.5 comes first, then the cartoon step
    // with the two default values. Swapping the steps would give other pixels.
    BitmapEx blurred(canvas.GetPhoto());
    blurred.GaussianBlur(0.5f, false);
    blurred.Cartoon(0.0f, 1, -2);
    EXPECT_EQ(ImageHash(cartoon.GetPreview()), ImageHash(blurred));

    // With no canvas the typing pause still ends and reads the number, so the value becomes 40,
    // but no preview is asked for and none is valid after OK.
    Counted<CNoiseDlg> alone(nullptr, 0, 0);
    AfxSetDialogTestHook([&](CDialog&) {
        EXPECT_FALSE(alone.GetPreviewBox().IsWindowEnabled());
        alone.GetEdit(1).SetFocus();
        ClearByKeyboard(alone.GetEdit(1));
        Type(alone.GetEdit(1), "40");
        Advance(CSliderFilterDlg::kTypingPauseMs);
        return IDOK;
    });
    EXPECT_EQ(alone.DoModal(), IDOK);
    EXPECT_EQ(alone.previews, 0);
    EXPECT_EQ(alone.m_value1, 40);
    EXPECT_FALSE(alone.GetPreview().IsValid());
    EXPECT_EQ(ImageHash(canvas.GetPhoto()), original);
}

}  // namespace
