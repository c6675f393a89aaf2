// The file watcher: entries resolved to their folders, one folder watch per folder, changed
// folders gathered for a while before their entries are stat'ed, and listeners told only when a
// file's existence, size or modification time changed.
#include "quillet_text/file_watcher.h"

#include <utility>

#include "core/io/async_file_system.h"
#include "core/path.h"
#include "core/ui_post.h"
#include "px/watch_directory.h"

namespace {

constexpr int32_t io_priority = 1;

// The folder that holds path; "/" for an entry of the root.
std::string folder_of(substring path) {
    substring folder = path_dirname(path);
    if (folder.empty() && !path.empty() && path[0] == '/') return "/";
    return folder.str();
}

}  // namespace

class file_watcher_resolve_path_callback : public resolve_path_callback, public file_watcher_io_callback {
public:
    using file_watcher_io_callback::file_watcher_io_callback;
    // A request the file system dropped unanswered leaves the watcher's list too.
    ~file_watcher_resolve_path_callback() override {
        if (watcher) watcher->callback_dropped(this);
    }
    void async_path_resolved(substring, bool, substring) override {}
    void path_resolved(substring, bool ok, substring resolved) override {
        if (file_watcher* w = std::exchange(watcher, nullptr)) w->path_resolved(this, ok, resolved);
    }
};

class file_watcher_stat_file_callback : public stat_file_callback, public file_watcher_io_callback {
public:
    using file_watcher_io_callback::file_watcher_io_callback;
    ~file_watcher_stat_file_callback() override {
        if (watcher) watcher->callback_dropped(this);
    }
    void async_file_stat(substring, bool, const file_info&) override {}
    void file_stat(substring, bool ok, const file_info& info) override {
        if (file_watcher* w = std::exchange(watcher, nullptr)) w->file_stat(this, ok, info);
    }
};

file_watcher::file_watcher(async_file_system* file_system)
    : file_system_(file_system), self_(std::make_shared<file_watcher*>(this)) {}

file_watcher::~file_watcher() {
    self_.reset();
    for (file_watcher_io_callback* callback : pending_callbacks_) callback->watcher = nullptr;
    pending_callbacks_.clear();
    for (auto& [path, folder] : folders_) px_unwatch_directory(folder.watch);
}

template <class F>
void file_watcher::post_later(F fn, int32_t delay_ms) {
    std::weak_ptr<file_watcher*> self = self_;
    px_post_function(
        [self, fn] {
            if (std::shared_ptr<file_watcher*> held = self.lock()) ((*held)->*fn)();
        },
        delay_ms);
}

file_watcher::entry_ptr file_watcher::find_entry(const std::string& path, uint64_t id) const {
    auto found = entries_.find(path);
    if (found == entries_.end() || found->second->id != id) return nullptr;
    return found->second;
}

void file_watcher::add(substring path, file_watch_listener* listener) {
    std::string key = path.str();
    entry_ptr& slot = entries_[key];
    if (!slot) {
        slot = std::make_shared<watch_entry>();
        slot->path = key;
        slot->id = next_id_++;
        resolving_[key] = slot.get();
        auto* callback = new file_watcher_resolve_path_callback(this, key, slot->id);
        pending_callbacks_.insert(callback);
        file_system_->resolve_path_async(key, callback, io_priority);
    }
    entry_ptr entry = slot;  // a listener told below may remove the entry
    entry->listeners.push_back(listener);
    if (!entry->known) return;
    substring p(entry->path);
    listener->check_started(p);
    if (entry->removed) return;
    if (entry->exists) listener->file_changed(p, entry->info);
    else listener->file_removed(p);
}

void file_watcher::path_resolved(file_watcher_io_callback* callback, bool ok, substring resolved) {
    pending_callbacks_.erase(callback);
    callback->watcher = nullptr;
    auto found = resolving_.find(callback->path);
    if (found == resolving_.end() || found->second->id != callback->id) return;  // removed meanwhile
    entry_ptr entry = entries_[callback->path];
    resolving_.erase(found);
    // A path that cannot be resolved is watched in its own folder, so that its creation is seen.
    entry->folder = folder_of(ok ? resolved : substring(entry->path));
    watched_folder& folder = folders_[entry->folder];
    if (!folder.watch && folder.entries.empty())
        folder.watch = px_watch_directory(entry->folder.c_str(), false, file_system_, watch_callback, this);
    folder.entries.insert(entry.get());
    start_stat(entry);
}

void file_watcher::start_stat(const entry_ptr& entry) {
    entry->stat_pending = true;
    substring p(entry->path);
    for (auto it = entry->listeners.begin(); it != entry->listeners.end(); ++it) (*it)->check_started(p);
    if (entry->removed) return;
    auto* callback = new file_watcher_stat_file_callback(this, p, entry->id);
    pending_callbacks_.insert(callback);
    file_system_->stat_async(p, callback, io_priority);
}

void file_watcher::file_stat(file_watcher_io_callback* callback, bool ok, const file_info& result) {
    pending_callbacks_.erase(callback);
    callback->watcher = nullptr;
    entry_ptr entry = find_entry(callback->path, callback->id);
    if (!entry) return;  // removed meanwhile, perhaps watched again since
    entry->stat_pending = false;
    if (entry->known && entry->exists == ok && entry->info.size == result.size &&
        entry->info.modification_time == result.modification_time)
        return;
    entry->known = true;
    entry->exists = ok;
    entry->info = result;
    entry->info.path = substring(entry->path);
    substring p(entry->path);
    for (auto it = entry->listeners.begin(); it != entry->listeners.end(); ++it) {
        if (ok) (*it)->file_changed(p, entry->info);
        else (*it)->file_removed(p);
    }
}

void file_watcher::watch_callback(const char* path, int32_t, void* context) {
    // Lost changes are reported on the watched folder itself, which is all this watch covers.
    static_cast<file_watcher*>(context)->folder_changed(substring(path));
}

void file_watcher::folder_changed(substring path) {
    auto found = folders_.find(path.str());
    if (found == folders_.end()) return;
    found->second.notified = true;
    const bool first = changed_folders_.empty();
    changed_folders_.insert(found->first);
    if (first) post_later(&file_watcher::process_changed_folders, stat_delay_ms);
}

void file_watcher::process_changed_folders() {
    const bool idle = stat_queue_.empty();
    for (const std::string& path : changed_folders_) {
        auto found = folders_.find(path);
        if (found != folders_.end()) stat_queue_.insert(found->second.entries.begin(), found->second.entries.end());
    }
    changed_folders_.clear();
    if (idle) run_queue();
}

void file_watcher::run_queue() {
    std::vector<entry_ptr> due;
    for (watch_entry* e : stat_queue_) due.push_back(entries_[e->path]);
    stat_queue_.clear();
    bool put_back = false;
    for (const entry_ptr& entry : due) {
        if (entry->removed) continue;  // a listener told of an earlier stat removed it
        if (entry->stat_pending) {
            stat_queue_.insert(entry.get());
            put_back = true;
        } else {
            start_stat(entry);
        }
    }
    if (put_back) post_later(&file_watcher::run_queue, stat_delay_ms);
}

void file_watcher::check_now(substring path) {
    auto found = entries_.find(path.str());
    if (found == entries_.end()) return;
    entry_ptr entry = found->second;
    if (entry->folder.empty() || entry->stat_pending || !folders_.count(entry->folder)) return;
    start_stat(entry);
}

void file_watcher::check_unnotified() {
    std::vector<entry_ptr> due;
    for (auto& [path, folder] : folders_) {
        if (folder.notified) continue;
        for (watch_entry* e : folder.entries)
            if (!e->stat_pending) due.push_back(entries_[e->path]);
    }
    for (const entry_ptr& entry : due)
        if (!entry->removed && !entry->stat_pending) start_stat(entry);
}

void file_watcher::check_again(substring path) {
    auto found = entries_.find(path.str());
    if (found == entries_.end()) return;
    watch_entry* entry = found->second.get();
    // Not known, the next result is told whatever it is. An entry still resolving is stat'ed
    // when that ends; one whose stat is out is stat'ed once more after it.
    entry->known = false;
    if (entry->folder.empty()) return;
    const bool idle = stat_queue_.empty();
    stat_queue_.insert(entry);
    // Not from within the walk over the listeners that is telling the dropped result.
    if (idle) post_later(&file_watcher::run_queue, 0);
}

void file_watcher::remove(substring path, file_watch_listener* listener) {
    auto found = entries_.find(path.str());
    if (found == entries_.end()) return;
    entry_ptr entry = found->second;
    for (size_t i = 0; i < entry->listeners.size(); ++i) {
        if (entry->listeners[i] == listener) {
            entry->listeners.erase_at(i);  // a walk in progress skips it
            break;
        }
    }
    if (!entry->listeners.empty()) return;
    entry->removed = true;
    stat_queue_.erase(entry.get());
    if (!entry->folder.empty()) {
        auto folder = folders_.find(entry->folder);
        if (folder != folders_.end()) {
            folder->second.entries.erase(entry.get());
            if (folder->second.entries.empty()) {
                px_unwatch_directory(folder->second.watch);
                changed_folders_.erase(folder->first);
                folders_.erase(folder);
            }
        }
    }
    resolving_.erase(entry->path);
    entries_.erase(found);
}
