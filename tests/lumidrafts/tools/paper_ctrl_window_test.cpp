/*
 * Drives the paper control as a real child window and checks its scroll position and zoom after
 * mouse, key and scroll input. Scroll positions are page millimetres at the view's top left
 * corner; they go negative where the view starts outside the page, by 4 mm of margin or by more
 * when a small page is centred. Expected values are computed from the client size and the screen's
 * resolution, so the tests do not depend on one dpi.
 */
#include "lumidrafts/tools/paper_ctrl.h"

#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/platform/dc.h"
#include "tests/lumidrafts/controls/window_fixture.h"

#include <cmath>

namespace {

// A 600 x 400 pixel preview at 100 %.
class PaperCtrlWindowTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // A skip in the base SetUp does not end this one by itself. The control then has no
        // window, which TearDown allows for.
        if (IsSkipped()) return;
        ASSERT_TRUE(ctrl.Create(CPaperCtrl::kClassName, "", kVisible | WS_CHILD, CRect(0, 0, 600, 400), &top, 1));
        Realise(ctrl);
        CClientDC dc(&ctrl);
        dpiX = dc.GetDeviceCaps(LOGPIXELSX);
        dpiY = dc.GetDeviceCaps(LOGPIXELSY);
        ASSERT_GT(dpiX, 0);
    }
    void TearDown() override {
        if (ctrl.GetSafeHwnd() != nullptr) ctrl.DestroyWindow();
        WindowFixture::TearDown();
        CCleanUp::DeleteAll();
    }
    // The client's width and height in page millimetres at 100 %.
    int ViewWidth() {
        CRect client;
        ctrl.GetClientRect(&client);
        // At 96 dpi a client 600 pixels wide gives 600 * 25.4 / 96 = 158.75, rounded to 159 mm.
        return int(std::lround(client.Width() * 25.4 / dpiX));
    }
    int ViewHeight() {
        CRect client;
        ctrl.GetClientRect(&client);
        return int(std::lround(client.Height() * 25.4 / dpiY));
    }
    // The high word carries the signed turn, 120 to a notch; a negative one scrolls down.
    void Wheel(int delta) { ctrl.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, delta), MAKELPARAM(300, 200)); }

    CPaperCtrl ctrl;
    int dpiX = 0, dpiY = 0;
};

TEST_F(PaperCtrlWindowTest, APageThatFitsIsCentredAndSnapsBackAfterPanning) {
    ctrl.SetPage(100, 60, 1181, 709);
    // With a view of 159 mm the page of 100 leaves 59, and half of it, cut to 29, makes the scroll
    // position -29.
    const int x = -((ViewWidth() - 100) / 2), y = -((ViewHeight() - 60) / 2);
    EXPECT_EQ(ctrl.GetScrollX(), x);
    EXPECT_EQ(ctrl.GetScrollY(), y);

    Press(ctrl, 300, 200);
    EXPECT_TRUE(ctrl.IsDragging());
    EXPECT_EQ(ctrl.GetCursorId(), CPaperCtrl::kDragCursor);
    Move(ctrl, 380, 150, true);
    // Checked with the button still down: the position is held during the move, not put right on
    // release.
    EXPECT_EQ(ctrl.GetScrollX(), x);
    EXPECT_EQ(ctrl.GetScrollY(), y);
    Release(ctrl, 380, 150);
    EXPECT_FALSE(ctrl.IsDragging());
    EXPECT_EQ(ctrl.GetCursorId(), CPaperCtrl::kHandCursor);
}

TEST_F(PaperCtrlWindowTest, ALargerPagePansWithThePointerWithinItsMargins) {
    ctrl.SetPage(210, 297, 2480, 3508);
    EXPECT_EQ(ctrl.GetScrollX(), -4);
    EXPECT_EQ(ctrl.GetScrollY(), -4);

    Press(ctrl, 300, 200);
    // 100 pixels up and left move the page by the millimetres they cover.
    Move(ctrl, 200, 100, true);
    // Cut, not rounded: at 96 dpi 26.46 becomes 26, and the position goes from -4 to 22.
    const int mm = int(100 * 25.4 / dpiX);
    EXPECT_EQ(ctrl.GetScrollX(), -4 + mm);
    EXPECT_EQ(ctrl.GetScrollY(), -4 + mm);
    // Far beyond the page the view stops 4 mm past its edge.
    Move(ctrl, -4000, -4000, true);
    EXPECT_EQ(ctrl.GetScrollX(), 210 + 4 - ViewWidth());
    EXPECT_EQ(ctrl.GetScrollY(), 297 + 4 - ViewHeight());
    // Escape ends the drag like the button does.
    ctrl.SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_FALSE(ctrl.IsDragging());
    // With the drag ended, a move without the button must leave the view where it was.
    Move(ctrl, 300, 200, false);
    EXPECT_EQ(ctrl.GetScrollY(), 297 + 4 - ViewHeight());
}

TEST_F(PaperCtrlWindowTest, TheWheelAndTheScrollCodesMoveByTenMillimetreLines) {
    ctrl.SetPage(210, 297, 2480, 3508);
    const int bottom = 297 + 4 - ViewHeight();
    // Two notches are two lines; less than a notch is still one.
    Wheel(-240);
    // From the top margin at -4, two lines of 10 mm lead to 16. The upward turn of five notches
    // further down would pass the top and stops at -4.
    EXPECT_EQ(ctrl.GetScrollY(), 16);
    Wheel(120);
    EXPECT_EQ(ctrl.GetScrollY(), 6);
    Wheel(-60);
    EXPECT_EQ(ctrl.GetScrollY(), 16);
    Wheel(600);
    EXPECT_EQ(ctrl.GetScrollY(), -4);

    // The rows run in order, each from where the last one ended. A thumb position is taken as it
    // is, a page is the height of the view, and SB_ENDSCROLL moves nothing.
    const struct {
        int code, thumb, lines, expected;
    } codes[] = {
        {SB_BOTTOM, 0, 1, bottom},
        {SB_LINEDOWN, 0, 1, bottom},
        {SB_TOP, 0, 1, -4},
        {SB_LINEUP, 0, 1, -4},
        {SB_LINEDOWN, 0, 40, std::min(bottom, -4 + 320)},
        {SB_THUMBTRACK, 77, 1, 77},
        {SB_PAGEUP, 0, 1, std::max(-4, 77 - ViewHeight())},
        {SB_ENDSCROLL, 0, 1, std::max(-4, 77 - ViewHeight())},
    };
    for (const auto& c : codes) {
        ctrl.ScrollVert(c.code, c.thumb, c.lines);
        EXPECT_EQ(ctrl.GetScrollY(), c.expected) << "code " << c.code;
    }
}

TEST_F(PaperCtrlWindowTest, TheFitZoomFitsTheWidthAndAFittingPageIsCentred) {
    ctrl.SetPage(210, 40, 2480, 472);
    CRect client;
    ctrl.GetClientRect(&client);
    // 218 is the page's 210 mm with 4 mm of margin on both sides. At 96 dpi and 600 pixels, 568
    // pixels are 150 mm, and 150 / 218 is cut to 68 %.
    const int fit = int(std::lround((client.Width() - 32) * 25.4 / dpiX) / 218.0 * 100);
    ASSERT_LT(fit, 100);
    EXPECT_EQ(ctrl.GetFitZoom(), fit);
    ctrl.SetZoom(fit);
    EXPECT_EQ(ctrl.GetZoom(), fit);
    // At the fit zoom the page is narrower than the view and stands in its middle.
    ctrl.GetClientRect(&client);
    const int view = int(std::lround(MulDiv(client.Width(), 100, fit) * 25.4 / dpiX));
    EXPECT_EQ(ctrl.GetScrollX(), (210 - view) / 2);
    EXPECT_LT(ctrl.GetScrollX(), 0);

    // A small page is never blown up beyond 100 %.
    ctrl.SetPage(50, 40, 590, 472);
    EXPECT_EQ(ctrl.GetFitZoom(), 100);
}

}  // namespace
