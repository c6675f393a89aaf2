// catalogue: the sorted in-memory tree of one folder, kept current by rescans, and its change listeners.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/arena.h"
#include "core/inline_buffer.h"
#include "core/path_pattern.h"
#include "core/ref_counted.h"
#include "core/substring.h"
#include "px/watch_directory.h"
#include "ui/name_order.h"

class async_file_system;
class catalogue;
class catalogue_rescan_operation;
struct catalogue_file;

// Process-wide: catalogues watch their folders only while this is on. A process that must not
// watch (the indexing worker) turns it off before it creates any catalogue.
extern bool watch_folders;

// Listing flag of files that match the binary patterns.
constexpr uint32_t catalogue_binary_flag = 0x80;

// Orders substrings with a catalogue's compare function.
struct name_compare_less {
    name_compare_function compare;
    bool operator()(substring a, substring b) const { return compare(a, b) < 0; }
};

class catalogue_dir {
public:
    catalogue_dir(catalogue_dir* parent, substring path, uint64_t identity_high, uint64_t identity_low);
    ~catalogue_dir();
    catalogue_dir(const catalogue_dir&) = delete;
    catalogue_dir& operator=(const catalogue_dir&) = delete;

    substring name() const;  // the last component of the path

    catalogue_dir* parent;
    uint64_t identity[2];                    // file index and volume serial, or a content fingerprint; 0 when none
    substring path;                          // full disk path without a trailing '/', text in the folder's arena
    arena text;                              // the path and the names and records of the folder's files
    std::vector<catalogue_dir*> subfolders;  // owned, sorted
    std::vector<catalogue_file*> files;      // records in text, sorted
    int32_t folder_count = 0;                // folders in the subtree, itself excluded
    int32_t file_count = 0;                  // files in the subtree
    bool content_fingerprint = false;
    bool skipped = false;  // seen before: left empty
    bool merged = false;
    int32_t failed_listings = 0;  // listings in a row that could not be read
};

struct catalogue_file {
    substring name;
    catalogue_dir* parent;
    uint32_t flags;  // file_info flags, plus catalogue_binary_flag
    int64_t size;
    int64_t modification_time;

    substring path(inline_buffer& out) const;
    substring relative_path(inline_buffer& out) const;  // below the catalogue's root
};

class catalogue_loaded_callback {
public:
    virtual ~catalogue_loaded_callback() = default;
    virtual void loaded(catalogue* c) = 0;
    virtual void dir_loaded(catalogue_dir*) {}
};

// Told on the UI thread what a merge found, one folder per begin_changes/end_changes batch.
class file_change_listener {
public:
    virtual ~file_change_listener() = default;
    virtual void begin_changes() {}
    virtual void end_changes() {}
    virtual void on_file_modified(catalogue_file*) {}
    virtual void on_file_added(catalogue_file*) {}
    virtual void on_file_removed(catalogue_file*) {}
    virtual void on_dir_added(catalogue_dir*) {}
    // The folder's first listing has been merged (or it was found to be a duplicate, left empty).
    virtual void on_dir_loaded(catalogue_dir*) {}
    // Reports every file of the folder's subtree as removed: its own files first, then each
    // subfolder in order, depth first.
    virtual void on_dir_removed(catalogue_dir* dir);
};

// The in-memory tree of one folder, kept sorted with a compare function and current by rescans
// that list folders through the asynchronous file system. Listings are filtered and sorted off
// the UI thread and merged on it; everything else runs on the UI thread. A folder reached a
// second time (a link cycle, or identical contents where the file system gives no identity) is
// left empty. A folder that cannot be listed keeps what it held and is listed again later.
class catalogue : public ref_counted {
public:
    using dir = catalogue_dir;

    catalogue(async_file_system* file_system, substring root, const path_filter& file_filter,
              const path_filter& folder_filter, const std::vector<path_pattern>& binary_patterns, bool follow_links,
              name_compare_function compare, catalogue_loaded_callback* loaded, int32_t priority);
    ~catalogue() override;

    // The callback (may be null; owned) hears of the end of the whole operation.
    void rescan(substring path, bool recursive, catalogue_loaded_callback* callback);
    void rescan_all(catalogue_loaded_callback* callback) { rescan(root_->path, true, callback); }
    void set_filters(const path_filter& file_filter, const path_filter& folder_filter,
                     const std::vector<path_pattern>& binary_patterns);
    // For an owner that lets the catalogue go: drops the running and queued rescans (their
    // callbacks are deleted untold, listings still in flight are ignored) and the hold a busy
    // catalogue keeps on itself, so that it goes with its last outside reference.
    void cancel_rescans();

    dir* root() const { return root_; }
    dir* find_dir(substring path) const;
    catalogue_file* find_file(substring path) const;
    void full_path(substring relative, inline_buffer& out) const;
    void find_files(substring pattern, std::vector<catalogue_file*>& out) const;
    void collect_files(std::vector<catalogue_file*>& out) const;

    void add_listener(file_change_listener* listener);
    void remove_listener(file_change_listener* listener);

    // Rows of the fully expanded tree: the root, then each folder's subfolders' subtrees, then
    // its own files.
    int32_t file_count() const { return root_->file_count; }
    int32_t folder_count() const { return root_->folder_count + 1; }
    int32_t row_of_dir(const dir* d) const;
    int32_t row_of_file(const catalogue_file* f) const;
    bool entry_at_row(int32_t row, catalogue_file** file, dir** d) const;

    bool busy() const { return busy_; }
    name_compare_function compare() const { return compare_; }
    const path_filter& file_filter() const { return file_filter_; }
    const path_filter& folder_filter() const { return folder_filter_; }
    const std::vector<path_pattern>& binary_patterns() const { return binary_patterns_; }

private:
    friend class catalogue_rescan_operation;
    using identity_key = std::pair<uint64_t, uint64_t>;

    static void watch_callback(const char* path, int32_t flag, void* context);
    void start(catalogue_rescan_operation* op);
    void operation_done();
    void drop_operations();
    void forget_tree(dir* d);  // takes the subtree out of both maps
    void schedule_retry(dir* d);

    async_file_system* file_system_;
    dir* root_;
    std::map<identity_key, dir*> identities_;
    std::map<substring, dir*, name_compare_less> folders_;
    px_directory_watch* watch_ = nullptr;
    int32_t priority_;
    std::vector<file_change_listener*> listeners_;
    path_filter file_filter_;
    path_filter folder_filter_;
    std::vector<path_pattern> binary_patterns_;
    name_compare_function compare_;
    std::vector<catalogue_rescan_operation*> queue_;
    catalogue_rescan_operation* running_ = nullptr;
    bool busy_ = false;
    bool follow_links_;
    SP<catalogue> self_;  // held while busy
};

// Plain order without regard to case, for callers that do not want package order.
int32_t catalogue_compare_nocase(substring a, substring b);
