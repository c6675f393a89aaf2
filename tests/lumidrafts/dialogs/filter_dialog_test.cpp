/*
 * Runs a filter dialog modally over a canvas with a small patterned photo and compares image
 * hashes to tell which picture the canvas holds. Each test installs a hook that gets the dialog
 * while DoModal runs, acts on it and returns the button that ends it; the checks after DoModal
 * look at what is left on the canvas and in the dialog. Previews come either from the UI thread or
 * from the dialog's worker, whose end is handled when messages are pumped. The fixture's hashes of
 * the plain and the blurred photo serve as references.
 */
#include "lumidrafts/dialogs/filter_dialog.h"

#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/ui_thread.h"

#include "tests/lumidrafts/canvas/canvas_fixture.h"
#include "tests/lumidrafts/controls/controls_test_util.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <functional>

namespace {

// A filter dialog with nothing but the preview box; the test drives it through the hook.
class TestFilterDialog : public CFilterDialog {
public:
    using CFilterDialog::CFilterDialog;
    using CFilterDialog::m_worker;
    CButton m_previewBox;
    std::function<void(TestFilterDialog&)> onInit;
    // Grows by one per finished worker preview and is never reset, so WaitForPreview takes a
    // running total for the dialog, not a number of new previews.
    int previewsShown = 0;

protected:
    // The id must be the one OnCommand matches. The auto style makes the box flip its own mark on
    // a click, so OnCommand doesn't set it.
    void CreateControls() override {
        m_previewBox.Create("", DWORD(BS_AUTOCHECKBOX) | WS_VISIBLE, CRect(10, 10, 120, 30), this, kPreviewCheckId);
    }
    BOOL OnInitDialog() override {
        CFilterDialog::OnInitDialog();
        MoveToStartPosition();
        // Calling an empty std::function throws, so a dialog without a callback has to skip this.
        if (onInit) onInit(*this);
        return TRUE;
    }
    // The low word holds the control id and the high word the notification code; both must match.
    // Other commands, OK and Cancel among them, need the base class.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        if (LOWORD(wParam) == kPreviewCheckId && HIWORD(wParam) == BN_CLICKED) {
            OnPreviewToggle();
            return TRUE;
        }
        return CFilterDialog::OnCommand(wParam, lParam);
    }
    void OnWorkerPreviewShown() override { ++previewsShown; }
};

// The 3 must stay equal to the one given to StartBlur below: worker and UI thread previews are
// both compared with the same blurredHash.
void Soften(BitmapEx& image) { image.Blur(3); }

class FilterDialogWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip here also skips the test body, but TearDown still runs, so it may not rely on
        // anything set up further down.
        if (!AfxHasDisplay()) GTEST_SKIP() << "no X display";
        AfxInitUiThread();
        InstallFrameworkWindowSystem();
        BitmapEx photo = PatternPhoto(64, 48);
        PhotoLoadRequest request;
        request.image = &photo;
        ASSERT_TRUE(canvas.LoadPhoto(request));
        original = ImageHash(canvas.GetPhoto());
        // The blur works on a copy, so the canvas keeps the plain photo that the tests start from.
        BitmapEx blurred = canvas.GetPhoto();
        Soften(blurred);
        blurredHash = ImageHash(blurred);
        // If the blur changed nothing, the two hashes would be equal and later checks could not
        // tell preview from photo.
        ASSERT_NE(original, blurredHash);
    }
    // The hooks capture locals of the test by reference, so none may stay installed once the test
    // has ended.
    void TearDown() override { AfxSetDialogTestHook(nullptr); }

    // Pumps until the worker's end message has been handled.
    static bool WaitForPreview(TestFilterDialog& d, int shown) {
        // The count is read once more when the wait gives up, so a preview that arrives at the
        // very end still counts.
        return AfxWaitServing(
                   [&] {
                       AfxPumpPending();
                       return d.previewsShown >= shown;
                   },
                   20000) ||
               d.previewsShown >= shown;
    }

    TestCanvas canvas;
    uint64_t original = 0, blurredHash = 0;
};

TEST_F(FilterDialogWindowTest, TheCanvasShowsPreviewsWhileOpenAndTheUnchangedPhotoAfter) {
    // Both rounds use the same canvas, so the second one also depends on the first having left the
    // photo as it was.
    for (int button : {IDOK, IDCANCEL}) {
        TestFilterDialog dialog(&canvas, 20, 30, 1000);
        AfxSetDialogTestHook([&](CDialog& d) {
            auto& f = static_cast<TestFilterDialog&>(d);
            // Each preview has to start from the plain photo again. The check against blurredHash
            // below expects one blur, not three on top of each other.
            for (int i = 0; i < 3; ++i) f.PreviewOnUiThread(Soften);
            EXPECT_EQ(ImageHash(canvas.GetPhoto()), ImageHash(f.GetPreview()));
            EXPECT_EQ(f.m_previewBox.GetCheck(), BST_CHECKED);
            // Unticking shows the photo, ticking the preview again.
            f.m_previewBox.Click();
            EXPECT_EQ(ImageHash(canvas.GetPhoto()), original);
            f.m_previewBox.Click();
            EXPECT_EQ(ImageHash(canvas.GetPhoto()), blurredHash);
            // The box was ticked by the preview, then goes off, on and off again, so the dialog
            // closes with it unticked.
            f.m_previewBox.Click();
            return button;
        });
        EXPECT_EQ(dialog.DoModal(), button);
        EXPECT_EQ(ImageHash(canvas.GetPhoto()), original) << button;
        // The caller still gets the last preview, also with the box unticked.
        EXPECT_EQ(ImageHash(dialog.GetPreview()), blurredHash) << button;
        EXPECT_FALSE(canvas.CanUndo()) << button;
    }
}

TEST_F(FilterDialogWindowTest, AThreadedPreviewDisablesTheDialogAndGivesTheProgressWindowBack) {
    CWnd* before = canvas.GetProgressWindow();
    TestFilterDialog dialog(&canvas, 20, 30, 1000);
    AfxSetDialogTestHook([&](CDialog& d) {
        auto& f = static_cast<TestFilterDialog&>(d);
        // The returned bool tells PreviewOnWorker whether the run began. Soften goes along as the
        // effect to run in place if it did not.
        auto start = [&](HWND owner, BitmapEx* image) { return f.m_worker.StartBlur(owner, image, 3); };
        EXPECT_EQ(f.PreviewOnWorker(start, Soften), CFilterDialog::PreviewStart::kStarted);
        // These states hold even if the worker is already through, because no messages have been
        // pumped since the start and its end is still unhandled.
        EXPECT_TRUE(f.IsProcessingShown());
        EXPECT_NE(canvas.GetProgressWindow(), before);
        EXPECT_FALSE(f.IsWindowEnabled());
        EXPECT_FALSE(f.m_previewBox.IsWindowEnabled());
        // A second request while the run goes is refused.
        if (f.IsWorkerRunning()) {
            // A blur this small may be over by now, so the refusal is only expected while the
            // worker still runs.
            EXPECT_EQ(f.PreviewOnWorker(start, Soften), CFilterDialog::PreviewStart::kRefused);
        }
        EXPECT_TRUE(WaitForPreview(f, 1));
        EXPECT_FALSE(f.IsProcessingShown());
        EXPECT_EQ(canvas.GetProgressWindow(), before);
        EXPECT_TRUE(f.IsWindowEnabled());
        EXPECT_TRUE(f.m_previewBox.IsWindowEnabled());
        EXPECT_EQ(f.m_previewBox.GetCheck(), BST_CHECKED);
        EXPECT_EQ(ImageHash(canvas.GetPhoto()), blurredHash);
        return IDOK;
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(ImageHash(canvas.GetPhoto()), original);
    EXPECT_EQ(ImageHash(dialog.GetPreview()), blurredHash);
}

TEST_F(FilterDialogWindowTest, AfterAThreadedPreviewTheDialogHasTheKeyboardFocus) {
    // Disabled while the first preview runs, as it comes up, the dialog had no focus to take
    // back: Escape, Enter and Tab did nothing until a click.
    for (bool focusedBefore : {false, true}) {
        SCOPED_TRACE(focusedBefore ? "a control had the focus" : "no focus yet");
        TestFilterDialog dialog(&canvas, 20, 30, 1000);
        // Read while the window exists and compared with null after DoModal; it must not be
        // dereferenced there, as the widget may be gone.
        GtkWidget* focus = nullptr;
        AfxSetDialogTestHook([&](CDialog& d) {
            auto& f = static_cast<TestFilterDialog&>(d);
            if (focusedBefore) {
                // This round gives a control the focus before the run disables it. In the other
                // round the window first comes up already disabled.
                f.ShowWindow(SW_SHOW);
                f.m_previewBox.SetFocus();
            }
            auto start = [&](HWND owner, BitmapEx* image) { return f.m_worker.StartBlur(owner, image, 3); };
            EXPECT_EQ(f.PreviewOnWorker(start, Soften), CFilterDialog::PreviewStart::kStarted);
            f.ShowWindow(SW_SHOW);
            EXPECT_TRUE(WaitForPreview(f, 1));
            focus = gtk_window_get_focus(GTK_WINDOW(f.GetTopLevelWidget()));
            return IDCANCEL;
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_NE(focus, nullptr);
    }
}

TEST_F(FilterDialogWindowTest, AWorkerThatCannotStartLeavesTheDialogEnabledWithAPreview) {
    TestFilterDialog dialog(&canvas, 20, 30, 1000);
    AfxSetDialogTestHook([&](CDialog& d) {
        auto& f = static_cast<TestFilterDialog&>(d);
        // A starter that returns false stands for a worker that cannot start. The effect then runs
        // inside this call, so the preview can be checked without pumping.
        EXPECT_EQ(f.PreviewOnWorker([](HWND, BitmapEx*) { return false; }, Soften),
                  CFilterDialog::PreviewStart::kComputedHere);
        EXPECT_TRUE(f.IsWindowEnabled());
        EXPECT_TRUE(f.m_previewBox.IsWindowEnabled());
        EXPECT_FALSE(f.IsProcessingShown());
        EXPECT_EQ(canvas.GetProgressWindow(), nullptr);
        EXPECT_EQ(ImageHash(canvas.GetPhoto()), blurredHash);
        return IDCANCEL;
    });
    dialog.DoModal();
    EXPECT_EQ(ImageHash(canvas.GetPhoto()), original);
}

TEST_F(FilterDialogWindowTest, ClosingDuringARunWaitsForItAndRestoresTheCanvas) {
    TestFilterDialog dialog(&canvas, 20, 30, 1000);
    AfxSetDialogTestHook([&](CDialog& d) {
        auto& f = static_cast<TestFilterDialog&>(d);
        // Nothing is pumped before the hook returns, so the dialog closes with the run's end still
        // unhandled.
        f.PreviewOnWorker([&](HWND owner, BitmapEx* image) { return f.m_worker.StartBlur(owner, image, 3); }, Soften);
        return IDOK;
    });
    dialog.DoModal();
    EXPECT_FALSE(dialog.IsWorkerRunning());
    EXPECT_EQ(canvas.GetProgressWindow(), nullptr);
    EXPECT_EQ(ImageHash(canvas.GetPhoto()), original);
    // The run finished its image before the dialog let go of it.
    EXPECT_EQ(ImageHash(dialog.GetPreview()), blurredHash);
}

TEST_F(FilterDialogWindowTest, WithoutACanvasNothingIsTouched) {
    // The fixture's canvas still exists but is not given to the dialog; it only serves to show
    // that its photo stays the same.
    TestFilterDialog dialog(nullptr, 20, 30, 1000);
    AfxSetDialogTestHook([&](CDialog& d) {
        auto& f = static_cast<TestFilterDialog&>(d);
        f.ShowProcessing();
        EXPECT_FALSE(f.IsProcessingShown());
        f.PreviewOnUiThread(Soften);
        f.m_previewBox.Click();
        EXPECT_FALSE(f.GetSource().IsValid());
        return IDOK;
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(ImageHash(canvas.GetPhoto()), original);
}

}  // namespace
