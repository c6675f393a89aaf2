/*
 * Exercises CThumbList without any window: what a folder load lists, how thumbnails are cached in
 * SQLite, how a new load cuts off the old one, and how moves keep the items' data together.
 * Loading runs on a thread of its own, so the tests call Stop(false) after a load to let it finish
 * before they read results. Decoder, cache hook and clock are replaced before the load that uses
 * them, which makes decodings countable and the timing repeatable.
 */
#include "lumidrafts/browser/thumb_list.h"

#include "browser_test_util.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <utime.h>

namespace {

namespace fs = std::filesystem;

ShellIdList FolderList(const std::string& path) { return {{"Here", path}}; }

std::vector<std::string> Names(const CThumbList& list) {
    std::vector<std::string> names;
    for (int i = 0; i < list.GetCount(); ++i) names.push_back(list.GetCaption(i));
    return names;
}

// Returns -1 if the file cannot be opened or queried, which keeps a missing cache apart from an
// empty one with 0 rows. Opening read-only does not create the file. The statement is finalized
// before the close, which would otherwise fail as busy; the handle is closed even after a failed
// open.
int RowCount(const std::string& db) {
    sqlite3* c = nullptr;
    int n = -1;
    if (sqlite3_open_v2(db.c_str(), &c, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(c, "SELECT count(*) FROM thumb;", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            n = sqlite3_column_int(s, 0);
        sqlite3_finalize(s);
    }
    sqlite3_close(c);
    return n;
}

TEST(ThumbList, AFolderListsItsVisiblePhotosInNaturalOrder) {
    TempFolder temp;
    ASSERT_TRUE(WritePhoto(temp / "a.JPG", 120, 80));
    WriteText(temp / "b.txt", "text");
    ASSERT_TRUE(WritePhoto(temp / "c.tiff", 60, 40));
    ASSERT_TRUE(WritePhoto(temp / ".e.jpg", 30, 30));
    WriteText(temp / "d", "no extension");
    fs::create_directory(temp / "subdir.jpg");
    ASSERT_TRUE(WritePhoto(temp / "img10.jpg", 20, 20));
    ASSERT_TRUE(WritePhoto(temp / "img2.jpg", 20, 20));
    ASSERT_TRUE(WritePhoto(temp / "IMG1.jpg", 20, 20));
    WriteText(temp / "broken.png", "not a picture");

    CThumbList list;
    list.LoadFolder(FolderList(temp.path()), false);
    list.Stop(false);
    // Left out are the text file, the hidden .e.jpg, the file without an extension and the folder
    // named like a photo. broken.png stays, since listing goes by the name and not the content.
    // The order ignores case and compares numbers by value, so img2 comes before img10.
    EXPECT_EQ(Names(list),
              (std::vector<std::string>{"a.JPG", "broken.png", "c.tiff", "IMG1.jpg", "img2.jpg", "img10.jpg"}));
    EXPECT_EQ(list.GetFilePath(0), temp / "a.JPG");
    EXPECT_EQ(list.GetFolderPath(), temp.path());
    ASSERT_NE(list.GetThumb(0), nullptr);
    // 120 x 80 is scaled by 0.75 to fit a width of 90. The tip text still gives the size of the
    // photo itself.
    EXPECT_EQ(list.GetThumb(0)->GetWidth(), 90);
    EXPECT_EQ(list.GetThumb(0)->GetHeight(), 60);
    EXPECT_EQ(list.GetTipText(0).substr(0, 15), "a.JPG\n120 x 80\n");
    EXPECT_EQ(list.GetThumb(1), nullptr);  // does not decode: no picture, no text
    EXPECT_EQ(list.GetTipText(1), "");
    EXPECT_EQ(list.GetThumb(2)->GetWidth(), 60);  // never enlarged
    EXPECT_EQ(list.IndexOf(temp / "img2.jpg"), 4);
    // Items are found by full path only; a bare file name does not match.
    EXPECT_EQ(list.IndexOf("img2.jpg"), -1);
    EXPECT_FALSE(fs::exists(temp / CThumbDB::kFileName));  // the cache was off

    list.LoadFolder(FolderList(temp / "missing"), false);
    list.Stop(false);
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(ThumbList, ASecondLoadWithTheCacheDecodesNothingAndATouchedFileUpdatesItsRow) {
    TempFolder temp;
    for (const char* name : {"a.jpg", "b.jpeg", "c.tif", "d.bmp"}) ASSERT_TRUE(WritePhoto(temp / name, 200, 100));
    CountingDecoder counting;
    CThumbList list;
    list.SetDecoder(counting.decoder());
    list.LoadFolder(FolderList(temp.path()), true);
    list.Stop(false);
    EXPECT_EQ(*counting.count, 4);
    EXPECT_EQ(RowCount(temp / CThumbDB::kFileName), 4);

    list.LoadFolder(FolderList(temp.path()), true);
    list.Stop(false);
    EXPECT_EQ(*counting.count, 4);  // every thumbnail came from the cache
    ASSERT_NE(list.GetThumb(3), nullptr);
    EXPECT_EQ(list.GetThumb(3)->GetWidth(), 90);
    // The cached row supplies the photo's own size too: the thumbnail is 90 wide, yet the text
    // says 200 x 100.
    EXPECT_EQ(list.GetTipText(3).substr(0, 15), "d.bmp\n200 x 100");

    ASSERT_TRUE(WritePhoto(temp / "b.jpeg", 50, 100));
    // The rewrite may fall into the same second as the first one, so the file time is set 50
    // seconds ahead to be sure it differs from the cached one.
    struct utimbuf later = {time(nullptr) + 50, time(nullptr) + 50};
    ASSERT_EQ(utime((temp / "b.jpeg").c_str(), &later), 0);
    fs::remove(temp / "d.bmp");
    list.Reload(false);
    list.Stop(false);
    EXPECT_EQ(*counting.count, 5);  // only the touched file
    EXPECT_EQ(list.GetTipText(1).substr(0, 15), "b.jpeg\n50 x 100");
    EXPECT_EQ(RowCount(temp / CThumbDB::kFileName), 3);  // updated in place, the gone file pruned

    list.Reload(true);  // the cache is cleared first
    list.Stop(false);
    // Three photos are left and all are decoded again: 5 + 3 = 8.
    EXPECT_EQ(*counting.count, 8);
}

TEST(ThumbList, ANewFolderStopsTheLoaderAndItsFlushIsCutShort) {
    TempFolder first, second;
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(WritePhoto(first / ("p" + std::to_string(i) + ".jpg"), 40, 40));
    ASSERT_TRUE(WritePhoto(second / "only.jpg", 40, 40));
    // The third decoding waits until the stop has reached the loader's cache.
    std::atomic<int> decoded{0};
    std::atomic<CThumbDB*> db{nullptr};
    ThumbDecoder inner = DefaultThumbDecoder();
    CThumbList list;
    list.SetDbHook([&](CThumbDB& cache) { db = &cache; });
    list.SetDecoder(
        [&](const std::string& path, int boxWidth, int boxHeight, BitmapEx& image, int& width, int& height) {
            if (++decoded == 3)
                while (db.load() == nullptr || !db.load()->IsAborting()) std::this_thread::yield();
            return inner(path, boxWidth, boxHeight, image, width, height);
        });
    int64_t now = 0;
    list.SetDbClock([&] { return now += 200; });
    list.LoadFolder(FolderList(first.path()), true);
    while (decoded < 3) std::this_thread::yield();
    // Loading the second folder stops the first loader, and that stop is what frees the third
    // decoding. The call must therefore come after the wait above; earlier, fewer than three
    // photos might have been decoded.
    list.LoadFolder(FolderList(second.path()), true);
    list.Stop(false);
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetCaption(0), "only.jpg");
    // Three files were made before the stop was seen; under abort the flush wrote the first row
    // and the one that fell at its deadline (each clock reading is 200 ms later).
    EXPECT_EQ(decoded.load(), 4);  // three from the first folder, one from the second
    EXPECT_EQ(RowCount(first / CThumbDB::kFileName), 2);
}

TEST(ThumbList, MovesKeepPathsTextsAndThumbnailsTogether) {
    TempFolder temp;
    CThumbList list;
    list.SetListMode(true);
    std::vector<std::string> paths;
    for (int i = 0; i < 6; ++i) {
        paths.push_back(temp / (std::string(1, char('a' + i)) + ".jpg"));
        // Widths 10 to 15 mark the photos, so a thumbnail's width later tells which file it
        // belongs to: 11 is b.jpg wherever it has moved.
        ASSERT_TRUE(WritePhoto(paths.back(), 10 + i, 10));
    }
    list.AddFiles(paths);
    list.AddFiles({paths[0], temp / "missing.jpg"});  // known and missing files add nothing
    ASSERT_EQ(Names(list), (std::vector<std::string>{"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg", "f.jpg"}));
    EXPECT_EQ(list.GetThumb(5)->GetWidth(), 15);

    std::vector<int> block = {1, 3};
    // The target is a gap counted before anything is taken out: 5 lies in front of f.jpg. b and d
    // leave, a, c and e close up, and the pair lands at 3 and 4. The indices passed in are
    // rewritten to match.
    ASSERT_TRUE(list.MoveItemsTo(block, 5));
    EXPECT_EQ(block, (std::vector<int>{3, 4}));
    EXPECT_EQ(Names(list), (std::vector<std::string>{"a.jpg", "c.jpg", "e.jpg", "b.jpg", "d.jpg", "f.jpg"}));
    EXPECT_EQ(list.GetThumb(3)->GetWidth(), 11);
    EXPECT_EQ(list.GetTipText(3).substr(0, 5), "b.jpg");

    struct Case {
        std::vector<int> indices;
        bool up;
        bool moved;
        std::vector<int> after;
    } cases[] = {
        {{0, 2}, true, false, {0, 2}},
        {{5}, false, false, {5}},
        {{1, 2}, true, true, {0, 1}},
        {{3, 4}, false, true, {4, 5}},
    };
    // The cases work on one list in turn, so their order matters. A block moves as a whole or not
    // at all: {0, 2} cannot go up because item 0 is at the top, and item 2 stays too. From a c e b
    // d f, {1, 2} up gives c e a b d f, and {3, 4} down gives c e a f b d.
    for (Case& c : cases) {
        std::vector<int> indices = c.indices;
        EXPECT_EQ(c.up ? list.MoveUp(indices) : list.MoveDown(indices), c.moved);
        EXPECT_EQ(indices, c.after);
    }
    EXPECT_EQ(Names(list), (std::vector<std::string>{"c.jpg", "e.jpg", "a.jpg", "f.jpg", "b.jpg", "d.jpg"}));
    // With six items, index 6 is one past the end, and one bad index refuses the whole move.
    std::vector<int> bad = {0, 6};
    EXPECT_FALSE(list.MoveItemsTo(bad, 2));
    EXPECT_FALSE(list.RemoveItems({-1}));
    EXPECT_TRUE(list.RemoveItems({0, 5}));
    EXPECT_EQ(Names(list), (std::vector<std::string>{"e.jpg", "a.jpg", "f.jpg", "b.jpg"}));
    fs::remove(temp / "a.jpg");
    EXPECT_TRUE(list.RemoveMissing());
    EXPECT_FALSE(list.RemoveMissing());
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_TRUE(list.Clear());
    EXPECT_FALSE(list.Clear());
}

TEST(ThumbList, SupportedFilesAreTheSevenPhotoExtensions) {
    // Case does not matter, and only the last extension of the file name counts: neither a dot in
    // a folder's name nor an inner .jpg is enough, and a name without a dot has no extension.
    struct Case {
        const char* path;
        bool supported;
    } cases[] = {{"a.jpg", true}, {"a.JPEG", true},        {"a.Png", true},     {"a.gif", true},
                 {"a.bmp", true}, {"a.tif", true},         {"a.TIFF", true},    {"a.webp", false},
                 {"jpg", false},  {"dir.jpg/file", false}, {"a.jpg.txt", false}};
    for (const Case& c : cases) EXPECT_EQ(IsSupportedImageFile(c.path), c.supported) << c.path;
}

}  // namespace
