/*
 * Tests three filter dialogs, for colour balance, colour cast and threshold, by running them
 * modally, mostly over a test canvas. A hook gets control when the dialog is open, works its
 * controls through messages, and returns the button that ends it. While the dialog runs the canvas
 * shows its preview, which is compared by hash with the same effect applied to a copy of the
 * photo; afterwards the canvas must show the photo again. Settings kept between dialogs live in
 * the process-wide options, which the fixture saves and restores around a test.
 */
#include "lumidrafts/dialogs/balance_dlg.h"

#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/effects/colour_space.h"
#include "lumidrafts/platform/ui_thread.h"

#include "tests/lumidrafts/canvas/canvas_fixture.h"
#include "tests/lumidrafts/controls/controls_test_util.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

TEST(BalanceValues, PercentToShiftAndTheColorizeBlend) {
    struct Case {
        // The value is taken as a percentage of 255 and rounded: 50 gives 127.5, so 128, and 1
        // gives 2.55, so 3. Beyond 100 either way the shift stays at 255 or -255.
        int value, shift;
    } shifts[] = {{0, 0}, {100, 255}, {-100, -255}, {50, 128}, {-50, -128}, {1, 3}, {200, 255}, {-300, -255}};
    for (const Case& c : shifts) EXPECT_EQ(PercentToShift(c.value), c.shift) << c.value;
    struct Blend {
        // A full level blends 30 percent and no more; level 5 gives 1.5, rounded to 2.
        int level, blend;
    } blends[] = {{0, 0}, {100, 30}, {50, 15}, {5, 2}, {150, 30}, {-4, 0}};
    for (const Blend& b : blends) EXPECT_EQ(LevelToColorizeBlend(b.level), b.blend) << b.level;
}

TEST(BalanceValues, TheHueStripRunsThroughTheHuesAtOneLightness) {
    for (int x : {0, 17, 99}) {
        uint8_t r, g, b;
        // The expected hue is x scaled from the strip's 100 pixels to 0..255 and rounded: for 17,
        // 4335 / 100 is 43 with 35 left over, so 43. The other two arguments are the same for each
        // x.
        HslToRgb(uint8_t(x * 255 / 100 + (x * 255 % 100 >= 50 ? 1 : 0)), 255, 200, &r, &g, &b);
        EXPECT_EQ(CRemoveColorCastDlg::HueStripColour(x, 100), RGB(r, g, b)) << x;
    }
    EXPECT_NE(CRemoveColorCastDlg::HueStripColour(0, 100), CRemoveColorCastDlg::HueStripColour(50, 100));
}

// A trackbar let go at a position, as a drag ends.
void Drag(CDialog& d, int id, int pos) {
    // The dialog computes its preview on the release notification, not on a change of position, so
    // both steps are needed.
    auto* trackbar = static_cast<CSliderCtrl*>(d.GetDlgItem(id));
    trackbar->SetPos(pos);
    NMHDR header{trackbar->GetSafeHwnd(), UINT_PTR(id), UINT(NM_RELEASEDCAPTURE)};
    d.SendMessage(WM_NOTIFY, WPARAM(id), LPARAM(&header));
}

// A key on a trackbar: it moves without a release, so no preview is computed.
void Key(CDialog& d, int id, UINT key) { d.GetDlgItem(id)->SendMessage(WM_KEYDOWN, key, 0); }

// A paint of a trackbar as the control notifies it.
void Paint(CDialog& d, int id) {
    NMCUSTOMDRAW draw;
    draw.hdr = NMHDR{d.GetDlgItem(id)->GetSafeHwnd(), UINT_PTR(id), UINT(NM_CUSTOMDRAW)};
    draw.dwDrawStage = CDDS_PREPAINT;
    // The header is the first member of the draw structure, so its address leads the receiver to
    // the draw stage as well.
    d.SendMessage(WM_NOTIFY, WPARAM(id), LPARAM(&draw.hdr));
}

std::string Text(CDialog& d, int id) { return GetWindowString(d.GetDlgItem(id)); }
CButton& PreviewBox(CDialog& d) { return *static_cast<CButton*>(d.GetDlgItem(CFilterDialog::kPreviewCheckId)); }

template <class Effect>
uint64_t EffectHash(const BitmapEx& photo, Effect effect) {
    BitmapEx copy(photo);
    effect(copy);
    return ImageHash(copy);
}

class BalanceWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!AfxHasDisplay()) GTEST_SKIP() << "no X display";
        AfxInitUiThread();
        InstallFrameworkWindowSystem();
        COptions* o = COptions::GetInstance(true);
        savedHue = o->removeColorCastHue;
        savedBlend = o->removeColorCastBlend;
        savedColour = o->thresholdColor;
        // Fixed starting values, so that results do not depend on the settings found. Hue 0 and
        // level 50 open the colour cast dialog with an effect already showing.
        o->removeColorCastHue = 0;
        o->removeColorCastBlend = 50;
        o->thresholdColor = RGB(0, 0, 0);
        Load(PatternPhoto(96, 64));
    }
    void TearDown() override {
        // The hook holds references to a test's locals and must not outlive them.
        AfxSetDialogTestHook(nullptr);
        COptions* o = COptions::GetInstance(true);
        o->removeColorCastHue = savedHue;
        o->removeColorCastBlend = savedBlend;
        o->thresholdColor = savedColour;
    }
    void Load(BitmapEx image) {
        PhotoLoadRequest request;
        request.image = &image;
        ASSERT_TRUE(canvas.LoadPhoto(request));
        // Taken from the canvas, not from the argument, so the comparisons start from what the
        // canvas really holds. A test that loads again renews photo and original together.
        photo = canvas.GetPhoto();
        original = ImageHash(photo);
    }
    // Runs the dialog with the hook and checks that the canvas shows the photo unchanged after.
    int Run(CFilterDialog& dialog, const std::function<int(CDialog&)>& hook) {
        AfxSetDialogTestHook(hook);
        const int result = int(dialog.DoModal());
        // Even after OK the photo is unchanged and nothing can be undone: the dialog only
        // previews, and applying the result is left to its caller.
        EXPECT_EQ(ImageHash(canvas.GetPhoto()), original);
        EXPECT_FALSE(canvas.CanUndo());
        return result;
    }

    TestCanvas canvas;
    BitmapEx photo;
    uint64_t original = 0;
    int savedHue = 0, savedBlend = 0;
    COLORREF savedColour = 0;
};

auto Rgb(int red, int green, int blue) {
    // Takes percentages like the trackbars and converts them with the function tested above, so
    // 100 and -40 become shifts of 255 and -102.
    return [=](BitmapEx& image) { image.AdjustRgb(PercentToShift(red), PercentToShift(green), PercentToShift(blue)); };
}

TEST_F(BalanceWindowTest, ColourBalanceOpensAtZeroPreviewsOnReleaseAndResets) {
    // Both ways out leave the same values and preview in the dialog, so a caller has to look at
    // the result of DoModal to know whether to use them.
    for (int button : {IDOK, IDCANCEL}) {
        CRgbDlg dialog(&canvas, 10, 10);
        Run(dialog, [&](CDialog& d) {
            EXPECT_EQ(Text(d, CRgbDlg::kRedTextId), "0%");
            EXPECT_EQ(static_cast<CSliderCtrl*>(d.GetDlgItem(CRgbDlg::kBlueId))->GetRangeMin(), -100);
            EXPECT_EQ(static_cast<CSliderCtrl*>(d.GetDlgItem(CRgbDlg::kBlueId))->GetRangeMax(), 100);
            EXPECT_EQ(Text(d, CRgbDlg::kCyanLabelId), "Cyan");
            EXPECT_EQ(Text(d, CRgbDlg::kBlueLabelId), "Blue");
            EXPECT_EQ(PreviewBox(d).GetCheck(), BST_CHECKED);
            Drag(d, CRgbDlg::kRedId, 100);
            Drag(d, CRgbDlg::kBlueId, -40);
            EXPECT_EQ(Text(d, CRgbDlg::kRedTextId), "100%");
            EXPECT_EQ(Text(d, CRgbDlg::kBlueTextId), "-40%");
            EXPECT_EQ(ImageHash(canvas.GetPhoto()), EffectHash(photo, Rgb(100, 0, -40)));
            // Unticking the box shows the photo, ticking it the preview.
            PreviewBox(d).Click();
            EXPECT_EQ(ImageHash(canvas.GetPhoto()), original);
            PreviewBox(d).Click();
            EXPECT_EQ(ImageHash(canvas.GetPhoto()), EffectHash(photo, Rgb(100, 0, -40)));
            static_cast<CButton*>(d.GetDlgItem(CRgbDlg::kResetId))->Click();
            EXPECT_EQ(Text(d, CRgbDlg::kRedTextId), "0%");
            EXPECT_EQ(ImageHash(canvas.GetPhoto()), original);
            // Moved after the reset, green alone is off zero: red's 100 and blue's -40 must not
            // come back.
            Drag(d, CRgbDlg::kGreenId, 30);
            return button;
        });
        const CRgbDlg& rgb = dialog;
        EXPECT_EQ(rgb.m_red, 0);
        EXPECT_EQ(rgb.m_green, 30);
        EXPECT_EQ(rgb.m_blue, 0);
        EXPECT_TRUE(rgb.IsEffective());
        EXPECT_EQ(ImageHash(dialog.GetPreview()), EffectHash(photo, Rgb(0, 30, 0)));
    }
    // Values are not kept: the next dialog opens at 0, and OK there applies nothing.
    CRgbDlg again(&canvas, 10, 10);
    EXPECT_EQ(Run(again, [](CDialog&) { return IDOK; }), IDOK);
    EXPECT_EQ(again.m_green, 0);
    EXPECT_FALSE(again.IsEffective());
}

// Moving a trackbar by key changes its position but not the preview, so when OK is pressed the
// preview lags behind. The dialog has to compute it again before it ends, or the caller would
// apply an older image.
TEST_F(BalanceWindowTest, OkRecomputesAPreviewTheKeyboardLeftStale) {
    struct Case {
        const char* name;
        std::function<CTrackbarFilterDialog*()> make;
        int trackbar;
        std::function<void(CDialog&)> keys;
        std::function<uint64_t(CFilterDialog&)> expected;
    } cases[] = {
        {"colour balance", [&] { return new CRgbDlg(&canvas, 0, 0); }, CRgbDlg::kRedId,
         [](CDialog& d) {
             // Page down moves by 10 and the right arrow by 1, which makes the 11 expected below.
             Key(d, CRgbDlg::kRedId, VK_NEXT);
             Key(d, CRgbDlg::kRedId, VK_RIGHT);
         },
         [&](CFilterDialog& d) {
             EXPECT_EQ(static_cast<CRgbDlg&>(d).m_red, 11);
             return EffectHash(photo, Rgb(11, 0, 0));
         }},
        {"colour cast", [&] { return new CRemoveColorCastDlg(&canvas, 0, 0); }, CRemoveColorCastDlg::kLevelId,
         [](CDialog& d) { Key(d, CRemoveColorCastDlg::kLevelId, VK_END); },
         [&](CFilterDialog& d) {
             auto& cast = static_cast<CRemoveColorCastDlg&>(d);
             EXPECT_EQ(cast.m_castLevel, 100);
             // Hue 128 lies opposite the stored hue 0, and level 100 blends 0.30.
             return EffectHash(photo, [&](BitmapEx& i) { i.Colorize(128, 255, 0.30f, true); });
         }},
        {"threshold", [&] { return new CThresholdDlg(&canvas, 0, 0); }, CThresholdDlg::kLevelId,
         [](CDialog& d) { Key(d, CThresholdDlg::kLevelId, VK_HOME); },
         [&](CFilterDialog& d) {
             EXPECT_EQ(static_cast<CThresholdDlg&>(d).m_level, 0);
             // TiltShift is the call that carries out the threshold here: it takes the level and
             // the colour for pixels not above it.
             return EffectHash(photo, [](BitmapEx& i) { i.TiltShift(0, 0xFF000000); });
         }},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CFilterDialog> dialog(c.make());
        uint64_t stale = 0;
        EXPECT_EQ(Run(*dialog,
                      [&](CDialog& d) {
                          stale = ImageHash(canvas.GetPhoto());
                          c.keys(d);
                          // The keys alone compute nothing.
                          EXPECT_EQ(ImageHash(canvas.GetPhoto()), stale) << c.name;
                          return IDOK;
                      }),
                  IDOK)
            << c.name;
        const uint64_t expected = c.expected(*dialog);
        EXPECT_EQ(ImageHash(dialog->GetPreview()), expected) << c.name;
        // An effect that left the image as it was on opening would hide a missing recomputation.
        EXPECT_NE(expected, stale) << c.name;
    }
}

TEST_F(BalanceWindowTest, ColourCastReadsAndWritesItsSettingsAndPullsTowardsTheOppositeHue) {
    // The applied hue is the chosen one plus 128, wrapped at 256: 200 gives 328 - 256 = 72. The
    // blend is 30 percent of the level, so 60 gives 0.18. OK writes hue and level to the options,
    // even at level 0 where the dialog is not effective; Cancel leaves the stored 5 and 40
    // although the dialog's own fields hold 90 and 60.
    struct Case {
        const char* name;
        int storedHue, storedLevel;
        int dragHue, dragLevel;  // -1: left as opened
        int button;
        int hue, level, appliedHue;
        float blend;
        bool effective;
        int savedHue, savedLevel;
    } cases[] = {
        {"defaults", 0, 50, -1, -1, IDOK, 0, 50, 128, 0.15f, true, 0, 50},
        {"hue 200", 0, 50, 200, 100, IDOK, 200, 100, 72, 0.30f, true, 200, 100},
        {"level 0", 30, 20, -1, 0, IDOK, 30, 0, 158, 0.0f, false, 30, 0},
        // A stored level above the range is held at 100 and blends as 100.
        {"stored above", 10, 250, -1, -1, IDOK, 10, 100, 138, 0.30f, true, 10, 100},
        {"cancelled", 5, 40, 90, 60, IDCANCEL, 90, 60, 218, 0.18f, true, 5, 40},
    };
    for (const Case& c : cases) {
        COptions* o = COptions::GetInstance(true);
        o->removeColorCastHue = c.storedHue;
        o->removeColorCastBlend = c.storedLevel;
        CRemoveColorCastDlg dialog(&canvas, 10, 10);
        Run(dialog, [&](CDialog& d) {
            auto& cast = static_cast<CRemoveColorCastDlg&>(d);
            EXPECT_EQ(Text(d, CRemoveColorCastDlg::kHueTextId), std::to_string(std::clamp(c.storedHue, 0, 255)))
                << c.name;
            EXPECT_EQ(Text(d, CRemoveColorCastDlg::kLevelTextId),
                      std::to_string(std::clamp(c.storedLevel, 0, 100)) + "%")
                << c.name;
            if (c.dragHue >= 0) Drag(d, CRemoveColorCastDlg::kHueId, c.dragHue);
            if (c.dragLevel >= 0) Drag(d, CRemoveColorCastDlg::kLevelId, c.dragLevel);
            // The expected image uses the dialog's own hue and blend; these are checked against
            // the table's numbers after the dialog has ended.
            EXPECT_EQ(
                ImageHash(canvas.GetPhoto()),
                EffectHash(photo,
                           [&](BitmapEx& i) { i.Colorize(cast.GetColorizeHue(), 255, cast.GetColorizeBlend(), true); }))
                << c.name;
            return c.button;
        });
        EXPECT_EQ(dialog.m_hue, c.hue) << c.name;
        EXPECT_EQ(dialog.m_castLevel, c.level) << c.name;
        EXPECT_EQ(dialog.m_saturation, 255) << c.name;
        EXPECT_EQ(dialog.GetColorizeHue(), c.appliedHue) << c.name;
        EXPECT_FLOAT_EQ(dialog.GetColorizeBlend(), c.blend) << c.name;
        EXPECT_EQ(dialog.IsEffective(), c.effective) << c.name;
        EXPECT_EQ(o->removeColorCastHue, c.savedHue) << c.name;
        EXPECT_EQ(o->removeColorCastBlend, c.savedLevel) << c.name;
    }
}

TEST_F(BalanceWindowTest, TheHueStripStandsJustAboveTheHueTrackbar) {
    CRemoveColorCastDlg dialog(nullptr, 10, 10);
    Run(dialog, [&](CDialog& d) {
        auto& cast = static_cast<CRemoveColorCastDlg&>(d);
        CRect trackbar;
        d.GetDlgItem(CRemoveColorCastDlg::kHueId)->GetWindowRect(&trackbar);
        d.ScreenToClient(&trackbar);
        // The strip is 5 pixels high, ends where the trackbar begins, and leaves 10 pixels free at
        // either side.
        EXPECT_EQ(cast.GetHueStripRect(),
                  CRect(trackbar.left + 10, trackbar.top - 5, trackbar.right - 10, trackbar.top));
        return IDCANCEL;
    });
}

TEST_F(BalanceWindowTest, ThresholdOpensAtTheRoundedMeanLuminance) {
    struct Case {
        int brighter;  // pixels of grey 101 among four, the rest grey 100
        // Greys have equal channels, so their luminance is the grey itself. One brighter pixel
        // gives a mean of 100.25 and level 100; two give 100.5, which rounds up to 101.
        int level;
    } cases[] = {{0, 100}, {1, 100}, {2, 101}, {3, 101}, {4, 101}};
    for (const Case& c : cases) {
        BitmapEx image;
        image.CreateAndFill(4, 1, 0xFF646464);
        for (int x = 0; x < c.brighter; ++x) image.GetGdiplusBitmap(true)->SetPixel(x, 0, Gdiplus::Color(0xFF656565));
        Load(image);
        CThresholdDlg dialog(&canvas, 10, 10);
        Run(dialog, [&](CDialog& d) {
            EXPECT_EQ(Text(d, CThresholdDlg::kLevelTextId), std::to_string(c.level)) << c.brighter;
            return IDCANCEL;
        });
        EXPECT_EQ(dialog.m_level, c.level) << c.brighter;
    }
    // Without a photo to measure the threshold starts in the middle.
    CThresholdDlg none(nullptr, 10, 10);
    AfxSetDialogTestHook([](CDialog& d) {
        EXPECT_FALSE(PreviewBox(d).IsWindowEnabled());
        return IDOK;
    });
    EXPECT_EQ(none.DoModal(), IDOK);
    EXPECT_EQ(none.m_level, 128);
}

TEST_F(BalanceWindowTest, ThresholdTurnsBrighterPixelsWhiteAndTheRestTheColour) {
    Load([] {
        BitmapEx grey;
        grey.CreateAndFill(8, 8, 0xFF808080);
        return grey;
    }());
    // A COLORREF keeps red in its lowest byte, an ARGB value in its third: 200 is 0xC8, so
    // 0x000000C8 becomes 0xFFC80000.
    const COLORREF red = RGB(200, 0, 0);
    CThresholdDlg dialog(&canvas, 10, 10);
    Run(dialog, [&](CDialog& d) {
        auto& threshold = static_cast<CThresholdDlg&>(d);
        EXPECT_EQ(threshold.m_level, 128);
        // 128 does not exceed 128.
        EXPECT_EQ(canvas.GetPhoto().GetPixelArgb(3, 3), 0xFF000000u);
        // Choosing a colour stores it in the options and renews the preview at once, without
        // waiting for OK.
        threshold.GetColourButton().EndSelection(true, red);
        EXPECT_EQ(COptions::GetInstance(true)->thresholdColor, red);
        EXPECT_EQ(canvas.GetPhoto().GetPixelArgb(3, 3), 0xFFC80000u);
        Drag(d, CThresholdDlg::kLevelId, 127);
        EXPECT_EQ(Text(d, CThresholdDlg::kLevelTextId), "127");
        EXPECT_EQ(canvas.GetPhoto().GetPixelArgb(3, 3), 0xFFFFFFFFu);
        return IDOK;
    });
    EXPECT_EQ(dialog.m_level, 127);
    EXPECT_EQ(dialog.m_color, red);
    EXPECT_EQ(dialog.GetColorArgb(), 0xFFC80000u);
    // The canvas operation applies what was previewed.
    canvas.ApplyThreshold(dialog.m_level, dialog.GetColorArgb(), &dialog.GetPreview());
    EXPECT_EQ(canvas.GetPhoto().GetPixelArgb(3, 3), 0xFFFFFFFFu);
}

TEST_F(BalanceWindowTest, ThresholdResetTurnsTheStoredColourBlackEvenWhenCancelled) {
    COptions::GetInstance(true)->thresholdColor = RGB(0, 90, 0);
    CThresholdDlg dialog(&canvas, 10, 10);
    int opened = 0;
    Run(dialog, [&](CDialog& d) {
        auto& threshold = static_cast<CThresholdDlg&>(d);
        // The opening level is the photo's mean, which the reset returns to after the drag to 3.
        opened = threshold.m_level;
        EXPECT_EQ(threshold.GetColourButton().GetColour(), RGB(0, 90, 0));
        Drag(d, CThresholdDlg::kLevelId, 3);
        static_cast<CButton*>(d.GetDlgItem(CThresholdDlg::kResetId))->Click();
        EXPECT_EQ(threshold.m_level, opened);
        EXPECT_EQ(threshold.m_color, RGB(0, 0, 0));
        EXPECT_EQ(threshold.GetColourButton().GetColour(), RGB(0, 0, 0));
        EXPECT_EQ(ImageHash(canvas.GetPhoto()),
                  EffectHash(photo, [&](BitmapEx& i) { i.TiltShift(opened, 0xFF000000); }));
        return IDCANCEL;
    });
    // Black was stored by the reset itself, so Cancel does not bring back the green.
    EXPECT_EQ(COptions::GetInstance(true)->thresholdColor, RGB(0, 0, 0));
}

TEST_F(BalanceWindowTest, ThePaintMirrorsTheTrackbarsAndTheThresholdOnlyWithTheFocus) {
    CRgbDlg rgb(&canvas, 10, 10);
    Run(rgb, [&](CDialog& d) {
        // The position changes without a release, so only the paint can bring the new value to the
        // text.
        static_cast<CSliderCtrl*>(d.GetDlgItem(CRgbDlg::kGreenId))->SetPos(-7);
        Paint(d, CRgbDlg::kGreenId);
        EXPECT_EQ(Text(d, CRgbDlg::kGreenTextId), "-7%");
        return IDCANCEL;
    });
    CThresholdDlg threshold(&canvas, 10, 10);
    Run(threshold, [&](CDialog& d) {
        const std::string opened = Text(d, CThresholdDlg::kLevelTextId);
        static_cast<CSliderCtrl*>(d.GetDlgItem(CThresholdDlg::kLevelId))->SetPos(9);
        Paint(d, CThresholdDlg::kLevelId);
        // The level trackbar does not have the focus here, so its paint leaves the text alone.
        EXPECT_EQ(Text(d, CThresholdDlg::kLevelTextId), opened);
        return IDCANCEL;
    });
}

TEST_F(BalanceWindowTest, WithoutACanvasTheDialogsComputeNothingAndOkStillEnds) {
    CRgbDlg rgb(nullptr, 10, 10);
    AfxSetDialogTestHook([](CDialog& d) {
        // The colour balance dialog leaves the preview box enabled without a canvas; the colour
        // cast and threshold dialogs disable it.
        EXPECT_TRUE(PreviewBox(d).IsWindowEnabled());
        Drag(d, CRgbDlg::kRedId, 20);
        return IDOK;
    });
    EXPECT_EQ(rgb.DoModal(), IDOK);
    EXPECT_EQ(rgb.m_red, 20);
    // The dragged value is kept, but with no photo there is no image: a caller cannot count on
    // GetPreview being valid.
    EXPECT_FALSE(rgb.GetPreview().IsValid());
    CRemoveColorCastDlg cast(nullptr, 10, 10);
    AfxSetDialogTestHook([](CDialog& d) {
        EXPECT_FALSE(PreviewBox(d).IsWindowEnabled());
        return IDOK;
    });
    EXPECT_EQ(cast.DoModal(), IDOK);
    EXPECT_FALSE(cast.GetPreview().IsValid());
    EXPECT_EQ(ImageHash(canvas.GetPhoto()), original);
}

}  // namespace
