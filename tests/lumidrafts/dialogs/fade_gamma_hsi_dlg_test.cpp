/*
 * Drives the gamma, hue/saturation and fade dialogs on a real display and checks the photo each
 * one previews and hands over. A test places its checks in the dialog hook, which runs while
 * DoModal is open and whose return value serves as the button pressed. Inside the hook sliders are
 * set by code, and the notifications a mouse drag would cause are sent by hand. Images are
 * compared by hash with the same effect applied directly to the fixture's photo. After DoModal the
 * canvas must show the original again, because the result stays in the dialog for its caller.
 */
#include "lumidrafts/dialogs/fade_gamma_hsi_dlg.h"

#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/effects/colour_space.h"
#include "lumidrafts/platform/ui_thread.h"

#include "tests/lumidrafts/canvas/canvas_fixture.h"
#include "tests/lumidrafts/controls/controls_test_util.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Works on a copy, so the source can serve as the untouched input of the next comparison.
uint64_t HashOfEffect(const BitmapEx& source, const std::function<void(BitmapEx&)>& effect) {
    BitmapEx image(source);
    effect(image);
    return ImageHash(image);
}

// What the slider tells its dialog while it is dragged (it paints) and when it is let go.
void Paint(CDialog& dialog, int sliderId) {
    // The struct may live on the stack because SendMessage returns only after the dialog has
    // handled the message; the caller can therefore check the edits right away.
    NMCUSTOMDRAW draw;
    draw.hdr.code = NM_CUSTOMDRAW;
    dialog.SendMessage(WM_NOTIFY, sliderId, reinterpret_cast<LPARAM>(&draw.hdr));
}
void Release(CDialog& dialog, int sliderId) {
    NMHDR header;
    header.code = NM_RELEASEDCAPTURE;
    dialog.SendMessage(WM_NOTIFY, sliderId, reinterpret_cast<LPARAM>(&header));
}

// Gives each test a canvas with a small pattern photo and fixed fade settings, so that expected
// values do not depend on which test ran before.
class AdjustmentWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The skip leaves SetUp at once and the test body does not run, but TearDown still does,
        // so it must cope with a fixture that was not filled.
        if (!AfxHasDisplay()) GTEST_SKIP() << "no X display";
        AfxInitUiThread();
        InstallFrameworkWindowSystem();
        BitmapEx pattern = PatternPhoto(64, 48);
        PhotoLoadRequest request;
        request.image = &pattern;
        ASSERT_TRUE(canvas.LoadPhoto(request));
        // The baseline is read back from the canvas instead of reusing the pattern, so the hashes
        // compare with what the canvas really holds after loading.
        photo = canvas.GetPhoto();
        original = ImageHash(photo);
        COptions* options = COptions::GetInstance(true);
        // The options object is shared by the whole process, and an OK in the fade dialog writes
        // to it: one test leaves a level of 100 there. Without this reset a later test would not
        // open at 175 and 50.
        options->fadeStyleHue = CFadeStyleDlg::kDefaultHue;
        options->fadeStyleBlend = CFadeStyleDlg::kDefaultLevel;
    }
    // The hooks capture locals of the test by reference, so none may stay installed once the test
    // has ended.
    void TearDown() override { AfxSetDialogTestHook(nullptr); }

    BitmapEx photo;
    TestCanvas canvas;
    uint64_t original = 0;
};

TEST_F(AdjustmentWindowTest, GammaPositionsGiveTheirValuesAndReleasePreviewsThem) {
    // The scale has two slopes that meet at position 20, which is gamma 1. Up to there a step is
    // 0.05, so 19 gives 0.95; above it a step is 0.25, so 21 gives 1.25 and 36 gives 1 + 16 * 0.25
    // = 5. The cases sit on both sides of the joint and near the ends.
    struct Case {
        int position;
        const char* shown;
        double gamma;
    } cases[] = {{2, "0.10", 0.1}, {19, "0.95", 0.95}, {20, "1.00", 1.0}, {21, "1.25", 1.25}, {36, "5.00", 5.0}};
    CGammaDlg dialog(&canvas, 10, 10);
    AfxSetDialogTestHook([&](CDialog&) {
        EXPECT_EQ(dialog.GetGammaEdit().GetWindowText(), "1.00");
        EXPECT_EQ(dialog.GetWindowText(), "감마보정") << "the template's caption in every language";
        EXPECT_EQ(dialog.GetPreviewCheck().GetCheck(), BST_CHECKED);
        for (const Case& c : cases) {
            dialog.GetGammaSlider().SetPos(c.position);
            Paint(dialog, CGammaDlg::kGammaSliderId);
            EXPECT_EQ(dialog.GetGammaEdit().GetWindowText(), c.shown) << c.position;
            EXPECT_DOUBLE_EQ(dialog.m_gamma, c.gamma) << c.position;
            EXPECT_EQ(dialog.IsEffective(), c.position != 20) << c.position;
            Release(dialog, CGammaDlg::kGammaSliderId);
            // Gamma is compared as a float here, since the expected image has to be computed from
            // the value in that precision. The effect starts from the original photo each time,
            // which also proves that previews do not build on one another.
            const float g = float(c.gamma);
            EXPECT_EQ(ImageHash(canvas.GetPhoto()), HashOfEffect(photo, [g](BitmapEx& i) { i.Gamma(g); }))
                << c.position;
        }
        // Moved by the keyboard, not previewed: OK computes it.
        dialog.GetGammaSlider().SetPos(30);
        return IDOK;
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // Position 30 lies ten steps above the joint: 1 + 10 * 0.25 = 3.5.
    EXPECT_DOUBLE_EQ(dialog.m_gamma, 3.5);
    EXPECT_TRUE(dialog.IsEffective());
    EXPECT_EQ(ImageHash(dialog.GetPreview()), HashOfEffect(photo, [](BitmapEx& i) { i.Gamma(3.5f); }));
    // Even after OK the canvas is back at the original; the caller takes the result from
    // GetPreview.
    EXPECT_EQ(ImageHash(canvas.GetPhoto()), original);
}

TEST_F(AdjustmentWindowTest, GammaOkAtOneAndCancelApplyNothing) {
    for (int button : {IDOK, IDCANCEL}) {
        CGammaDlg dialog(&canvas, 10, 10);
        AfxSetDialogTestHook([&](CDialog&) {
            // Position 20 is gamma 1, which changes nothing even with OK. Position 5 is gamma
            // 0.25, a visible preview that Cancel has to take back.
            dialog.GetGammaSlider().SetPos(button == IDOK ? 20 : 5);
            Release(dialog, CGammaDlg::kGammaSliderId);
            return button;
        });
        EXPECT_EQ(dialog.DoModal(), button);
        if (button == IDOK) {
            EXPECT_FALSE(dialog.IsEffective());
        }
        EXPECT_EQ(ImageHash(canvas.GetPhoto()), original) << button;
        EXPECT_FALSE(canvas.CanUndo());
    }
}

TEST_F(AdjustmentWindowTest, HueSaturationBrightnessShowTheirValuesAndLeaveTheLastPreview) {
    // The cases cover no change, mixed signs, both ends of the range and brightness alone. The
    // cancelled case still expects to be effective: IsEffective follows the slider values, not the
    // button.
    struct Case {
        int hue, saturation, brightness;
        int button;
        bool effective;
    } cases[] = {
        {0, 0, 0, IDOK, false}, {40, -30, 20, IDOK, true},    {-255, 255, 0, IDOK, true},
        {0, 0, -7, IDOK, true}, {90, 90, 90, IDCANCEL, true},
    };
    for (const Case& c : cases) {
        CHsiDlg dialog(&canvas, 10, 10);
        AfxSetDialogTestHook([&](CDialog&) {
            EXPECT_EQ(dialog.GetWindowText(), "색조/채도");
            EXPECT_EQ(dialog.GetEdit(CHsiDlg::kHueEditId).GetWindowText(), "0");
            dialog.GetSlider(CHsiDlg::kHueSliderId).SetPos(c.hue);
            dialog.GetSlider(CHsiDlg::kSaturationSliderId).SetPos(c.saturation);
            dialog.GetSlider(CHsiDlg::kBrightnessSliderId).SetPos(c.brightness);
            // One notification from the saturation slider is enough to refresh all three edits, so
            // the hue and brightness texts are checked without messages of their own.
            Paint(dialog, CHsiDlg::kSaturationSliderId);
            EXPECT_EQ(dialog.GetEdit(CHsiDlg::kHueEditId).GetWindowText(), IntToString(c.hue));
            EXPECT_EQ(dialog.GetEdit(CHsiDlg::kSaturationEditId).GetWindowText(), IntToString(c.saturation));
            EXPECT_EQ(dialog.GetEdit(CHsiDlg::kBrightnessEditId).GetWindowText(), IntToString(c.brightness));
            // Only the brightness is let go with the mouse; OK brings the canvas up to date.
            Release(dialog, CHsiDlg::kBrightnessSliderId);
            return c.button;
        });
        EXPECT_EQ(dialog.DoModal(), c.button);
        EXPECT_EQ(ImageHash(canvas.GetPhoto()), original);
        EXPECT_FALSE(canvas.CanUndo());
        EXPECT_EQ(dialog.IsEffective(), c.effective);
        if (c.button == IDOK) {
            // After OK m_source holds the adjusted image, not the photo the dialog started from.
            EXPECT_EQ(ImageHash(dialog.m_source),
                      HashOfEffect(photo, [&](BitmapEx& i) { i.AdjustHsl(c.hue, c.saturation, c.brightness, 0, 0); }))
                << c.hue;
        }
    }
}

TEST_F(AdjustmentWindowTest, FadeLevelZeroPreviewsWhatOkApplies) {
    // Level alone decides whether the fade is effective: hue 175 appears with level 0 and with
    // 100, and level 1 is the smallest that counts.
    struct Case {
        int hue, level;
        bool effective;
    } cases[] = {{175, 0, false}, {175, 100, true}, {20, 1, true}, {255, 50, true}};
    for (const Case& c : cases) {
        CFadeStyleDlg dialog(&canvas, 10, 10);
        AfxSetDialogTestHook([&](CDialog&) {
            dialog.GetHueSlider().SetPos(c.hue);
            dialog.GetLevelSlider().SetPos(c.level);
            Release(dialog, CFadeStyleDlg::kLevelSliderId);
            EXPECT_EQ(dialog.GetLevelEdit().GetWindowText(), FormatString("%d%%", c.level));
            EXPECT_EQ(dialog.GetHueEdit().GetWindowText(), IntToString(c.hue));
            return IDOK;
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.IsEffective(), c.effective) << c.level;
        // Level 0 applies nothing, and its preview is the unchanged photo.
        const uint64_t expected =
            c.level == 0 ? original : HashOfEffect(photo, [&](BitmapEx& i) { i.FadeStyle(uint8_t(c.hue), c.level); });
        EXPECT_EQ(ImageHash(dialog.GetPreview()), expected) << c.level;
        EXPECT_EQ(ImageHash(canvas.GetPhoto()), original);
    }
}

TEST_F(AdjustmentWindowTest, FadeAlwaysHandsOverItsResultAndRemembersValuesOnlyAfterOk) {
    CFadeStyleDlg dialog(&canvas, 10, 10);
    AfxSetDialogTestHook([&](CDialog&) {
        EXPECT_EQ(dialog.m_hue, 175);
        EXPECT_EQ(dialog.m_level, 50);
        EXPECT_EQ(dialog.GetWindowText(), "Fade Style");
        // Moved with the keyboard: the edit follows while the slider has the focus, no preview.
        dialog.GetLevelSlider().SetFocus();
        // End moves the slider to its maximum, 100. No release notification follows, so the result
        // checked after DoModal must have been computed by OK.
        dialog.GetLevelSlider().SendMessage(WM_KEYDOWN, VK_END, 0);
        Paint(dialog, CFadeStyleDlg::kLevelSliderId);
        EXPECT_EQ(dialog.GetLevelEdit().GetWindowText(), "100%");
        return IDOK;
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    ASSERT_TRUE(dialog.IsEffective());
    EXPECT_EQ(ImageHash(dialog.GetPreview()), HashOfEffect(photo, [](BitmapEx& i) { i.FadeStyle(175, 100); }));
    EXPECT_EQ(COptions::GetInstance(true)->fadeStyleBlend, 100);

    // Cancel keeps what is stored; the default button gives 175 and 50.
    CFadeStyleDlg second(&canvas, 10, 10);
    AfxSetDialogTestHook([&](CDialog&) {
        // The second dialog opens with the level that the first one stored on OK.
        EXPECT_EQ(second.m_level, 100);
        second.GetHueSlider().SetPos(3);
        second.GetDefaultButton().Click();
        EXPECT_EQ(second.m_hue, 175);
        EXPECT_EQ(second.m_level, 50);
        return IDCANCEL;
    });
    second.DoModal();
    EXPECT_EQ(COptions::GetInstance(true)->fadeStyleBlend, 100);

    // Without a canvas nothing is previewed, and nothing is effective.
    CFadeStyleDlg alone(nullptr, 10, 10);
    AfxSetDialogTestHook([&](CDialog&) {
        EXPECT_FALSE(alone.GetPreviewCheck().IsWindowEnabled());
        return IDOK;
    });
    alone.DoModal();
    EXPECT_FALSE(alone.IsEffective());
    EXPECT_EQ(ImageHash(canvas.GetPhoto()), original);
}

TEST_F(AdjustmentWindowTest, TheHueStripAboveTheColourSliderShowsEachPositionsColour) {
    // The strip does not depend on a photo, so the dialog gets no canvas. It is painted into a
    // memory surface of the client area's size, where single pixels can be read.
    CFadeStyleDlg dialog(nullptr, 10, 10);
    AfxSetDialogTestHook([&](CDialog&) {
        CRect slider;
        dialog.GetHueSlider().GetWindowRect(&slider);
        dialog.ScreenToClient(&slider);
        CRect client;
        dialog.GetClientRect(&client);
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, client.Width(), client.Height());
        cairo_t* cr = cairo_create(surface);
        dialog.PaintInto(cr);
        cairo_destroy(cr);
        // Cairo requires a flush before the pixel data is read directly.
        cairo_surface_flush(surface);
        // The strip leaves 10 pixels free at each end of the slider. If the slider were 220 wide,
        // n would be 200, and the samples at 0, 66 and 199 would have hues 0, 84 and 254, as
        // MulDiv rounds to the nearest; hue 255 lies just past the last pixel.
        const int n = slider.Width() - 20;
        for (int i : {0, n / 3, n - 1}) {
            uint8_t r, g, b;
            HslToRgb(uint8_t(MulDiv(i, 255, n)), 255, 200, &r, &g, &b);
            // The stride counts bytes, so the row, three pixels above the slider, is found on the
            // byte pointer before the cast to 32-bit pixels.
            const auto* row =
                cairo_image_surface_get_data(surface) + (slider.top - 3) * cairo_image_surface_get_stride(surface);
            const uint32_t pixel = reinterpret_cast<const uint32_t*>(row)[slider.left + 10 + i];
            // The mask drops the alpha byte, leaving red, green and blue in the order the expected
            // value is packed.
            EXPECT_EQ(pixel & 0xFFFFFF, uint32_t(r) << 16 | uint32_t(g) << 8 | b) << i;
        }
        cairo_surface_destroy(surface);
        return IDCANCEL;
    });
    dialog.DoModal();
}

}  // namespace
