/*
 * Checks the graduated tint and lens flare dialogs by hashing the canvas photo while they are open
 * and the dialog's own preview after they close. The fixture loads a pattern photo, keeps a copy
 * as the reference, and sets the stored lens flare options and a fake seconds source before each
 * test. A dialog hook casts the dialog to its real type, moves sliders or picks a point, and
 * returns the button that closes it. The canvas is expected to show the untouched photo again
 * afterwards, even after OK, since the result is handed over only through GetPreview.
 */
#include "lumidrafts/dialogs/point_filter_dlg.h"

#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/platform/ui_thread.h"

#include "tests/lumidrafts/canvas/canvas_fixture.h"
#include "tests/lumidrafts/controls/controls_test_util.h"

#include <gtest/gtest.h>

namespace {

// Owns the canvas, the reference copy and the fake time that the dialogs work with. GoogleTest
// calls TearDown even when SetUp skips or fails, so TearDown must not rely on options or the photo
// being set.
class PointFilterWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!AfxHasDisplay()) GTEST_SKIP() << "no X display";
        AfxInitUiThread();
        InstallFrameworkWindowSystem();
        options = COptions::GetInstance(true);
        ASSERT_NE(options, nullptr);
        // Written again for each test, because a flare dialog closed with OK stores its values
        // here and would change what the next one opens with.
        options->lensFlareCnt = 10;
        options->lensFlareRadius = 50;
        options->lensFlareWidth = 20;
        options->lensFlareAlpha = 255;
        options->lensFlareColor = RGB(255, 255, 255);
        options->lensFlareNegativeOn = false;
        // The lambda reads the fixture's member through this, so TearDown has to remove it before
        // the fixture is destroyed.
        CLensFlareDlg::SetSecondsSource([this] { return seconds; });
        BitmapEx photo = PatternPhoto(90, 60);
        PhotoLoadRequest request;
        request.image = &photo;
        ASSERT_TRUE(canvas.LoadPhoto(request));
        photoCopy = canvas.GetPhoto();
    }
    void TearDown() override {
        AfxSetDialogTestHook(nullptr);
        CLensFlareDlg::SetSecondsSource(nullptr);
    }
    // The reference for the tint dialog: it works on a copy, so photoCopy stays as loaded. Feather
    // and shade are fractions, where the dialog's sliders count in per cent: slider 20 is 0.2f
    // here.
    uint64_t Tinted(float y, float feather, float shade) const {
        BitmapEx image = photoCopy;
        image.GraduatedTint(0, y, feather, shade, 0);
        return ImageHash(image);
    }
    // Stands in for a click in the small view. The point is set before the action is delivered, so
    // the handler finds the new position when it runs.
    template <class Dialog>
    static void Pick(Dialog& d, float x, float y) {
        d.m_view.SetMarkedPoint(x, y);
        d.OnAction(&d.m_view, "clickpos", "");
    }

    COptions* options = nullptr;
    int64_t seconds = 1000;
    TestCanvas canvas;
    BitmapEx photoCopy;
};

TEST_F(PointFilterWindowTest, TheTintDarkensDownToThePickedHeightOnly) {
    CGraduatedTintDlg dialog(&canvas, 10, 10);
    AfxSetDialogTestHook([&](CDialog& d) {
        auto& g = static_cast<CGraduatedTintDlg&>(d);
        EXPECT_EQ(g.m_featherText.GetWindowText(), "20%");
        EXPECT_EQ(ImageHash(canvas.GetPhoto()), Tinted(0.5f, 0.2f, 0.2f));
        EXPECT_NE(ImageHash(canvas.GetPhoto()), ImageHash(photoCopy));
        Pick(g, 0.1f, 0.2f);
        const uint64_t nearTop = ImageHash(canvas.GetPhoto());
        EXPECT_EQ(nearTop, Tinted(0.2f, 0.2f, 0.2f));
        // Shows that moving the height from 0.5 to 0.2 changes this photo at all; otherwise the
        // equality above would prove little.
        EXPECT_NE(nearTop, Tinted(0.5f, 0.2f, 0.2f));
        // Only the height counts.
        Pick(g, 0.9f, 0.2f);
        EXPECT_EQ(ImageHash(canvas.GetPhoto()), nearTop);
        EXPECT_FLOAT_EQ(g.m_centerX, 0.9f);
        // At shade 0 nothing is darkened.
        g.m_shadeSlider.SetPos(0);
        // Setting the slider's position in code does not stand for a user's move, so the preview
        // is asked for explicitly.
        g.UpdatePreview();
        EXPECT_EQ(ImageHash(canvas.GetPhoto()), ImageHash(photoCopy));
        // Must undo both the picked height of 0.2 and the shade of 0, and refresh the canvas as
        // well as the controls.
        g.Initialize();
        EXPECT_FLOAT_EQ(g.m_centerY, 0.5f);
        EXPECT_EQ(g.m_shadeSlider.GetPos(), 20);
        EXPECT_EQ(ImageHash(canvas.GetPhoto()), Tinted(0.5f, 0.2f, 0.2f));
        // Keyboard moves: OK hands over the preview of the values read.
        g.m_featherSlider.SetPos(60);
        // No UpdatePreview after the move to 60: OK itself has to read the slider, giving a
        // feather of 0.6 and a preview that matches it.
        return IDOK;
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_FLOAT_EQ(dialog.m_feather, 0.6f);
    EXPECT_EQ(ImageHash(dialog.GetPreview()), Tinted(0.5f, 0.6f, 0.2f));
    EXPECT_EQ(ImageHash(canvas.GetPhoto()), ImageHash(photoCopy));
}

// The share is cut to whole pixels, not rounded: 10% of 99 is 9.9 and gives 9. A share below one
// pixel is raised to 1, as with 1% of 50, which is 0.5. Percentages above 100 are valid, so 200%
// of 300 gives 600.
TEST(LensFlareRays, TheLengthIsAShareOfTheSmallerSideAtLeastOnePixel) {
    struct Case {
        int width, height, percent, length;
    } cases[] = {{100, 50, 1, 1}, {400, 300, 50, 150}, {300, 400, 200, 600}, {10, 10, 1, 1}, {99, 250, 10, 9}};
    for (const Case& c : cases)
        EXPECT_EQ(CLensFlareDlg::RayLength(c.width, c.height, c.percent), c.length) << c.width << "x" << c.height;
}

TEST_F(PointFilterWindowTest, StoredValuesAreHeldToTheirRangesAndKeptOnlyAfterOk) {
    // The second and third rows pass the limits from both sides: count 1 becomes 2 and 61 becomes
    // 60, length 0 becomes 1 and 201 becomes 200, thickness 0 becomes 1 and 500 becomes 100. An
    // alpha of 20 is raised to 50 and 255 is lowered to 100, while 75 is kept.
    struct Case {
        int count, length, thickness, alpha;
        int expectCount, expectLength, expectThickness, expectOpacity;
    } cases[] = {
        {10, 50, 20, 255, 10, 50, 20, 100},
        {1, 0, 500, 20, 2, 1, 100, 50},
        {61, 201, 0, 75, 60, 200, 1, 75},
    };
    for (const Case& c : cases) {
        options->lensFlareCnt = c.count;
        options->lensFlareRadius = c.length;
        options->lensFlareWidth = c.thickness;
        options->lensFlareAlpha = c.alpha;
        CLensFlareDlg dialog(&canvas, 10, 10);
        AfxSetDialogTestHook([&](CDialog& d) {
            auto& f = static_cast<CLensFlareDlg&>(d);
            EXPECT_EQ(f.m_countSlider.GetPos(), c.expectCount);
            EXPECT_EQ(f.m_lengthSlider.GetPos(), c.expectLength);
            EXPECT_EQ(f.m_thicknessSlider.GetPos(), c.expectThickness);
            EXPECT_EQ(f.m_opacityEdit.GetWindowText(), std::to_string(c.expectOpacity));
            f.m_colourButton.EndSelection(true, RGB(10, 200, 30));
            return IDCANCEL;
        });
        dialog.DoModal();
        EXPECT_EQ(options->lensFlareColor, RGB(255, 255, 255));
    }
    // Opens on the options left by the last row above, because Cancel wrote nothing back. That is
    // why the opacity read after OK is 75, although this dialog never touches it.
    CLensFlareDlg dialog(&canvas, 10, 10);
    AfxSetDialogTestHook([&](CDialog& d) {
        auto& f = static_cast<CLensFlareDlg&>(d);
        f.m_colourButton.EndSelection(true, RGB(10, 200, 30));
        f.m_negativeCheck.Click();
        f.m_countSlider.SetPos(33);
        return IDOK;
    });
    dialog.DoModal();
    EXPECT_EQ(options->lensFlareColor, RGB(10, 200, 30));
    EXPECT_TRUE(options->lensFlareNegativeOn);
    EXPECT_EQ(options->lensFlareCnt, 33);
    EXPECT_EQ(options->lensFlareAlpha, 75);
}

TEST_F(PointFilterWindowTest, TheRaysChangeShapeOnlyOnTheNewShapeButton) {
    // Declared outside the block, because the dialog opened later is compared with this first
    // picture.
    uint64_t first = 0;
    {
        CLensFlareDlg dialog(&canvas, 10, 10);
        AfxSetDialogTestHook([&](CDialog& d) {
            auto& f = static_cast<CLensFlareDlg&>(d);
            first = ImageHash(canvas.GetPhoto());
            EXPECT_NE(first, ImageHash(photoCopy));
            // The small view shows the photo without the rays.
            EXPECT_EQ(ImageHash(f.m_view.GetImage()), ImageHash(f.m_small));
            f.m_opacitySlider.SetPos(60);
            f.UpdatePreview();
            EXPECT_NE(ImageHash(canvas.GetPhoto()), first);
            // Going to 60 and back to 100 must give the identical picture: recomputing the preview
            // may not draw a new shape.
            f.m_opacitySlider.SetPos(100);
            f.UpdatePreview();
            EXPECT_EQ(ImageHash(canvas.GetPhoto()), first);
            // The shape depends on the seconds source, so time moves on first; within the same
            // second the new shape could equal the old one.
            seconds = 1001;
            f.NewShape();
            EXPECT_NE(ImageHash(canvas.GetPhoto()), first);
            return IDCANCEL;
        });
        dialog.DoModal();
    }
    // Opened in the same second: the same rays.
    seconds = 1000;
    CLensFlareDlg again(&canvas, 10, 10);
    AfxSetDialogTestHook([&](CDialog&) { return IDOK; });
    again.DoModal();
    EXPECT_EQ(ImageHash(again.GetPreview()), first);
    EXPECT_EQ(ImageHash(canvas.GetPhoto()), ImageHash(photoCopy));
}

TEST_F(PointFilterWindowTest, WithoutACanvasNothingIsComputedButValuesAreKept) {
    CLensFlareDlg flare(nullptr, 10, 10);
    AfxSetDialogTestHook([&](CDialog& d) {
        auto& f = static_cast<CLensFlareDlg&>(d);
        EXPECT_FALSE(f.m_previewCheck.IsWindowEnabled());
        // Only the slider moves. OK must still read 120 and store it, although no canvas is there
        // to preview on.
        f.m_lengthSlider.SetPos(120);
        return IDOK;
    });
    flare.DoModal();
    EXPECT_FALSE(flare.GetPreview().IsValid());
    EXPECT_EQ(options->lensFlareRadius, 120);

    CGraduatedTintDlg tint(nullptr, 10, 10);
    AfxSetDialogTestHook([&](CDialog& d) {
        EXPECT_FALSE(static_cast<CGraduatedTintDlg&>(d).m_previewCheck.IsWindowEnabled());
        return IDOK;
    });
    EXPECT_EQ(tint.DoModal(), IDOK);
    EXPECT_FALSE(tint.GetPreview().IsValid());
}

}  // namespace
