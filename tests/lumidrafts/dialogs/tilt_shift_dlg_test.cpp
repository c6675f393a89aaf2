#include "lumidrafts/dialogs/tilt_shift_dlg.h"

#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/platform/menu.h"
#include "lumidrafts/platform/ui_thread.h"

#include "tests/lumidrafts/canvas/canvas_fixture.h"
#include "tests/lumidrafts/controls/controls_test_util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(TiltShiftValues, InterpolationTruncatesTowardZeroAndClamps) {
    struct Case {
        int low, middle, high;
        float x;
        int expected;
    } cases[] = {
        {0, 40, 100, 0.0f, 40},   {0, 40, 100, 0.25f, 55}, {0, 40, 100, -0.5f, 20}, {40, 80, 100, -0.33f, 66},
        {0, 10, 40, 1.0f, 40},    {0, 10, 40, -1.0f, 0},   {0, 40, 100, 2.0f, 100}, {0, 40, 100, -3.0f, 0},
        {-10, -5, 10, 0.01f, -4},  // -4.85 truncates up, toward zero
    };
    for (const Case& c : cases)
        EXPECT_EQ(InterpolateInt(c.low, c.middle, c.high, c.x), c.expected) << c.middle << " at " << c.x;
    EXPECT_FLOAT_EQ(InterpolateFloat(2, 6, 8, 0.5f), 7.0f);
    EXPECT_FLOAT_EQ(InterpolateFloat(2, 6, 8, -0.25f), 5.0f);
    EXPECT_FLOAT_EQ(InterpolateFloat(0.1f, 1.6f, 8, 5.0f), 8.0f);
}

TEST(TiltShiftValues, StylesAndStrengthsGiveTheTableValues) {
    const long long photo = 1280LL * 1024;  // base blur radius 1.6
    struct Case {
        int style, blur, contrast;
        long long pixels;
        TiltShiftParams expected;
    } cases[] = {
        // Both at 0, deep mode: the defaults of the look.
        {2, 0, 0, photo, {40, 10, 80, 6, 0, 4, 1.6f}},
        {1, 0, 0, photo, {40, 10, 80, 6, 20, 3, 1.6f}},
        // No glow at all in style 0, and a blur half as wide again.
        {0, 0, 0, photo, {40, 10, 0, 6, 0, 3, 2.4f}},
        {2, -100, 0, photo, {40, 10, 40, 2, 0, 4, 0.1f}},
        {2, -100, 0, 64LL * 48, {40, 10, 40, 2, 0, 4, 0.1f}},
        {0, -100, 0, photo, {40, 10, 0, 2, 0, 3, 0.15f}},
        {1, 100, 100, photo, {100, 40, 100, 8, 70, 3, 8.0f}},
        {0, 100, -100, photo, {0, 0, 0, 8, 0, 3, 12.0f}},
        // A tiny photo's base radius stops at 0.1, an empty one counts as one pixel.
        {2, 0, 0, 100, {40, 10, 80, 6, 0, 4, 0.1f}},
        {2, 0, 0, 0, {40, 10, 80, 6, 0, 4, 0.1f}},
        {2, 0, 0, 1310720LL * 10, {40, 10, 80, 6, 0, 4, 8.0f}},
        {1, 50, -50, photo, {20, 5, 90, 7, 10, 3, 4.8f}},
    };
    for (const Case& c : cases) {
        const TiltShiftParams p = ComputeTiltShiftParams(c.style, c.blur, c.contrast, c.pixels);
        SCOPED_TRACE(testing::Message() << "style " << c.style << " blur " << c.blur << " contrast " << c.contrast
                                        << " pixels " << c.pixels);
        EXPECT_EQ(p.selfBlend, c.expected.selfBlend);
        EXPECT_EQ(p.contrast, c.expected.contrast);
        EXPECT_EQ(p.glowLevel, c.expected.glowLevel);
        EXPECT_EQ(p.glowRadius, c.expected.glowRadius);
        EXPECT_EQ(p.glowContrast, c.expected.glowContrast);
        EXPECT_EQ(p.blendMode, c.expected.blendMode);
        EXPECT_NEAR(p.blurRadius, c.expected.blurRadius, 1e-5);
    }
}

// The full look computed the long way, for comparing with the dialog's result.
BitmapEx TiltShifted(const BitmapEx& photo, int style, int blur, int contrast, float cx, float cy) {
    const TiltShiftParams p =
        ComputeTiltShiftParams(style, blur, contrast, (long long)(photo.GetWidth()) * photo.GetHeight());
    BitmapEx base(photo);
    base.BlendSelf(4, p.selfBlend, false);
    base.BrightnessContrast(0, p.contrast);
    base.ApplyCurveString("0 0 57 81 101 114 255 255", 1.0);
    BitmapEx glow(base);
    glow.SoftGlow(p.blendMode, p.glowLevel, float(p.glowRadius), p.glowContrast);
    BitmapEx blurred(glow);
    blurred.GaussianBlur(p.blurRadius, false);
    BitmapEx out(base);
    out.BlendWithMask(glow, 7, cx, cy, 0.9f, 1.0f);
    out.BlendWithMask(blurred, 7, cx, cy, 0.3f, 1.0f);
    return out;
}

class TiltShiftWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!AfxHasDisplay()) GTEST_SKIP() << "no X display";
        AfxInitUiThread();
        InstallFrameworkWindowSystem();
        options = COptions::GetInstance(true);
        ASSERT_NE(options, nullptr);
        options->tiltShiftType = 2;
        BitmapEx photo = PatternPhoto(120, 90);
        PhotoLoadRequest request;
        request.image = &photo;
        ASSERT_TRUE(canvas.LoadPhoto(request));
        photoCopy = canvas.GetPhoto();
    }
    void TearDown() override {
        AfxSetDialogTestHook(nullptr);
        AfxSetMenuTestHook(nullptr);
    }
    static void ChooseStyle(CTiltShiftDlg& d, int tab) {
        d.m_styleTabs.SetSelectedIndex(tab);
        d.OnAction(&d.m_styleTabs, "select", "");
    }
    static void ClickView(CTiltShiftDlg& d, float x, float y) {
        d.m_view.SetMarkedPoint(x, y);
        d.OnAction(&d.m_view, "clickpos", "");
    }
    // The menu's check marks; answers the item at the position (-1: none).
    static void HookMenu(std::vector<bool>& checked, int choose) {
        AfxSetMenuTestHook([&checked, choose](HMENU handle) -> UINT {
            CMenu* menu = CMenu::FromHandle(handle);
            checked.clear();
            for (UINT i = 0; menu != nullptr && i < menu->GetMenuItemCount(); ++i)
                checked.push_back((menu->GetMenuState(i, MF_BYPOSITION) & MF_CHECKED) != 0);
            return menu != nullptr && choose >= 0 ? menu->GetMenuItemID(choose) : 0;
        });
    }
    COptions* options = nullptr;
    TestCanvas canvas;
    BitmapEx photoCopy;
};

TEST_F(TiltShiftWindowTest, OpensOnTheStoredStyleAndOnlyTheFocusHeightCounts) {
    options->tiltShiftType = 9;
    CTiltShiftDlg dialog(&canvas, 10, 10);
    AfxSetDialogTestHook([&](CDialog& d) {
        auto& g = static_cast<CTiltShiftDlg&>(d);
        EXPECT_EQ(g.GetStyle(), 2);
        EXPECT_EQ(g.m_styleTabs.GetSelectedIndex(), 2);
        EXPECT_EQ(g.m_blurSlider.GetPos(), 0);
        EXPECT_EQ(g.m_contrastText.GetWindowText(), "  0%");
        EXPECT_EQ(g.m_previewCheck.GetCheck(), BST_CHECKED);
        const uint64_t centred = ImageHash(g.GetSmallResult());
        EXPECT_NE(centred, ImageHash(g.GetSmall()));
        // The focus line moved down changes the look; the marker's x does not.
        ClickView(g, 0.1f, 0.8f);
        EXPECT_FLOAT_EQ(g.m_centerY, 0.8f);
        const uint64_t low = ImageHash(g.GetSmallResult());
        EXPECT_NE(low, centred);
        ClickView(g, 0.9f, 0.8f);
        EXPECT_EQ(ImageHash(g.GetSmallResult()), low);
        // The preview box shows the plain reduced photo and back.
        g.m_previewCheck.Click();
        EXPECT_EQ(g.m_previewCheck.GetCheck(), BST_UNCHECKED);
        g.m_previewCheck.Click();
        EXPECT_EQ(ImageHash(canvas.GetPhoto()), ImageHash(photoCopy));
        // A new style is stored at once.
        ChooseStyle(g, 0);
        EXPECT_EQ(g.GetStyle(), 0);
        EXPECT_EQ(options->tiltShiftType, 0);
        EXPECT_NE(ImageHash(g.GetSmallResult()), low);
        return IDCANCEL;
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // Cancelling keeps the new style.
    EXPECT_EQ(options->tiltShiftType, 0);
    EXPECT_EQ(ImageHash(canvas.GetPhoto()), ImageHash(photoCopy));
}

TEST_F(TiltShiftWindowTest, PresetMenuMarksTheCurrentValuesAndTheBodyResets) {
    CTiltShiftDlg dialog(&canvas, 10, 10);
    AfxSetDialogTestHook([&](CDialog& d) {
        auto& g = static_cast<CTiltShiftDlg&>(d);
        std::vector<bool> checked;
        HookMenu(checked, 0);
        const uint64_t plain = ImageHash(g.GetSmallResult());
        g.ShowPresetMenu();
        EXPECT_EQ(checked, (std::vector<bool>{false, false, false, true, false, false}));
        EXPECT_EQ(g.GetBlur(), -80);
        EXPECT_EQ(g.GetContrastLevel(), -80);
        EXPECT_EQ(g.m_blurSlider.GetPos(), -80);
        EXPECT_EQ(g.m_blurText.GetWindowText(), "-80%");
        EXPECT_NE(ImageHash(g.GetSmallResult()), plain);
        HookMenu(checked, 5);
        g.ShowPresetMenu();
        EXPECT_EQ(checked, (std::vector<bool>{true, false, false, false, false, false}));
        EXPECT_EQ(g.GetBlur(), 40);
        EXPECT_EQ(g.GetContrastLevel(), 40);
        // A menu closed without a choice changes nothing.
        HookMenu(checked, -1);
        g.ShowPresetMenu();
        EXPECT_EQ(g.GetBlur(), 40);
        // The body resets both; at 0 already nothing is recomputed (the cleared box stays so).
        g.SendMessage(WM_COMMAND, MAKEWPARAM(CTiltShiftDlg::kDefaultId, BN_CLICKED), 0);
        EXPECT_EQ(g.GetBlur(), 0);
        EXPECT_EQ(g.GetContrastLevel(), 0);
        EXPECT_EQ(ImageHash(g.GetSmallResult()), plain);
        g.m_previewCheck.Click();
        g.SendMessage(WM_COMMAND, MAKEWPARAM(CTiltShiftDlg::kDefaultId, BN_CLICKED), 0);
        EXPECT_EQ(g.m_previewCheck.GetCheck(), BST_UNCHECKED);
        return IDCANCEL;
    });
    dialog.DoModal();
}

TEST_F(TiltShiftWindowTest, OkComputesTheFullSizeLookOnTheWorkerAndCloses) {
    CTiltShiftDlg dialog(&canvas, 10, 10);
    AfxSetDialogTestHook([&](CDialog& d) {
        auto& g = static_cast<CTiltShiftDlg&>(d);
        ChooseStyle(g, 1);
        ClickView(g, 0.5f, 0.25f);
        // Moved by the keyboard: read at OK, no release notice.
        g.m_blurSlider.SetPos(30);
        g.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        AfxWaitServing(
            [&] {
                AfxPumpPending();
                return g.GetSafeHwnd() == nullptr || g.IsWindowEnabled();
            },
            30000);
        return IDCANCEL;  // not pressed: the worker's end closed the dialog
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    ASSERT_EQ(dialog.GetPreview().GetWidth(), 120);
    ASSERT_EQ(dialog.GetPreview().GetHeight(), 90);
    EXPECT_EQ(ImageHash(dialog.GetPreview()), ImageHash(TiltShifted(photoCopy, 1, 30, 0, 0.5f, 0.25f)));
    EXPECT_EQ(ImageHash(canvas.GetPhoto()), ImageHash(photoCopy));
}

TEST_F(TiltShiftWindowTest, WithoutACanvasOkClosesWithAnEmptyResult) {
    CTiltShiftDlg dialog(nullptr, 10, 10);
    AfxSetDialogTestHook([&](CDialog& d) {
        auto& g = static_cast<CTiltShiftDlg&>(d);
        EXPECT_FALSE(g.m_previewCheck.IsWindowEnabled());
        g.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        AfxWaitServing(
            [&] {
                AfxPumpPending();
                return g.GetSafeHwnd() == nullptr || g.IsWindowEnabled();
            },
            30000);
        return IDCANCEL;
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_FALSE(dialog.GetPreview().IsValid());
}

}  // namespace
