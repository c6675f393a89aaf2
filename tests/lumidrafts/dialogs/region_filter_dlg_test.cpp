#include "lumidrafts/dialogs/region_filter_dlg.h"

#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/platform/ui_thread.h"

#include "tests/lumidrafts/canvas/canvas_fixture.h"
#include "tests/lumidrafts/controls/controls_test_util.h"

#include <gtest/gtest.h>

namespace {

TEST(RegionFilterLevels, BlurDefaultsBySizeAndLevelTexts) {
    struct Size {
        int longer, level;
    } sizes[] = {{800, 30}, {1024, 30}, {1074, 31}, {2024, 50}, {3524, 80}, {4000, 80}};
    for (const Size& c : sizes) EXPECT_EQ(CGradientDlg::DefaultBlurLevel(c.longer), c.level) << c.longer;
    struct Text {
        int row, level;
        const char* text;
    } texts[] = {{0, 80, "8.0"}, {0, 30, "3.0"}, {1, 10, "100%"}, {7, 70, "70%"}, {5, 40, "40"}, {3, 0, "0"}};
    for (const Text& c : texts) EXPECT_EQ(CGradientDlg::LevelText(c.row, c.level), c.text) << c.row;
}

class RegionFilterWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!AfxHasDisplay()) GTEST_SKIP() << "no X display";
        AfxInitUiThread();
        InstallFrameworkWindowSystem();
        options = COptions::GetInstance(true);
        ASSERT_NE(options, nullptr);
        options->gradientFilterType = 0;
        BitmapEx photo = PatternPhoto(160, 120);
        PhotoLoadRequest request;
        request.image = &photo;
        ASSERT_TRUE(canvas.LoadPhoto(request));
        photoCopy = canvas.GetPhoto();
    }
    void TearDown() override { AfxSetDialogTestHook(nullptr); }
    static void ChooseRow(CGradientDlg& d, int row) {
        d.m_filterList.SetCurSel(row);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(CGradientDlg::kFilterListId, LBN_SELCHANGE), 0);
    }
    static void ChooseShape(CGradientDlg& d, int tab) {
        d.m_shapeTabs.SetSelectedIndex(tab);
        d.OnAction(&d.m_shapeTabs, "select", "");
    }

    COptions* options = nullptr;
    TestCanvas canvas;
    BitmapEx photoCopy;
};

TEST_F(RegionFilterWindowTest, TheFilterShowsOutsideTheCircleOrInsideWhenReversed) {
    CGradientDlg dialog(&canvas, 10, 10);
    AfxSetDialogTestHook([&](CDialog& d) {
        auto& g = static_cast<CGradientDlg&>(d);
        EXPECT_EQ(g.GetFilter(), 0);
        EXPECT_EQ(g.GetShape(), 2);
        EXPECT_EQ(g.m_levelSlider.GetPos(), 30);  // 160 pixels: the smallest blur
        EXPECT_EQ(g.m_levelText.GetWindowText(), "3.0");
        const BitmapEx& small = g.GetSmall();
        const int cx = small.GetWidth() / 2, cy = small.GetHeight() / 2;
        EXPECT_EQ(g.GetSmallResult().GetPixelArgb(cx, cy), small.GetPixelArgb(cx, cy));
        EXPECT_NE(g.GetSmallResult().GetPixelArgb(1, 1), small.GetPixelArgb(1, 1));
        g.m_reverseCheck.Click();
        EXPECT_NE(g.GetSmallResult().GetPixelArgb(cx, cy), small.GetPixelArgb(cx, cy));
        EXPECT_EQ(g.GetSmallResult().GetPixelArgb(1, 1), small.GetPixelArgb(1, 1));
        // The canvas is no preview surface here.
        EXPECT_EQ(ImageHash(canvas.GetPhoto()), ImageHash(photoCopy));
        return IDCANCEL;
    });
    dialog.DoModal();
    EXPECT_EQ(ImageHash(canvas.GetPhoto()), ImageHash(photoCopy));
}

TEST_F(RegionFilterWindowTest, ShapesRowsAndLevels) {
    CGradientDlg dialog(&canvas, 10, 10);
    AfxSetDialogTestHook([&](CDialog& d) {
        auto& g = static_cast<CGradientDlg&>(d);
        struct Shape {
            int tab, shape;
            bool sized;
        } shapes[] = {{1, 0, false}, {2, 1, false}, {3, 6, true}, {4, 7, true}, {0, 2, true}};
        for (const Shape& s : shapes) {
            ChooseShape(g, s.tab);
            EXPECT_EQ(g.GetShape(), s.shape) << s.tab;
            EXPECT_EQ(g.m_sizeSlider.IsWindowEnabled() != FALSE, s.sized) << s.tab;
        }
        // A row without a level disables its controls; black fills the outside with its grey.
        ChooseRow(g, 3);
        EXPECT_FALSE(g.m_levelSlider.IsWindowEnabled());
        EXPECT_EQ(options->gradientFilterType, 3);
        ChooseRow(g, 5);
        EXPECT_TRUE(g.m_levelSlider.IsWindowEnabled());
        EXPECT_EQ(g.m_levelSlider.GetRangeMax(), 127);
        g.m_levelSlider.SetPos(40);
        NMHDR header;
        header.idFrom = CGradientDlg::kLevelSliderId;
        header.code = NM_RELEASEDCAPTURE;
        g.SendMessage(WM_NOTIFY, CGradientDlg::kLevelSliderId, LPARAM(&header));
        EXPECT_EQ(g.GetSmallResult().GetPixelArgb(0, 0), 0xFF282828u);
        // Each row keeps its own level while the dialog is open.
        ChooseRow(g, 0);
        EXPECT_EQ(g.m_levelSlider.GetPos(), 30);
        ChooseRow(g, 5);
        EXPECT_EQ(g.m_levelSlider.GetPos(), 40);
        return IDCANCEL;
    });
    dialog.DoModal();
    // The last row chosen is remembered, also after Cancel; a stored value past the list is its end.
    EXPECT_EQ(options->gradientFilterType, 5);
    options->gradientFilterType = 25;
    CGradientDlg again(&canvas, 10, 10);
    AfxSetDialogTestHook([&](CDialog& d) {
        EXPECT_EQ(static_cast<CGradientDlg&>(d).GetFilter(), 17);
        return IDCANCEL;
    });
    again.DoModal();
}

TEST_F(RegionFilterWindowTest, OkComputesTheFullSizeResultOnTheWorker) {
    CGradientDlg dialog(&canvas, 10, 10);
    AfxSetDialogTestHook([&](CDialog& d) {
        auto& g = static_cast<CGradientDlg&>(d);
        ChooseRow(g, 3);
        ChooseShape(g, 3);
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
    BitmapEx expected = photoCopy, gray = photoCopy;
    gray.GrayScale();
    expected.BlendWithMask(gray, 6, 0.5f, 0.5f, 0.4f, 0.5f);
    EXPECT_EQ(ImageHash(dialog.GetPreview()), ImageHash(expected));
    EXPECT_EQ(ImageHash(canvas.GetPhoto()), ImageHash(photoCopy));
}

}  // namespace
