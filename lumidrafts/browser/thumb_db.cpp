/*
 * Looks up thumbnails in a SQLite file kept in each photo folder and falls back to decoding the
 * photo. GetThumb builds a key from the file's times and size, tries ReadRow, and on a miss
 * decodes, scales, and either queues the result or stores it at once. Connections are opened on
 * first use by OpenDb and shared through one map until CloseAll. Queued thumbnails reach the
 * database only through Flush, which CloseAll runs before it closes anything.
 */
#include "lumidrafts/browser/thumb_db.h"

#include "lumidrafts/common/file_util.h"
#include "lumidrafts/common/path_util.h"
#include "lumidrafts/effects/image_io.h"
#include "lumidrafts/platform/imaging/memory_stream.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <set>

namespace {

// What sqlite_master stores for the one table (the statement without its semicolon).
constexpr const char* kTableSql =
    "CREATE TABLE thumb(fname text primary key, tcreate int, tmodify int, fsize int, width int, height int, "
    "image blob)";

// One prepared statement; sqlite3_prepare_v2 prepares again by itself after a schema change.
class Statement {
public:
    // A failed prepare leaves a null statement, so callers test the object before they bind or
    // step. Finalizing null does nothing, which keeps the destructor simple.
    Statement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK) {
            sqlite3_finalize(m_stmt);
            m_stmt = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    explicit operator bool() const { return m_stmt != nullptr; }
    sqlite3_stmt* get() const { return m_stmt; }
    // Parameters count from 1, while result columns count from 0. SQLITE_TRANSIENT makes SQLite
    // take its own copy, so the string may go away before the step.
    void Text(int i, const std::string& s) { sqlite3_bind_text(m_stmt, i, s.data(), int(s.size()), SQLITE_TRANSIENT); }
    void Int(int i, int v) { sqlite3_bind_int(m_stmt, i, v); }
    int Step() { return sqlite3_step(m_stmt); }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

// Keeps the low 32 bits of a time, so 4294967297 becomes 1. ReadRow and WriteRow both bind times
// through this; changing only one of them would make such rows miss.
int Low32(int64_t t) { return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(t))); }

// The schema is exactly the thumbnail table (with the index its primary key makes); an empty
// file gets the table first. Anything more (triggers, views, other tables) is not ours.
bool HasThumbSchema(sqlite3* db) {
    // Reads the whole schema. Opening a SQLite file does not yet read it, so a file that is no
    // database fails here, with a result other than SQLITE_DONE.
    auto rows = [&](std::vector<std::array<std::string, 3>>& out) {
        Statement s(db, "SELECT type, name, sql FROM sqlite_master;");
        if (!s) return false;
        int rc;
        while ((rc = s.Step()) == SQLITE_ROW) {
            std::array<std::string, 3> row;
            for (int c = 0; c < 3; ++c) {
                const unsigned char* t = sqlite3_column_text(s.get(), c);
                // The marker keeps SQL NULL apart from real text. The index made for the primary
                // key has NULL as its SQL, and the check below relies on that.
                row[c] = t != nullptr ? reinterpret_cast<const char*>(t) : "\x01null";
            }
            out.push_back(row);
        }
        return rc == SQLITE_DONE;
    };
    std::vector<std::array<std::string, 3>> schema;
    if (!rows(schema)) return false;
    if (schema.empty()) {
        // The result is not looked at; reading the schema again shows whether the table was made.
        sqlite3_exec(db, (std::string(kTableSql) + ";").c_str(), nullptr, nullptr, nullptr);
        if (!rows(schema)) return false;
    }
    bool table = false;
    for (const auto& row : schema) {
        if (row[0] == "table" && row[1] == "thumb" && row[2] == kTableSql) table = true;
        else if (!(row[0] == "index" && row[1] == "sqlite_autoindex_thumb_1" && row[2] == "\x01null")) return false;
    }
    // Two rows are required, the table and its automatic index. A trigger, view or further table
    // has already returned false in the loop.
    return table && schema.size() == 2;
}

}  // namespace

ThumbDecoder DefaultThumbDecoder() {
    return [](const std::string& path, int boxWidth, int boxHeight, BitmapEx& image, int& width, int& height) {
        return image.LoadFileForThumbnail(path, boxWidth, boxHeight, width, height);
    };
}

// Times are whole seconds. Links are followed, and a target that is not a regular file, such as a
// folder, returns false.
bool ReadThumbFileTimes(const std::string& path, int64_t& created, int64_t& modified, int64_t& size) {
    struct statx sx;
    if (statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) return false;
    if (!S_ISREG(sx.stx_mode)) return false;
    modified = sx.stx_mtime.tv_sec;
    // The mask tells whether the file system filled in the birth time; without that bit the field
    // means nothing.
    created = (sx.stx_mask & STATX_BTIME) ? int64_t(sx.stx_btime.tv_sec) : modified;
    size = int64_t(sx.stx_size);
    return true;
}

CThumbDB::CThumbDB(const ShellIdList* folder, int width, int height)
    : m_thumbWidth(width), m_thumbHeight(height), m_decoder(DefaultThumbDecoder()) {
    if (folder != nullptr) m_folder = *folder;
}

// CloseAll flushes first, so thumbnails still queued are written out, within the abort limit.
CThumbDB::~CThumbDB() { CloseAll(); }

int64_t CThumbDB::Now() const {
    if (m_clock) return m_clock();
    using namespace std::chrono;
    // The steady clock does not jump when the system time is changed, so a flush deadline keeps
    // its length.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// A folder has three states in the map: a connection, null for a file that was rejected, or no
// entry, which means it will be tried. An empty path is refused before the map is touched.
sqlite3* CThumbDB::OpenDb(const std::string& folderPath) {
    if (folderPath.empty()) return nullptr;
    auto it = m_openDbs.find(folderPath);
    if (it != m_openDbs.end()) return it->second;
    const std::string file = JoinPath(folderPath, kFileName);
    sqlite3* db = nullptr;
    // A link named like the cache could point the writes anywhere.
    int rc =
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, and it must still be closed.
        sqlite3_close(db);
        return nullptr;  // nothing remembered: the next lookup tries again
    }
    // These limits are set before the first query, so the file's own triggers and views are
    // already off when HasThumbSchema reads it.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    if (!HasThumbSchema(db)) {
        // Not our cache: left untouched for the rest of this load.
        sqlite3_close(db);
        m_openDbs[folderPath] = nullptr;
        return nullptr;
    }
    m_openDbs[folderPath] = db;
    return db;
}

// Does not open anything; null means either not opened yet or rejected.
sqlite3* CThumbDB::FindDb(const std::string& folderPath) const {
    auto it = m_openDbs.find(folderPath);
    return it != m_openDbs.end() ? it->second : nullptr;
}

// Width and height come back as the full picture's size, not the thumbnail's. They are left alone
// when the result is false.
bool CThumbDB::GetThumb(const std::string& folderPath, const std::string& name, BitmapEx& image, int& width,
                        int& height) {
    const std::string full = JoinPath(folderPath, name);
    ThumbKey key;
    int64_t size = 0;
    if (!ReadThumbFileTimes(full, key.created, key.modified, size)) return false;
    key.folder = folderPath;
    key.name = name;
    // Only the low 32 bits are kept: a file of 4294967300 bytes is keyed as 4. The times in the
    // key still help to tell files apart.
    key.size = static_cast<int32_t>(size);
    if (ReadRow(key, image)) {
        width = key.width;
        height = key.height;
        return true;
    }
    int fullWidth = 0, fullHeight = 0;
    if (!m_decoder(full, m_thumbWidth, m_thumbHeight, image, fullWidth, fullHeight)) return false;
    // The picture size is raised to at least 1 in each direction before it is returned or stored.
    fullWidth = std::max(fullWidth, 1);
    fullHeight = std::max(fullHeight, 1);
    if (!image.MakeThumbnail(m_thumbWidth, m_thumbHeight)) return false;
    width = key.width = fullWidth;
    height = key.height = fullHeight;
    std::string ext = GetFileExt(name);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    // PNG and GIF thumbnails are not cached here, so without an existing row they are decoded at
    // each lookup. The upper-casing above makes "png" and "PNG" equal.
    if (ext != "PNG" && ext != "GIF") {
        if (m_deferred) {
            // Key and image are copied because the originals belong to this call and its caller.
            // The two vectors must grow and shrink together, since Flush pairs them by index.
            m_pendingKeys.push_back(std::make_unique<ThumbKey>(key));
            m_pendingImages.push_back(std::make_unique<BitmapEx>(image));
        } else {
            StoreThumb(key, image);
        }
    }
    return true;
}

// A row counts only when name, both times and size all match, so an edited photo misses and is
// decoded again. The key's width and height are filled in only on a hit.
bool CThumbDB::ReadRow(ThumbKey& key, BitmapEx& image) {
    sqlite3* db = OpenDb(key.folder);
    if (db == nullptr) return false;
    Statement s(db,
                "SELECT image, width, height FROM thumb WHERE fname = ? AND tcreate = ? AND tmodify = ? AND fsize = ?");
    if (!s) return false;
    s.Text(1, key.name);
    s.Int(2, Low32(key.created));
    s.Int(3, Low32(key.modified));
    s.Int(4, key.size);
    if (s.Step() != SQLITE_ROW) return false;
    const int bytes = sqlite3_column_bytes(s.get(), 0);
    const void* blob = sqlite3_column_blob(s.get(), 0);
    if (bytes <= 0 || blob == nullptr) return false;
    // Decoded from a copy, so the row's memory is never read after the statement moves on.
    std::vector<uint8_t> copy(static_cast<const uint8_t*>(blob), static_cast<const uint8_t*>(blob) + bytes);
    // A blob that cannot be decoded counts as a miss, and GetThumb goes on to the photo itself.
    if (!image.LoadFromMemory(copy.data(), copy.size())) return false;
    // The stored size only ever feeds tool-tip texts.
    key.width = sqlite3_column_int(s.get(), 1);
    key.height = sqlite3_column_int(s.get(), 2);
    return true;
}

void CThumbDB::WriteRow(const ThumbKey& key, const void* bytes, size_t length) {
    sqlite3* db = OpenDb(key.folder);
    // The blob length is bound as an int, so larger data is dropped here instead of wrapping.
    if (db == nullptr || length > size_t(INT32_MAX)) return;
    bool exists = false;
    {
        // Looks by name alone, because the name is the primary key: a row with old times must be
        // updated, as a second insert would fail. The block finalizes this statement before the
        // write.
        Statement s(db, "SELECT tcreate FROM thumb WHERE fname = ?");
        if (!s) return;
        s.Text(1, key.name);
        exists = s.Step() == SQLITE_ROW;
    }
    // Both statements take their parameters in the same order, with the name seventh, so one set
    // of binds serves either.
    Statement s(db, exists ? "UPDATE thumb SET tcreate = ?, tmodify = ?, fsize = ?, width = ? , height = ?, image = ? "
                             "WHERE fname = ?;"
                           : "INSERT INTO thumb(tcreate, tmodify, fsize, width, height, image, fname) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?);");
    if (!s) return;
    s.Int(1, Low32(key.created));
    s.Int(2, Low32(key.modified));
    s.Int(3, key.size);
    s.Int(4, key.width);
    s.Int(5, key.height);
    sqlite3_bind_blob(s.get(), 6, bytes, int(length), SQLITE_TRANSIENT);
    s.Text(7, key.name);
    s.Step();  // a failed write only makes the file miss the cache next time
}

void CThumbDB::StoreThumb(const ThumbKey& key, BitmapEx& image) {
    // An invalid image or an empty encoding writes nothing and leaves an earlier row as it was.
    if (!image.IsValid()) return;
    std::unique_ptr<Gdiplus::MemoryStream> stream(SaveImageToStream(image.GetGdiplusBitmap(), "test.jpg", 95, nullptr));
    if (!stream || stream->GetSize() == 0) return;
    WriteRow(key, stream->Data().data(), stream->Data().size());
}

void CThumbDB::Flush() {
    if (m_pendingKeys.empty()) return;
    bool first = true;
    int64_t deadline = 0;
    for (size_t i = 0; i < m_pendingKeys.size(); ++i) {
        const bool abort = m_abort.load();
        if (abort && !first && Now() > deadline) break;
        // With abort set from the start and the clock at 1000, the deadline is 1300. The first
        // item is written in any case, and later ones only while the clock is not past 1300. The
        // check falls between items, so one slow write can run over.
        if (abort && first) deadline = Now() + kAbortFlushMs;
        first = false;
        StoreThumb(*m_pendingKeys[i], *m_pendingImages[i]);
    }
    // Items left after a break are dropped too; those photos simply miss the cache next time.
    m_pendingKeys.clear();
    m_pendingImages.clear();
}

void CThumbDB::Prune(const std::vector<std::string>& paths) {
    if (paths.empty()) {
        Clear();
        return;
    }
    // Rows are matched by comparing path strings, so the given paths must be spelled as JoinPath
    // builds them from folder and name. Only databases already open are pruned.
    const std::set<std::string> keep(paths.begin(), paths.end());
    for (const auto& [folderPath, db] : m_openDbs) {
        if (db == nullptr) continue;
        // Names are gathered first and deleted after the SELECT is finalized, so the table does
        // not change under a running scan.
        std::vector<std::string> gone;
        {
            Statement s(db, "SELECT fname FROM thumb;");
            if (!s) return;
            while (s.Step() == SQLITE_ROW) {
                const unsigned char* name = sqlite3_column_text(s.get(), 0);
                if (name == nullptr) continue;
                std::string fname = reinterpret_cast<const char*>(name);
                if (!keep.count(JoinPath(folderPath, fname))) gone.push_back(fname);
            }
        }
        for (const std::string& fname : gone) {
            Statement s(db, "DELETE FROM thumb WHERE fname = ?;");
            if (!s) continue;
            s.Text(1, fname);
            s.Step();
        }
    }
}

// Deleted rows leave free pages inside the file; VACUUM rebuilds it without them.
void CThumbDB::Vacuum() {
    for (const auto& entry : m_openDbs)
        if (entry.second != nullptr) sqlite3_exec(entry.second, "VACUUM;", nullptr, nullptr, nullptr);
}

void CThumbDB::CloseAll() {
    // Must come first: writing a queued item may use a connection, or even open a new one, through
    // OpenDb.
    Flush();
    for (const auto& [folderPath, db] : m_openDbs) {
        if (db == nullptr) continue;
        sqlite3_close(db);
        // Hidden here means a leading dot, which the cache's name lacks: this only succeeds for
        // a file already hidden, and changes nothing.
        SetFileHidden(JoinPath(folderPath, kFileName), true);
    }
    // Rejected folders are forgotten as well, so a later lookup checks their files afresh.
    m_openDbs.clear();
}

bool CThumbDB::Clear() {
    std::string folderPath = PathFromIdList(m_folder);
    // Map keys end in "/", so "/photos" has to become "/photos/" before the search.
    if (!folderPath.empty() && folderPath.back() != '/') folderPath += '/';
    // With no entry for the folder, its file can be removed whole. Once there is an entry, a live
    // connection may hold the file, so rows are deleted through the open connections instead.
    if (!folderPath.empty() && m_openDbs.find(folderPath) == m_openDbs.end()) {
        const std::string file = JoinPath(folderPath, kFileName);
        if (!FileExists(file)) return true;
        if (RemoveFile(file)) return true;
    }
    for (const auto& entry : m_openDbs)
        if (entry.second != nullptr) sqlite3_exec(entry.second, "DELETE FROM thumb;", nullptr, nullptr, nullptr);
    return true;
}
