/*
 * Drives CPageTemplateData directly, without a window, over one parsed template that mixes photo
 * cells, a decoration, a text box and a fill. The page data holds a state for each template
 * element, and the photo cells among them have an index of their own. Tests put photos into the
 * cells, change margin, Y ratio or selection, and look at the resulting sizes, hits, command
 * targets and drawn pixels.
 */
#include "lumidrafts/tools/page_model.h"

#include "lumidrafts/tools/page_cells.h"
#include "tests/lumidrafts/tools/page_fixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class PageModelTest : public PageFolderTest {
protected:
    // 400 x 300: photo cells 1 and 2, a decoration, a text box, a fill over the right of cell 2.
    std::unique_ptr<CPageTemplate> Layout() {
        // Written into the folder that the page folder variable names, which is why the template
        // can give the bare file name and ParsePageTemplate can be called with one.
        Write("deco.png", support::png_of(4, 4, [](int, int) { return 0xFFFFFF00u; }));
        WriteTemplate("layout.pgt", "Layout", 400, 300,
                      "page_entity = photo rect 0 0 200 300\n"
                      "page_entity = photo rect 200 0 200 150\n"
                      "page_entity = photo rect 380 280 20 20 file deco.png\n"
                      "page_entity = text rect 200 150 200 100\n"
                      "page_entity = fill rect 300 0 100 50 color 0 0 255\n",
                      "page_bkg_color = 0 255 0\n");
        auto page = std::make_unique<CPageTemplate>();
        // A fatal assertion would not compile here, since it returns without a value and this
        // function returns a pointer.
        EXPECT_TRUE(ParsePageTemplate(*page, "layout.pgt"));
        return page;
    }
    static BitmapEx* Photo(int width, int height, Gdiplus::ARGB colour) {
        auto* image = new BitmapEx();
        image->CreateAndFill(width, height, colour);
        return image;
    }
};

TEST_F(PageModelTest, StatesFollowTheTemplate) {
    auto layout = Layout();
    // The page's states point at the elements of the layout and do not copy them, so the layout
    // has to outlive the page.
    CPageTemplateData page(layout.get());
    ASSERT_EQ(page.GetElementCount(), 5);
    ASSERT_EQ(page.GetPhotoCellCount(), 2);  // the decoration is no photo cell
    EXPECT_EQ(page.GetPhotoCell(1)->GetEntity(), layout->GetElement(1));
    // An index past the last photo cell gives null; callers can probe without asking for the count
    // first.
    EXPECT_EQ(page.GetPhotoCell(2), nullptr);
    EXPECT_EQ(page.GetElementState(3)->GetType(), CPageEntity::kText);
    EXPECT_EQ(page.GetBackgroundColour(), RGB(0, 255, 0));
    EXPECT_TRUE(static_cast<CPagePhotoData*>(page.GetElementState(2))->HasPhoto());  // its own image
}

TEST_F(PageModelTest, MarginGrowsThePageAndHitsFollowItsOffset) {
    auto layout = Layout();
    CPageTemplateData page(layout.get());
    page.SetMargin(7);
    // The margin is added in pixels after scaling: 400 * 0.5 + 7 = 207 and 300 * 0.5 + 7 = 157.
    // Half of it, 7 / 2 = 3 in whole numbers, lies before the elements.
    const Gdiplus::Size size = page.GetPageSize(0.5);
    EXPECT_EQ(size.Width, 207);
    EXPECT_EQ(size.Height, 157);
    // Elements sit at origin + 3.
    EXPECT_EQ(page.HitTestElement(3, 50, 0, 0, 0.5), -1);
    EXPECT_EQ(page.HitTestElement(4, 50, 0, 0, 0.5), 0);
    // The fill, later in the file, catches clicks over cell 2; the decoration is never hit.
    EXPECT_EQ(page.HitTestElement(3 + 175, 3 + 10, 0, 0, 0.5), 4);
    // Clicks are taken back to template units: 125 / 0.5 = 250 lies in cell 2 left of the fill,
    // 175 gives 350 inside the fill, and (195, 145) gives (390, 290) on the decoration.
    EXPECT_EQ(page.HitTestElement(3 + 125, 3 + 10, 0, 0, 0.5), 1);
    EXPECT_EQ(page.HitTestElement(3 + 195, 3 + 145, 0, 0, 0.5), -1);
    EXPECT_EQ(page.ElementAt(3 + 125, 3 + 10, 0, 0, 0.5), page.GetElementState(1));
    EXPECT_TRUE(page.HitTestPage(1, 1, 0, 0, 0.5));
    // The right edge is exclusive: a page 207 wide covers x 0 to 206.
    EXPECT_FALSE(page.HitTestPage(207, 1, 0, 0, 0.5));
}

TEST_F(PageModelTest, YRatioRefitsOnlyWhenItChanges) {
    auto layout = Layout();
    CPageTemplateData page(layout.get());
    CPagePhotoData* cell = page.GetPhotoCell(0);
    // At ratio 1 the 400 x 300 photo overflows the 200 x 300 cell by 200 and is centred at pan
    // 100, so a pan of 0 counts as moved.
    cell->SetPhoto(Photo(400, 300, 0xFFFF0000), "/photos/a.png");
    cell->SetPan(0, 0, 1);
    ASSERT_TRUE(cell->IsMoved());
    // Setting the value already in force must not fit the photos again, or the user's placement
    // would be lost.
    page.SetYRatio(1.0);
    EXPECT_TRUE(cell->IsMoved());
    page.SetYRatio(0.5);
    EXPECT_FALSE(cell->IsMoved());
    EXPECT_DOUBLE_EQ(cell->GetRatio(), 0.5);  // a 200 x 150 cell
    EXPECT_EQ(page.GetPageSize(1).Height, 150);
    EXPECT_EQ(page.GetFirstPhotoFolder(), "/photos/");
}

TEST_F(PageModelTest, CommandsGoToTheSelectedCellOrEveryCell) {
    auto layout = Layout();
    CPageTemplateData page(layout.get());
    page.GetPhotoCell(0)->SetPhoto(Photo(20, 20, 0xFF808080), std::string());
    page.GetPhotoCell(1)->SetPhoto(Photo(20, 20, 0xFF808080), std::string());
    // With nothing selected, both photo cells are targets.
    EXPECT_EQ(page.GetTargets().size(), 2u);
    ASSERT_TRUE(page.SetSelected(page.GetPhotoCell(1)));
    // The result tells whether the selection changed, so selecting the same cell again gives
    // false.
    EXPECT_FALSE(page.SetSelected(page.GetPhotoCell(1)));
    EXPECT_TRUE(page.ApplyFilterCommand(CPagePhotoData::kVignette1));
    EXPECT_EQ(page.GetPhotoCell(0)->GetVignetting(), 0);
    EXPECT_EQ(page.GetPhotoCell(1)->GetVignetting(), 1);
    // A selected decoration is no target: every photo cell is.
    page.SetSelected(page.GetElementState(2));
    EXPECT_TRUE(page.ApplyFilterCommand(CPagePhotoData::kNegative));
    EXPECT_TRUE(page.GetPhotoCell(0)->HasBackup());
    EXPECT_TRUE(page.GetPhotoCell(1)->HasBackup());
    EXPECT_FALSE(static_cast<CPagePhotoData*>(page.GetElementState(2))->HasBackup());
    // A code that is no filter command is reported as not handled.
    EXPECT_FALSE(page.ApplyFilterCommand(200));
    EXPECT_EQ(page.GetCurrentFrameName(), "empty");
}

TEST_F(PageModelTest, OutputShowsPhotosFillsAndThePageColourOnly) {
    auto layout = Layout();
    CPageTemplateData page(layout.get());
    // 100 x 150 has the cell's own shape, so it doubles to exactly 200 x 300 with no overflow and
    // reaches the corners probed below.
    page.GetPhotoCell(0)->SetPhoto(Photo(100, 150, 0xFFFF0000), std::string());
    BitmapEx image;
    ASSERT_TRUE(image.Create(400, 300));
    {
        // The block ends the life of the Graphics object, which finishes its drawing before the
        // pixels are read.
        Gdiplus::Graphics graphics(image.GetGdiplusBitmap());
        page.Draw(&graphics, 0, 0, 1, kPageDrawOutput);
    }
    struct Probe {
        int x, y;
        uint32_t argb;
    } probes[] = {
        {1, 1, 0xFFFF0000},     {100, 150, 0xFFFF0000}, {198, 298, 0xFFFF0000},  // cell 1's photo
        {250, 75, 0xFF00FF00},                                                   // empty cell 2: page colour
        {350, 25, 0xFF0000FF},                                                   // the fill's own colour
        {300, 200, 0xFF00FF00},                                                  // text boxes are not drawn
        {390, 290, 0xFFFFFF00},                                                  // the decoration
    };
    for (const Probe& p : probes) EXPECT_EQ(image.GetPixelArgb(p.x, p.y), p.argb) << p.x << "," << p.y;
}

}  // namespace
