// The application's file watcher: watched paths, their listeners, and the folder watches and
// asynchronous stats that tell when a file appears, goes, or changes size or modification time.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/file_info.h"
#include "core/safe_ptr_list.h"
#include "core/substring.h"

class async_file_system;
struct px_directory_watch;

// Told about one watched path, on the UI thread.
class file_watch_listener {
public:
    virtual ~file_watch_listener() = default;
    // A stat of the path is about to start.
    virtual void check_started(substring path) = 0;
    // The file exists and its recorded state changed; info.path is the watched path.
    virtual void file_changed(substring path, const file_info& info) = 0;
    // The file does not exist.
    virtual void file_removed(substring path) = 0;
};

class file_watcher;

// One watched path.
struct watch_entry {
    std::string path;    // as passed to add
    std::string folder;  // of the resolved real path; empty until resolution finished
    safe_ptr_list<file_watch_listener*> listeners;
    file_info info;  // the last stat seen; its path is this entry's path
    bool exists = false;
    bool stat_pending = false;
    bool known = false;    // info and exists hold a stat result
    bool removed = false;  // its last listener went; kept alive only by a walk in progress
    uint64_t id = 0;       // tells a late result for an earlier entry of the same path apart
};

// Entries ordered by path, each once.
struct watch_entry_order {
    bool operator()(const watch_entry* a, const watch_entry* b) const { return a->path < b->path; }
};
using watch_entry_set = std::set<watch_entry*, watch_entry_order>;

// One folder that holds watched entries.
struct watched_folder {
    watch_entry_set entries;
    px_directory_watch* watch = nullptr;  // none when the folder could not be watched
    bool notified = false;                // the platform reported a change here at least once
};

// What the watcher hands to the file system: an answer it may outlive. The watcher clears
// `watcher` when it goes, so that a later result only frees the callback.
class file_watcher_io_callback {
public:
    file_watcher_io_callback(file_watcher* watcher, substring path, uint64_t id)
        : watcher(watcher), path(path.str()), id(id) {}
    virtual ~file_watcher_io_callback() = default;

    file_watcher* watcher;
    std::string path;
    uint64_t id;
};

// Watches files for their listeners. One per application, on the UI thread; the file system
// delivers its results there and the delays use the UI work queue.
class file_watcher {
public:
    // Stats of a changed folder start this long after its first change.
    static constexpr int32_t stat_delay_ms = 500;

    explicit file_watcher(async_file_system* file_system);
    // Outstanding results are dropped when they arrive; every folder watch stops.
    ~file_watcher();

    file_watcher(const file_watcher&) = delete;
    file_watcher& operator=(const file_watcher&) = delete;

    // Watches path for listener. A listener of a path already stat'ed hears its state at once.
    void add(substring path, file_watch_listener* listener);
    // Stops one add of path for listener; the last one ends the watch of the path.
    void remove(substring path, file_watch_listener* listener);
    // Stats a watched path now (a view was activated).
    void check_now(substring path);
    // Stats every entry of the folders that never reported a change (a window gained focus).
    void check_unnotified();
    // Stats a watched path again soon and tells its listeners what it finds even when that is
    // what the last stat found: a listener dropped that report (its buffer was saved or reloaded
    // while the stat was out), and the file may have changed after the save.
    void check_again(substring path);

    // The results, on the UI thread.
    void path_resolved(file_watcher_io_callback* callback, bool ok, substring resolved);
    void file_stat(file_watcher_io_callback* callback, bool ok, const file_info& info);
    void folder_changed(substring folder);
    // A request the file system dropped unanswered (it was stopped first).
    void callback_dropped(file_watcher_io_callback* callback) { pending_callbacks_.erase(callback); }

    // Whether a resolution or stat is outstanding.
    bool busy() const { return !pending_callbacks_.empty(); }

private:
    using entry_ptr = std::shared_ptr<watch_entry>;

    void start_stat(const entry_ptr& entry);
    void process_changed_folders();
    void run_queue();
    entry_ptr find_entry(const std::string& path, uint64_t id) const;
    // Posts fn on the UI queue after delay_ms; it does nothing once the watcher is gone.
    template <class F>
    void post_later(F fn, int32_t delay_ms);
    static void watch_callback(const char* path, int32_t flag, void* context);

    async_file_system* file_system_;
    std::map<std::string, watched_folder> folders_;
    std::map<std::string, entry_ptr> entries_;
    std::set<std::string> changed_folders_;
    watch_entry_set stat_queue_;
    std::set<file_watcher_io_callback*> pending_callbacks_;
    std::map<std::string, watch_entry*> resolving_;
    uint64_t next_id_ = 1;
    std::shared_ptr<file_watcher*> self_;  // posted tasks hold it weakly
};
