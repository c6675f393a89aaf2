// Folder watching over inotify: one inotify instance per watch, one kernel watch per folder,
// and one reader thread for all of them, which collects the changed folders and hands them to
// the UI thread in bursts.
#include "px/watch_dir.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/thread.h"
#include "core/ui_post.h"

namespace {

// Counted from the first change of a burst; later changes join that delivery and do not put it
// off.
constexpr int32_t burst_delay_ms = 100;
constexpr uint32_t folder_events =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY | IN_ATTRIB | IN_DELETE_SELF | IN_ONLYDIR;

// Shared by the handle, the watcher's map and posted deliveries, so it can outlive the unwatching.
// It does not close fd itself: px_watch_dir does on a failed start, watcher::remove otherwise.
struct watch_state {
    uint64_t id = 0;
    int fd = -1;
    std::string root;
    bool recursive = false;
    px_watch_callback callback = nullptr;
    void* context = nullptr;
    bool stopped = false;  // UI thread only

    // Reader thread (and set-up before the watch is registered).
    std::unordered_map<int, std::string> folders;  // watch descriptor -> path below the root

    // Under the watcher's mutex.
    std::vector<std::string> pending;
    // The same folders as pending, there to drop repeats, while the vector keeps the order of
    // first change: events in a, b, a are reported as a, b.
    std::set<std::string> pending_set;
    bool overflow = false;
    bool posted = false;

    std::string full_path(const std::string& below) const { return below.empty() ? root : root + "/" + below; }

    // Adds the folder and, when recursive, every folder below it. A folder reached a second time
    // (through a link) gives the descriptor it already has and is not walked again. With a
    // visited set, folders already watched are walked too, to find new ones below them.
    void add_tree(const std::string& below, std::set<int>* visited = nullptr) {
        std::string path = full_path(below);
        // Watching comes before listing, so a subfolder created in between shows up in the
        // listing, as an event, or both; the check for known descriptors absorbs the double.
        // IN_ONLYDIR makes this fail for anything but a folder.
        int wd = inotify_add_watch(fd, path.c_str(), folder_events);
        if (wd < 0) return;
        bool known = folders.count(wd) != 0;
        // In both modes a link that leads back up the tree ends here, because its descriptor has
        // been met before.
        if (visited ? !visited->insert(wd).second : known) return;
        if (!known) folders[wd] = below;
        if (!recursive) return;
        DIR* d = opendir(path.c_str());
        if (!d) return;
        std::vector<std::string> subfolders;
        while (dirent* e = readdir(d)) {
            std::string name = e->d_name;
            if (name == "." || name == "..") continue;
            bool folder = e->d_type == DT_DIR;
            // Some file systems do not report a type, and a link has to be followed to learn
            // whether it leads to a folder; fstatat with flags 0 does so.
            if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
                struct stat st {};
                folder = fstatat(dirfd(d), e->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
            }
            if (folder) subfolders.push_back(below.empty() ? name : below + "/" + name);
        }
        closedir(d);
        // Runs after closedir, so however deep the tree is, only one directory is open at a time.
        for (const std::string& sub : subfolders) add_tree(sub, visited);
    }

    // Forgets the folder and what lies below it. The '/' test keeps siblings with a common prefix:
    // removing "a/b" takes "a/b/c" along but leaves "a/bc". The IN_IGNORED events that follow name
    // descriptors no longer in folders, and read_events skips them.
    void remove_tree(const std::string& below) {
        for (auto it = folders.begin(); it != folders.end();) {
            const std::string& p = it->second;
            if (p == below ||
                (p.size() > below.size() && p.compare(0, below.size(), below) == 0 && p[below.size()] == '/')) {
                inotify_rm_watch(fd, it->first);
                it = folders.erase(it);
            } else {
                ++it;
            }
        }
    }
};

void deliver(const std::shared_ptr<watch_state>& state);

// The mutex guards the map and each registered watch's folders and pending changes. The thread
// starts with the first watch and is joined when the last one is removed.
class watcher {
public:
    static watcher& instance() {
        static watcher* w = new watcher;  // never destroyed: the reader thread may outlive main
        return *w;
    }

    px_watch_handle add(std::shared_ptr<watch_state> state);
    void remove(px_watch_handle handle);

    std::mutex mutex;

private:
    static void thread_main(void* self) { static_cast<watcher*>(self)->run(); }
    void run();
    void read_events(watch_state& state);
    void changed(watch_state& state, const std::string& below);

    std::map<uint64_t, std::shared_ptr<watch_state>> watches_;
    // Starts at 1 because 0 marks the wake-up descriptor in the epoll data.
    uint64_t next_id_ = 1;
    int epoll_ = -1;
    int wake_ = -1;
    bool stopping_ = false;
    thread_handle thread_ = nullptr;
};

}  // namespace

struct px_watch {
    std::shared_ptr<watch_state> state;
};

namespace {

// Returns null when the thread cannot be set up or the descriptor cannot be registered; fd then
// still belongs to the caller.
px_watch_handle watcher::add(std::shared_ptr<watch_state> state) {
    std::lock_guard<std::mutex> lock(mutex);
    if (!thread_) {
        epoll_ = epoll_create1(EPOLL_CLOEXEC);
        wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.u64 = 0;
        if (epoll_ < 0 || wake_ < 0 || epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &ev) != 0) {
            if (epoll_ >= 0) close(epoll_);
            if (wake_ >= 0) close(wake_);
            epoll_ = wake_ = -1;
            return nullptr;
        }
        stopping_ = false;
        thread_ = create_thread(thread_main, this);
        // Everything is put back to the unstarted state, so a later add tries again from the
        // beginning.
        if (!thread_) {
            close(epoll_);
            close(wake_);
            epoll_ = wake_ = -1;
            return nullptr;
        }
    }
    state->id = next_id_++;
    epoll_event ev{};
    ev.events = EPOLLIN;
    // The epoll data holds an id and not a pointer, so an event fetched just before its watch was
    // removed finds nothing in the map.
    ev.data.u64 = state->id;
    if (epoll_ctl(epoll_, EPOLL_CTL_ADD, state->fd, &ev) != 0) return nullptr;
    watches_[state->id] = state;
    return new px_watch{std::move(state)};
}

void watcher::remove(px_watch_handle handle) {
    thread_handle finished = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex);
        auto it = watches_.find(handle->state->id);
        if (it != watches_.end()) {
            // Done under the mutex, which the reader holds while it reads, so the descriptor
            // cannot be closed in the middle of read_events.
            close(it->second->fd);  // also takes it out of the epoll set
            it->second->fd = -1;
            watches_.erase(it);
        }
        if (watches_.empty() && thread_) {
            // The thread sleeps in epoll_wait without a timeout, so the flag needs the write to
            // wake_ to be noticed.
            stopping_ = true;
            uint64_t one = 1;
            (void)!write(wake_, &one, sizeof one);
            finished = thread_;
            thread_ = nullptr;
        }
    }
    delete handle;
    // The join has to happen outside the lock: the reader needs the mutex before it can see
    // stopping_, and would otherwise wait for this thread forever.
    if (!finished) return;
    // Watches are added and removed on the UI thread only, so none can start meanwhile.
    join_thread(finished);
    std::lock_guard<std::mutex> lock(mutex);
    close(epoll_);
    close(wake_);
    epoll_ = wake_ = -1;
}

void watcher::run() {
    set_thread_name("watch_dir");
    int epoll_fd, wake_fd;
    {
        // One copy serves the thread's whole life, as both descriptors are closed only after it
        // has been joined.
        std::lock_guard<std::mutex> lock(mutex);
        epoll_fd = epoll_;
        wake_fd = wake_;
    }
    epoll_event events[16];
    for (;;) {
        int n = epoll_wait(epoll_fd, events, 16, -1);
        if (n < 0) continue;  // interrupted
        std::lock_guard<std::mutex> lock(mutex);
        for (int i = 0; i < n; ++i) {
            if (events[i].data.u64 == 0) {
                // Reading resets the eventfd's counter; left alone, it would make epoll_wait
                // return at once every time.
                uint64_t count;
                (void)!read(wake_fd, &count, sizeof count);
                continue;
            }
            auto it = watches_.find(events[i].data.u64);
            if (it != watches_.end()) read_events(*it->second);
        }
        if (stopping_) return;
    }
}

// Reads until the non-blocking descriptor has nothing left. Runs under the mutex.
void watcher::read_events(watch_state& state) {
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        ssize_t got = read(state.fd, buffer, sizeof buffer);
        if (got <= 0) return;
        for (char* p = buffer; p < buffer + got;) {
            const inotify_event* ev = reinterpret_cast<const inotify_event*>(p);
            // Events vary in length, the name being padded to ev->len bytes. Stepping on first
            // lets each continue below go to the next event.
            p += sizeof(inotify_event) + ev->len;
            // Tested before the lookup, because an overflow event belongs to no folder and carries
            // the descriptor -1.
            if (ev->mask & IN_Q_OVERFLOW) {
                // Folders created meanwhile may have gone unseen: watch them now.
                std::set<int> visited;
                state.add_tree(std::string(), &visited);
                state.overflow = true;
                changed(state, std::string());
                continue;
            }
            auto folder = state.folders.find(ev->wd);
            if (folder == state.folders.end()) continue;
            // The kernel has dropped this watch itself, for example because the folder was
            // deleted.
            if (ev->mask & IN_IGNORED) {
                state.folders.erase(folder);
                continue;
            }
            // The deletion of a subfolder is also reported by name through its parent's watch, so
            // that change is not lost here.
            if (ev->len == 0 || ev->name[0] == '\0') continue;  // about the folder itself
            // A copy, because add_tree may rehash folders and invalidate the iterator.
            std::string below = folder->second;
            std::string entry = below.empty() ? std::string(ev->name) : below + "/" + ev->name;
            if (state.recursive && (ev->mask & IN_ISDIR)) {
                if (ev->mask & (IN_CREATE | IN_MOVED_TO)) state.add_tree(entry);
                // A rename within the tree arrives as a move out and a move in: the old paths go
                // here, and the move in adds the folder again under its new one.
                if (ev->mask & IN_MOVED_FROM) state.remove_tree(entry);
            }
            // Reports the folder that holds the entry, not the entry: a write to "a/b/file" gives
            // "a/b", and one directly in the root gives the empty string.
            changed(state, below);
        }
    }
}

// Only the first change of a burst posts a delivery; those that follow find posted set and just
// add their folder. Runs under the mutex.
void watcher::changed(watch_state& state, const std::string& below) {
    if (state.pending_set.insert(below).second) state.pending.push_back(below);
    if (state.posted) return;
    state.posted = true;
    // The state was reached through this map under the same lock, so the entry exists. The copy
    // keeps the state alive if the watch is removed before the delivery runs.
    std::shared_ptr<watch_state> held = watches_[state.id];
    px_post_function([held] { deliver(held); }, burst_delay_ms);
}

void deliver(const std::shared_ptr<watch_state>& state) {
    std::vector<std::string> folders;
    bool overflow;
    {
        // Held only while the changes are taken out. The callbacks run without it, so they may
        // call px_unwatch_dir, which locks the same mutex.
        std::lock_guard<std::mutex> lock(watcher::instance().mutex);
        folders.swap(state->pending);
        state->pending_set.clear();
        overflow = state->overflow;
        state->overflow = false;
        // From here a new change posts a delivery of its own.
        state->posted = false;
    }
    // One report on the root stands for the whole tree, so the folders collected with it are
    // dropped.
    if (overflow) {
        if (!state->stopped) state->callback(state->root.c_str(), px_watch_overflow, state->context);
        return;
    }
    for (const std::string& below : folders) {
        if (state->stopped) return;  // unwatched by an earlier call
        std::string path = state->full_path(below);
        state->callback(path.c_str(), px_watch_changed, state->context);
    }
}

}  // namespace

px_watch_handle px_watch_dir(const char* path, bool include_subfolders, async_file_system*, px_watch_callback callback,
                             void* context) {
    if (!path || !*path || !callback) return nullptr;
    auto state = std::make_shared<watch_state>();
    // Trailing slashes are taken off next, since full_path adds its own: "/a//" becomes "/a",
    // while "/" stays as it is.
    state->root = path;
    while (state->root.size() > 1 && state->root.back() == '/') state->root.pop_back();
    state->recursive = include_subfolders;
    state->callback = callback;
    state->context = context;
    state->fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (state->fd < 0) return nullptr;
    // Needs no lock, as no other thread knows this state yet. Events that come in now wait in the
    // descriptor and are seen once it joins the epoll set.
    state->add_tree(std::string());
    // The root itself could not be watched, for instance because it is missing or not a folder.
    if (state->folders.empty()) {
        close(state->fd);
        return nullptr;
    }
    // Copied first, because state is moved away by the call to add.
    int fd = state->fd;
    px_watch_handle handle = watcher::instance().add(std::move(state));
    if (!handle) close(fd);
    return handle;
}

void px_unwatch_dir(px_watch_handle handle) {
    if (!handle) return;
    // Set before the removal, so a delivery already posted, or the one this is called from, makes
    // no further callback.
    handle->state->stopped = true;
    watcher::instance().remove(handle);
}
