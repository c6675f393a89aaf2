/*
 * Checks the film style dialog: its list of looks, the thumbnails it rebuilds, and the full-size
 * result it computes on a worker. The hook operates the open dialog through its own controls and
 * passes list events to OnAction by hand. Unlike dialogs that preview on the canvas, this one
 * shows a reduced photo in its own view, so the canvas must stay unchanged throughout. The final
 * image is compared by hash with the look applied directly to the whole photo.
 */
#include "lumidrafts/dialogs/film_style_dlg.h"

#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/effects/tone_curve.h"
#include "lumidrafts/platform/ui_thread.h"

#include "tests/lumidrafts/canvas/canvas_fixture.h"
#include "tests/lumidrafts/controls/controls_test_util.h"

#include <gtest/gtest.h>

namespace {

// Falls back to the key itself when there is no language table.
std::string Text(const char* key) {
    CLangs* langs = CLangs::GetInstance(true);
    return langs ? langs->GetText(key) : key;
}

// The length test comes first because the sizes are unsigned: with a text shorter than the ending,
// the subtraction would wrap round to a huge position.
bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

class FilmStyleWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!AfxHasDisplay()) GTEST_SKIP() << "no X display";
        AfxInitUiThread();
        InstallFrameworkWindowSystem();
        BitmapEx photo = PatternPhoto(120, 80);
        PhotoLoadRequest request;
        request.image = &photo;
        ASSERT_TRUE(canvas.LoadPhoto(request));
        photoCopy = canvas.GetPhoto();
    }
    void TearDown() override { AfxSetDialogTestHook(nullptr); }

    // Rebuilds the expected result without the dialog. Grayscale comes before the look, and the
    // order matters: a look that tints would lose its colour if the photo were made gray
    // afterwards.
    uint64_t FullSize(int look, int strength, bool gray) const {
        BitmapEx image = photoCopy;
        if (gray) image.GrayScale();
        CFilmStyleDlg::ApplyLook(image, look, strength);
        return ImageHash(image);
    }
    // Waits for the worker's end message, which closes the dialog.
    static bool WaitForResult(CFilmStyleDlg& d) {
        // The messages have to be pumped inside the condition, or the worker's end would not be
        // handled and the wait would run to its limit. The handle is tested first, so a closed
        // window is not asked whether it is enabled; a window enabled again also ends the wait.
        return AfxWaitServing(
            [&] {
                AfxPumpPending();
                return d.GetSafeHwnd() == nullptr || d.IsWindowEnabled();
            },
            30000);
    }

    TestCanvas canvas;
    BitmapEx photoCopy;
};

TEST_F(FilmStyleWindowTest, ListsTheFilmLooksThenTheCurvePresets) {
    // The checks below read preset 0, so at least one preset must exist.
    ASSERT_GT(GetCurvePresetCount(), 0);
    EXPECT_EQ(CFilmStyleDlg::GetLookCount(), 6 + GetCurvePresetCount());
    CFilmStyleDlg dialog(&canvas, 10, 10);
    AfxSetDialogTestHook([&](CDialog& d) {
        auto& f = static_cast<CFilmStyleDlg&>(d);
        EXPECT_EQ(f.m_looks.GetCount(), CFilmStyleDlg::GetLookCount());
        EXPECT_EQ(f.m_looks.GetCaption(0), Text("filter.filmcinema"));
        EXPECT_EQ(f.m_looks.GetCaption(5), Text("filter.filmagfa"));
        // The six film looks take indices 0 to 5, so preset p stands at index 6 + p.
        EXPECT_EQ(f.m_looks.GetCaption(6), GetCurvePresetName(0));
        for (int i = 0; i < f.m_looks.GetCount(); ++i) EXPECT_NE(f.m_looks.GetThumb(i), nullptr) << i;
        // Opens on the first look at middle strength, on the photo reduced to the view.
        EXPECT_EQ(f.GetSelected(), 0);
        EXPECT_EQ(f.m_lookList.GetFirstSelected(), 0);
        EXPECT_EQ(f.m_mid.GetCheck(), BST_CHECKED);
        EXPECT_EQ(f.m_previewCheck.GetCheck(), BST_CHECKED);
        EXPECT_EQ(f.LookLabel(), Text("filter.filmcinema") + " - " + Text("filter.mid"));
        CRect view;
        f.m_view.GetClientRect(&view);
        // The reduced photo has to fit the view in both directions.
        EXPECT_LE(f.GetSmall().GetWidth(), view.Width());
        EXPECT_LE(f.GetSmall().GetHeight(), view.Height());
        // The canvas is no preview surface here.
        EXPECT_EQ(ImageHash(canvas.GetPhoto()), ImageHash(photoCopy));
        return IDCANCEL;
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(ImageHash(canvas.GetPhoto()), ImageHash(photoCopy));
}

TEST_F(FilmStyleWindowTest, StrengthAndGrayscaleRebuildTheThumbnailsInPlace) {
    CFilmStyleDlg dialog(&canvas, 10, 10);
    AfxSetDialogTestHook([&](CDialog& d) {
        auto& f = static_cast<CFilmStyleDlg&>(d);
        const int count = f.m_looks.GetCount();
        // Holding the old thumbnails keeps their memory in use, so a new one cannot get the same
        // address and the pointer comparison below really proves a rebuild.
        std::vector<std::shared_ptr<BitmapEx>> before;
        for (int i = 0; i < count; ++i) before.push_back(f.m_looks.GetThumb(i));
        f.m_high.Click();
        EXPECT_EQ(f.GetStrength(), 2);
        EXPECT_EQ(f.m_looks.GetCount(), count);
        for (int i = 0; i < count; ++i) EXPECT_NE(f.m_looks.GetThumb(i), before[size_t(i)]) << i;
        EXPECT_TRUE(EndsWith(f.LookLabel(), " - " + Text("filter.high")));
        f.m_grayscaleCheck.Click();
        EXPECT_TRUE(f.IsGrayscale());
        EXPECT_EQ(f.m_looks.GetCount(), count);
        // A chosen thumbnail shows its look and ticks the preview box again.
        f.m_previewCheck.Click();
        // The click above unticked the preview box, so the view falls back to the reduced photo
        // without a look.
        EXPECT_EQ(ImageHash(f.m_view.GetImage()), ImageHash(f.GetSmall()));
        f.m_lookList.SelectOnly(8);
        // The selection event is handed over directly, as the list would report a user's choice.
        // Index 8 is curve preset 8 - 6 = 2, which the label below confirms.
        f.OnAction(&f.m_lookList, "selchange", "");
        EXPECT_EQ(f.GetSelected(), 8);
        EXPECT_EQ(f.GetShown(), 8);
        EXPECT_EQ(f.m_previewCheck.GetCheck(), BST_CHECKED);
        EXPECT_EQ(ImageHash(f.m_view.GetImage()), ImageHash(f.GetLookPreview()));
        EXPECT_EQ(f.LookLabel(), GetCurvePresetName(2) + " - " + Text("filter.high"));
        return IDCANCEL;
    });
    dialog.DoModal();
}

TEST_F(FilmStyleWindowTest, ADoubleClickComputesTheFullSizeResultAndCloses) {
    CFilmStyleDlg dialog(&canvas, 10, 10);
    AfxSetDialogTestHook([&](CDialog& d) {
        auto& f = static_cast<CFilmStyleDlg&>(d);
        // Low is strength 0 and high is 2; with grayscale ticked and look 2 chosen, these are the
        // arguments FullSize gets below.
        f.m_low.Click();
        f.m_grayscaleCheck.Click();
        f.m_lookList.SelectOnly(2);
        f.OnAction(&f.m_lookList, "selchange", "");
        f.OnAction(&f.m_lookList, "dclick", "");
        // The dialog is locked while the worker computes, so its settings cannot change under the
        // running job.
        EXPECT_FALSE(f.IsWindowEnabled());
        EXPECT_TRUE(WaitForResult(f));
        return IDCANCEL;  // not pressed: the worker's end closed the dialog already
    });
    // The result is IDOK although the hook returns IDCANCEL, because the dialog had already ended
    // by then.
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // The width shows that the result comes from the whole photo and not from the reduced one in
    // the view.
    EXPECT_EQ(dialog.GetPreview().GetWidth(), photoCopy.GetWidth());
    EXPECT_EQ(ImageHash(dialog.GetPreview()), FullSize(2, 0, true));
    EXPECT_EQ(ImageHash(canvas.GetPhoto()), ImageHash(photoCopy));
}

}  // namespace
