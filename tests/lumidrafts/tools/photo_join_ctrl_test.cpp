#include "lumidrafts/tools/photo_join_ctrl.h"

#include "lumidrafts/common/options.h"
#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/effects/photo_pool.h"

#include "tests/lumidrafts/controls/window_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Photos named "WIDTHxHEIGHT" or "WIDTHxHEIGHT-RRGGBB" (a solid colour, grey by default).
bool DecodeByName(const std::string& path, std::vector<Gdiplus::Bitmap*>& frames) {
    int w = 0, h = 0;
    unsigned colour = 0x808080;
    const std::string name = fs::path(path).filename().string();
    if (std::sscanf(name.c_str(), "%dx%d-%x", &w, &h, &colour) < 2 || w <= 0 || h <= 0) return false;
    auto* bitmap = new Gdiplus::Bitmap(w, h, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(bitmap);
    graphics.Clear(Gdiplus::Color(0xFF000000u | colour));
    frames.push_back(bitmap);
    return true;
}

// The model without a window; the settings it writes are put back after each test.
class PhotoJoinLayoutTest : public ::testing::Test {
protected:
    void SetUp() override { saved = *COptions::GetInstance(true); }
    void TearDown() override { static_cast<COptionsFields&>(*COptions::GetInstance(true)) = saved; }
    void Add(std::vector<std::string> names) {
        join.AttachPool(&pool);
        join.AddFiles(names);
    }
    RECT Rect(int i) const { return join.GetCell(i)->rect; }

    COptionsFields saved;
    CPhotoPool pool{DecodeByName};
    CPhotoJoinCtrl join;
};

TEST_F(PhotoJoinLayoutTest, DownAndSideLayouts) {
    struct Case {
        const char* what;
        int type, mode, align, margin, interval, caption;
        std::vector<std::string> photos;
        int totalW, totalH;
        RECT second;
    } cases[] = {
        {"down natural left", 0, 1, 0, 10, 5, 0, {"400x100", "200x50"}, 420, 175, {10, 115, 210, 165}},
        {"down natural centre", 0, 1, 1, 10, 5, 0, {"400x100", "200x50"}, 420, 175, {110, 115, 310, 165}},
        {"down natural right", 0, 1, 2, 10, 5, 0, {"400x100", "200x50"}, 420, 175, {210, 115, 410, 165}},
        // The user width scales every photo by its aspect.
        {"down user width", 0, 0, 1, 4, 0, 0, {"600x200", "150x150"}, 308, 408, {4, 104, 304, 404}},
        // A caption strip under every photo, the interval after it.
        {"down captions", 0, 4, 1, 0, 3, 20, {"100x40", "50x10"}, 50, 73, {0, 43, 50, 53}},
        // Negative intervals overlap the neighbours.
        {"side overlap", 1, 4, 1, 0, -40, 0, {"100x100", "100x50"}, 110, 50, {10, 0, 110, 50}},
        {"side natural bottom", 1, 1, 2, 2, 0, 10, {"30x60", "40x20"}, 74, 74, {32, 42, 72, 62}},
        {"side first photo", 1, 2, 1, 0, 0, 0, {"30x60", "40x20"}, 150, 60, {30, 0, 150, 60}},
    };
    for (const Case& c : cases) {
        join.Clear();
        join.SetLayoutType(c.type);
        join.SetReferenceMode(c.mode);
        join.SetUserSize(300, 300);
        join.SetHorizontalAlign(c.align);
        join.SetVerticalAlign(c.align);
        join.SetMargin(c.margin);
        join.SetInterval(c.interval);
        join.SetCaptionHeight(c.caption);
        Add(c.photos);
        EXPECT_EQ(join.GetTotalWidth(), c.totalW) << c.what;
        EXPECT_EQ(join.GetTotalHeight(), c.totalH) << c.what;
        const RECT r = Rect(1);
        EXPECT_EQ(std::vector<long>({r.left, r.top, r.right, r.bottom}),
                  std::vector<long>({c.second.left, c.second.top, c.second.right, c.second.bottom}))
            << c.what;
    }
    // The settings that are kept went into the settings object.
    EXPECT_EQ(COptions::GetInstance(true)->joinType, 1);
    EXPECT_EQ(COptions::GetInstance(true)->joinInter, 0);
    EXPECT_EQ(COptions::GetInstance(true)->joinTitleHeight, 0);
}

TEST_F(PhotoJoinLayoutTest, TileLayouts) {
    join.SetLayoutType(CPhotoJoinCtrl::kTile);
    join.SetMargin(0);
    join.SetInterval(0);
    join.SetCaptionHeight(0);
    join.SetReferenceMode(CPhotoJoinCtrl::kFirstPhoto);
    join.SetColumns(3);
    Add({"10x10", "20x20", "30x30", "40x40", "50x50"});
    EXPECT_EQ(join.GetTotalWidth(), 30);
    EXPECT_EQ(join.GetTotalHeight(), 20);  // two rows, the last with two cells
    EXPECT_EQ(Rect(4).left, 10);
    EXPECT_EQ(Rect(4).top, 10);
    join.SetColumns(36);  // no more columns than cells
    EXPECT_EQ(join.GetTotalWidth(), 50);
    EXPECT_EQ(join.GetTotalHeight(), 10);

    // Natural size: the cell is the biggest width by the biggest height; each photo keeps its
    // size, aligned inside its cell.
    join.Clear();
    join.SetColumns(2);
    join.SetReferenceMode(CPhotoJoinCtrl::kNaturalSize);
    join.SetHorizontalAlign(2);
    join.SetVerticalAlign(1);
    join.SetInterval(4);
    join.SetCaptionHeight(6);
    Add({"20x80", "60x10"});
    EXPECT_EQ(join.GetReferenceWidth(), 60);
    EXPECT_EQ(join.GetReferenceHeight(), 80);
    EXPECT_EQ(join.GetTotalWidth(), 124);
    EXPECT_EQ(join.GetTotalHeight(), 86);
    EXPECT_EQ(Rect(0).left, 40);
    EXPECT_EQ(Rect(0).top, 0);
    EXPECT_EQ(Rect(1).left, 64);
    EXPECT_EQ(Rect(1).top, 35);

    // Largest and smallest area; ties keep the earlier photo.
    join.Clear();
    join.SetReferenceMode(CPhotoJoinCtrl::kBiggestPhoto);
    Add({"10x40", "40x10", "5x5"});
    EXPECT_EQ(join.GetReferenceWidth(), 10);
    EXPECT_EQ(join.GetReferenceHeight(), 40);
    join.SetReferenceMode(CPhotoJoinCtrl::kSmallestPhoto);
    EXPECT_EQ(join.GetReferenceWidth(), 5);
}

TEST_F(PhotoJoinLayoutTest, TheResizeRatioNeverGivesAnEmptyPhoto) {
    join.SetLayoutType(CPhotoJoinCtrl::kDown);
    join.SetReferenceMode(CPhotoJoinCtrl::kNaturalSize);
    join.SetMargin(0);
    join.SetInterval(0);
    join.SetCaptionHeight(0);
    Add({"5x5", "200x100"});
    join.SetResizeRatio(10);
    EXPECT_EQ(Rect(0).right - Rect(0).left, 1);
    EXPECT_EQ(Rect(1).right - Rect(1).left, 20);
    EXPECT_EQ(join.GetTotalHeight(), 11);
    EXPECT_TRUE(join.IsUsable());
}

TEST_F(PhotoJoinLayoutTest, CellsMoveAndTheirPhotosAreReleasedWhenRemoved) {
    Add({"10x10", "20x20", "30x30", "40x40"});
    auto order = [this] {
        std::string names;
        for (int i = 0; i < join.GetCellCount(); ++i) names += join.GetCellName(i) + " ";
        return names;
    };
    join.MoveTo({0, 2}, 4);
    EXPECT_EQ(order(), "20x20 40x40 10x10 30x30 ");
    join.MoveForward({1, 2});
    EXPECT_EQ(order(), "40x40 10x10 20x20 30x30 ");
    join.MoveBackward({0});
    EXPECT_EQ(order(), "10x10 40x40 20x20 30x30 ");
    EXPECT_EQ(pool.GetPhotos().size(), 4u);
    join.Remove({1, 3});
    EXPECT_EQ(order(), "10x10 20x20 ");
    EXPECT_EQ(pool.GetPhotos().size(), 2u);
    EXPECT_EQ(join.GetCellPhotoId(1), "20x20");

    // Edits go to the cell's own copy; a quarter turn changes the layout, "back" undoes it all.
    join.SetLayoutType(CPhotoJoinCtrl::kSide);
    join.SetReferenceMode(CPhotoJoinCtrl::kNaturalSize);
    join.SetMargin(0);
    join.SetInterval(0);
    join.SetCaptionHeight(0);
    join.Clear();
    Add({"30x10"});
    EXPECT_FALSE(join.HasEditedCopy(0));
    join.ApplyToCell(0, "rotate90");
    EXPECT_TRUE(join.HasEditedCopy(0));
    EXPECT_EQ(join.GetTotalWidth(), 10);
    EXPECT_EQ(join.GetTotalHeight(), 30);
    EXPECT_EQ(pool.Find("30x10")->GetImage()->GetWidth(), 30);
    join.ApplyToCell(0, "back");
    EXPECT_FALSE(join.HasEditedCopy(0));
    EXPECT_EQ(join.GetTotalWidth(), 30);
    join.ApplyToCell(5, "rotate90");  // out of range: nothing
}

TEST_F(PhotoJoinLayoutTest, RenderPaintsMarginsPhotosCornersAndCaptions) {
    join.SetLayoutType(CPhotoJoinCtrl::kDown);
    join.SetReferenceMode(CPhotoJoinCtrl::kNaturalSize);
    join.SetMargin(5);
    join.SetInterval(0);
    join.SetCaptionHeight(0);
    join.SetBackgroundColour(RGB(0, 255, 0));
    Add({"40x20-ff0000", "40x20-0000ff"});
    BitmapEx picture;
    ASSERT_TRUE(join.RenderToImage(picture));
    ASSERT_EQ(picture.GetWidth(), 50);
    ASSERT_EQ(picture.GetHeight(), 50);
    auto pixel = [&](int x, int y) {
        Gdiplus::Color c;
        picture.GetGdiplusBitmap(true)->GetPixel(x, y, &c);
        return c.GetValue() & 0xFFFFFF;
    };
    EXPECT_EQ(pixel(2, 2), 0x00FF00u);
    EXPECT_EQ(pixel(20, 15), 0xFF0000u);
    EXPECT_EQ(pixel(20, 35), 0x0000FFu);
    EXPECT_EQ(pixel(6, 6), 0xFF0000u);
    // Rounded corners take the background's colour.
    join.SetRoundness(8);
    ASSERT_TRUE(join.RenderToImage(picture));
    EXPECT_EQ(pixel(5, 5), 0x00FF00u);
    EXPECT_EQ(pixel(20, 15), 0xFF0000u);

    // Captions draw in their strip; a clipboard photo's name draws none.
    auto inkInStrip = [&](int top) {
        int ink = 0;
        for (int y = top; y < top + 15; ++y)
            for (int x = 5; x < 45; ++x) ink += pixel(x, y) != 0x00FF00u;
        return ink;
    };
    join.SetRoundness(0);
    join.SetCaptionHeight(16);
    join.SetCaptionColour(RGB(0, 0, 0));
    ASSERT_TRUE(join.RenderToImage(picture));
    EXPECT_GT(inkInStrip(26), 0);
    join.SetCellName(0, "clipboard:1");
    ASSERT_TRUE(join.RenderToImage(picture));
    EXPECT_EQ(inkInStrip(26), 0);
}

TEST_F(PhotoJoinLayoutTest, AnEmptyOrUnusablePictureCannotBeRendered) {
    BitmapEx picture;
    EXPECT_FALSE(join.RenderToImage(picture));
    Add({"notaphoto"});
    EXPECT_EQ(join.GetCellCount(), 0);
    EXPECT_FALSE(join.RenderToImage(picture));
    EXPECT_FALSE(join.SaveToFile((fs::temp_directory_path() / "join-never.png").string()));
    EXPECT_EQ(join.HitTest(0, 0), -1);
}

// The control in a window: scrolling, the mouse, saving.
class PhotoJoinWindowTest : public WindowFixture {
protected:
    class Control : public CPhotoJoinCtrl {
    public:
        using CPhotoJoinCtrl::OnContextMenu;
        using CPhotoJoinCtrl::OnKeyDown;
        using CPhotoJoinCtrl::OnKeyUp;
        using CPhotoJoinCtrl::OnMouseWheel;
    };
    class Listener : public CActionListener {
    public:
        void OnAction(CWnd*, const std::string& event, const std::string& argument) override {
            events.push_back(event + " " + argument);
        }
        std::vector<std::string> events;
    };
    void SetUp() override {
        WindowFixture::SetUp();
        if (IsSkipped()) return;
        saved = *COptions::GetInstance(true);
        ASSERT_TRUE(join.Create(CRect(0, 0, 400, 300), &top, 1200));
        Realise(join);
        join.AttachPool(&pool);
        join.SetActionListener(&listener);
        join.SetMargin(0);
        join.SetInterval(0);
        join.SetCaptionHeight(0);
        join.SetLayoutType(CPhotoJoinCtrl::kDown);
        join.SetReferenceMode(CPhotoJoinCtrl::kNaturalSize);
    }
    void TearDown() override {
        if (join.GetSafeHwnd() != nullptr) join.DestroyWindow();
        if (!IsSkipped()) static_cast<COptionsFields&>(*COptions::GetInstance(true)) = saved;
        WindowFixture::TearDown();
    }
    COptionsFields saved;
    CPhotoPool pool{DecodeByName};
    Control join;
    Listener listener;
};

TEST_F(PhotoJoinWindowTest, WindowScrollingStopsAtTheMarginAndCentresSmallPictures) {
    // A small picture is centred when the first photos arrive.
    join.AddFiles({"100x60"});
    EXPECT_EQ(join.GetScrollX(), -150);
    EXPECT_EQ(join.GetScrollY(), -120);

    // At zoom 50 the margin is 30 picture pixels and the view twice the client.
    join.Clear();
    join.SetZoom(50);
    join.AddFiles({"1000x2000"});
    CRect client;
    join.GetClientRect(&client);
    EXPECT_EQ(join.GetViewHeight(), client.Height() * 2);
    EXPECT_EQ(join.GetViewMargin(), 30);
    join.ScrollBy(true, SB_TOP, 1, 0);
    EXPECT_EQ(join.GetScrollY(), -30);
    join.ScrollBy(true, SB_LINEUP, 1, 0);
    EXPECT_EQ(join.GetScrollY(), -30);
    const int bottom = 2000 + 30 - join.GetViewHeight();
    join.ScrollBy(true, SB_BOTTOM, 1, 0);
    EXPECT_EQ(join.GetScrollY(), bottom);
    join.ScrollBy(true, SB_PAGEDOWN, 1, 0);
    EXPECT_EQ(join.GetScrollY(), bottom);
    // The wheel: a delta of 60 is one line (64 picture pixels at zoom 50), vertical in the down
    // layout, horizontal in the side layout.
    join.OnMouseWheel(0, 60, CPoint(0, 0));
    EXPECT_EQ(join.GetScrollY(), bottom - 64);
    const int x = join.GetScrollX();
    join.SetLayoutType(CPhotoJoinCtrl::kSide);
    join.OnMouseWheel(0, -240, CPoint(0, 0));
    EXPECT_NE(join.GetScrollX(), x);
}

TEST_F(PhotoJoinWindowTest, WindowPressesSelectCellsOrPanAndSpacePansOverAPhoto) {
    join.AddFiles({"600x200", "600x200"});
    join.ScrollBy(false, SB_TOP, 1, 0);
    join.ScrollBy(true, SB_TOP, 1, 0);
    ASSERT_EQ(join.GetScrollY(), -15);
    // The second photo starts at y 200, 215 in the view.
    Press(join, 100, 250);
    Release(join, 100, 250);
    EXPECT_EQ(listener.events, std::vector<std::string>{"select 1"});
    EXPECT_EQ(join.GetCursorId(), CPhotoJoinCtrl::kCursorPointer);

    // Space held over a photo pans instead.
    listener.events.clear();
    join.OnKeyDown(VK_SPACE, 1, 0);
    Press(join, 100, 250);
    EXPECT_EQ(join.GetCursorId(), CPhotoJoinCtrl::kCursorClosedHand);
    Move(join, 100, 200, true);
    EXPECT_EQ(join.GetScrollY(), 35);
    Release(join, 100, 200);
    join.OnKeyUp(VK_SPACE, 1, 0);
    EXPECT_TRUE(listener.events.empty());

    // The item menu only over a photo.
    CPoint inside(100, 100), outside(390, 290);
    join.ClientToScreen(&inside);
    join.ClientToScreen(&outside);
    join.ScrollBy(false, SB_BOTTOM, 1, 0);
    join.OnContextMenu(&join, outside);
    EXPECT_TRUE(listener.events.empty());
    join.OnContextMenu(&join, inside);
    EXPECT_EQ(listener.events, std::vector<std::string>{"itemmenu 0"});
}

TEST_F(PhotoJoinWindowTest, WindowSavingOverAFileKeepsTheOldOneInOriginals) {
    const fs::path folder = fs::temp_directory_path() / ("join-save-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const std::string path = (folder / "joined.png").string();
    join.AddFiles({"30x20-ff0000", "30x10-00ff00"});
    ASSERT_TRUE(join.SaveToFile(path));
    BitmapEx written;
    ASSERT_TRUE(written.LoadFile(path));
    EXPECT_EQ(written.GetWidth(), 30);
    EXPECT_EQ(written.GetHeight(), 30);
    ASSERT_TRUE(join.SaveToFile(path));
    EXPECT_TRUE(fs::exists(folder / "Originals" / "joined.png"));
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

}  // namespace
