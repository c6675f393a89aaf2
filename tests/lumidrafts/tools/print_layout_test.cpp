/*
 * Checks the page arithmetic of the print control without a window: unit conversion, the two
 * layout modes, free positions, the clamping of settings and the order of cells. A test gives the
 * printable area in millimetres and pixels, then a mode, grid or photo size and a gap, adds cells
 * and reads their rectangles in printer pixels. The setters also write to the shared print
 * options, so several tests compare the control with what was stored. Photos come from a memory
 * pool that the control uses but the fixture owns.
 */
#include "lumidrafts/tools/photo_print_layout.h"

#include "lumidrafts/effects/fitted_draw.h"
#include "lumidrafts/tools/photo_print_ctrl.h"
#include "print_test_util.h"

namespace {

class PrintLayoutTest : public PrintFixture {
protected:
    void SetUp() override {
        PrintFixture::SetUp();
        pool = MemoryPool();
        ctrl = std::make_unique<CPhotoPrintCtrl>();
        ctrl->SetPhotoPool(pool.get());
    }
    void TearDown() override {
        // The control was given a bare pointer to the pool, so it goes first.
        ctrl.reset();
        pool.reset();
        PrintFixture::TearDown();
    }
    // A second call starts again at p0, so the same photos get further cells. The assertion ends
    // only this helper, and the calling test runs on after a failure.
    void AddCells(int n) {
        std::vector<std::string> ids;
        for (int i = 0; i < n; ++i) ids.push_back("/photos/p" + std::to_string(i) + ".png");
        ASSERT_EQ(ctrl->AddFiles(ids), n);
    }
    // The page comes last, after the four edges, so one comparison covers both the place and the
    // page of a cell.
    static std::vector<int> Rect(const CPhotoPrintCtrl::CCell& c) { return {c.left, c.top, c.right, c.bottom, c.page}; }

    std::unique_ptr<CPhotoPool> pool;
    std::unique_ptr<CPhotoPrintCtrl> ctrl;
};

TEST_F(PrintLayoutTest, UnitsConvertThroughThePrintableArea) {
    ctrl->SetPrinterMetrics(203, 288, 4800, 6800);
    // Results are rounded to the nearest whole number: 4800 / 203 = 23.6 gives 24, and 4776 pixels
    // are 201.98 mm, which gives 202.
    EXPECT_EQ(ctrl->MmToPixelsX(1), 24);
    EXPECT_EQ(ctrl->MmToPixelsY(1), 24);
    EXPECT_EQ(ctrl->MmToPixelsX(50), 1182);
    EXPECT_EQ(ctrl->PixelsToMmX(4776), 202);
    EXPECT_EQ(ctrl->PixelsToMmY(3376), 143);
    EXPECT_EQ(ctrl->PointsToPixels(10), 83);  // 10 x 25.4 / 72 x 6800 / 288 = 83.3
    EXPECT_EQ(ctrl->PointsToPixels(8), 67);   // 66.7 rounds up
}

TEST_F(PrintLayoutTest, ThumbnailGridOnALargePrintableArea) {
    ctrl->SetPrinterMetrics(203, 288, 4800, 6800);
    ctrl->SetMode(CPhotoPrintCtrl::kModeThumbnail);
    // Rows come first, then columns: two cells stand one above the other, and the third starts
    // page 1 at the place of the first.
    ctrl->SetGrid(2, 1);
    ctrl->SetInterval(1);
    AddCells(3);
    EXPECT_EQ(ctrl->GetPhotosPerPage(), 2);
    EXPECT_EQ(ctrl->GetPageCount(), 2);
    // w = 4800 - 24, h = 6800 / 2 - 24, centred by (4800 - 4776) / 2 and (6800 - 2 x 3376 - 24) / 2.
    EXPECT_EQ(Rect(ctrl->GetCell(0)), (std::vector<int>{12, 12, 4788, 3388, 0}));
    EXPECT_EQ(Rect(ctrl->GetCell(1)), (std::vector<int>{12, 3412, 4788, 6788, 0}));
    EXPECT_EQ(Rect(ctrl->GetCell(2)), (std::vector<int>{12, 12, 4788, 3388, 1}));
    EXPECT_EQ(ctrl->GetCellWidthMm(), 202);
    EXPECT_EQ(ctrl->GetCellHeightMm(), 143);
    // The settings follow, clamped.
    ctrl->SetGrid(0, 30);
    EXPECT_EQ(options->printRowCnt, 1);
    EXPECT_EQ(options->printColCnt, 24);
    EXPECT_EQ(options->printMode, 1);
}

TEST_F(PrintLayoutTest, TitlesTakeTheirHeightUnderEveryRow) {
    ctrl->SetPrinterMetrics(203, 288, 4800, 6800);
    ctrl->SetMode(CPhotoPrintCtrl::kModeThumbnail);
    ctrl->SetGrid(2, 1);
    ctrl->SetInterval(1);
    ctrl->SetTitleSize(8);
    AddCells(2);
    // The strip under a row is 2 points higher than the title's own size, so a title of 8 points
    // takes 10 points, here 83 pixels.
    const int title = ctrl->PointsToPixels(10);
    const int h = 6800 / 2 - 24 - title;
    EXPECT_EQ(ctrl->GetCell(0).bottom - ctrl->GetCell(0).top, h);
    // With 3293 for the photo, 24 for the gap and 83 for the title, the rows are 3400 pixels
    // apart, exactly half the area.
    EXPECT_EQ(ctrl->GetCell(1).top - ctrl->GetCell(0).top, h + 24 + title);
}

TEST_F(PrintLayoutTest, PhotoSizeModeFitsWhatFitsAndCentres) {
    // In the first row three cells and two gaps take 3 x 250 + 2 x 50 = 850 pixels across, which
    // leaves 75 on the left, while three rows of 300 with their gaps fill all 1000. A 150 mm cell
    // gives (1000 + 50) / (1500 + 50) = 0, which is raised to one column, and its offset stays 0
    // instead of becoming -250.
    const struct {
        int widthMm, heightMm, columns, rows, left, top;
    } cases[] = {
        // 100 mm = 1000 px, 5 mm gaps of 50 px: (1000 + 50) / (250 + 50) = 3 across.
        {25, 30, 3, 3, 75, 0},
        {50, 50, 1, 1, 250, 250},
        // Larger than the area: one cell a page, no offset on the side that overflows.
        {150, 40, 1, 2, 0, 75},
        {150, 150, 1, 1, 0, 0},
    };
    ctrl->SetPrinterMetrics(100, 100, 1000, 1000);
    ctrl->SetMode(CPhotoPrintCtrl::kModePhotoSize);
    ctrl->SetInterval(5);
    AddCells(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.widthMm) + " x " + std::to_string(c.heightMm));
        ctrl->SetPhotoSize(c.widthMm, c.heightMm);
        EXPECT_EQ(ctrl->GetPhotosPerPage(), c.columns * c.rows);
        EXPECT_EQ(ctrl->GetCell(0).left, c.left);
        EXPECT_EQ(ctrl->GetCell(0).top, c.top);
        EXPECT_EQ(ctrl->GetCellWidthMm(), c.widthMm);
    }
}

TEST_F(PrintLayoutTest, FreePositionsOfTheLastPage) {
    ctrl->SetPrinterMetrics(100, 100, 1000, 1000);
    ctrl->SetMode(CPhotoPrintCtrl::kModeThumbnail);
    ctrl->SetGrid(2, 2);
    ctrl->SetInterval(0);
    // No cells: one page, all of it free.
    EXPECT_EQ(ctrl->GetPageCount(), 1);
    EXPECT_EQ(ctrl->GetEmptySlots(0).size(), 4u);
    AddCells(5);
    EXPECT_EQ(ctrl->GetPageCount(), 2);
    EXPECT_TRUE(ctrl->GetEmptySlots(0).empty());
    // A slot holds left, top, width and height. The fifth cell takes the first place of page 1,
    // and the other three follow row by row.
    const std::vector<CPhotoPrintCtrl::Slot> expected = {{500, 0, 500, 500}, {0, 500, 500, 500}, {500, 500, 500, 500}};
    EXPECT_EQ(ctrl->GetEmptySlots(1), expected);
    AddCells(3);
    EXPECT_TRUE(ctrl->GetEmptySlots(1).empty());
    // Fewer pages pull the current page back.
    ctrl->SetCurrentPage(1);
    // Four cells are left and fill page 0, so page 1 no longer exists.
    ctrl->RemoveCells({4, 5, 6, 7});
    EXPECT_EQ(ctrl->GetCurrentPage(), 0);
}

TEST_F(PrintLayoutTest, SettersClampAndStore) {
    ctrl->SetStretchDPI(50);
    EXPECT_EQ(ctrl->GetStretchDPI(), 72);
    EXPECT_EQ(options->printStretchDPI, 72);
    ctrl->SetGamma(9);
    EXPECT_FLOAT_EQ(ctrl->GetGamma(), 5);
    // Gamma is held between 0.1 and 5, so a zero never gets through.
    ctrl->SetGamma(0);
    EXPECT_FLOAT_EQ(options->printGamma, 0.1f);
    ctrl->SetMode(7);
    EXPECT_EQ(ctrl->GetMode(), 1);
    ctrl->SetStretchType(kStretchInside);
    EXPECT_EQ(options->printStretchType, 2);
    ctrl->SetOutline(true);
    EXPECT_TRUE(options->printGuideOn);
    // Out-of-range pages are refused.
    ctrl->SetCurrentPage(3);
    EXPECT_EQ(ctrl->GetCurrentPage(), 0);
}

TEST_F(PrintLayoutTest, ClipboardNamesCarryTheirTitleInTheThirdField) {
    EXPECT_EQ(CPhotoPrintCtrl::TitleOfName("Sunset"), "Sunset");
    EXPECT_EQ(CPhotoPrintCtrl::TitleOfName("clipboard:3"), "");
    EXPECT_EQ(CPhotoPrintCtrl::TitleOfName("clipboard:3:Sunset"), "Sunset");
    // A fourth field makes the name invalid as a title source, and the result is empty instead of
    // "a".
    EXPECT_EQ(CPhotoPrintCtrl::TitleOfName("clipboard:3:a:b"), "");
}

TEST_F(PrintLayoutTest, PhotoSizesAndTheirOrientation) {
    CPortraitSize* sizes = CPortraitSize::GetInstance(true);
    ASSERT_EQ(sizes->GetCount(), 18);
    EXPECT_EQ(sizes->GetName(0), "Set the photo size");
    EXPECT_EQ(sizes->GetName(6), "5 x 7 cm");
    EXPECT_EQ(sizes->GetName(17), "D4 (10.2 x 13.6 cm)");
    EXPECT_EQ(sizes->GetWidth(13), 102);
    EXPECT_EQ(sizes->GetHeight(13), 152);
    // The last valid index is 17; the one after it gives an empty name.
    EXPECT_EQ(sizes->GetName(18), "");
    int w = sizes->GetWidth(6), h = sizes->GetHeight(6);
    // Both sides are changed in place: true puts the shorter one across, false the longer one.
    OrientPhotoSize(true, w, h);
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(50, 70));
    OrientPhotoSize(false, w, h);
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(70, 50));
}

TEST_F(PrintLayoutTest, CellListOperations) {
    // The unreadable file adds no cell and the animation adds three, so four names make five
    // cells.
    ASSERT_EQ(ctrl->AddFiles({"/p/a.png", "/p/bad.png", "/p/anim.gif", "/p/b.png"}), 5);
    auto names = [&] {
        std::string out;
        for (int i = 0; i < ctrl->GetCellCount(); ++i) out += ctrl->GetCell(i).name + " ";
        return out;
    };
    EXPECT_EQ(names(), "a anim anim anim b ");
    // The target counts places in the list before the move. Cell 0 leaves from in front of it, so
    // the two cells land after the first "anim", in their old order.
    ctrl->MoveCellsTo({0, 4}, 2);
    EXPECT_EQ(names(), "anim a b anim anim ");
    ctrl->MoveCellsForward({1, 2});
    EXPECT_EQ(names(), "a b anim anim anim ");
    ctrl->MoveCellsBackward({0});
    EXPECT_EQ(names(), "b a anim anim anim ");
    // Effects work on a copy of the cell's own; the other cells of the photo keep the pool's.
    ctrl->ApplyEffect(2, "negative");
    EXPECT_TRUE(ctrl->HasEditedCopy(2));
    EXPECT_FALSE(ctrl->HasEditedCopy(3));
    EXPECT_NE(ctrl->GetCellImage(2)->GetPixelArgb(0, 0), ctrl->GetCellImage(3)->GetPixelArgb(0, 0));
    ctrl->ApplyEffect(2, "back");
    EXPECT_FALSE(ctrl->HasEditedCopy(2));
    // An index past the end is answered with false.
    EXPECT_FALSE(ctrl->HasEditedCopy(99));
    // A photo no cell shows any more leaves the pool.
    const size_t pooled = pool->GetPhotos().size();
    // Cell 0 is the only one showing "b", so exactly one photo goes.
    ctrl->RemoveCells({0});
    EXPECT_EQ(pool->GetPhotos().size(), pooled - 1);
    ctrl->ClearCells();
    EXPECT_TRUE(pool->GetPhotos().empty());
}

}  // namespace
