/*
 * Covers a draggable splitter bar and a control that cuts a photo into tiles. The bar gets
 * synthetic mouse events in its own window and reports its offset on release to a recording
 * listener. The tile control is tested step by step: fitting requested counts or sizes to a photo,
 * computing the cuts, forming file names, saving the tiles and scaling the preview. Of these only
 * the preview test creates a window.
 */
#include "lumidrafts/controls/splitters.h"
#include "support/temp_dir.h"
#include "window_fixture.h"

#include <filesystem>
#include <vector>

namespace {

using namespace Gdiplus;

class SplitterBarTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // A skip in the base SetUp only returns from that function, so without this check the bar
        // would be created with no window above it.
        if (IsSkipped()) return;
        // The bar sits 120 pixels from the container's right edge.
        ASSERT_TRUE(
            bar.Create(CTavixSplitter::kClassName, "", WS_CHILD | WS_VISIBLE, CRect(475, 0, 480, 500), &top, 3));
        // At least 50 pixels must stay before the bar and 100 after it. The bar can therefore move
        // 120 - 100 = 20 to the right, and from 475 back to 50, which is -425.
        bar.SetStyle(true, 50, 100);
        bar.m_listener = &actions;
        Realise(bar);
    }
    CTavixSplitter bar;
    RecordingActions actions;
};

TEST_F(SplitterBarTest, DragStopsAtTheMinimumAfterHoweverFarTheMouseGoes) {
    Press(bar, 2, 10);
    EXPECT_TRUE(bar.IsDragging());
    EXPECT_EQ(top.GetOverlays().size(), 1u);  // the band
    Move(bar, 60, 10, true);
    Move(bar, 400, 10, true);
    EXPECT_EQ(bar.GetOffset(), 20);
    Release(bar, 400, 10);
    EXPECT_FALSE(bar.IsDragging());
    EXPECT_TRUE(top.GetOverlays().empty());  // erased by drawing it again
    EXPECT_EQ(actions.heard, (std::vector<HeardAction>{{&bar, "splitter", "20"}}));
}

TEST_F(SplitterBarTest, DragTowardTheStartReportsANegativeOffsetWithinTheMinimumBefore) {
    Press(bar, 2, 10);
    Move(bar, -1000, 10, true);
    Release(bar, -1000, 10);
    EXPECT_EQ(actions.heard, (std::vector<HeardAction>{{&bar, "splitter", "-425"}}));
}

TEST_F(SplitterBarTest, ReleaseWithoutMovingOrEscapeSendsNothing) {
    Press(bar, 2, 10);
    Release(bar, 2, 10);
    Press(bar, 2, 10);
    Move(bar, 12, 10, true);
    MSG escape{bar.GetSafeHwnd(), WM_KEYDOWN, VK_ESCAPE, 0};
    EXPECT_TRUE(bar.PreTranslateMessage(&escape));
    EXPECT_FALSE(bar.IsDragging());
    EXPECT_TRUE(top.GetOverlays().empty());
    // Escape has ended the drag, so this release has no offset to report.
    Release(bar, 12, 10);
    EXPECT_TRUE(actions.heard.empty());
}

struct FitCase {
    bool bySize;
    int request;   // columns, or tile width
    int width;     // of the photo
    int expected;  // effective columns, or tile width
};

TEST(SplitterCtrlFit, RequestsAreFittedToThePhoto) {
    // A count is held to the photo's width in pixels: 50 columns on 20 give 20. A tile size is
    // raised to a hundredth of the width and held to the width: 10 on 5000 becomes 50, as it does
    // on 5001, where the division drops the rest, and 200 on 150 becomes 150.
    const FitCase cases[] = {
        {false, 3, 100, 3},   {false, 50, 20, 20},   {false, 100, 5000, 100}, {true, 10, 5001, 50},
        {true, 10, 5000, 50}, {true, 200, 150, 150}, {true, 100, 1000, 100},
    };
    for (const FitCase& c : cases) {
        CSplitterCtrl control;
        if (c.bySize) control.SetTileSize(c.request, c.request);
        else control.SetCounts(c.request, c.request);
        control.FitToPhoto(c.width, c.width);
        EXPECT_EQ(c.bySize ? control.GetTileWidth() : control.GetColumns(), c.expected)
            << (c.bySize ? "size " : "count ") << c.request << " on " << c.width;
    }
}

TEST(SplitterCtrlFit, CountCutsSplitTheRemainderIntoTheLastTile) {
    CSplitterCtrl control;
    control.SetCounts(3, 1);
    std::vector<int> vertical, horizontal;
    // 100 / 3 = 33 puts the cuts at 33 and 66 and leaves 34 pixels for the last tile. A single row
    // needs no cut.
    control.ComputeCuts(100, 40, vertical, horizontal);
    EXPECT_EQ(vertical, (std::vector<int>{33, 66}));
    EXPECT_TRUE(horizontal.empty());
    // Switches the control from counts to sizes. Tiles 30 wide leave a last one of 10, a tile as
    // high as the photo makes no cut at its bottom edge, and the vectors are replaced, not
    // appended to.
    control.SetTileSize(30, 40);
    control.ComputeCuts(100, 40, vertical, horizontal);
    EXPECT_EQ(vertical, (std::vector<int>{30, 60, 90}));
    EXPECT_TRUE(horizontal.empty());
}

TEST(TileFileName, OnlyTheNumberPlaceholderIsFilledIn) {
    EXPECT_EQ(TileFileName("/t/a_%d.jpg", 4), "/t/a_4.jpg");
    EXPECT_EQ(TileFileName("/t/a_%03d.jpg", 7), "/t/a_007.jpg");
    EXPECT_EQ(TileFileName("/t/%s%n 100%% _%d.png", 12), "/t/%s%n 100%% _12.png");
    EXPECT_EQ(TileFileName("/t/plain.png", 2), "/t/plain_2.png");
    // A title or folder holding "%d" keeps it: the number is the last placeholder.
    EXPECT_EQ(TileFileName("/t/%d/a%dog_%03d.jpg", 5), "/t/%d/a%dog_005.jpg");
}

uint32_t PixelOf(BitmapEx& image, int x, int y) {
    Color c;
    image.GetGdiplusBitmap()->GetPixel(x, y, &c);
    return c.GetValue();
}

TEST(SplitterCtrlSave, TitleWithFormatTextWritesFourNumberedTiles) {
    support::temp_dir dir;
    BitmapEx photo;
    ASSERT_TRUE(photo.CreateAndFill(100, 60, 0xFF000000));
    // Colours in tile order, row by row: pixel (60, 40) has index 1 * 2 + 1 = 3, the yellow
    // quarter, which is saved as tile 4.
    const uint32_t quarter[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00};
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x) photo.GetGdiplusBitmap()->SetPixel(x, y, Color(quarter[(y / 30) * 2 + x / 50]));
    CSplitterCtrl control;
    control.SetCounts(2, 2);
    EXPECT_TRUE(control.SaveTiles(&photo, dir / "%s%n title %d.png", 90));
    EXPECT_EQ(control.GetFailedTileCount(), 0);
    for (int n = 1; n <= 4; ++n) {
        BitmapEx tile;
        ASSERT_TRUE(tile.LoadFile(dir / ("%s%n title " + std::to_string(n) + ".png"))) << n;
        EXPECT_EQ(tile.GetWidth(), 50);
        EXPECT_EQ(tile.GetHeight(), 30);
        EXPECT_EQ(PixelOf(tile, 10, 10), quarter[n - 1]) << n;
    }
    // Nothing else is left in the folder: no half-written tile.
    int files = 0;
    for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator(dir.path())) ++files;
    EXPECT_EQ(files, 4);
    EXPECT_FALSE(control.SaveTiles(nullptr, dir / "x%d.png", 90));
    BitmapEx empty;
    EXPECT_FALSE(control.SaveTiles(&empty, dir / "x%d.png", 90));
}

TEST(SplitterCtrlSave, UnwritableTilesAreCountedAndTheEffectiveValuesKept) {
    BitmapEx photo;
    ASSERT_TRUE(photo.CreateAndFill(10, 10, 0xFF808080));
    support::temp_dir dir;
    // A plain file stands where the path wants a folder, so no tile can be written. SaveTiles
    // still returns true; the failures show in the count.
    support::temp_dir::write(dir / "file", "not a folder");
    CSplitterCtrl control;
    control.SetCounts(50, 1);
    EXPECT_TRUE(control.SaveTiles(&photo, dir / "file/t%d.png", 90));
    EXPECT_EQ(control.GetFailedTileCount(), 10);  // fitted to 10 columns
    EXPECT_EQ(control.GetColumns(), 50);          // restored after the save
}

TEST_F(WindowFixture, SplitterCtrlPreviewFitsThePhotoAndReadsOutTheTiles) {
    support::temp_dir dir;
    BitmapEx photo;
    ASSERT_TRUE(photo.CreateAndFill(800, 400, 0xFF2040A0));
    ASSERT_TRUE(photo.Save(dir / "p.png", false, 90, nullptr));
    CSplitterCtrl control;
    ASSERT_TRUE(control.Create(CSplitterCtrl::kClassName, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 200), &top, 4));
    control.SetCounts(3, 2);
    ASSERT_TRUE(control.LoadPhoto(dir / "p.png"));
    // 200 / 800 = 0.25 is smaller than 200 / 400 = 0.5, so the width decides and the preview is
    // 200 x 100. The tile sizes below are measured on the photo: 800 / 3 = 266 and 400 / 2 = 200.
    EXPECT_FLOAT_EQ(control.GetPreviewScale(), 0.25f);
    EXPECT_EQ(control.GetPreview().GetWidth(), 200);
    EXPECT_EQ(control.GetPreview().GetHeight(), 100);
    EXPECT_EQ(control.GetCountTileWidth(), 266);
    EXPECT_EQ(control.GetCountTileHeight(), 200);
    // A failed load drops the photo held before.
    EXPECT_FALSE(control.LoadPhoto(dir / "missing.png"));
    EXPECT_FALSE(control.HasPhoto());
}

}  // namespace
