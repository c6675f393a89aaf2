/*
 * Drives the soft glow dialog through real modal runs and checks its values, its preview and what
 * it leaves behind. Each test builds the dialog on the fixture's canvas, installs a hook that acts
 * as the user while DoModal runs, and then reads the stored options or the result image. The
 * options are shared state, so SetUp gives them known values before each test. The canvas photo is
 * compared with a copy taken at load, because the dialog must deliver its result without altering
 * the photo.
 */
#include "lumidrafts/dialogs/soft_glow_dlg.h"

#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/platform/menu.h"
#include "lumidrafts/platform/ui_thread.h"

#include "tests/lumidrafts/canvas/canvas_fixture.h"
#include "tests/lumidrafts/controls/controls_test_util.h"

#include <gtest/gtest.h>

namespace {

class SoftGlowWindowTest : public ::testing::Test {
protected:
    // Without a display the skip returns from here and the test body does not run, though TearDown
    // still does. The ASSERT lines stop a test in the same way when the options or the photo are
    // not available.
    void SetUp() override {
        if (!AfxHasDisplay()) GTEST_SKIP() << "no X display";
        AfxInitUiThread();
        InstallFrameworkWindowSystem();
        options = COptions::GetInstance(true);
        ASSERT_NE(options, nullptr);
        options->bloomBlendIdx = 0;
        options->bloomBlendOpacity = 50;
        options->bloomBlurRadius = 6.0f;
        options->bloomContrast = 50;
        BitmapEx photo = PatternPhoto(120, 90);
        PhotoLoadRequest request;
        request.image = &photo;
        ASSERT_TRUE(canvas.LoadPhoto(request));
        photoCopy = canvas.GetPhoto();
    }
    // The hooks capture locals of the test by reference, so they must not outlive it.
    void TearDown() override {
        AfxSetDialogTestHook(nullptr);
        AfxSetMenuTestHook(nullptr);
    }
    // Selecting a tab in code is followed by the "select" action sent by hand, so that the dialog
    // reacts as it would to a user's choice.
    static void ChooseShape(CPpossasiiDlg& d, int tab) {
        d.m_shapeTabs.SetSelectedIndex(tab);
        d.OnAction(&d.m_shapeTabs, "select", "");
    }
    COptions* options = nullptr;
    TestCanvas canvas;
    BitmapEx photoCopy;
};

TEST_F(SoftGlowWindowTest, StoredValuesOpenClampedAndTheAreaControlsFollowTheBox) {
    // Three of the four values lie outside what the dialog takes: index 5 opens as 2, opacity 10
    // as 30 and contrast 200 as 100. The radius 0.7 is kept and stands at slider position 7, in
    // tenths.
    options->bloomBlendIdx = 5;
    options->bloomBlendOpacity = 10;
    options->bloomBlurRadius = 0.7f;
    options->bloomContrast = 200;
    CPpossasiiDlg dialog(&canvas, 10, 10);
    AfxSetDialogTestHook([&](CDialog& d) {
        auto& g = static_cast<CPpossasiiDlg&>(d);
        EXPECT_EQ(g.m_typeCombo.GetCurSel(), 2);
        EXPECT_EQ(g.GetBlendMode(), 11);
        EXPECT_EQ(g.GetLevel(), 30);
        EXPECT_EQ(g.m_blurSlider.GetPos(), 7);
        EXPECT_EQ(g.m_blurText.GetWindowText(), "0.7");
        EXPECT_EQ(g.GetContrast(), 100);
        // Without an area the whole preview glows and the area controls rest.
        EXPECT_FALSE(g.m_shapeTabs.IsWindowEnabled());
        EXPECT_FALSE(g.m_featherSlider.IsWindowEnabled());
        EXPECT_FALSE(g.m_sizeSlider.IsWindowEnabled());
        EXPECT_FALSE(g.m_reverseCheck.IsWindowEnabled());
        // The photo is 120 wide, so the radius shrinks with the preview: at a preview width of 60
        // it would be 0.35. The expected image must use the same scale or the hashes differ.
        BitmapEx glowing = g.GetSmall();
        glowing.SoftGlow(11, 30, 0.7f * float(g.GetSmall().GetWidth()) / 120.0f, 100);
        EXPECT_EQ(ImageHash(g.GetSmallResult()), ImageHash(glowing));
        // A click on the view moves no centre while the area is off.
        g.m_view.SetMarkedPoint(0.1f, 0.1f);
        g.OnAction(&g.m_view, "clickpos", "");
        EXPECT_FLOAT_EQ(g.m_centerX, 0.5f);
        g.m_areaCheck.Click();
        EXPECT_TRUE(g.m_shapeTabs.IsWindowEnabled());
        EXPECT_TRUE(g.m_sizeSlider.IsWindowEnabled());
        // Reversed at the start: the glow lies inside the area, the corners stay plain.
        EXPECT_EQ(g.GetSmallResult().GetPixelArgb(0, 0), g.GetSmall().GetPixelArgb(0, 0));
        ChooseShape(g, 1);
        EXPECT_FALSE(g.m_sizeSlider.IsWindowEnabled());
        EXPECT_TRUE(g.m_featherSlider.IsWindowEnabled());
        ChooseShape(g, 4);
        EXPECT_TRUE(g.m_sizeSlider.IsWindowEnabled());
        EXPECT_EQ(ImageHash(canvas.GetPhoto()), ImageHash(photoCopy));
        return IDCANCEL;
    });
    dialog.DoModal();
    // Cancel writes nothing.
    EXPECT_EQ(options->bloomBlendOpacity, 10);
    EXPECT_FLOAT_EQ(options->bloomBlurRadius, 0.7f);
}

TEST_F(SoftGlowWindowTest, DefaultsAndPresetsKeepTheType) {
    CPpossasiiDlg dialog(&canvas, 10, 10);
    AfxSetDialogTestHook([&](CDialog& d) {
        auto& g = static_cast<CPpossasiiDlg&>(d);
        // Moves away from the defaults first, so that the button has something to reset. Type 1
        // maps to blend mode 4.
        g.SetValues(1, 90, 20, 10);
        EXPECT_EQ(g.GetBlendMode(), 4);
        g.SendMessage(WM_COMMAND, MAKEWPARAM(CPpossasiiDlg::kDefaultId, BN_CLICKED), 0);
        EXPECT_EQ(g.m_typeIndex, 0);
        EXPECT_EQ(g.GetLevel(), 50);
        EXPECT_FLOAT_EQ(g.GetBlurRadius(), 6.0f);
        EXPECT_EQ(g.GetContrast(), 50);
        g.SetValues(2, 50, 60, -1);
        std::vector<UINT> checked;
        // Stands in for the user at the popup: it records the check mark of each item by position,
        // then returns the id of the item to choose.
        AfxSetMenuTestHook([&](HMENU handle) -> UINT {
            CMenu* menu = CMenu::FromHandle(handle);
            for (UINT i = 0; menu != nullptr && i < menu->GetMenuItemCount(); ++i)
                checked.push_back(menu->GetMenuState(i, MF_BYPOSITION) & MF_CHECKED);
            return menu != nullptr ? menu->GetMenuItemID(2) : 0;  // high
        });
        g.ShowPresetMenu();
        // The second of the three presets was marked before the choice. Choosing the third sets
        // level 60 and radius 8.0 but leaves the type at 2.
        EXPECT_EQ(checked, (std::vector<UINT>{0, MF_CHECKED, 0}));
        EXPECT_EQ(g.m_typeIndex, 2);
        EXPECT_EQ(g.GetLevel(), 60);
        EXPECT_FLOAT_EQ(g.GetBlurRadius(), 8.0f);
        return IDCANCEL;
    });
    dialog.DoModal();
}

TEST_F(SoftGlowWindowTest, OkWritesTheSettingsAndComputesTheFullSizeGlow) {
    CPpossasiiDlg dialog(&canvas, 10, 10);
    AfxSetDialogTestHook([&](CDialog& d) {
        auto& g = static_cast<CPpossasiiDlg&>(d);
        g.m_levelSlider.SetPos(80);
        g.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        // OK starts a worker, and its end is handled on this thread, so messages must be pumped
        // while waiting. The wait stops when the window is gone or is enabled again; the null
        // handle is tested first because a closed window cannot be asked for its state.
        AfxWaitServing(
            [&] {
                AfxPumpPending();
                return g.GetSafeHwnd() == nullptr || g.IsWindowEnabled();
            },
            30000);
        return IDCANCEL;  // not pressed: the worker's end closed the dialog
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(options->bloomBlendOpacity, 80);
    EXPECT_EQ(options->bloomBlendIdx, 0);
    // At full size the radius is used unscaled, and type 0 means blend mode 3.
    BitmapEx expected = photoCopy;
    expected.SoftGlow(3, 80, 6.0f, 50);
    EXPECT_EQ(ImageHash(dialog.GetPreview()), ImageHash(expected));
    EXPECT_EQ(ImageHash(canvas.GetPhoto()), ImageHash(photoCopy));
}

}  // namespace
