/*
 * Checks the thumbnail cache of a frame folder, an SQLite file that must give back a stored image
 * only while the frame's definition and image files are unchanged. The tests work through the
 * cache class, then use a second connection to inspect or damage the rows behind its back. The
 * last test goes through the frame list, which fills the cache while loading. Cache objects are
 * scoped in blocks where a later step should start from a newly opened file.
 */
#include "lumidrafts/canvas/photo_frame_db.h"

#include "frame_fixture.h"
#include "lumidrafts/canvas/photo_frame_list.h"

#include <sqlite3.h>

#include <sys/stat.h>
#include <utime.h>

namespace {

class PhotoFrameDbTest : public FrameFolderTest {
protected:
    void SetUp() override {
        // The base fixture has to run first, since the frame is written into the folder it
        // prepares.
        FrameFolderTest::SetUp();
        WriteResizeFrame("wood", "Wood");
        ASSERT_TRUE(thumb.CreateAndFill(40, 40, 0xFF336699));
    }
    std::string DbPath() const { return GetFrameThumbDbPath(Folder()); }
    // Runs one statement on the cache file; the first column of its last row.
    std::string Query(const std::string& sql) const {
        // Errors are not reported: a failed open or prepare gives an empty string, which no
        // expected count matches. An UPDATE yields no row and so also returns an empty string, but
        // its single step has carried it out.
        sqlite3* db = nullptr;
        std::string result;
        if (sqlite3_open(DbPath().c_str(), &db) == SQLITE_OK) {
            sqlite3_stmt* stmt = nullptr;
            if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
                while (sqlite3_step(stmt) == SQLITE_ROW) {
                    const unsigned char* text = sqlite3_column_text(stmt, 0);
                    // SQLite owns the text only until the next step, so it is copied; a NULL
                    // column becomes an empty string.
                    result = text != nullptr ? reinterpret_cast<const char*>(text) : "";
                }
            }
            sqlite3_finalize(stmt);
        }
        // SQLite normally hands out a handle even when opening fails, so closing is not tied to
        // success.
        sqlite3_close(db);
        return result;
    }
    // Moves the modification time back and keeps the access time, so a file looks changed without
    // waiting for the clock to advance.
    void Touch(const std::string& name, int secondsAgo) const {
        struct stat st;
        ASSERT_EQ(stat(PathOf(name).c_str(), &st), 0);
        struct utimbuf times {
            st.st_atime, st.st_mtime - secondsAgo
        };
        ASSERT_EQ(utime(PathOf(name).c_str(), &times), 0);
    }
    BitmapEx thumb;
};

}  // namespace

TEST_F(PhotoFrameDbTest, CacheLivesInTheCacheFolderUnderANameOfTheFrameFolder) {
    const std::string path = DbPath();
    EXPECT_EQ(path.rfind(dir / "cache/lumidrafts/frames-", 0), 0u) << path;
    EXPECT_EQ(path.substr(path.size() - 14), "/framethumb.db");
    // A trailing slash must not give the same folder a second cache.
    EXPECT_EQ(GetFrameThumbDbPath(Folder() + "/"), path);
    EXPECT_NE(GetFrameThumbDbPath(dir / "other"), path);
}

TEST_F(PhotoFrameDbTest, StoredThumbnailIsFoundWhileTheFilesAreUnchanged) {
    {
        CPhotoFrameDB db(Folder(), 0);
        BitmapEx found;
        EXPECT_FALSE(db.LookupThumbnail("wood.lmi", "wood.png", found));
        EXPECT_TRUE(db.StoreThumbnail("wood.lmi", "wood.png", thumb));
        ASSERT_TRUE(db.LookupThumbnail("wood.lmi", "wood.png", found));
        EXPECT_EQ(found.GetWidth(), 40);
        EXPECT_FALSE(db.LookupThumbnail("wood.lmi", "missing.png", found));
        // Storing needs the definition file to exist, as there is otherwise no file state to hold
        // the thumbnail against.
        EXPECT_FALSE(db.StoreThumbnail("missing.lmi", "wood.png", thumb));
    }
    // Another version of the cache finds nothing.
    CPhotoFrameDB other(Folder(), 1);
    BitmapEx found;
    EXPECT_FALSE(other.LookupThumbnail("wood.lmi", "wood.png", found));
    // The lookup under version 1 must leave the version 0 row intact, so it is still found here.
    CPhotoFrameDB same(Folder(), 0);
    EXPECT_TRUE(same.LookupThumbnail("wood.lmi", "wood.png", found));
}

TEST_F(PhotoFrameDbTest, ChangedFilesMissAndTheirRowIsReplaced) {
    struct Change {
        const char* what;
        std::function<void()> apply;
    } changes[] = {
        {"definition touched", [&] { Touch("wood.lmi", 100); }},
        {"image resized", [&] { ASSERT_TRUE(WriteImage("wood.png", 120, 90)); }},
    };
    CPhotoFrameDB db(Folder(), 0);
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        ASSERT_TRUE(db.StoreThumbnail("wood.lmi", "wood.png", thumb));
        change.apply();
        BitmapEx found;
        EXPECT_FALSE(db.LookupThumbnail("wood.lmi", "wood.png", found));
        ASSERT_TRUE(db.StoreThumbnail("wood.lmi", "wood.png", thumb));
        EXPECT_TRUE(db.LookupThumbnail("wood.lmi", "wood.png", found));
        // Both passes share one database, so four stores in total must still leave a single row.
        EXPECT_EQ(Query("SELECT count(*) FROM thumb"), "1");
    }
}

TEST_F(PhotoFrameDbTest, EmptyImageColumnIsAMiss) {
    {
        CPhotoFrameDB db(Folder(), 0);
        ASSERT_TRUE(db.StoreThumbnail("wood.lmi", "wood.png", thumb));
    }
    Query("UPDATE thumb SET image = x''");
    CPhotoFrameDB db(Folder(), 0);
    BitmapEx found;
    EXPECT_FALSE(db.LookupThumbnail("wood.lmi", "wood.png", found));
    // Four bytes that form no image must count as a miss too, not only an empty column.
    Query("UPDATE thumb SET image = x'00112233'");
    EXPECT_FALSE(db.LookupThumbnail("wood.lmi", "wood.png", found));
}

TEST_F(PhotoFrameDbTest, NamesAreBoundNotSpliced) {
    // The quotes, semicolon and comment dashes would break or end a statement built by joining
    // strings. A file of this name must exist, because storing looks at it on disk.
    const std::string name = "it's \"quoted\"; DROP TABLE thumb; --.lmi";
    WriteFile(name, support::temp_dir::read(PathOf("wood.lmi")));
    CPhotoFrameDB db(Folder(), 0);
    ASSERT_TRUE(db.StoreThumbnail(name, "wood.png", thumb));
    BitmapEx found;
    EXPECT_TRUE(db.LookupThumbnail(name, "wood.png", found));
    EXPECT_EQ(Query("SELECT ininame FROM thumb"), name);
}

TEST_F(PhotoFrameDbTest, UnwritableCacheFolderOnlyMisses) {
    // The path treats an image file as a directory, so the database cannot be created whatever the
    // permissions. Store and lookup then just return false, and closing still succeeds.
    CPhotoFrameDB db(Folder(), 0, dir / "frame/wood.png/framethumb.db");
    BitmapEx found;
    EXPECT_FALSE(db.StoreThumbnail("wood.lmi", "wood.png", thumb));
    EXPECT_FALSE(db.LookupThumbnail("wood.lmi", "wood.png", found));
    EXPECT_TRUE(db.Close());
}

// The list stores what it renders, takes unchanged frames from the cache and renders again
// after the cache file is gone.
TEST_F(PhotoFrameDbTest, TheListFillsAndUsesTheCache) {
    WriteResizeFrame("oak", "Oak");
    ASSERT_NE(CPhotoFrameList::GetInstance(true), nullptr);
    // Drops the list, so that the next GetInstance call has to load the frames afresh.
    CCleanUp::DeleteAll();
    EXPECT_EQ(Query("SELECT count(*) FROM thumb"), "2");
    // A cached thumbnail that differs from what rendering gives shows that the cache was used.
    {
        CPhotoFrameDB db(Folder(), 0);
        ASSERT_TRUE(db.StoreThumbnail("oak.lmi", "oak.png", thumb));
    }
    CPhotoFrameList* list = CPhotoFrameList::GetInstance(true);
    ASSERT_NE(list, nullptr);
    // The mask ignores alpha and the low four bits of each channel, so small rounding differences
    // do not matter: 0x336699 becomes 0x306090. Pixel (20, 20) is the middle of the 40 x 40
    // thumbnail.
    EXPECT_EQ(list->GetFrame(list->FindFrame("oak.lmi"))->GetThumbnail().GetPixelArgb(20, 20) & 0xF0F0F0, 0x306090u);
    CCleanUp::DeleteAll();
    // Removed only after the list is gone; the next load must render both frames again, which
    // changes the pixel and refills two rows.
    std::filesystem::remove(DbPath());
    list = CPhotoFrameList::GetInstance(true);
    ASSERT_NE(list, nullptr);
    EXPECT_NE(list->GetFrame(list->FindFrame("oak.lmi"))->GetThumbnail().GetPixelArgb(20, 20) & 0xF0F0F0, 0x306090u);
    EXPECT_EQ(Query("SELECT count(*) FROM thumb"), "2");
}
