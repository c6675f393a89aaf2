/*
 * Checks the colorize dialog's controls, its live preview on a canvas and what OK and Cancel leave
 * behind. Expected images are made by colorizing a copy of the loaded photo and comparing hashes.
 * The settings hold the hue, saturation and level for the next opening, and OK alone updates them.
 * The canvas returns to the original photo either way, and after OK the colorized image is read
 * from GetPreview.
 */
#include "lumidrafts/dialogs/colorize_dlg.h"

#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/effects/colour_space.h"
#include "lumidrafts/platform/ui_thread.h"

#include "tests/lumidrafts/canvas/canvas_fixture.h"
#include "tests/lumidrafts/controls/controls_test_util.h"

#include <gtest/gtest.h>

#include <cairo.h>

namespace {

class ColorizeWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!AfxHasDisplay()) GTEST_SKIP() << "no X display";
        AfxInitUiThread();
        InstallFrameworkWindowSystem();
        options = COptions::GetInstance(true);
        ASSERT_NE(options, nullptr);
        // The options are a single shared instance, so known values are set for each test; without
        // this, an OK in one test would change what the next one opens with.
        options->colorizeHue = 0;
        options->colorizeSat = 128;
        options->colorizeBlend = 50;
        BitmapEx photo = PatternPhoto(40, 30);
        PhotoLoadRequest request;
        request.image = &photo;
        ASSERT_TRUE(canvas.LoadPhoto(request));
        // Taken from the canvas after loading, so that expected and previewed images start from
        // the very same pixels.
        photoCopy = canvas.GetPhoto();
        original = ImageHash(photoCopy);
    }
    void TearDown() override { AfxSetDialogTestHook(nullptr); }

    // The level is a percentage for the dialog but a fraction for Colorize: 70 becomes 0.7. It
    // works on a copy, so photoCopy stays the reference for later calls.
    uint64_t Colorized(int hue, int saturation, int level) const {
        BitmapEx image = photoCopy;
        image.Colorize(hue, saturation, float(level) / 100.0f, false);
        return ImageHash(image);
    }
    // Imitates letting go of a slider's thumb, since SetPos by itself notifies nobody. The header
    // can live on the stack because SendMessage returns only after the message has been handled.
    static void Release(CColorizeDlg& d, int id) {
        NMHDR header;
        header.idFrom = UINT_PTR(id);
        header.code = NM_RELEASEDCAPTURE;
        d.SendMessage(WM_NOTIFY, WPARAM(id), LPARAM(&header));
    }
    static COLORREF HslColour(int hue, int saturation) {
        // Hue, saturation and a fixed lightness of 128 are packed into one number, one byte each.
        // The result has red in the high byte, while a COLORREF has it in the low one, hence the
        // repacking.
        const int rgb = HslToRgbPacked(hue << 16 | saturation << 8 | 128);
        return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    }

    COptions* options = nullptr;
    TestCanvas canvas;
    BitmapEx photoCopy;
    uint64_t original = 0;
};

TEST_F(ColorizeWindowTest, OpensWithTheSettingsAndPreviewsThem) {
    options->colorizeHue = 40;
    options->colorizeSat = 200;
    options->colorizeBlend = 70;
    CColorizeDlg dialog(&canvas, 10, 10);
    AfxSetDialogTestHook([&](CDialog& d) {
        auto& c = static_cast<CColorizeDlg&>(d);
        EXPECT_EQ(c.m_hueSlider.GetPos(), 40);
        EXPECT_EQ(c.m_saturationSlider.GetPos(), 200);
        EXPECT_EQ(c.m_levelSlider.GetPos(), 70);
        EXPECT_EQ(c.m_levelEdit.GetWindowText(), "70%");
        EXPECT_EQ(c.m_hueEdit.GetWindowText(), "40");
        EXPECT_EQ(c.m_colourButton.GetColour(), HslColour(40, 200));
        EXPECT_EQ(c.m_previewCheck.GetCheck(), BST_CHECKED);
        // The preview is there from the opening on, before any control is touched.
        EXPECT_EQ(ImageHash(canvas.GetPhoto()), Colorized(40, 200, 70));
        return IDCANCEL;
    });
    dialog.DoModal();
    EXPECT_EQ(ImageHash(canvas.GetPhoto()), original);
}

TEST_F(ColorizeWindowTest, OkKeepsTheValuesCancelKeepsTheLastOk) {
    struct Step {
        int hue, saturation, level, button;
        int expectHue, expectSaturation, expectLevel;  // what the next opening shows
    } steps[] = {
        {90, 30, 20, IDOK, 90, 30, 20},
        {10, 250, 100, IDCANCEL, 90, 30, 20},
        {5, 6, 7, IDOK, 5, 6, 7},
    };
    for (const Step& s : steps) {
        CColorizeDlg dialog(&canvas, 10, 10);
        AfxSetDialogTestHook([&](CDialog& d) {
            auto& c = static_cast<CColorizeDlg&>(d);
            c.m_hueSlider.SetPos(s.hue);
            c.m_saturationSlider.SetPos(s.saturation);
            c.m_levelSlider.SetPos(s.level);
            return s.button;
        });
        dialog.DoModal();
        EXPECT_EQ(options->colorizeHue, s.expectHue);
        EXPECT_EQ(options->colorizeSat, s.expectSaturation);
        EXPECT_EQ(options->colorizeBlend, s.expectLevel);
        // Holds after OK too: the dialog never leaves its preview on the canvas, and applying the
        // result is up to the caller.
        EXPECT_EQ(ImageHash(canvas.GetPhoto()), original);
        if (s.button == IDOK) {
            // Sliders moved without a release (the keyboard): OK still hands over their preview.
            EXPECT_EQ(ImageHash(dialog.GetPreview()), Colorized(s.hue, s.saturation, s.level));
            EXPECT_TRUE(dialog.IsEffective());
        }
    }
}

TEST_F(ColorizeWindowTest, LevelZeroChangesNothing) {
    CColorizeDlg dialog(&canvas, 10, 10);
    AfxSetDialogTestHook([&](CDialog& d) {
        auto& c = static_cast<CColorizeDlg&>(d);
        c.m_levelSlider.SetPos(0);
        Release(c, CColorizeDlg::kLevelSliderId);
        EXPECT_EQ(ImageHash(canvas.GetPhoto()), original);
        return IDOK;
    });
    dialog.DoModal();
    // Even after OK a level of 0 counts as no effect, which a caller can use to skip the change.
    EXPECT_FALSE(dialog.IsEffective());
}

TEST_F(ColorizeWindowTest, APickedColourSetsHueAndSaturationAndPreviews) {
    struct Case {
        COLORREF picked;
        int hue, saturation;
    } cases[] = {
        {RGB(255, 0, 0), 0, 255},
        // A grey has no hue of its own.
        {RGB(128, 128, 128), 170, 0},
    };
    for (const Case& k : cases) {
        CColorizeDlg dialog(&canvas, 10, 10);
        AfxSetDialogTestHook([&](CDialog& d) {
            auto& c = static_cast<CColorizeDlg&>(d);
            // Ends the colour button's selection as if the user had accepted this colour.
            c.m_colourButton.EndSelection(true, k.picked);
            EXPECT_EQ(c.m_hue, k.hue);
            EXPECT_EQ(c.m_saturation, k.saturation);
            EXPECT_EQ(c.m_hueSlider.GetPos(), k.hue);
            EXPECT_EQ(c.m_saturationSlider.GetPos(), k.saturation);
            // The button shows the hue and saturation at lightness 128, not the picked colour.
            EXPECT_EQ(c.m_colourButton.GetColour(), HslColour(k.hue, k.saturation));
            // The level isn't part of a picked colour, so it stays at the 50 from SetUp.
            EXPECT_EQ(ImageHash(canvas.GetPhoto()), Colorized(k.hue, k.saturation, 50));
            return IDCANCEL;
        });
        dialog.DoModal();
    }
}

TEST_F(ColorizeWindowTest, TheHueStripFollowsTheSaturation) {
    CColorizeDlg dialog(&canvas, 10, 10);
    AfxSetDialogTestHook([&](CDialog& d) {
        auto& c = static_cast<CColorizeDlg&>(d);
        CRect slider, client;
        c.m_hueSlider.GetWindowRect(&slider);
        // GetWindowRect gives screen coordinates, but the surface below covers the client area, so
        // the slider's place has to be converted.
        c.ScreenToClient(&slider);
        c.GetClientRect(&client);
        // Paints the dialog into an image of its own and reads one pixel of the hue strip, 3 rows
        // above the slider. The strip starts 10 pixels in from the slider's left edge, and column
        // counts from there.
        auto stripPixel = [&](int column) {
            cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, client.Width(), client.Height());
            cairo_t* cr = cairo_create(surface);
            c.PaintInto(cr);
            cairo_destroy(cr);
            // Cairo needs the flush before its pixels are read directly.
            cairo_surface_flush(surface);
            const auto* row =
                cairo_image_surface_get_data(surface) + (slider.top - 3) * cairo_image_surface_get_stride(surface);
            // The pixel is copied out before the surface is destroyed, because the row points into
            // memory the surface owns.
            const uint32_t pixel = reinterpret_cast<const uint32_t*>(row)[slider.left + 10 + column];
            cairo_surface_destroy(surface);
            return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
        };
        EXPECT_EQ(stripPixel(0), HslColour(0, 128));
        c.m_saturationSlider.SetPos(255);
        Release(c, CColorizeDlg::kSaturationSliderId);
        EXPECT_EQ(stripPixel(0), HslColour(0, 255));
        // The strip is 20 pixels narrower than the slider, so its last column is the width minus
        // 21. For a slider 220 wide that is column 199 of 200, and MulDiv(199, 255, 200) rounds
        // 253.7 to hue 254.
        const int last = slider.Width() - 21;
        EXPECT_EQ(stripPixel(last), HslColour(MulDiv(last, 255, slider.Width() - 20), 255));
        return IDCANCEL;
    });
    dialog.DoModal();
}

TEST_F(ColorizeWindowTest, WithoutACanvasThePreviewBoxIsDisabled) {
    CColorizeDlg dialog(nullptr, 10, 10);
    AfxSetDialogTestHook([&](CDialog& d) {
        auto& c = static_cast<CColorizeDlg&>(d);
        EXPECT_FALSE(c.m_previewCheck.IsWindowEnabled());
        c.m_hueSlider.SetPos(30);
        Release(c, CColorizeDlg::kHueSliderId);
        // The controls still follow each other without a canvas; only the preview is missing.
        EXPECT_EQ(c.m_hueEdit.GetWindowText(), "30");
        return IDOK;
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(options->colorizeHue, 30);
    // With no photo to work on, OK stores the settings but has no image to hand over.
    EXPECT_FALSE(dialog.GetPreview().IsValid());
}

}  // namespace
