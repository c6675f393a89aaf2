#include "lumidrafts/dialogs/vignetting_dlg.h"

#include "lumidrafts/canvas/vignetting.h"
#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/platform/menu.h"
#include "lumidrafts/platform/ui_thread.h"

#include "tests/lumidrafts/canvas/canvas_fixture.h"
#include "tests/lumidrafts/controls/controls_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(VignettingStrengthMenu, TheCurrentStrengthJoinsTheChoicesOnce) {
    struct Case {
        int current;
        std::vector<int> choices;
    } cases[] = {
        {70, {30, 50, 70, 100, 150, 200}},
        {100, {30, 50, 100, 150, 200}},
        {200, {30, 50, 100, 150, 200}},
        {40, {30, 40, 50, 100, 150, 200}},
    };
    for (const Case& c : cases) EXPECT_EQ(CVignettingDlg::StrengthChoices(c.current), c.choices) << c.current;
}

class VignettingWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!AfxHasDisplay()) GTEST_SKIP() << "no X display";
        AfxInitUiThread();
        InstallFrameworkWindowSystem();
        BitmapEx photo = PatternPhoto(50, 40);
        PhotoLoadRequest request;
        request.image = &photo;
        ASSERT_TRUE(canvas.LoadPhoto(request));
        photoCopy = canvas.GetPhoto();
    }
    void TearDown() override {
        AfxSetDialogTestHook(nullptr);
        AfxSetMenuTestHook(nullptr);
    }
    uint64_t Expected(const std::vector<int>& overlays, int strength, bool white) const {
        BitmapEx image = photoCopy;
        ApplyVignettingList(image, overlays, strength, white);
        return ImageHash(image);
    }
    TestCanvas canvas;
    BitmapEx photoCopy;
};

TEST_F(VignettingWindowTest, OkIsOfferedOnlyWithAnOverlayTickedAndTheOverlaysApplyInOrder) {
    CVignettingDlg dialog(&canvas, 10, 10);
    AfxSetDialogTestHook([&](CDialog& d) {
        auto& v = static_cast<CVignettingDlg&>(d);
        EXPECT_FALSE(v.m_ok.IsWindowEnabled());
        EXPECT_FALSE(v.m_initialize.IsWindowEnabled());
        EXPECT_EQ(v.m_strength, 100);
        EXPECT_EQ(v.m_strengthText.GetWindowText(), "100%");
        for (CButton& box : v.m_overlayBoxes) EXPECT_NE(box.GetBitmap(), nullptr);
        EXPECT_EQ(ImageHash(canvas.GetPhoto()), ImageHash(photoCopy));
        v.m_overlayBoxes[7].Click();
        v.m_overlayBoxes[2].Click();
        EXPECT_EQ(v.m_overlays, (std::vector<int>{2, 7}));
        EXPECT_TRUE(v.m_ok.IsWindowEnabled());
        EXPECT_TRUE(v.m_initialize.IsWindowEnabled());
        EXPECT_EQ(ImageHash(canvas.GetPhoto()), Expected({2, 7}, 100, false));
        v.m_whiteBox.Click();
        EXPECT_EQ(ImageHash(canvas.GetPhoto()), Expected({2, 7}, 100, true));
        // Unticking the last overlay takes OK away again.
        v.m_overlayBoxes[7].Click();
        v.m_overlayBoxes[2].Click();
        EXPECT_FALSE(v.m_ok.IsWindowEnabled());
        v.m_overlayBoxes[4].Click();
        // The keyboard moves the strength without a release: OK still applies it.
        v.m_strengthSlider.SetPos(5);
        return IDOK;
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    std::vector<int> chosen{9};
    EXPECT_EQ(dialog.GetSelectedOverlays(chosen), 1);
    EXPECT_EQ(chosen, (std::vector<int>{9, 4}));
    EXPECT_EQ(dialog.m_strength, 50);
    EXPECT_TRUE(dialog.m_white);
    EXPECT_EQ(ImageHash(dialog.GetPreview()), Expected({4}, 50, true));
    EXPECT_EQ(ImageHash(canvas.GetPhoto()), ImageHash(photoCopy));
}

TEST_F(VignettingWindowTest, TheStrengthMenuAndInitialize) {
    CVignettingDlg dialog(&canvas, 10, 10);
    AfxSetDialogTestHook([&](CDialog& d) {
        auto& v = static_cast<CVignettingDlg&>(d);
        v.m_overlayBoxes[1].Click();
        v.m_strengthSlider.SetPos(7);
        std::vector<UINT> ids;
        UINT checked = 0;
        AfxSetMenuTestHook([&](HMENU handle) -> UINT {
            CMenu* menu = CMenu::FromHandle(handle);
            for (UINT i = 0; menu != nullptr && i < menu->GetMenuItemCount(); ++i) {
                ids.push_back(menu->GetMenuItemID(int(i)));
                if (menu->GetMenuState(i, MF_BYPOSITION) & MF_CHECKED) checked = ids.back();
            }
            return ids.empty() ? 0 : ids.back();  // the strongest
        });
        v.OnStrengthClicked();
        // One entry per strength, ascending, the current one (70) marked.
        EXPECT_EQ(ids.size(), 6u);
        EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
        if (ids.size() == 6) {
            EXPECT_EQ(checked, ids[2]);
        }
        EXPECT_EQ(v.m_strengthSlider.GetPos(), 20);
        EXPECT_EQ(v.m_strength, 200);
        EXPECT_EQ(v.m_strengthText.GetWindowText(), "200%");
        EXPECT_EQ(ImageHash(canvas.GetPhoto()), Expected({1}, 200, false));
        v.m_whiteBox.Click();
        v.Initialize();
        EXPECT_FALSE(v.m_ok.IsWindowEnabled());
        EXPECT_FALSE(v.m_initialize.IsWindowEnabled());
        EXPECT_EQ(v.m_overlayBoxes[1].GetCheck(), BST_UNCHECKED);
        EXPECT_EQ(v.m_whiteBox.GetCheck(), BST_UNCHECKED);
        EXPECT_EQ(v.m_strength, 100);
        EXPECT_EQ(ImageHash(canvas.GetPhoto()), ImageHash(photoCopy));
        return IDCANCEL;
    });
    dialog.DoModal();
    EXPECT_FALSE(dialog.IsEffective());
    EXPECT_EQ(ImageHash(canvas.GetPhoto()), ImageHash(photoCopy));
}

}  // namespace
