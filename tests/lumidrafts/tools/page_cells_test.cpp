#include "lumidrafts/tools/page_cells.h"

#include "lumidrafts/tools/page_model.h"
#include "tests/lumidrafts/tools/page_fixture.h"

#include <gtest/gtest.h>

namespace {

using PageCellsTest = PageFolderTest;

BitmapEx* Photo(int width, int height, Gdiplus::ARGB colour = 0xFF336699) {
    auto* image = new BitmapEx();
    image->CreateAndFill(width, height, colour);
    return image;
}

// A photo whose left half is red and right half blue, to see which part a cell shows.
BitmapEx* TwoHalves(int width, int height) {
    auto* image = Photo(width, height, 0xFF0000FF);
    Gdiplus::Graphics graphics(image->GetGdiplusBitmap());
    Gdiplus::SolidBrush red(Gdiplus::Color(0xFFFF0000));
    graphics.FillRectangle(&red, 0, 0, width / 2, height);
    return image;
}

TEST_F(PageCellsTest, CoverFitCentresThePhoto) {
    struct Case {
        int iw, ih;
        double ratio;
        int overflowX, overflowY, panX, panY;
    } cases[] = {
        {3000, 2000, 0.15, 150, 0, 75, 0},  // shrunk: 450 x 300
        {200, 100, 3.0, 300, 0, 150, 0},    // enlarged: 600 x 300
        {100, 400, 3.0, 0, 900, 0, 450},    // tall: 300 x 1200
        {300, 300, 1.0, 0, 0, 0, 0},
    };
    CPagePhoto element(0, 0, 300, 300);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.iw);
        CPagePhotoData cell(&element, Photo(c.iw, c.ih));
        EXPECT_DOUBLE_EQ(cell.GetRatio(), c.ratio);
        EXPECT_EQ(cell.GetOverflowX(), c.overflowX);
        EXPECT_EQ(cell.GetOverflowY(), c.overflowY);
        EXPECT_EQ(cell.GetPanX(), c.panX);
        EXPECT_EQ(cell.GetPanY(), c.panY);
        EXPECT_FALSE(cell.IsMoved());
    }
    // The photo rectangle at scale 2: the cell's corner moved by the pan.
    CPagePhotoData cell(&element, Photo(3000, 2000));
    const Gdiplus::Rect r = cell.GetPhotoRect(10, 20, 2);
    EXPECT_EQ(r.X, 10 - 150);
    EXPECT_EQ(r.Y, 20);
    EXPECT_EQ(r.Width, 900);
    EXPECT_EQ(r.Height, 600);
    // No photo: ratio 1, nothing to place.
    CPagePhotoData empty(&element, nullptr);
    EXPECT_FALSE(empty.HasPhoto());
    EXPECT_DOUBLE_EQ(empty.GetRatio(), 1.0);
    EXPECT_EQ(empty.GetPhotoRect(0, 0, 1).Width, 0);
}

TEST_F(PageCellsTest, ThreePointSourceRectangle) {
    CPagePhoto element(0, 0, 300, 0);
    element.SetThreePoint(0, 0, 300, 0, 0, 300);
    CPagePhotoData cell(&element, Photo(200, 100));
    EXPECT_DOUBLE_EQ(cell.GetRatio(), 3.0);
    const Gdiplus::RectF src = cell.GetSourceRect();
    EXPECT_FLOAT_EQ(src.X, 50);
    EXPECT_FLOAT_EQ(src.Y, 0);
    EXPECT_FLOAT_EQ(src.Width, 100);
    EXPECT_FLOAT_EQ(src.Height, 100);
    EXPECT_EQ(cell.GetPhotoRect(0, 0, 1).Width, 0);  // no handles on a parallelogram
    EXPECT_EQ(cell.HitTestHandle(0, 0, 0, 0, 1), -1);

    // Drawn in output mode: photo pixels 50 to 150 across the cell, red then blue, and nothing
    // outside the parallelogram.
    CPagePhoto lean(0, 0, 300, 0);
    lean.SetThreePoint(40, 0, 340, 0, 0, 300);
    CPagePhotoData leaning(&lean, TwoHalves(200, 100));
    BitmapEx page;
    ASSERT_TRUE(page.CreateAndFill(360, 320, 0xFFFFFFFF));
    {
        Gdiplus::Graphics graphics(page.GetGdiplusBitmap());
        leaning.Draw(&graphics, 0, 0, 1, 0, 0, kPageDrawOutput);
    }
    EXPECT_EQ(page.GetPixelArgb(40 + 60, 10), 0xFFFF0000u);  // the top edge runs from x 40
    EXPECT_EQ(page.GetPixelArgb(40 + 240, 10), 0xFF0000FFu);
    EXPECT_EQ(page.GetPixelArgb(60, 290), 0xFFFF0000u);   // the bottom edge from x 0
    EXPECT_EQ(page.GetPixelArgb(10, 10), 0xFFFFFFFFu);    // left of the lean
    EXPECT_EQ(page.GetPixelArgb(345, 290), 0xFFFFFFFFu);  // right of it
}

TEST_F(PageCellsTest, PanStaysInsideTheOverflow) {
    CPagePhoto element(0, 0, 300, 300);
    CPagePhotoData cell(&element, Photo(3000, 2000));
    const PagePanLimits limits = cell.GetPanLimits(2);
    EXPECT_EQ(limits.limitX, 300);
    EXPECT_EQ(limits.limitY, 0);
    EXPECT_EQ(limits.panX, 150);
    EXPECT_TRUE(limits.pannable);
    cell.SetPan(302, 40, 2);  // past the overflow: ignored; no vertical overflow: nothing moves
    EXPECT_EQ(cell.GetPanX(), 75);
    EXPECT_EQ(cell.GetPanY(), 0);
    EXPECT_FALSE(cell.IsMoved());
    cell.SetPan(0, 0, 2);
    EXPECT_EQ(cell.GetPanX(), 0);
    EXPECT_TRUE(cell.IsMoved());
    cell.Fit();
    EXPECT_EQ(cell.GetPanX(), 75);
    EXPECT_FALSE(cell.IsMoved());
}

TEST_F(PageCellsTest, CornerHandlesEnlargeAndKeepTheOppositeCorner) {
    CPagePhoto element(0, 0, 300, 300);
    CPagePhotoData cell(&element, Photo(3000, 2000));
    cell.BeginDrag();
    cell.Drag(2, 30, 10, 1);
    EXPECT_DOUBLE_EQ(cell.GetRatio(), 0.16);  // max(310 / 2000, 480 / 3000)
    EXPECT_EQ(cell.GetPanX(), 75);
    EXPECT_EQ(cell.GetPanY(), 0);
    EXPECT_EQ(cell.GetOverflowX(), 180);
    EXPECT_EQ(cell.GetOverflowY(), 20);
    EXPECT_TRUE(cell.IsMoved());

    // Handle 0 toward the inside cannot bring the left edge into the cell.
    cell.Fit();
    cell.BeginDrag();
    cell.Drag(0, 500, 500, 1);
    EXPECT_DOUBLE_EQ(cell.GetRatio(), 0.15);
    EXPECT_GE(cell.GetPanX(), 0);
    EXPECT_GE(cell.GetPanY(), 0);
    EXPECT_LE(cell.GetPanX(), cell.GetOverflowX());

    // Handle 0 outward by 60 units at scale 2: the right and bottom edges stay.
    cell.Fit();
    cell.BeginDrag();
    cell.Drag(0, -60, 0, 2);                          // 30 units left
    EXPECT_DOUBLE_EQ(cell.GetRatio(), 480.0 / 3000);  // right 375, left -105
    EXPECT_EQ(cell.GetPanX(), 480 - 375);
    EXPECT_EQ(cell.GetPanY(), 320 - 300);

    // A three-point cell or an empty cell does not drag.
    CPagePhotoData empty(&element, nullptr);
    empty.BeginDrag();
    empty.Drag(2, 30, 30, 1);
    EXPECT_FALSE(empty.IsMoved());
}

TEST_F(PageCellsTest, FiltersAccumulateAndRestoreKeepsTurns) {
    CPagePhoto element(0, 0, 100, 50);
    CPagePhotoData cell(&element, TwoHalves(40, 20));
    const uint32_t before = cell.GetPhoto()->GetPixelArgb(0, 0);
    cell.ApplyCellCommand(CPagePhotoData::kGrayScale);
    const uint32_t grey = cell.GetPhoto()->GetPixelArgb(0, 0);
    EXPECT_NE(grey, before);
    cell.ApplyCellCommand(CPagePhotoData::kSepia);
    EXPECT_NE(cell.GetPhoto()->GetPixelArgb(0, 0), grey);
    cell.Rotate(true);  // both the photo and its backup turn
    EXPECT_EQ(cell.GetPhoto()->GetWidth(), 20);
    cell.ApplyCellCommand(CPagePhotoData::kRestore);
    EXPECT_FALSE(cell.HasBackup());
    ASSERT_EQ(cell.GetPhoto()->GetWidth(), 20);
    EXPECT_EQ(cell.GetPhoto()->GetPixelArgb(19, 0), before);  // the red top-left is now top-right
    cell.ApplyCellCommand(CPagePhotoData::kVignette2);
    EXPECT_EQ(cell.GetVignetting(), 2);
    cell.ApplyCellCommand(55);  // any other code does nothing
    EXPECT_EQ(cell.GetVignetting(), 2);
    CPagePhotoData empty(&element, nullptr);
    empty.ApplyCellCommand(CPagePhotoData::kNegative);
    EXPECT_FALSE(empty.HasBackup());
}

TEST_F(PageCellsTest, InnerMarginShrinksTheCell) {
    struct Case {
        bool fill;
        int left, width;  // of the shown photo, relative to the cell
    } cases[] = {{false, 5, 91}, {true, 9, 82}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fill);
        CPagePhoto element(0, 0, 100, 100);
        element.m_fill = c.fill;
        CPagePhotoData cell(&element, Photo(100, 100, 0xFFFF0000));
        cell.SetColour(RGB(0, 255, 0));
        BitmapEx page;
        ASSERT_TRUE(page.CreateAndFill(140, 140, 0xFFFFFFFF));
        Gdiplus::Graphics graphics(page.GetGdiplusBitmap());
        cell.Draw(&graphics, 20, 20, 1, 9, 0, kPageDrawOutput);
        EXPECT_NE(page.GetPixelArgb(20 + c.left - 1, 60), 0xFFFF0000u);
        EXPECT_EQ(page.GetPixelArgb(20 + c.left, 60), 0xFFFF0000u);
        EXPECT_EQ(page.GetPixelArgb(20 + c.left + c.width - 1, 60), 0xFFFF0000u);
        EXPECT_NE(page.GetPixelArgb(20 + c.left + c.width, 60), 0xFFFF0000u);
        // The fill flag paints the page colour around the photo, out to the margin (its
        // anti-aliased edge half over pixel 11).
        EXPECT_EQ(page.GetPixelArgb(20 - 8, 60), c.fill ? 0xFF00FF00u : 0xFFFFFFFFu);
    }
}

TEST_F(PageCellsTest, PlaceholdersOnScreenOnly) {
    CPagePhoto element(10, 10, 60, 40);
    CPagePhotoData cell(&element, nullptr);
    cell.SetColour(RGB(0, 0, 255));
    for (int mode : {kPageDrawOutput, kPageDrawScreen, kPageDrawThumbnail}) {
        SCOPED_TRACE(mode);
        BitmapEx page;
        ASSERT_TRUE(page.CreateAndFill(80, 60, 0xFFFFFFFF));
        Gdiplus::Graphics graphics(page.GetGdiplusBitmap());
        cell.Draw(&graphics, 0, 0, 1, 0, 0, mode);
        bool changed = false;
        for (int y = 10; y < 50 && !changed; ++y)
            for (int x = 10; x < 70 && !changed; ++x) changed = page.GetPixelArgb(x, y) != 0xFFFFFFFFu;
        EXPECT_EQ(changed, mode != kPageDrawOutput);
    }
}

}  // namespace
