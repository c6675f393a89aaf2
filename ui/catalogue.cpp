/*
 * Mirrors a folder tree in memory and keeps it current by merging directory listings into it. A
 * rescan is an operation holding a set of paths; one runs at a time and the others wait in a
 * queue. Each listing is filtered and sorted on the runner thread, then merged on the UI thread,
 * where listeners hear of the differences and newly found folders are scanned in turn. While busy,
 * the catalogue holds a reference to itself. Subtree counts kept in each folder let tree rows be
 * computed without walking the whole tree.
 */
#include "ui/catalogue.h"

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "core/io/async_file_system.h"
#include "core/log.h"
#include "core/murmur_hash.h"
#include "core/path.h"
#include "core/ui_post.h"

// Read when a catalogue is constructed; changing it later neither starts nor stops the watch of an
// existing one.
bool watch_folders = true;

namespace {

// Listings that fail are retried this many times, waiting a little longer each time.
constexpr int32_t listing_retries = 3;
constexpr int32_t listing_retry_delay_ms = 1000;

// Adds to the given folder and each of its ancestors. The row functions depend on these totals, so
// each insertion or removal in the tree must be matched by a call here.
void add_counts(catalogue_dir* d, int32_t folders, int32_t files) {
    for (; d; d = d->parent) {
        d->folder_count += folders;
        d->file_count += files;
    }
}

// Distinguishes an unreadable folder from an empty one, for listings that came back empty.
bool listing_failed(substring path) {
    // The copy gives opendir the terminated string it needs, which a substring does not promise.
    std::string p = path.str();
    DIR* d = opendir(p.c_str());
    if (d) {
        closedir(d);
        return false;
    }
    // A folder that is gone is really empty now.
    return errno != ENOENT && errno != ENOTDIR;
}

}  // namespace

int32_t catalogue_compare_nocase(substring a, substring b) { return compare_names_nocase(a, b); }

// The path is copied into the folder's own arena, which also holds its file entries and their
// names, so they live exactly as long as the folder.
catalogue_dir::catalogue_dir(catalogue_dir* parent, substring path, uint64_t identity_high, uint64_t identity_low)
    : parent(parent), identity{identity_high, identity_low}, text(1024) {
    text.set_block_sizes(1024, 4096);
    this->path = path.copy(text);
}

catalogue_dir::~catalogue_dir() {
    // Subfolders are separate heap objects. Files need no delete, because their memory belongs to
    // the arena.
    for (catalogue_dir* d : subfolders) delete d;
}

substring catalogue_dir::name() const { return path_filename(path); }

// The result is a view into the caller's buffer, so it holds only until that buffer is changed or
// destroyed.
substring catalogue_file::path(inline_buffer& out) const {
    substring folder = parent->path;
    out.resize(folder.size() + 1 + name.size());
    std::memcpy(out.data(), folder.data(), folder.size());
    out.data()[folder.size()] = '/';
    std::memcpy(out.data() + folder.size() + 1, name.data(), name.size());
    return out.view();
}

substring catalogue_file::relative_path(inline_buffer& out) const {
    const catalogue_dir* root = parent;
    while (root->parent) root = root->parent;
    // Cuts the root and its slash off the folder. With root "/p", the file "/p/a/b/x.c" gives
    // "a/b/x.c", while a file directly in the root gives just its name, without a leading slash.
    substring folder = parent == root ? substring() : parent->path.substr(root->path.size() + 1);
    size_t lead = folder.empty() ? 0 : folder.size() + 1;
    out.resize(lead + name.size());
    if (lead) {
        std::memcpy(out.data(), folder.data(), folder.size());
        out.data()[folder.size()] = '/';
    }
    std::memcpy(out.data() + lead, name.data(), name.size());
    return out.view();
}

// The default breaks a removed folder into one call per file, so a listener that cares only about
// files need not override it. The merge calls it while the subtree is still intact.
void file_change_listener::on_dir_removed(catalogue_dir* dir) {
    for (catalogue_file* f : dir->files) on_file_removed(f);
    for (catalogue_dir* d : dir->subfolders) on_dir_removed(d);
}

// What a rescan's listings in flight share with it: the filters the runner thread reads (fixed
// once the operation starts), and the operation itself, which the UI thread clears on a cancel
// so that listings still coming back are dropped.
struct catalogue_scan_shared {
    path_filter file_filter;
    path_filter folder_filter;
    std::vector<path_pattern> binary_patterns;
    name_compare_function compare;
    catalogue_rescan_operation* op;
};

// One rescan: the folders it was asked for and those it discovers, merged one listing at a time.
class catalogue_rescan_operation {
public:
    class scan_callback;

    catalogue_rescan_operation(catalogue* owner, catalogue_loaded_callback* callback, int32_t priority)
        : owner(owner), callback(callback), compare(owner->compare()), paths_set(name_compare_less{compare}),
          priority(priority), shared(std::make_shared<catalogue_scan_shared>()) {
        shared->compare = compare;
        shared->op = this;
    }
    ~catalogue_rescan_operation() {
        // Listings that come back later find no operation and are dropped. A callback not yet told
        // is freed here, unused.
        shared->op = nullptr;
        delete callback;
    }

    void add_path(substring path) {
        // Duplicates are judged by the catalogue's compare function, so under a caseless one two
        // spellings of a path are listed once. The list and the set share one copy in the arena,
        // since the caller's path may not last.
        if (paths_set.count(path)) return;
        substring copy = path.copy(text);
        paths.push_back(copy);
        paths_set.insert(copy);
    }

    void start();
    void scan(substring path);
    void merge_dir(substring path, std::vector<file_info>& folders, std::vector<file_info>& files, bool failed);
    void finish(catalogue_dir* d);
    // Ends a call into the operation: frees it once cancelled or completed, outside every call.
    void end_call();
    // Drops the listings still in flight; freed now, or when the call in progress ends.
    void cancel();

    catalogue* owner;
    catalogue_loaded_callback* callback;
    // Must stay declared before paths_set, which is initialised from it.
    name_compare_function compare;
    std::vector<substring> paths;
    std::set<substring, name_compare_less> paths_set;
    arena text{4096};
    int32_t priority;
    // Listings in flight, plus one held by start() while it is still issuing them.
    int32_t outstanding = 0;
    int32_t calls = 0;  // calls into the operation in progress (a listener may cancel within one)
    bool cancelled = false;
    bool completed = false;
    std::shared_ptr<catalogue_scan_shared> shared;
};

class catalogue_rescan_operation::scan_callback : public scan_single_dir_callback {
public:
    scan_callback(std::shared_ptr<catalogue_scan_shared> shared, bool follow_links)
        : shared_(std::move(shared)), follow_links_(follow_links) {}

    // Async runner thread: touches only its own lists and the shared filter copies.
    void async_dir_scanned(substring path, std::vector<file_info>& entries) override {
        const catalogue_scan_shared& s = *shared_;
        for (const file_info& e : entries) {
            if (e.flags & file_info::directory) {
                // Unless links are followed, a folder marked this way is left out altogether, not
                // shown as an empty one.
                if (!follow_links_ && (e.flags & file_info::no_descend)) continue;
                if (s.folder_filter.matches_path(e.path, path)) folders_.push_back(e);
            } else if (s.file_filter.matches_path(e.path, path)) {
                file_info f = e;
                // Kept among the flags so that the merge's flag comparison also notices a file
                // that becomes binary through changed patterns.
                if (any_pattern_matches(s.binary_patterns, e.path, path)) f.flags |= catalogue_binary_flag;
                files_.push_back(f);
            }
        }
        name_compare_function compare = s.compare;
        auto by_name = [compare](const file_info& a, const file_info& b) { return compare(a.path, b.path) < 0; };
        // The merge walks these lists beside the ones already held, which only works when both are
        // in the same order.
        std::sort(folders_.begin(), folders_.end(), by_name);
        std::sort(files_.begin(), files_.end(), by_name);
        // Judged on the unfiltered entries: a folder whose contents were all filtered out was
        // clearly readable. The extra probe blocks, so it is done here and not on the UI thread.
        failed_ = entries.empty() && listing_failed(path);
    }

    void dir_scanned(substring path, std::vector<file_info>&) override {
        catalogue_rescan_operation* op = shared_->op;
        if (!op) return;  // cancelled
        // A listener told of the merge may let the catalogue go.
        const SP<catalogue> hold(op->owner);
        // Counted as a call in progress, so a cancel made by a listener during the merge only
        // marks the operation, and end_call() frees it once the merge has returned.
        ++op->calls;
        op->merge_dir(path, folders_, files_, failed_);
        op->end_call();
    }

private:
    std::shared_ptr<catalogue_scan_shared> shared_;
    bool follow_links_;
    bool failed_ = false;
    std::vector<file_info> folders_;
    std::vector<file_info> files_;
};

namespace {

// All zero for an empty listing.
void content_fingerprint(const std::vector<file_info>& folders, const std::vector<file_info>& files,
                         uint64_t identity[2]) {
    // Stands in for a file index where a folder has none. It covers names, sizes and times but not
    // the folder's own path, so the same contents reached by two paths give the same value.
    identity[0] = identity[1] = 0;
    if (folders.empty() && files.empty()) return;
    // The same data is hashed once per seed, and the four 32-bit results are joined into two
    // 64-bit words.
    const uint32_t seeds[4] = {7, 31, 0x10efabd7, 0xf0e17a0c};
    uint32_t words[4];
    for (int w = 0; w < 4; ++w) {
        uint32_t hash = seeds[w];
        auto add = [&hash](const file_info& r) {
            hash = murmur_hash2(r.path.data(), r.path.size(), hash);
            uint8_t bytes[24];
            int64_t fields[3] = {r.size, r.modification_time, r.creation_time};
            // Written lowest byte first whatever the machine's byte order: 0x0102 becomes 02, 01
            // and then zeros.
            for (int f = 0; f < 3; ++f)
                for (int b = 0; b < 8; ++b) bytes[f * 8 + b] = uint8_t(uint64_t(fields[f]) >> (8 * b));
            hash = murmur_hash2(bytes, sizeof bytes, hash);
        };
        for (const file_info& r : files) add(r);
        for (const file_info& r : folders) add(r);
        words[w] = hash;
    }
    identity[0] = (uint64_t(words[0]) << 32) | words[1];
    identity[1] = (uint64_t(words[2]) << 32) | words[3];
}

}  // namespace

void catalogue_rescan_operation::start() {
    ++calls;
    // Held by this method itself, so the operation cannot count as complete while paths are still
    // being issued. Two paths take the count to 3, finish(nullptr) brings it to 2, and the two
    // listings bring it to 0.
    ++outstanding;
    // Copied before the first listing is issued, because the runner thread reads them without a
    // lock.
    shared->file_filter = owner->file_filter_;
    shared->folder_filter = owner->folder_filter_;
    shared->binary_patterns = owner->binary_patterns_;
    for (substring p : paths) scan(p);
    finish(nullptr);
    end_call();
}

void catalogue_rescan_operation::scan(substring path) {
    // A cancelled operation issues nothing more, though the merge that was running when it was
    // cancelled continues to its end.
    if (cancelled) return;
    ++outstanding;
    owner->file_system_->scan_single_dir_async(path, new scan_callback(shared, owner->follow_links_), priority);
}

void catalogue_rescan_operation::merge_dir(substring path, std::vector<file_info>& folders,
                                           std::vector<file_info>& files, bool failed) {
    catalogue& c = *owner;
    // Looked up again by path, because another merge may have removed the folder while its listing
    // was in flight. Such a listing only counts as done.
    catalogue_dir* d = c.find_dir(path);
    if (!d) {
        finish(nullptr);
        return;
    }
    if (d->skipped) {
        finish(d);
        return;
    }
    if (failed) {
        // A transient error must not read as every file deleted: keep what the folder held.
        c.schedule_retry(d);
        // Passing null leaves a folder that has never been read unmerged, so it is reported as
        // loaded only after a listing succeeds.
        finish(nullptr);
        return;
    }
    d->failed_listings = 0;

    using key = catalogue::identity_key;
    if (!d->merged) {
        // The root is created with a zero identity and so takes this path, as does a subfolder
        // whose listing gave no file index.
        if (d->identity[0] == 0) {
            content_fingerprint(folders, files, d->identity);
            d->content_fingerprint = true;
        }
        // An empty folder without a file index keeps a zero identity and is not registered;
        // otherwise the second such folder would pass for a repeat of the first.
        if (d->identity[0] != 0 || d->identity[1] != 0) {
            key id(d->identity[0], d->identity[1]);
            auto seen = c.identities_.find(id);
            // The same folder reached again, for instance through a link to one of its ancestors,
            // is kept as an entry but never filled. This is what stops a loop of links from being
            // followed without end.
            if (seen != c.identities_.end() && seen->second != d) {
                LOG << "scan: " << d->path << " has been seen before, skipping"
                    << (d->content_fingerprint ? " (using content fingerprint)" : " (using inode)")
                    << " previous path: " << seen->second->path
                    << (d->content_fingerprint ? " fingerprint: " : " inode: ") << d->identity[0];
                d->skipped = true;
                finish(d);
                return;
            }
            c.identities_[id] = d;
        }
    } else if (d->content_fingerprint) {
        // The fingerprint changes with the contents, so the folder is registered anew. The old
        // entry is erased only if it is this folder's own, as another folder may hold the same
        // value.
        auto old = c.identities_.find(key(d->identity[0], d->identity[1]));
        if (old != c.identities_.end() && old->second == d) c.identities_.erase(old);
        content_fingerprint(folders, files, d->identity);
        if (d->identity[0] != 0 || d->identity[1] != 0) c.identities_[key(d->identity[0], d->identity[1])] = d;
    }

    // The copy lets listeners register or leave during the calls without upsetting the loops. One
    // that leaves is still told until this merge ends, so it must stay alive until then.
    std::vector<file_change_listener*> listeners = c.listeners_;
    for (file_change_listener* l : listeners) l->begin_changes();

    // Subfolders.
    size_t i = 0, j = 0;
    // Walks two sorted lists side by side. Holding a and c with a and b listed, a matches, b sorts
    // before c and is inserted, and c is then left over and removed.
    while (i < d->subfolders.size() || j < folders.size()) {
        int32_t order = i == d->subfolders.size() ? 1
                        : j == folders.size()     ? -1
                                                  : compare(d->subfolders[i]->name(), folders[j].path);
        if (order == 0) {
            ++i;
            ++j;
        } else if (order < 0) {
            catalogue_dir* gone = d->subfolders[i];
            // Told before anything is taken apart, so listeners can still read the folder's path,
            // files and subfolders.
            for (file_change_listener* l : listeners) l->on_dir_removed(gone);
            d->subfolders.erase(d->subfolders.begin() + ptrdiff_t(i));
            // The extra one is the folder itself: one holding 2 folders and 5 files takes 3 and 5
            // off each ancestor. The counts are read before the delete below.
            add_counts(d, -(gone->folder_count + 1), -gone->file_count);
            // The lookup keys point into text owned by the folders, so the entries must go before
            // the folders do. The index i stays where it is, since the erase has moved the next
            // folder there.
            c.forget_tree(gone);
            delete gone;
        } else {
            inline_buffer p;
            p.resize(d->path.size() + 1 + folders[j].path.size());
            std::memcpy(p.data(), d->path.data(), d->path.size());
            p.data()[d->path.size()] = '/';
            std::memcpy(p.data() + d->path.size() + 1, folders[j].path.data(), folders[j].path.size());
            auto* sub = new catalogue_dir(d, p.view(), folders[j].file_index, folders[j].volume_serial);
            d->subfolders.insert(d->subfolders.begin() + ptrdiff_t(i), sub);
            add_counts(d, 1, 0);
            // Registered before the scan is issued, because the merge of that listing finds its
            // folder through this map. The key is the folder's own copy of the path, not the
            // temporary buffer.
            c.folders_[sub->path] = sub;
            scan(sub->path);
            for (file_change_listener* l : listeners) l->on_dir_added(sub);
            ++i;
            ++j;
        }
    }

    // Files.
    i = j = 0;
    while (i < d->files.size() || j < files.size()) {
        int32_t order = i == d->files.size() ? 1 : j == files.size() ? -1 : compare(d->files[i]->name, files[j].path);
        if (order == 0) {
            catalogue_file* f = d->files[i];
            const file_info& e = files[j];
            // Names can compare equal and still differ, such as "Readme" and "README" under a
            // caseless compare. That counts as a change of the same file, not as a removal and an
            // addition.
            bool renamed = f->name != e.path;
            if (renamed || f->flags != e.flags || f->size != e.size || f->modification_time != e.modification_time) {
                f->flags = e.flags;
                f->size = e.size;
                f->modification_time = e.modification_time;
                // The old name stays in the arena until the folder goes; arenas give nothing back
                // piece by piece.
                if (renamed) f->name = e.path.copy(d->text);
                for (file_change_listener* l : listeners) l->on_file_modified(f);
            }
            ++i;
            ++j;
        } else if (order < 0) {
            catalogue_file* f = d->files[i];
            for (file_change_listener* l : listeners) l->on_file_removed(f);
            // Only the pointer leaves the list. The entry's memory stays in the folder's arena
            // until the folder is destroyed.
            d->files.erase(d->files.begin() + ptrdiff_t(i));
            add_counts(d, 0, -1);
        } else {
            const file_info& e = files[j];
            // Built in place in the arena beside its name, so it must never be deleted on its own.
            auto* f =
                static_cast<catalogue_file*>(d->text.alloc_aligned(alignof(catalogue_file), sizeof(catalogue_file)));
            new (f) catalogue_file{e.path.copy(d->text), d, e.flags, e.size, e.modification_time};
            d->files.insert(d->files.begin() + ptrdiff_t(i), f);
            add_counts(d, 0, 1);
            for (file_change_listener* l : listeners) l->on_file_added(f);
            ++i;
            ++j;
        }
    }

    for (file_change_listener* l : listeners) l->end_changes();
    // Comes after the change notices, so listeners know the folder's contents before they hear
    // that it is loaded.
    finish(d);
}

// Called once for each listing that reaches the merge and once by start(), so the count comes out
// at zero. A folder is passed to have its first successful listing reported; null only counts
// down.
void catalogue_rescan_operation::finish(catalogue_dir* d) {
    if (d && !d->merged) {
        d->merged = true;
        std::vector<file_change_listener*> listeners = owner->listeners_;
        for (file_change_listener* l : listeners) l->on_dir_loaded(d);
        if (callback) callback->dir_loaded(d);
    }
    if (cancelled || --outstanding > 0) return;
    // Taken out of the field first, so the callback is told once and the destructor has nothing
    // left to delete.
    if (catalogue_loaded_callback* told = std::exchange(callback, nullptr)) {
        told->loaded(owner);
        delete told;
    }
    // Only marked here: callers up the stack still use the operation, and the outermost end_call()
    // frees it.
    completed = true;
}

void catalogue_rescan_operation::end_call() {
    if (--calls > 0) return;
    if (cancelled) {
        delete this;
    } else if (completed) {
        // The owner is saved because the members are gone after the delete. The catalogue is told
        // last, since that may start the next operation or destroy the catalogue.
        catalogue* c = owner;
        delete this;
        c->operation_done();
    }
}

void catalogue_rescan_operation::cancel() {
    cancelled = true;
    shared->op = nullptr;
    // With a call in progress the operation is still on the stack, and end_call() frees it
    // instead.
    if (calls == 0) delete this;
}

catalogue::catalogue(async_file_system* file_system, substring root, const path_filter& file_filter,
                     const path_filter& folder_filter, const std::vector<path_pattern>& binary_patterns,
                     bool follow_links, name_compare_function compare, catalogue_loaded_callback* loaded,
                     int32_t priority)
    : file_system_(file_system), root_(nullptr), folders_(name_compare_less{compare}), priority_(priority),
      file_filter_(file_filter), folder_filter_(folder_filter), binary_patterns_(binary_patterns), compare_(compare),
      follow_links_(follow_links) {
    while (root.size() > 1 && root.end()[-1] == '/') root = substring(root.begin(), root.end() - 1);
    // The root has no listing of its parent to take an identity from, so it starts at zero.
    root_ = new dir(nullptr, root, 0, 0);
    folders_[root_->path] = root_;
    // The watch starts before the first listing, so a change made while the tree is being read
    // leads to a rescan instead of being missed.
    if (watch_folders) {
        std::string path = root_->path.str();
        watch_ = px_watch_directory(path.c_str(), true, file_system_, watch_callback, this);
        // Still catalogued, but kept current only by the rescans asked for.
        if (!watch_) LOG << "Unable to watch folder " << path;
    }
    rescan(root_->path, false, loaded);
}

catalogue::~catalogue() {
    // Stopped first, so no change notice can ask for a rescan while the rest is taken down. The
    // tree goes last.
    if (watch_) px_unwatch_directory(watch_);
    drop_operations();
    delete root_;
}

void catalogue::drop_operations() {
    // The queue is emptied before the deletes, since freeing an operation also runs its callback's
    // destructor. Queued operations have no listings in flight and can be deleted outright; the
    // running one has to be cancelled.
    std::vector<catalogue_rescan_operation*> queued = std::move(queue_);
    queue_.clear();
    for (catalogue_rescan_operation* op : queued) delete op;
    if (catalogue_rescan_operation* op = std::exchange(running_, nullptr)) op->cancel();
}

void catalogue::cancel_rescans() {
    drop_operations();
    if (!busy_) return;
    busy_ = false;
    // Moved to a local so that the last reference is dropped on return, after the members have
    // been used.
    SP<catalogue> last = std::move(self_);  // may destroy this catalogue
}

void catalogue::watch_callback(const char* path, int32_t flag, void* context) {
    // An overflow means that single changes were lost, so the known subtree is listed again.
    // Otherwise the one reported folder is enough.
    static_cast<catalogue*>(context)->rescan(substring(path), flag == px_watch_overflow, nullptr);
}

void catalogue::rescan(substring path, bool recursive, catalogue_loaded_callback* callback) {
    catalogue_rescan_operation* op;
    // Joins requests without a callback: a burst of change notices during one run ends up in a
    // single queued operation, with repeated paths dropped. Only the last in the queue is joined,
    // so a request never moves ahead of one that has a callback.
    if (!callback && !queue_.empty() && !queue_.back()->callback) {
        op = queue_.back();
        queue_.pop_back();
    } else {
        op = new catalogue_rescan_operation(this, callback, priority_);
    }
    op->add_path(path);
    if (recursive) {
        if (dir* d = find_dir(path)) {
            // Adds the known subfolders, parents before children; the reversed order makes the
            // first subfolder come off the stack first. Folders not known yet are found and
            // scanned by the merges.
            std::vector<dir*> stack(d->subfolders.rbegin(), d->subfolders.rend());
            while (!stack.empty()) {
                dir* s = stack.back();
                stack.pop_back();
                op->add_path(s->path);
                stack.insert(stack.end(), s->subfolders.rbegin(), s->subfolders.rend());
            }
        }
    }
    if (busy_) {
        queue_.push_back(op);
        return;
    }
    busy_ = true;
    // Keeps the catalogue alive until the queue has run dry or is cancelled, even if its users let
    // it go meanwhile.
    self_ = this;
    running_ = op;
    op->start();
}

void catalogue::operation_done() {
    running_ = nullptr;
    if (!queue_.empty()) {
        catalogue_rescan_operation* next = queue_.front();
        queue_.erase(queue_.begin());
        // Set before the start, so that a cancel from within it finds the operation. The catalogue
        // stays busy between operations, and requests made meanwhile join the queue.
        running_ = next;
        next->start();
        return;
    }
    busy_ = false;
    SP<catalogue> last = std::move(self_);  // may destroy this catalogue
}

void catalogue::schedule_retry(dir* d) {
    // Failures in a row wait 1000, 2000 and 3000 ms; the fourth schedules nothing. A successful
    // listing sets the count back to zero.
    if (++d->failed_listings > listing_retries) return;
    // Neither the catalogue nor the folder need survive the delay, so the work item holds a weak
    // reference and its own copy of the path.
    weak_ref<catalogue> self(this);
    std::string path = d->path.str();
    px_post_function(
        [self, path] {
            if (catalogue* c = self.get()) c->rescan(path, false, nullptr);
        },
        listing_retry_delay_ms * d->failed_listings);
}

void catalogue::forget_tree(dir* d) {
    auto id = identities_.find(identity_key(d->identity[0], d->identity[1]));
    // A skipped folder shares its identity with the folder that was seen first, so the entry is
    // erased only when it points at this one.
    if (id != identities_.end() && id->second == d) identities_.erase(id);
    auto f = folders_.find(d->path);
    if (f != folders_.end() && f->second == d) folders_.erase(f);
    for (dir* s : d->subfolders) forget_tree(s);
}

void catalogue::set_filters(const path_filter& file_filter, const path_filter& folder_filter,
                            const std::vector<path_pattern>& binary_patterns) {
    // Equal filters cost no rescan. A rescan already running keeps the copies it took at its
    // start, and the one asked for below takes the new filters.
    if (file_filter == file_filter_ && folder_filter == folder_filter_ && binary_patterns == binary_patterns_) return;
    file_filter_ = file_filter;
    folder_filter_ = folder_filter;
    binary_patterns_ = binary_patterns;
    rescan_all(nullptr);
}

catalogue::dir* catalogue::find_dir(substring path) const {
    auto it = folders_.find(path);
    return it == folders_.end() ? nullptr : it->second;
}

catalogue_file* catalogue::find_file(substring path) const {
    // The folder is found through the catalogue's compare function, but the file's name must be
    // equal exactly, even where that function ignores case.
    dir* d = find_dir(path_dirname(path));
    if (!d) return nullptr;
    substring name = path_filename(path);
    for (catalogue_file* f : d->files)
        if (f->name == name) return f;
    return nullptr;
}

void catalogue::full_path(substring relative, inline_buffer& out) const {
    substring root = root_->path;
    // The slash is added even for an empty relative path, so root "/p" then gives "/p/".
    out.resize(root.size() + 1 + relative.size());
    std::memcpy(out.data(), root.data(), root.size());
    out.data()[root.size()] = '/';
    if (!relative.empty()) std::memcpy(out.data() + root.size() + 1, relative.data(), relative.size());
}

namespace {

// The pattern is matched against the file's name, not its path, and an empty one matches each
// file. A folder's own files come before those of its subfolders, which is not the row order.
void find_in(const catalogue_dir* d, substring pattern, bool skip_binary, std::vector<catalogue_file*>& out) {
    for (catalogue_file* f : d->files) {
        if (skip_binary && (f->flags & catalogue_binary_flag)) continue;
        if (pattern.empty() || glob_match(pattern, f->name)) out.push_back(f);
    }
    for (const catalogue_dir* s : d->subfolders) find_in(s, pattern, skip_binary, out);
}

}  // namespace

void catalogue::find_files(substring pattern, std::vector<catalogue_file*>& out) const {
    find_in(root_, pattern, false, out);
}

void catalogue::collect_files(std::vector<catalogue_file*>& out) const { find_in(root_, substring(), true, out); }

void catalogue::add_listener(file_change_listener* listener) { listeners_.push_back(listener); }

void catalogue::remove_listener(file_change_listener* listener) {
    auto it = std::find(listeners_.begin(), listeners_.end(), listener);
    // Removing a listener that is not registered does nothing; one added twice loses one
    // registration.
    if (it != listeners_.end()) listeners_.erase(it);
}

// Rows follow a fully expanded tree: the root is row 0, and each folder is followed by its
// subfolders with their contents, then its own files. If the root holds folder a with two files,
// an empty folder b and a file x, then a is 1, its files 2 and 3, b is 4 and x is 5. A null folder
// gives -1.
int32_t catalogue::row_of_dir(const dir* d) const {
    if (!d) return -1;
    int32_t row = 0;
    for (; d->parent; d = d->parent) {
        row += 1;
        for (const dir* sibling : d->parent->subfolders) {
            if (sibling == d) break;
            row += sibling->folder_count + sibling->file_count + 1;
        }
    }
    return row;
}

int32_t catalogue::row_of_file(const catalogue_file* f) const {
    const dir* d = f->parent;
    int32_t index = int32_t(std::find(d->files.begin(), d->files.end(), f) - d->files.begin());
    // Steps over the whole subtree except the folder's own files, which come last in it. For x in
    // that tree: 0 + 1 + 2 + 3 - 1 + 0 = 5.
    return row_of_dir(d) + 1 + d->folder_count + d->file_count - int32_t(d->files.size()) + index;
}

// The inverse of the two functions above. It steps over whole subtrees by their counts and goes
// down only into the one that holds the row.
bool catalogue::entry_at_row(int32_t row, catalogue_file** file, dir** d) const {
    *file = nullptr;
    *d = nullptr;
    if (row < 0) return false;
    if (row == 0) {
        *d = root_;
        return true;
    }
    // From here i is the distance from the first row inside the current folder. For row 3 of the
    // same tree i is 2; it falls within a, becomes 1 there and picks a's second file.
    int32_t i = row - 1;
    if (i >= root_->file_count + root_->folder_count) return false;
    const dir* current = root_;
    for (;;) {
        bool descended = false;
        for (dir* s : current->subfolders) {
            if (i == 0) {
                *d = s;
                return true;
            }
            if (i - 1 < s->file_count + s->folder_count) {
                i -= 1;
                current = s;
                descended = true;
                break;
            }
            // The extra one is the row of the subfolder itself. What remains after the last
            // subfolder is an index into the folder's files.
            i -= s->file_count + s->folder_count + 1;
        }
        if (descended) continue;
        if (i < 0 || size_t(i) >= current->files.size()) return false;
        *file = current->files[size_t(i)];
        return true;
    }
}
