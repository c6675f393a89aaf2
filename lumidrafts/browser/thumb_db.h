// CThumbDB: the per-folder cache of thumbnails, a SQLite file "photothumb.db" in the photo folder.
// A file found there is opened defensively and used only when its schema is exactly the
// thumbnail table; statements are parameterised and cached images are decoded under the
// decoders' pixel cap.
#pragma once

#include "lumidrafts/browser/shell_namespace.h"
#include "lumidrafts/effects/bitmap_ex.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;

// Decodes a photo file into the image as the source of a thumbnail fitted into the box: the image
// may be smaller than the picture (never below twice the box), whose full upright size goes to
// width and height. The thumbnail code decodes through one of these so that a caller can count or
// replace the decoding.
using ThumbDecoder =
    std::function<bool(const std::string& path, int boxWidth, int boxHeight, BitmapEx& image, int& width, int& height)>;
ThumbDecoder DefaultThumbDecoder();

// The key of one row: the file and the times, size and full picture size it had.
struct ThumbKey {
    std::string folder;  // the folder part of the file's path, with its trailing "/"
    std::string name;
    int64_t created = 0;
    int64_t modified = 0;
    int32_t size = 0;
    int width = 0;
    int height = 0;
};

// The file times a row is keyed by: the birth time when the file system reports one, else the
// modification time; false when the file cannot be read.
bool ReadThumbFileTimes(const std::string& path, int64_t& created, int64_t& modified, int64_t& size);

class CThumbDB {
public:
    static constexpr const char* kFileName = "photothumb.db";
    static constexpr int kAbortFlushMs = 300;

    CThumbDB(const ShellIdList* folder, int width, int height);
    virtual ~CThumbDB();
    CThumbDB(const CThumbDB&) = delete;
    CThumbDB& operator=(const CThumbDB&) = delete;

    // The open connection of the folder, opened (and checked) on first use; null when the file
    // cannot be opened or is not a thumbnail cache.
    sqlite3* OpenDb(const std::string& folderPath);
    sqlite3* FindDb(const std::string& folderPath) const;

    // The thumbnail of the file, from a valid row or decoded (and queued or stored); width and
    // height receive the full picture's size. False when the file cannot be read or decoded.
    bool GetThumb(const std::string& folderPath, const std::string& name, BitmapEx& image, int& width, int& height);
    bool ReadRow(ThumbKey& key, BitmapEx& image);
    void WriteRow(const ThumbKey& key, const void* bytes, size_t length);
    void StoreThumb(const ThumbKey& key, BitmapEx& image);
    // Writes the queued rows; under abort it stops once 300 ms have passed since the first write.
    void Flush();
    // Deletes rows whose file is none of the given full paths; an empty list clears the cache.
    void Prune(const std::vector<std::string>& paths);
    void Vacuum();
    void CloseAll();
    bool Clear();

    // Rows are queued for Flush instead of written at once.
    void SetDeferred(bool deferred) { m_deferred = deferred; }
    // Any thread: limits the next flush to 300 ms.
    void SetAbort(bool abort) { m_abort.store(abort); }
    bool IsAborting() const { return m_abort.load(); }
    void SetDecoder(ThumbDecoder decoder) { m_decoder = std::move(decoder); }
    // Milliseconds for the flush deadline; null goes back to the steady clock.
    void SetClock(std::function<int64_t()> clock) { m_clock = std::move(clock); }
    size_t GetPendingCount() const { return m_pendingKeys.size(); }

private:
    int64_t Now() const;

    ShellIdList m_folder;
    int m_thumbWidth, m_thumbHeight;
    std::map<std::string, sqlite3*> m_openDbs;  // null: a file found not to be a thumbnail cache
    std::vector<std::unique_ptr<ThumbKey>> m_pendingKeys;
    std::vector<std::unique_ptr<BitmapEx>> m_pendingImages;
    bool m_deferred = false;
    std::atomic<bool> m_abort{false};
    ThumbDecoder m_decoder;
    std::function<int64_t()> m_clock;
};
