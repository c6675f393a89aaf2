#include "lumidrafts/dialogs/rotate_dlg.h"

#include "tests/lumidrafts/canvas/canvas_fixture.h"
#include "tests/lumidrafts/dialogs/dialog_test_window.h"

#include <cstdint>

namespace {

using P = CRotatePageBase;

TEST(RotateAngleText, IsZeroPaddedToFiveCharacters) {
    const struct {
        double degrees;
        const char* text;
    } cases[] = {
        {0.35, "00.35"},  {-15, "-15.00"}, {-90, "-90.00"}, {0, "00.00"},  {12.5, "12.50"},
        {-0.35, "-0.35"}, {7.5, "07.50"},  {180, "180.00"}, {15, "15.00"}, {0.05f, "00.05"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatAngle(c.degrees), c.text) << c.degrees;
    EXPECT_EQ(ClampDouble(40, -15, 15), 15);
    EXPECT_EQ(ClampDouble(-40, -15, 15), -15);
    EXPECT_EQ(ClampDouble(3.5, -15, 15), 3.5);
}

// The dialog's timers run on a clock the test moves.
class RotateWindowTest : public DialogWindowTest {
protected:
    void SetUp() override {
        DialogWindowTest::SetUp();
        if (IsSkipped()) return;
        AfxSetUiClock([this] { return now; });
        CRotateWrapperDlg::SetRememberedPage(1);
        canvas.ReplacePhoto(PatternPhoto(90, 60));
        photoHash = ImageHash(canvas.GetPhoto());
    }
    void TearDown() override {
        AfxSetUiClock(nullptr);
        CRotateWrapperDlg::SetRememberedPage(1);
        DialogWindowTest::TearDown();
    }
    void Advance(int64_t ms) {
        now += ms;
        AfxPumpPending();
    }
    // The trackbar let go at a position, as a drag ends.
    static void ReleaseTrackbar(P& page, int position) {
        page.GetTrackbar().SetPos(position);
        NMHDR header;
        header.hwndFrom = page.GetTrackbar().GetSafeHwnd();
        header.idFrom = P::kTrackbarId;
        header.code = NM_RELEASEDCAPTURE;
        page.SendMessage(WM_NOTIFY, P::kTrackbarId, reinterpret_cast<LPARAM>(&header));
    }
    static void TypeKeys(P& page, std::initializer_list<const char*> texts, RotateWindowTest& test, int64_t gapMs) {
        CWnd* edit = page.GetDlgItem(P::kAngleId);
        edit->SetFocus();
        for (const char* text : texts) {
            SetWindowTextString(edit, text);
            test.Advance(gapMs);
        }
    }

    int64_t now = 1000;
    TestCanvas canvas;
    uint64_t photoHash = 0;
};

TEST_F(RotateWindowTest, OpensOnTheLevelOffTabThenOnTheTabLastChosen) {
    {
        CRotateWrapperDlg dialog(&canvas, 0, 0);
        AfxSetDialogTestHook([&](CDialog& d) {
            d.ShowWindow(SW_SHOW);  // the pages are shown as children of a shown dialog
            EXPECT_EQ(dialog.m_tabs.GetTabCount(), 2);
            EXPECT_EQ(dialog.m_tabs.GetSelectedIndex(), 1);
            EXPECT_TRUE(dialog.m_levelPage.IsWindowVisible());
            EXPECT_FALSE(dialog.m_rotatePage.IsWindowVisible());
            dialog.m_tabs.SetSelectedIndex(0);
            dialog.OnAction(&dialog.m_tabs, "rotate", "");
            EXPECT_TRUE(dialog.m_rotatePage.IsWindowVisible());
            EXPECT_FALSE(dialog.m_levelPage.IsWindowVisible());
            // Another source than the tab strip changes nothing.
            dialog.m_tabs.SetSelectedIndex(1);
            dialog.OnAction(&dialog, "leveloff", "");
            EXPECT_TRUE(dialog.m_rotatePage.IsWindowVisible());
            dialog.m_tabs.SetSelectedIndex(0);
            ReleaseTrackbar(dialog.m_rotatePage, 30);
            return IDOK;
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.m_page, 0);
        EXPECT_EQ(dialog.m_rotatePage.m_angle, 30.0f);
        // The canvas was not touched while the dialog was open; OK applies the rotate page.
        EXPECT_EQ(ImageHash(canvas.GetPhoto()), photoHash);
        dialog.ApplyTo(canvas);
        EXPECT_NE(ImageHash(canvas.GetPhoto()), photoHash);
    }
    CRotateWrapperDlg next(&canvas, 0, 0);
    AfxSetDialogTestHook([&](CDialog& d) {
        d.ShowWindow(SW_SHOW);
        EXPECT_EQ(next.m_tabs.GetSelectedIndex(), 0);
        EXPECT_TRUE(next.m_rotatePage.IsWindowVisible());
        return IDCANCEL;
    });
    EXPECT_EQ(next.DoModal(), IDCANCEL);
    EXPECT_EQ(next.m_page, 0);
}

TEST_F(RotateWindowTest, OkWithoutAnAngleOnTheChosenPageAppliesNothing) {
    CRotateWrapperDlg dialog(&canvas, 0, 0);
    AfxSetDialogTestHook([&](CDialog&) {
        ReleaseTrackbar(dialog.m_rotatePage, 45);  // the hidden page holds an angle
        return IDOK;
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_page, 1);
    EXPECT_FALSE(dialog.m_levelPage.IsChanged());
    EXPECT_TRUE(dialog.m_rotatePage.IsChanged());
    dialog.ApplyTo(canvas);
    EXPECT_EQ(ImageHash(canvas.GetPhoto()), photoHash);
}

TEST_F(RotateWindowTest, RotatePageWaitsForTheTypingToPause) {
    CRotateWrapperDlg dialog(&canvas, 0, 0);
    CRotateDlg& page = dialog.m_rotatePage;
    AfxSetDialogTestHook([&](CDialog&) {
        dialog.m_tabs.SetSelectedIndex(0);
        dialog.OnAction(&dialog.m_tabs, "rotate", "");
        const uint64_t unturned = ImageHash(page.GetView().GetImage());
        EXPECT_EQ(GetWindowString(page.GetDlgItem(P::kAngleId)), "00.00");
        // Keys 300 ms apart: nothing follows until 800 ms after the last one.
        TypeKeys(page, {"1", "12", "12.", "12.5"}, *this, 300);
        EXPECT_TRUE(page.m_timerPending);
        EXPECT_EQ(page.m_angle, 0.0f);
        Advance(499);
        EXPECT_EQ(page.m_angle, 0.0f);
        EXPECT_EQ(ImageHash(page.GetView().GetImage()), unturned);
        Advance(1);
        EXPECT_FALSE(page.m_timerPending);
        EXPECT_EQ(page.m_angle, 12.5f);
        EXPECT_EQ(page.GetTrackbar().GetPos(), 13);
        EXPECT_NE(ImageHash(page.GetView().GetImage()), unturned);
        // The typed angle is used as typed; only the trackbar stops at its end.
        TypeKeys(page, {"200"}, *this, 800);
        EXPECT_EQ(page.m_angle, 200.0f);
        EXPECT_EQ(page.GetTrackbar().GetPos(), 180);
        // Text changes that are not the user's typing start no timer.
        page.GetTrackbar().SetFocus();
        SetWindowTextString(page.GetDlgItem(P::kAngleId), "5");
        EXPECT_FALSE(page.m_timerPending);
        ReleaseTrackbar(page, -90);
        EXPECT_EQ(GetWindowString(page.GetDlgItem(P::kAngleId)), "-90.00");
        EXPECT_EQ(page.m_angle, -90.0f);
        return IDOK;
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
}

TEST_F(RotateWindowTest, LevelOffPageStepsInTwentiethsAndLimitsTypedAngles) {
    CRotateWrapperDlg dialog(&canvas, 0, 0);
    CPreciseRotateDlg& page = dialog.m_levelPage;
    AfxSetDialogTestHook([&](CDialog&) {
        EXPECT_EQ(page.GetTrackbar().GetRangeMin(), -300);
        EXPECT_EQ(page.GetTrackbar().GetRangeMax(), 300);
        EXPECT_EQ(GetWindowString(page.GetDlgItem(CPreciseRotateDlg::kLabelId)).find("(-15.00~15.00)") ==
                      std::string::npos,
                  false);
        const struct {
            int position;
            float angle;
            const char* text;
        } cases[] = {{7, 0.35f, "00.35"}, {-300, -15.0f, "-15.00"}, {300, 15.0f, "15.00"}, {0, 0.0f, "00.00"}};
        for (const auto& c : cases) {
            ReleaseTrackbar(page, c.position);
            EXPECT_EQ(page.m_angle, c.angle) << c.position;
            EXPECT_EQ(GetWindowString(page.GetDlgItem(P::kAngleId)), c.text) << c.position;
        }
        const uint64_t level = ImageHash(page.GetView().GetImage());
        TypeKeys(page, {"4", "40"}, *this, 100);
        Advance(800);
        EXPECT_EQ(page.m_angle, 15.0f);
        EXPECT_EQ(GetWindowString(page.GetDlgItem(P::kAngleId)), "40");
        EXPECT_EQ(page.GetTrackbar().GetPos(), 300);
        EXPECT_NE(ImageHash(page.GetView().GetImage()), level);
        return IDOK;
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_page, 1);
    dialog.ApplyTo(canvas);
    EXPECT_NE(ImageHash(canvas.GetPhoto()), photoHash);
}

TEST_F(RotateWindowTest, PreviewsTurnAReducedCopy) {
    canvas.ReplacePhoto(PatternPhoto(1600, 1200));
    CRotateWrapperDlg dialog(&canvas, 0, 0);
    CRotateDlg& page = dialog.m_rotatePage;
    AfxSetDialogTestHook([&](CDialog&) {
        CRect client;
        page.GetView().GetClientRect(&client);
        EXPECT_LE(page.m_source.GetWidth(), client.Width() * 5 / 8);
        EXPECT_LE(page.m_source.GetHeight(), client.Height() * 5 / 8);
        EXPECT_GT(page.m_source.GetWidth(), 0);
        CRect levelClient;
        dialog.m_levelPage.GetView().GetClientRect(&levelClient);
        EXPECT_LE(dialog.m_levelPage.m_source.GetWidth(), levelClient.Width());
        EXPECT_GT(dialog.m_levelPage.m_source.GetWidth(), page.m_source.GetWidth());
        // Overflow method 0 fills the corners with the reduced copy's top-left colour.
        ReleaseTrackbar(page, 45);
        const BitmapEx& shown = page.GetView().GetImage();
        EXPECT_TRUE(shown.IsValid());
        if (!shown.IsValid()) return IDCANCEL;
        EXPECT_EQ(shown.GetPixelRgb(0, 0) & 0xFFFFFFu, page.m_source.GetPixelRgb(0, 0) & 0xFFFFFFu);
        EXPECT_FALSE(page.m_preview.IsValid());  // the view took it over
        return IDCANCEL;
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

}  // namespace
