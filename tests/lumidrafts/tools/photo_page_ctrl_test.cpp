#include "lumidrafts/tools/photo_page_ctrl.h"

#include "lumidrafts/platform/drop_files.h"
#include "tests/lumidrafts/controls/window_fixture.h"
#include "tests/lumidrafts/tools/page_fixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

std::unique_ptr<COleDataObject> FileList(const std::vector<std::string>& paths) {
    auto data = std::make_unique<COleDataObject>();
    data->Offer(CF_HDROP, "text/uri-list");
    data->SetBytes(CF_HDROP, AfxUriListOfPaths(paths));
    return data;
}

// The page control on a shown window: a 400 x 300 page of two photo cells and a colour fill.
class PageCtrlWindow : public PageFolderTest {
protected:
    void SetUp() override {
        PageFolderTest::SetUp();
        if (!AfxHasDisplay()) GTEST_SKIP() << "no X display";
        AfxInitUiThread();
        WriteTemplate("two.pgt", "Two", 400, 300,
                      "page_entity = photo rect 0 0 200 300\n"
                      "page_entity = photo rect 200 0 200 200\n"
                      "page_entity = fill rect 200 200 200 100 color 0 0 255\n");
        m_wide = WritePhoto("wide.png", 400, 300, 0xFFFF0000);
        ASSERT_TRUE(m_top.Create("tavix.TestTop", "page", WS_POPUP, CRect(20, 20, 620, 520), nullptr, 0));
        ASSERT_TRUE(
            m_ctrl.Create(CPhotoPageCtrl::kClassName, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 500, 400), &m_top, 4711));
        m_top.ShowWindow(SW_SHOW);
        m_ctrl.m_choosePhoto = [this](CPagePhotoData*) {
            ++m_offers;
            return m_offerPath;
        };
        m_ctrl.SelectTemplate(0, false);
        ASSERT_TRUE(m_ctrl.HasPage());
    }
    void TearDown() override {
        if (m_ctrl.GetSafeHwnd()) m_ctrl.DestroyWindow();
        if (m_top.GetSafeHwnd()) m_top.DestroyWindow();
        PageFolderTest::TearDown();
    }
    CPagePhotoData* Cell(int i) { return m_ctrl.GetPage()->GetPhotoCell(i); }
    // The client point of a page point at zoom 100.
    CPoint At(int x, int y) { return CPoint(x - m_ctrl.GetViewX(), y - m_ctrl.GetViewY()); }

    CWnd m_top;
    CPhotoPageCtrl m_ctrl;
    std::string m_wide, m_offerPath;
    int m_offers = 0;
};

TEST_F(PageCtrlWindow, PageSizeSetsScaleAndStretch) {
    struct Case {
        int inner, width, height;
        double scale, yRatio;
        int pageWidth, pageHeight;
    } cases[] = {
        {0, 800, 600, 2.0, 1.0, 800, 600},
        {10, 800, 600, 1.975, 590 / 592.5, 800, 600},
        {0, 10000, 10000, 12.0, 4800.0 / 3600, 4800, 4800},
        {5, 0, 0, 1 / 400.0, 1 / (300 / 400.0), 6, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        m_ctrl.SetInner(c.inner);
        m_ctrl.SetPageSize(c.width, c.height);
        EXPECT_DOUBLE_EQ(m_ctrl.GetScale(), c.scale);
        EXPECT_DOUBLE_EQ(m_ctrl.GetYRatio(), c.yRatio);
        EXPECT_EQ(m_ctrl.GetPageWidth(), c.pageWidth);
        EXPECT_EQ(m_ctrl.GetPageHeight(), c.pageHeight);
    }
}

TEST_F(PageCtrlWindow, ZoomMarginsAndCentring) {
    m_ctrl.SetZoom(50);
    EXPECT_EQ(m_ctrl.GetScreenMargin(), 30);
    EXPECT_EQ(m_ctrl.GetLineStep(), 64);
    m_ctrl.SetZoom(100);
    m_ctrl.CentreView();
    // 400 x 300 in 500 x 400: centred, no bars.
    EXPECT_EQ(m_ctrl.GetViewX(), -50);
    EXPECT_EQ(m_ctrl.GetViewY(), -50);
    EXPECT_FALSE(m_ctrl.IsHorizontalBarShown());
    EXPECT_FALSE(m_ctrl.IsVerticalBarShown());
    // Twice as large: both bars; a wheel turn down scrolls by lines and stops at the far end.
    m_ctrl.SetScale(2);
    EXPECT_TRUE(m_ctrl.IsHorizontalBarShown());
    EXPECT_TRUE(m_ctrl.IsVerticalBarShown());
    EXPECT_EQ(m_ctrl.GetViewX(), -15);  // held at the margin
    const int before = m_ctrl.GetViewY();
    m_ctrl.OnMouseWheel(0, -120, CPoint());
    EXPECT_EQ(m_ctrl.GetViewY(), before + 32);
    m_ctrl.OnMouseWheel(0, -120 * 100, CPoint());
    CRect client;
    m_ctrl.GetClientRect(&client);  // less the horizontal bar
    EXPECT_EQ(m_ctrl.GetViewY(), 600 + 15 - client.Height());
}

TEST_F(PageCtrlWindow, ClickOffersAPhotoOnlyWhenReleasedWhereItWentDown) {
    m_offerPath = m_wide;
    m_ctrl.OnLButtonDown(0, At(50, 50));
    m_ctrl.OnLButtonUp(0, At(51, 50));
    EXPECT_EQ(m_offers, 0);
    m_ctrl.OnLButtonDown(0, At(50, 50));
    m_ctrl.OnLButtonUp(0, At(50, 50));
    EXPECT_EQ(m_offers, 1);
    ASSERT_TRUE(Cell(0)->HasPhoto());
    EXPECT_EQ(Cell(0)->GetPhotoPath(), m_wide);
    EXPECT_EQ(m_ctrl.GetPage()->GetSelected(), Cell(0));
    // A click on a filled cell pans instead; a double-click offers again.
    m_ctrl.OnLButtonDown(0, At(50, 50));
    m_ctrl.OnLButtonUp(0, At(50, 50));
    EXPECT_EQ(m_offers, 1);
    m_ctrl.OnLButtonDblClk(0, At(50, 50));
    EXPECT_EQ(m_offers, 2);
    // A photo that cannot be decoded leaves the cell as it was.
    m_offerPath = Write("broken.png", "not a picture");
    m_ctrl.OnLButtonDblClk(0, At(50, 50));
    EXPECT_EQ(Cell(0)->GetPhotoPath(), m_wide);
}

TEST_F(PageCtrlWindow, DraggingAPhotoRightStopsAtTheCellsLeftEdge) {
    ASSERT_TRUE(m_ctrl.PutPhoto(Cell(0), m_wide));  // 400 x 300 in 200 x 300: overflow 200, pan 100
    ASSERT_EQ(Cell(0)->GetPanX(), 100);
    EXPECT_EQ(m_ctrl.GetCursorId(), 0);
    m_ctrl.OnMouseMove(0, At(100, 100));
    EXPECT_EQ(m_ctrl.GetCursorId(), CPhotoPageCtrl::kCursorMoveHorizontal);
    m_ctrl.OnLButtonDown(0, At(100, 100));
    m_ctrl.OnMouseMove(MK_LBUTTON, At(160, 100));
    EXPECT_EQ(Cell(0)->GetPanX(), 40);
    m_ctrl.OnMouseMove(MK_LBUTTON, At(400, 100));
    EXPECT_EQ(Cell(0)->GetPanX(), 0);  // the photo's left edge on the cell's
    m_ctrl.OnLButtonUp(0, At(400, 100));
    EXPECT_TRUE(Cell(0)->IsMoved());
    // The selected photo's corner handle enlarges it.
    const Gdiplus::Rect photo = Cell(0)->GetPhotoRect(-m_ctrl.GetViewX(), -m_ctrl.GetViewY(), 1);
    const CPoint corner(photo.X + photo.Width - 1, photo.Y + photo.Height - 1);
    m_ctrl.OnMouseMove(0, corner);
    EXPECT_EQ(m_ctrl.GetCursorId(), CPhotoPageCtrl::kCursorSizeNwse);
    m_ctrl.OnLButtonDown(0, corner);
    m_ctrl.OnMouseMove(MK_LBUTTON, corner + CPoint(40, 40));
    m_ctrl.OnLButtonUp(0, corner + CPoint(40, 40));
    EXPECT_GT(Cell(0)->GetRatio(), 1.0);
}

TEST_F(PageCtrlWindow, DeleteRemovesOnlyTheSelectedPhoto) {
    ASSERT_TRUE(m_ctrl.PutPhoto(Cell(1), m_wide));
    m_ctrl.GetPage()->SetSelected(nullptr);
    m_ctrl.OnMouseMove(0, At(300, 100));  // over the photo, but nothing selected
    m_ctrl.OnKeyDown(VK_DELETE, 1, 0);
    EXPECT_TRUE(Cell(1)->HasPhoto());
    m_ctrl.OnLButtonDown(0, At(300, 100));
    m_ctrl.OnLButtonUp(0, At(300, 100));
    m_ctrl.OnKeyDown(VK_DELETE, 1, 0);
    EXPECT_FALSE(Cell(1)->HasPhoto());
}

TEST_F(PageCtrlWindow, DropsPutTheFirstFileIntoTheCellUnderThePoint) {
    const std::string blue = WritePhoto("blue.png", 10, 10, 0xFF0000FF);
    auto three = FileList({m_wide, blue, blue});
    EXPECT_TRUE(m_ctrl.OnDrop(three.get(), DROPEFFECT_COPY, At(300, 100)));
    EXPECT_EQ(Cell(1)->GetPhotoPath(), m_wide);
    EXPECT_FALSE(Cell(0)->HasPhoto());
    auto one = FileList({blue});
    EXPECT_TRUE(m_ctrl.OnDrop(one.get(), DROPEFFECT_COPY, At(300, 250)));  // on the colour fill
    EXPECT_EQ(Cell(1)->GetPhotoPath(), m_wide);
    EXPECT_FALSE(Cell(0)->HasPhoto());
    COleDataObject nothing;
    EXPECT_FALSE(m_ctrl.OnDrop(&nothing, DROPEFFECT_COPY, At(100, 100)));
    // Through the window's drop target, as the desktop delivers it.
    m_ctrl.DropFiles({blue}, At(100, 100));
    EXPECT_EQ(Cell(0)->GetPhotoPath(), blue);
}

TEST_F(PageCtrlWindow, ImageTemplatesKeepNoMargins) {
    Write("image.pgt", "version = 1.0\ntitle = Z image\npage_type = image\npage_size = 100 100\n");
    CCleanUp::DeleteAll();  // the list is read again with the new template
    CPhotoPageCtrl ctrl;
    ctrl.SetInner(8);
    ctrl.SetRound(3);
    ctrl.SelectTemplate(CPageTemplateList::GetInstance(true)->FindByName("image.pgt"), false);
    ASSERT_TRUE(ctrl.HasPage());
    EXPECT_EQ(ctrl.GetPage()->GetMargin(), 0);
    EXPECT_EQ(ctrl.GetPage()->GetRound(), 0);
    EXPECT_EQ(ctrl.GetPageWidth(), 100);
    ctrl.SetInner(4);
    EXPECT_EQ(ctrl.GetPage()->GetMargin(), 0);
    EXPECT_EQ(ctrl.GetInner(), 4);
}

}  // namespace
