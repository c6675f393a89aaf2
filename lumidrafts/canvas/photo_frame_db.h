// CPhotoFrameDB: the frame list's thumbnail cache, the SQLite file "framethumb.db" in the user's
// cache folder under a name derived from the frame folder. A row stays valid while both files of
// the frame keep their times and sizes and the cache version matches.
#pragma once

#include "lumidrafts/effects/bitmap_ex.h"

#include <cstdint>
#include <string>

struct sqlite3;

// The two files of one frame as a row records them.
struct FrameThumbRecord {
    std::string ininame;
    std::string imgname;
    int64_t initcreate = 0;
    int64_t imgtcreate = 0;
    int64_t initmodify = 0;
    int64_t imgtmodify = 0;
    int inifsize = 0;
    int imgfsize = 0;
};

// The cache file of a frame folder: $XDG_CACHE_HOME (else ~/.cache) / "lumidrafts" /
// "frames-<hash of the folder path>" / "framethumb.db"; empty when no cache folder is known.
std::string GetFrameThumbDbPath(const std::string& frameFolder);

class CPhotoFrameDB {
public:
    static constexpr const char* kFileName = "framethumb.db";

    CPhotoFrameDB(const std::string& folder, int version);
    // The database at a path of the caller's choice (tests).
    CPhotoFrameDB(const std::string& folder, int version, const std::string& dbPath);
    virtual ~CPhotoFrameDB();
    CPhotoFrameDB(const CPhotoFrameDB&) = delete;
    CPhotoFrameDB& operator=(const CPhotoFrameDB&) = delete;

    bool Open();
    // False only when the database refuses to close.
    bool Close();
    bool IsOpen() const { return m_db != nullptr; }
    const std::string& GetDbPath() const { return m_dbPath; }

    // Both files exist and the record is filled: birth time where the file system has one, else
    // the modification time; the modification time; the size.
    bool StatFiles(const std::string& ininame, const std::string& imgname, FrameThumbRecord& record) const;
    // A stored thumbnail for unchanged files of this version, decoded into the image.
    bool LookupThumbnail(const std::string& ininame, const std::string& imgname, BitmapEx& image);
    // Stores or replaces the row of ininame; true when it was written.
    bool StoreThumbnail(const std::string& ininame, const std::string& imgname, BitmapEx& thumbnail);

private:
    int m_version;
    std::string m_folder;
    std::string m_dbPath;
    sqlite3* m_db = nullptr;
};
