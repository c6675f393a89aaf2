/*
 * Checks the thumbnail list and the folder tree as real windows: painting, scrolling, tool tips,
 * menu texts and path selection. Painting is verified by drawing the control into a cairo image
 * and reading pixels back. The list tests attach the control to a CThumbList, load, stop the
 * loader and pump the message queue, in that order, before they look at the result. One test
 * instead makes a stop re-enter the model through a posted message, using a decoder that holds the
 * loader back until then.
 */
#include "lumidrafts/browser/dir_tree_ctrl.h"
#include "lumidrafts/browser/thumb_list_ctrl.h"
#include "lumidrafts/common/message_pool.h"

#include "browser_test_util.h"
#include "tests/lumidrafts/controls/window_fixture.h"

#include <cairo.h>

#include <chrono>
#include <filesystem>
#include <map>

namespace {

namespace fs = std::filesystem;

class ThumbListWindowTest : public WindowFixture {};

// The flush is needed before cairo's pixel memory is read directly. Rows are stride bytes apart,
// and a pixel is a native-endian 32-bit ARGB value. Alpha is forced to opaque so that comparisons
// look at colour only.
uint32_t PixelAt(cairo_surface_t* surface, int x, int y) {
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    return *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4) | 0xFF000000u;
}

TEST_F(ThumbListWindowTest, TheLoaderFillsTheGridThatScrollsAndTellsDoubleClicks) {
    TempFolder temp;
    for (int i = 0; i < 20; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "photo%02d.jpg", i);
        // Only photo 4 is green, so finding green later proves that this photo was painted in the
        // expected place.
        ASSERT_TRUE(WritePhoto(temp / name, 120, 80, i == 4 ? 0xFF20C040 : 0xFFC02020));
    }
    CThumbListCtrl ctrl;
    ASSERT_TRUE(ctrl.Create(kVisible, CRect(0, 0, 430, 300), &top, 1));
    Realise(ctrl);
    RecordingActions heard;
    ctrl.listener = &heard;
    CThumbList model;
    model.AddView(&ctrl);
    model.LoadFolder({{"Here", temp.path()}}, false);
    model.Stop(false);
    AfxPumpPending();
    ASSERT_EQ(model.GetCount(), 20);

    const ThumbGrid& grid = ctrl.GetGrid();
    ASSERT_GT(grid.captionHeight, 0);
    // A fourth column would need at least 420 pixels, more than the scroll bar leaves.
    EXPECT_EQ(grid.visibleCols, 3);  // 430 less a scroll bar's width, cells 105 wide
    EXPECT_TRUE(ctrl.HasScrollBar(SB_VERT));

    GdkEvent* wheel = NewControlEvent(ctrl, GDK_SCROLL);
    wheel->scroll.direction = GDK_SCROLL_DOWN;
    ctrl.HandleGdkEvent(wheel);
    gdk_event_free(wheel);
    EXPECT_EQ(ctrl.GetScrollY(), grid.CellHeight());

    // After one row, item 3 is at the top left and item 4 beside it.
    CRect item4 = grid.ItemRect(4, ctrl.GetScrollX(), ctrl.GetScrollY());
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 430, 300);
    cairo_t* cr = cairo_create(surface);
    ctrl.PaintInto(cr);
    cairo_destroy(cr);
    // The photo shrinks from 120 x 80 to 90 x 60 and is lower than its box, so 30 pixels down lies
    // in the picture and 5 pixels down is still background. The limits leave room around green C0
    // and red 20, while the other photos have red C0 and fail both.
    const uint32_t green = PixelAt(surface, item4.left + 45, item4.top + 30);  // JPEG rounds a little
    EXPECT_GT((green >> 8) & 0xFF, 0xA0u) << std::hex << green;
    EXPECT_LT((green >> 16) & 0xFF, 0x40u) << std::hex << green;
    EXPECT_EQ(PixelAt(surface, item4.left + 45, item4.top + 5), 0xFFFFFFFFu);  // the background above it
    cairo_surface_destroy(surface);

    // Without the scroll offset this point would belong to item 1, so the selection {4} also shows
    // that hit testing follows the scrolling.
    Button(ctrl, GDK_BUTTON_PRESS, 1, item4.left + 10, item4.top + 10);
    Button(ctrl, GDK_2BUTTON_PRESS, 1, item4.left + 10, item4.top + 10);
    ASSERT_FALSE(heard.heard.empty());
    EXPECT_EQ(heard.heard.back(), (HeardAction{&ctrl, "dclick", ""}));
    EXPECT_EQ(ctrl.GetSelection(), std::vector<int>{4});
}

// A caption's underscore is drawn: its box is as high as the text, so the row below the baseline
// holds ink for "IMG_001.BMP" and none for "IMG 001.BMP" (no letter of either goes below it).
TEST_F(ThumbListWindowTest, CaptionsKeepTheirUnderscores) {
    TempFolder temp;
    ASSERT_TRUE(WritePhoto(temp / "IMG_001.BMP", 60, 40));
    ASSERT_TRUE(WritePhoto(temp / "IMG 001.BMP", 60, 40));
    CThumbListCtrl ctrl;
    ASSERT_TRUE(ctrl.Create(kVisible, CRect(0, 0, 430, 300), &top, 1));
    Realise(ctrl);
    CThumbList model;
    model.AddView(&ctrl);
    model.LoadFolder({{"Here", temp.path()}}, false);
    model.Stop(false);
    AfxPumpPending();
    ASSERT_EQ(model.GetCount(), 2);
    const ThumbGrid& grid = ctrl.GetGrid();
    ASSERT_GT(grid.captionHeight, 0);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 430, 300);
    cairo_t* cr = cairo_create(surface);
    ctrl.PaintInto(cr);
    cairo_destroy(cr);
    // The lowest row of the caption strip (and the gap below it) that holds ink, per caption.
    std::map<std::string, int> lowest;
    for (int i = 0; i < 2; ++i) {
        const CRect item = grid.ItemRect(i, ctrl.GetScrollX(), ctrl.GetScrollY());
        int row = -1;
        // Rows are scanned downwards and each one with ink overwrites row, so the lowest remains;
        // -1 means no ink at all. Ink is a pixel whose blue byte is below A0 on the white
        // background. The scan starts under the thumbnail so that the photo does not count, and
        // ends at the surface's 300 rows.
        for (int y = item.top + grid.thumbHeight + 1; y < item.bottom + grid.gapY && y < 300; ++y)
            for (int x = item.left; x < item.right; ++x)
                if ((PixelAt(surface, x, y) & 0xFF) < 0xA0) row = y - item.top;
        lowest[model.GetCaption(i)] = row;
    }
    cairo_surface_destroy(surface);
    ASSERT_EQ(lowest.size(), 2u);
    EXPECT_GT(lowest["IMG 001.BMP"], grid.thumbHeight) << "the caption is drawn";
    EXPECT_GT(lowest["IMG_001.BMP"], lowest["IMG 001.BMP"]) << "the underscore lies below the letters";
}

// A window whose posted message starts another load, as a page's handler would while a stop pumps.
class ReloadingWindow : public CWnd {
public:
    CThumbList* model = nullptr;
    std::string folder;
    // Written by the window's thread and read by the loader's thread, hence atomic.
    std::atomic<bool> reentered{false};
    static constexpr UINT kReload = WM_USER + 7;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message != kReload) return CWnd::OnMessage(message, wParam, lParam);
        // Must be set before LoadFolder. That call has to stop the first loader, whose decoder
        // spins until this flag is true; set afterwards, both would wait for each other.
        reentered = true;
        model->LoadFolder({{"Second", folder}}, false);
        return 0;
    }
};

TEST_F(ThumbListWindowTest, AStopThatPumpsALoadOfAnotherFolderStillLeavesNoLoaderRunning) {
    TempFolder first, second;
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(WritePhoto(first / ("f" + std::to_string(i) + ".jpg"), 20, 20));
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(WritePhoto(second / ("s" + std::to_string(i) + ".jpg"), 20, 20));
    CThumbList model;
    ReloadingWindow helper;
    helper.model = &model;
    helper.folder = second.path();
    ASSERT_TRUE(helper.Create("tavix.Reloading", "", WS_CHILD, CRect(0, 0, 10, 10), &top, 3));
    ThumbDecoder inner = DefaultThumbDecoder();
    std::atomic<bool>& reentered = helper.reentered;
    std::atomic<bool> decoding{false};
    // The first folder's loader cannot finish before the nested load has begun.
    model.SetDecoder(
        [&](const std::string& path, int boxWidth, int boxHeight, BitmapEx& image, int& width, int& height) {
            // Only photos of the first folder are held back; the nested load's photos pass
            // straight to the real decoder.
            if (path.find(first.path()) == 0) {
                decoding = true;
                while (!reentered) std::this_thread::yield();
            }
            return inner(path, boxWidth, boxHeight, image, width, height);
        });
    model.LoadFolder({{"First", first.path()}}, false);
    // Stopped before it reached a photo, the loader would end at once and the stop pump nothing.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!decoding && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
    // Without this the decoder could spin on after the assertion has left the test, and the loader
    // would not end.
    if (!decoding) reentered = true;  // lets the loader go
    ASSERT_TRUE(decoding) << "the loader never reached a photo";
    // The message is only queued here. It is handled when Stop pumps while waiting for the held
    // loader, so the second load begins inside the stop of the first. Stop must then end that
    // loader as well and not return with it still running.
    ASSERT_TRUE(helper.PostMessage(ReloadingWindow::kReload));
    model.Stop(true);
    EXPECT_TRUE(reentered);
    EXPECT_FALSE(model.IsLoading());
    ASSERT_EQ(model.GetCount(), 5);
    EXPECT_EQ(model.GetFolderPath(), second.path());
    helper.DestroyWindow();
}

TEST_F(ThumbListWindowTest, TheToolTipShowsTheTextOfTheItemUnderThePointer) {
    TempFolder temp;
    // The characters &, < and > are special in markup, so the tip must show them escaped.
    ASSERT_TRUE(WritePhoto(temp / "a&b<1>.jpg", 120, 80));
    int64_t now = 0;
    // The tip's delay runs on this clock, so adding 1000 and pumping replaces a real wait. The
    // lambda refers to a local variable and is taken out again at the end.
    AfxSetUiClock([&] { return now; });
    CThumbListCtrl ctrl;
    ASSERT_TRUE(ctrl.Create(kVisible, CRect(0, 0, 430, 300), &top, 1));
    Realise(ctrl);
    CThumbList model;
    // With details off the tip holds the file name alone, without the photo's size.
    model.SetShowDetails(false);
    model.AddView(&ctrl);
    model.LoadFolder({{"Here", temp.path()}}, false);
    model.Stop(false);
    AfxPumpPending();
    CRect item = ctrl.GetGrid().ItemRect(0, 0, 0);

    Move(ctrl, item.right + 5, item.top + 10, false);  // beside the item: no tip
    now += 1000;
    AfxPumpPending();
    EXPECT_FALSE(ctrl.GetToolTip().IsTipShown());
    Move(ctrl, item.left + 20, item.top + 20, false);
    now += 1000;
    AfxPumpPending();
    EXPECT_TRUE(ctrl.GetToolTip().IsTipShown());
    EXPECT_EQ(ctrl.GetToolTip().GetShownMarkup(), "a&amp;b&lt;1&gt;.jpg");
    CRect tip;
    ctrl.GetToolTip().GetWindowRect(&tip);
    // The pointer is at (20, 20) in the item and the tip opens 5 pixels right of it and 20 below.
    // The tip is a window of its own, so its place is compared in screen coordinates.
    CPoint expected(item.left + 25, item.top + 40);
    ctrl.ClientToScreen(&expected);
    EXPECT_EQ(tip.TopLeft(), expected);
    AfxSetUiClock(nullptr);
}

TEST_F(ThumbListWindowTest, ConstructionStoresTheMenuTextsTheLanguageTableLacks) {
    CMessagePool* pool = CMessagePool::GetInstance(true);
    // The text is set before the control is built, because the constructor fills in missing
    // entries only and must leave this one as it is.
    pool->SetText("menu.delete", "Throw away");
    CThumbListCtrl ctrl;
    EXPECT_EQ(pool->Lookup("menu.delete"), "Throw away");
    EXPECT_FALSE(pool->Lookup("menu.rotateright").empty());
    EXPECT_FALSE(pool->Lookup("exifdeletesuccess").empty());
    CDirTreeCtrl tree;
    EXPECT_FALSE(pool->Lookup("folderlist.menurefresh").empty());
}

TEST_F(ThumbListWindowTest, TheFolderTreeOpensPlacesAndSelectsByEitherPath) {
    TempFolder temp;
    // The folder name holds a real backslash, which is legal here but also separates the parts of
    // a display path. There it has to be written as %5C to stay one name.
    fs::create_directories(temp / "2026/trip\\one");
    fs::create_directories(temp / "2026/.cache");
    fs::create_directories(temp / "archive.zip");
    fs::create_directories(temp / "10");
    fs::create_directories(temp / "9");
    CDirTreeCtrl tree;
    tree.SetPlaces({{"Photos", temp.path()}, {"File System", "/"}});
    ASSERT_TRUE(tree.Create(kVisible | TVS_HASBUTTONS | TVS_LINESATROOT, CRect(0, 0, 300, 400), &top, 2));
    tree.InitTree();
    HTREEITEM root = tree.GetRootItem();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(tree.GetItemText(root), ShellRootName());
    HTREEITEM photos = tree.GetChildItem(root);
    ASSERT_NE(photos, nullptr);
    EXPECT_EQ(tree.GetItemText(photos), "Photos");
    EXPECT_EQ(tree.GetItemPath(photos), temp.path());
    // An unopened folder already reports children so that it can be expanded, although no child
    // item exists yet.
    EXPECT_TRUE(tree.ItemHasChildren(photos));
    EXPECT_EQ(tree.GetChildItem(photos), nullptr);  // filled only when opened

    ASSERT_TRUE(tree.Expand(photos, TVE_EXPAND));
    std::vector<std::string> names;
    for (HTREEITEM c = tree.GetChildItem(photos); c != nullptr; c = tree.GetNextSiblingItem(c))
        names.push_back(tree.GetItemText(c));
    // Sorted by number, so 9 comes before 10. The folder archive.zip is left out.
    EXPECT_EQ(names, (std::vector<std::string>{"9", "10", "2026"}));

    const std::string display = ShellRootName() + "\\Photos\\2026\\trip%5Cone";
    // 2026 has not been opened yet, so the call has to fill and open levels on its way down.
    HTREEITEM trip = tree.SelectDisplayPath(display);
    ASSERT_NE(trip, nullptr);
    EXPECT_EQ(tree.GetSelectedItem(), trip);
    EXPECT_EQ(tree.GetSelectedPath(), temp / "2026/trip\\one");
    EXPECT_EQ(tree.GetSelectedDisplayPath(), display);
    // The root is selected first, so that the next call has to change the selection to pass.
    tree.SelectItem(root);
    EXPECT_EQ(tree.SelectFolder(temp / "2026/trip\\one"), trip);
    EXPECT_EQ(tree.SelectFolder(display), trip);
    // A path that cannot be found gives nullptr and leaves the old selection in place.
    EXPECT_EQ(tree.SelectFolder(temp / "2026/missing"), nullptr);
    EXPECT_EQ(tree.GetSelectedPath(), temp / "2026/trip\\one");
    // A folder the places do not hold closely comes below the file-system root.
    HTREEITEM tmp = tree.SelectFileSystemPath(fs::path(temp.path()).parent_path().string());
    ASSERT_NE(tmp, nullptr);
    EXPECT_EQ(tree.GetItemPath(tmp), fs::path(temp.path()).parent_path().string());
}

}  // namespace
