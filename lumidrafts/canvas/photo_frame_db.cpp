/*
 * Keeps encoded frame thumbnails in one SQLite table and returns a picture only while the two
 * source files still look as they did when it was stored. Both lookup and store first stat the
 * files, then open the database on demand, so callers need not call Open themselves. The
 * connection in m_db is shared by the methods and stays open until Close or the destructor.
 * Failures are reported as false, and a lookup miss looks the same to the caller as a database
 * that cannot be opened.
 */
#include "lumidrafts/canvas/photo_frame_db.h"

#include "lumidrafts/common/path_util.h"
#include "lumidrafts/effects/image_io.h"
#include "lumidrafts/platform/imaging/memory_stream.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

// Upper bound on preparing a statement again after SQLITE_SCHEMA, so a schema that keeps changing
// ends in false, not an endless loop.
constexpr int kAttempts = 7;
// An existing table keeps the columns it has, so a column added here does not reach cache files
// already made.
constexpr const char* kCreateSql =
    "CREATE TABLE thumb(ininame text primary key, initcreate int, initmodify int, inifsize int, imgname text, "
    "imgtcreate int, imgtmodify int, imgfsize int, version int, image blob);";

// A time as the table keeps it: its low 32 bits.
int Low32(int64_t t) { return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(t))); }

// Birth time where the file system reports one, else the modification time.
bool StatFile(const std::string& path, int64_t& created, int64_t& modified, int& size) {
    // Flags of 0 follow symbolic links, so times and size are those of the link's target.
    struct statx sx;
    if (statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) return false;
    // A directory or device under the frame's name counts as a missing file.
    if (!S_ISREG(sx.stx_mode)) return false;
    modified = sx.stx_mtime.tv_sec;
    created = (sx.stx_mask & STATX_BTIME) ? int64_t(sx.stx_btime.tv_sec) : modified;
    // Sizes wrap like the times: a file of 5 GiB is recorded as 1073741824. Stored and fresh
    // values are cut the same way, so they still compare equal.
    size = static_cast<int>(static_cast<uint32_t>(sx.stx_size));
    return true;
}

// Text and blobs are bound with a copy, so nothing the caller holds must outlive the statement.
void BindText(sqlite3_stmt* stmt, int i, const std::string& s) {
    sqlite3_bind_text(stmt, i, s.data(), int(s.size()), SQLITE_TRANSIENT);
}

// Parameters 1 to 10 follow the column order shared by the UPDATE and INSERT texts in
// StoreThumbnail; a change to that order must be made in all three places.
void BindRecord(sqlite3_stmt* stmt, const FrameThumbRecord& r, int version, const std::vector<uint8_t>& jpeg) {
    sqlite3_bind_int(stmt, 1, Low32(r.initcreate));
    sqlite3_bind_int(stmt, 2, Low32(r.initmodify));
    sqlite3_bind_int(stmt, 3, r.inifsize);
    sqlite3_bind_int(stmt, 4, Low32(r.imgtcreate));
    sqlite3_bind_int(stmt, 5, Low32(r.imgtmodify));
    sqlite3_bind_int(stmt, 6, r.imgfsize);
    sqlite3_bind_int(stmt, 7, version);
    sqlite3_bind_blob(stmt, 8, jpeg.data(), int(jpeg.size()), SQLITE_TRANSIENT);
    BindText(stmt, 9, r.imgname);
    BindText(stmt, 10, r.ininame);
}

// 64-bit FNV-1a; the product wraps modulo 2^64, which is well defined for unsigned types. The
// result names the cache folder, so a different hash would leave existing caches unfound. Reading
// the text as unsigned char keeps bytes above 127 from being sign-extended.
uint64_t Fnv1a(const std::string& text) {
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

}  // namespace

// Only absolute base folders are accepted; a relative XDG_CACHE_HOME falls through to HOME. "/a/b"
// and "/a/b//" give the same key, while "/" alone is kept because the loop stops at one character.
std::string GetFrameThumbDbPath(const std::string& frameFolder) {
    std::string cache;
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    if (xdg != nullptr && xdg[0] == '/') {
        cache = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (home == nullptr || home[0] != '/') return std::string();
        cache = JoinPath(home, ".cache");
    }
    // One cache per frame folder, named by the folder's path without a trailing "/".
    std::string key = frameFolder;
    while (key.size() > 1 && key.back() == '/') key.pop_back();
    // "frames-" plus 16 hex digits and the terminator take 24 bytes.
    char name[32];
    std::snprintf(name, sizeof name, "frames-%016llx", static_cast<unsigned long long>(Fnv1a(key)));
    return JoinPath(JoinPath(JoinPath(cache, "lumidrafts"), name), CPhotoFrameDB::kFileName);
}

CPhotoFrameDB::CPhotoFrameDB(const std::string& folder, int version)
    : CPhotoFrameDB(folder, version, GetFrameThumbDbPath(folder)) {}

// Nothing touches the disk here; the file is created or opened by the first Open.
CPhotoFrameDB::CPhotoFrameDB(const std::string& folder, int version, const std::string& dbPath)
    : m_version(version), m_folder(folder), m_dbPath(dbPath) {}

CPhotoFrameDB::~CPhotoFrameDB() { Close(); }

// Repeated calls are cheap and keep the first connection. An empty path, meaning no cache folder
// was found, fails before anything is created.
bool CPhotoFrameDB::Open() {
    if (m_db != nullptr) return true;
    if (m_dbPath.empty()) return false;
    std::error_code error;
    // The error is not examined, because a folder that could not be made shows up as a failed open
    // just below.
    std::filesystem::create_directories(std::filesystem::path(m_dbPath).parent_path(), error);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(m_dbPath.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW,
                        nullptr) != SQLITE_OK) {
        // SQLite can hand back a handle even when opening fails, and it must be closed to be
        // released; closing null does nothing.
        sqlite3_close(db);
        return false;
    }
    // The file is ours, but read it as if it were not: no triggers, views or schema tricks.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    // Fails harmlessly when the table exists.
    sqlite3_exec(db, kCreateSql, nullptr, nullptr, nullptr);
    // Set last, so IsOpen never reports a connection that is still being configured.
    m_db = db;
    return true;
}

// On SQLITE_BUSY, which means statements are still unfinalized, m_db is kept, so the connection
// remains usable and Close can be tried again.
bool CPhotoFrameDB::Close() {
    if (m_db == nullptr) return true;
    if (sqlite3_close(m_db) == SQLITE_BUSY) return false;
    m_db = nullptr;
    return true;
}

// Filled through a local record, so the caller's record is unchanged when either file is missing.
bool CPhotoFrameDB::StatFiles(const std::string& ininame, const std::string& imgname, FrameThumbRecord& record) const {
    FrameThumbRecord r;
    if (!StatFile(JoinPath(m_folder, ininame), r.initcreate, r.initmodify, r.inifsize)) return false;
    if (!StatFile(JoinPath(m_folder, imgname), r.imgtcreate, r.imgtmodify, r.imgfsize)) return false;
    r.ininame = ininame;
    r.imgname = imgname;
    record = r;
    return true;
}

// The WHERE clause compares the names, times, sizes and version together, so one changed value
// means no row. A miss leaves the image untouched; the outdated row stays until StoreThumbnail
// overwrites it.
bool CPhotoFrameDB::LookupThumbnail(const std::string& ininame, const std::string& imgname, BitmapEx& image) {
    FrameThumbRecord r;
    if (!StatFiles(ininame, imgname, r) || !Open()) return false;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(m_db,
                               "SELECT image FROM thumb WHERE ininame = ? AND initcreate = ? AND initmodify = ? AND "
                               "inifsize = ? AND imgname = ? AND imgtcreate = ? AND imgtmodify = ? AND imgfsize = ? "
                               "AND version = ?",
                               -1, &stmt, nullptr) != SQLITE_OK) {
            sqlite3_finalize(stmt);
            return false;
        }
        BindText(stmt, 1, r.ininame);
        sqlite3_bind_int(stmt, 2, Low32(r.initcreate));
        sqlite3_bind_int(stmt, 3, Low32(r.initmodify));
        sqlite3_bind_int(stmt, 4, r.inifsize);
        BindText(stmt, 5, r.imgname);
        sqlite3_bind_int(stmt, 6, Low32(r.imgtcreate));
        sqlite3_bind_int(stmt, 7, Low32(r.imgtmodify));
        sqlite3_bind_int(stmt, 8, r.imgfsize);
        sqlite3_bind_int(stmt, 9, m_version);
        bool found = false;
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            const int bytes = sqlite3_column_bytes(stmt, 0);
            // This memory belongs to the statement and ends with its finalize, so decoding happens
            // before that call.
            const void* blob = sqlite3_column_blob(stmt, 0);
            if (bytes > 0 && blob != nullptr) {
                // Decoded from a copy, under the decoders' pixel cap.
                std::vector<uint8_t> copy(static_cast<const uint8_t*>(blob), static_cast<const uint8_t*>(blob) + bytes);
                found = image.LoadFromMemory(copy.data(), copy.size());
            }
        }
        // Finalize repeats the error of the last step. Only SQLITE_SCHEMA leads to another
        // attempt; a hit, a miss and other errors all end the loop here.
        if (sqlite3_finalize(stmt) != SQLITE_SCHEMA) return found;
    }
    return false;
}

// Encodes once, looks whether the key already has a row, then updates or inserts. The file stats
// are taken before the encoding and are the ones written.
bool CPhotoFrameDB::StoreThumbnail(const std::string& ininame, const std::string& imgname, BitmapEx& thumbnail) {
    FrameThumbRecord r;
    if (!StatFiles(ininame, imgname, r) || !thumbnail.IsValid()) return false;
    std::unique_ptr<Gdiplus::MemoryStream> stream(
        SaveImageToStream(thumbnail.GetGdiplusBitmap(), "test.jpg", 95, nullptr));
    // The blob length is bound as an int, hence the upper limit; an empty blob is refused because
    // a lookup would treat it as a miss.
    if (!stream || stream->GetSize() == 0 || stream->GetSize() > uint64_t(INT32_MAX)) return false;
    const std::vector<uint8_t> jpeg(stream->Data().begin(), stream->Data().begin() + int64_t(stream->GetSize()));
    if (!Open()) return false;

    bool stored = false;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        sqlite3_stmt* stmt = nullptr;
        // Only the key is compared, so a row with old times or an old version is found too and
        // gets replaced, not duplicated against the primary key.
        if (sqlite3_prepare_v2(m_db, "SELECT initcreate FROM thumb WHERE ininame = ?", -1, &stmt, nullptr) !=
            SQLITE_OK) {
            sqlite3_finalize(stmt);
            return false;
        }
        BindText(stmt, 1, ininame);
        stored = sqlite3_step(stmt) == SQLITE_ROW;
        if (sqlite3_finalize(stmt) != SQLITE_SCHEMA) break;
    }
    const char* sql = stored ? "UPDATE thumb SET initcreate = ?, initmodify = ?, inifsize = ?, imgtcreate = ?, "
                               "imgtmodify = ?, imgfsize = ?, version = ?, image = ?, imgname = ? WHERE ininame = ?;"
                             : "INSERT INTO thumb(initcreate, initmodify, inifsize, imgtcreate, imgtmodify, imgfsize, "
                               "version, image, imgname, ininame) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?);";
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
            sqlite3_finalize(stmt);
            return false;
        }
        BindRecord(stmt, r, m_version, jpeg);
        // Neither statement returns rows, so SQLITE_DONE is the one result that means the row was
        // written.
        const bool written = sqlite3_step(stmt) == SQLITE_DONE;
        if (sqlite3_finalize(stmt) != SQLITE_SCHEMA) return written;
    }
    return false;
}
