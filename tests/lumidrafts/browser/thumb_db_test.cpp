/*
 * Checks the on-disk thumbnail cache against real picture files in a temporary folder. Lookups go
 * through Get, while Rows and Exec read or change the same SQLite file over connections of their
 * own, so the tests see what was really stored. A CountingDecoder set on the cache tells a hit
 * from a miss, because its count rises only when a picture is decoded afresh. Most tests keep the
 * CThumbDB in an inner block, so that it is destroyed before the file is examined or the next
 * instance opens it.
 */
#include "lumidrafts/browser/thumb_db.h"

#include "lumidrafts/common/file_util.h"

#include "browser_test_util.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

namespace {

std::string Folder(const TempFolder& t) { return t.path() + "/"; }

// Rows of the cache as "name tmodify fsize width height", read with a connection of the test's own.
std::vector<std::string> Rows(const std::string& db) {
    std::vector<std::string> rows;
    sqlite3* c = nullptr;
    if (sqlite3_open_v2(db.c_str(), &c, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite normally hands back a handle even when opening fails, so it is closed on this
        // path too. A missing file ends here, since a read-only open does not create one.
        sqlite3_close(c);
        return rows;
    }
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(c, "SELECT fname, tmodify, fsize, width, height FROM thumb ORDER BY fname;", -1, &s, nullptr);
    // The statement stays null if it cannot be prepared, for example when there is no thumb table.
    // An empty result can therefore mean no file, no table or no rows.
    while (s != nullptr && sqlite3_step(s) == SQLITE_ROW) {
        std::string row = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        for (int k = 1; k < 5; ++k) row += " " + std::to_string(sqlite3_column_int(s, k));
        rows.push_back(row);
    }
    sqlite3_finalize(s);
    sqlite3_close(c);
    return rows;
}

// Creates the database if the file does not exist. The ASSERT macros need a void function, and a
// failure in one leaves this helper only, not the calling test.
void Exec(const std::string& db, const char* sql) {
    sqlite3* c = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &c), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(c, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(c);
    sqlite3_close(c);
}

std::string RowOf(const std::string& folder, const std::string& name, int width, int height) {
    struct stat st;
    stat((folder + name).c_str(), &st);
    // Time and size are narrowed to 32 bits because Rows reads them with sqlite3_column_int, which
    // yields 32-bit values; without the casts a large value would print differently on the two
    // sides.
    return name + " " + std::to_string(int32_t(uint32_t(st.st_mtime))) + " " + std::to_string(int32_t(st.st_size)) +
           " " + std::to_string(width) + " " + std::to_string(height);
}

struct Lookup {
    bool found;
    int width, height, thumbWidth;
};

Lookup Get(CThumbDB& db, const std::string& folder, const std::string& name) {
    BitmapEx image;
    // Starting from zero keeps the result defined if GetThumb fails without setting the sizes.
    int w = 0, h = 0;
    bool found = db.GetThumb(folder, name, image, w, h);
    return {found, w, h, image.GetWidth()};
}

TEST(ThumbDB, StoresJpegRowsAndAnswersFromThemUntilTheFileChanges) {
    TempFolder temp;
    const std::string folder = Folder(temp), file = temp / CThumbDB::kFileName;
    ASSERT_TRUE(WritePhoto(temp / "c.JPG", 300, 200));
    ASSERT_TRUE(WritePhoto(temp / "a.png", 40, 30));
    ASSERT_TRUE(WritePhoto(temp / "b.GIF", 40, 30));
    CountingDecoder counting;
    {
        CThumbDB db(nullptr, 90, 90);
        db.SetDecoder(counting.decoder());
        for (const char* name : {"a.png", "b.GIF", "c.JPG"}) {
            Lookup l = Get(db, folder, name);
            EXPECT_TRUE(l.found) << name;
            EXPECT_LE(l.thumbWidth, 90) << name;
        }
        Lookup c = Get(db, folder, "c.JPG");  // now from its row
        EXPECT_EQ(c.width, 300);
        EXPECT_EQ(c.height, 200);
        EXPECT_EQ(c.thumbWidth, 90);
        EXPECT_FALSE(Get(db, folder, "missing.jpg").found);
    }
    // Four lookups found a picture but only three decoded one: the second lookup of c.JPG used its
    // row, and the missing file never reached the decoder.
    EXPECT_EQ(*counting.count, 3);
    // The PNG and the GIF were decoded too but leave no row. The upper-case extension does not
    // keep c.JPG from being stored.
    EXPECT_EQ(Rows(file), (std::vector<std::string>{RowOf(folder, "c.JPG", 300, 200)}));

    // Edited in place: a new size and write time miss the cache, and the row is updated.
    ASSERT_TRUE(WritePhoto(temp / "c.JPG", 150, 120, 0xFFC03030));
    // Moving the time 100 seconds ahead guarantees a new modification time even when both writes
    // fall within the same second.
    struct utimbuf later = {time(nullptr) + 100, time(nullptr) + 100};
    ASSERT_EQ(utime((temp / "c.JPG").c_str(), &later), 0);
    {
        CThumbDB db(nullptr, 90, 90);
        db.SetDecoder(counting.decoder());
        Lookup c = Get(db, folder, "c.JPG");
        EXPECT_EQ(c.width, 150);
    }
    EXPECT_EQ(*counting.count, 4);
    EXPECT_EQ(Rows(file), (std::vector<std::string>{RowOf(folder, "c.JPG", 150, 120)}));
}

TEST(ThumbDB, PruneForgetsRenamedFilesAndAnEmptyListClears) {
    TempFolder temp;
    const std::string folder = Folder(temp), file = temp / CThumbDB::kFileName;
    ASSERT_TRUE(WritePhoto(temp / "one.jpg", 50, 40));
    ASSERT_TRUE(WritePhoto(temp / "two.jpg", 50, 40));
    ShellIdList list = {{"Here", temp.path()}};
    {
        CThumbDB db(&list, 90, 90);
        Get(db, folder, "one.jpg");
        Get(db, folder, "two.jpg");
        std::filesystem::rename(temp / "two.jpg", temp / "three.jpg");
        // The renamed file gets a row of its own here, while the row for two.jpg stays behind
        // until Prune is given a list without it.
        Get(db, folder, "three.jpg");
        db.Prune({temp / "one.jpg", temp / "three.jpg"});
        db.Vacuum();
    }
    std::vector<std::string> rows = Rows(file);
    ASSERT_EQ(rows.size(), 2u);
    // The compared prefix includes the space after the name, so a longer name that merely starts
    // the same would not pass.
    EXPECT_EQ(rows[0].substr(0, 8), "one.jpg ");
    EXPECT_EQ(rows[1].substr(0, 10), "three.jpg ");
    {
        CThumbDB db(&list, 90, 90);
        Get(db, folder, "one.jpg");  // opens it, so the cache is emptied rather than deleted
        db.Prune({});
    }
    EXPECT_TRUE(Rows(file).empty());
    {
        CThumbDB db(&list, 90, 90);
        EXPECT_TRUE(db.Clear());  // no connection open: the file goes
    }
    EXPECT_FALSE(FileExists(file));
    CThumbDB db(&list, 90, 90);
    EXPECT_TRUE(db.Clear());
    EXPECT_FALSE(FileExists(file));  // and clearing creates nothing
}

TEST(ThumbDB, AnAbortedFlushStopsOnce300MsHavePassedSinceItsFirstWrite) {
    TempFolder temp;
    const std::string folder = Folder(temp);
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(WritePhoto(temp / ("p" + std::to_string(i) + ".jpg"), 20, 20));
    int64_t now = 0;
    CThumbDB db(nullptr, 90, 90);
    // The first reading is 100, so time advances only when the cache asks for it and the result
    // does not depend on the speed of the machine.
    db.SetClock([&] { return now += 100; });  // every reading is 100 ms later
    db.SetDeferred(true);
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(Get(db, folder, "p" + std::to_string(i) + ".jpg").found);
    EXPECT_EQ(db.GetPendingCount(), 10u);
    EXPECT_TRUE(Rows(temp / CThumbDB::kFileName).empty());  // deferred: nothing written yet
    db.SetAbort(true);
    db.Flush();
    EXPECT_EQ(db.GetPendingCount(), 0u);  // the rest is dropped
    // The deadline is fixed at the first write (100 + 300); writes go on at 200, 300 and 400.
    EXPECT_EQ(Rows(temp / CThumbDB::kFileName).size(), 4u);

    // The six dropped thumbnails are fetched again. Reaching 10 rows also proves that the four
    // written earlier were p0 to p3, because any other four would overlap with these and leave
    // fewer.
    db.SetAbort(false);
    for (int i = 4; i < 10; ++i) Get(db, folder, "p" + std::to_string(i) + ".jpg");
    db.Flush();
    EXPECT_EQ(Rows(temp / CThumbDB::kFileName).size(), 10u);
}

TEST(ThumbDB, AFileThatIsNotExactlyTheThumbnailTableIsLeftAlone) {
    const char* hostile[] = {
        // The right table with a trigger beside it.
        "CREATE TABLE thumb(fname text primary key, tcreate int, tmodify int, fsize int, width int, height int, "
        "image blob); CREATE TABLE log(x); CREATE TRIGGER spy AFTER INSERT ON thumb BEGIN INSERT INTO log VALUES(1); "
        "END;",
        // A look-alike with another column type.
        "CREATE TABLE thumb(fname text primary key, tcreate int, tmodify int, fsize int, width int, height int, "
        "image text);",
        // A view in its place.
        "CREATE TABLE t(x); CREATE VIEW thumb AS SELECT x AS fname FROM t;",
    };
    for (const char* schema : hostile) {
        TempFolder temp;
        const std::string file = temp / CThumbDB::kFileName;
        Exec(file, schema);
        // Comparing the whole file byte for byte also catches changes that a query on thumb would
        // not show, such as a row in log or a rewritten schema.
        std::string before;
        ASSERT_TRUE(ReadWholeFile(file, before));
        ASSERT_TRUE(WritePhoto(temp / "a.jpg", 120, 60));
        CountingDecoder counting;
        {
            CThumbDB db(nullptr, 90, 90);
            db.SetDecoder(counting.decoder());
            EXPECT_EQ(db.OpenDb(Folder(temp)), nullptr) << schema;
            Lookup l = Get(db, Folder(temp), "a.jpg");
            EXPECT_TRUE(l.found);  // decoded from the file instead
            EXPECT_EQ(l.width, 120);
            Get(db, Folder(temp), "a.jpg");
            db.Prune({temp / "a.jpg"});
            db.Vacuum();
        }
        // Both lookups had to decode, since the refused file can neither supply nor take a row.
        EXPECT_EQ(*counting.count, 2) << schema;
        std::string after;
        ASSERT_TRUE(ReadWholeFile(file, after));
        EXPECT_EQ(after, before) << schema;
    }
    // Not a database at all.
    TempFolder temp;
    WriteText(temp / CThumbDB::kFileName, "not a database, just text that is long enough to be read");
    ASSERT_TRUE(WritePhoto(temp / "a.jpg", 30, 30));
    CThumbDB db(nullptr, 90, 90);
    EXPECT_TRUE(Get(db, Folder(temp), "a.jpg").found);
}

TEST(ThumbDB, ARowWhoseImageDoesNotDecodeCountsAsAMiss) {
    TempFolder temp;
    const std::string folder = Folder(temp), file = temp / CThumbDB::kFileName;
    ASSERT_TRUE(WritePhoto(temp / "a.jpg", 64, 48));
    {
        CThumbDB db(nullptr, 90, 90);
        Get(db, folder, "a.jpg");
    }
    // Only the image and the picture size are altered. The file's time and size still match the
    // row, so the lookup gets as far as the stored image and fails there.
    Exec(file, "UPDATE thumb SET image = x'FFD8FF00112233', width = 99999, height = 99999;");
    CountingDecoder counting;
    CThumbDB db(nullptr, 90, 90);
    db.SetDecoder(counting.decoder());
    Lookup l = Get(db, folder, "a.jpg");
    EXPECT_TRUE(l.found);
    // The size comes from the fresh decode, not from the 99999 left in the row.
    EXPECT_EQ(l.width, 64);
    EXPECT_EQ(*counting.count, 1);
}

}  // namespace
