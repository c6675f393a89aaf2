// Folder watching over inotify: one inotify instance for the whole process, one kernel watch per
// folder, and one reader thread, which collects the changed folders of each watch and hands them
// to the UI thread in batches. The kernel gives one descriptor per folder and instance, so watches
// over overlapping trees share descriptors: each descriptor knows the watches that hold it.
#include <dirent.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/log.h"
#include "core/thread.h"
#include "core/ui_post.h"
#include "px/watch_directory.h"

namespace {

constexpr int32_t batch_delay_ms = 100;
constexpr uint32_t folder_events = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY | IN_ATTRIB |
                                   IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

struct watch_state : std::enable_shared_from_this<watch_state> {
    std::string root;
    bool recursive = false;
    px_directory_watch_callback callback = nullptr;
    void* context = nullptr;
    bool stopped = false;  // UI thread only

    // Under the watcher's mutex.
    std::unordered_map<int, std::string> folders;  // descriptor -> path below the root
    int root_descriptor = -1;
    bool gone = false;              // unwatched, or the root was removed: nothing more is reported
    bool add_failed = false;        // a refused folder was logged (and, for a limit, reported)
    std::set<std::string> pending;  // folders below the root, reported in this (byte) order
    bool overflow = false;
    bool posted = false;

    std::string full_path(const std::string& below) const { return below.empty() ? root : root + "/" + below; }
};

void deliver(const std::shared_ptr<watch_state>& state);

class watcher {
public:
    static watcher& instance() {
        static watcher* w = new watcher;  // never destroyed: the reader thread may outlive main
        return *w;
    }

    px_directory_watch* watch(const std::shared_ptr<watch_state>& state);
    void unwatch(px_directory_watch* handle);
    void inject_overflow() {
        std::lock_guard<std::mutex> lock(mutex);
        inotify_event overflow{};
        overflow.wd = -1;
        overflow.mask = IN_Q_OVERFLOW;
        dispatch(overflow);
    }
    void set_add_hook(std::function<int(const char*)> hook) {
        std::lock_guard<std::mutex> lock(mutex);
        add_hook_ = std::move(hook);
    }

    std::mutex mutex;

private:
    static void thread_main(void* self) { static_cast<watcher*>(self)->run(); }
    bool start();
    // Under the lock; the thread to join once the lock is released, when no watch is left.
    thread_handle retire_if_idle();
    void finish(thread_handle finished);
    void run();
    void read_events();
    void dispatch(const inotify_event& ev);
    void overflowed();

    // Adds the folder and, when recursive, every folder below it. A folder reached a second time
    // (through a link) gives the descriptor it already has and is not walked again. With a
    // visited set, folders already watched are walked too, to find new ones below them.
    void add_tree(watch_state& state, const std::string& below, std::set<int>* visited = nullptr);
    void refused(watch_state& state, const std::string& path, int error);
    void release(watch_state& state, int descriptor);
    void remove_tree(watch_state& state, const std::string& below);
    void stop(watch_state& state);
    void changed(watch_state& state, const std::string& below);

    std::map<watch_state*, std::shared_ptr<watch_state>> watches_;
    std::unordered_map<int, std::vector<watch_state*>> holders_;  // descriptor -> the watches holding it
    std::function<int(const char*)> add_hook_;
    int inotify_ = -1;
    int wake_ = -1;
    bool stopping_ = false;
    thread_handle thread_ = nullptr;
};

}  // namespace

struct px_directory_watch {
    std::shared_ptr<watch_state> state;
};

namespace {

bool watcher::start() {
    inotify_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (inotify_ < 0) {
        LOG << "Unable to watch folders: inotify_init1 failed with " << strerrorname_np(errno);
        return false;
    }
    wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    stopping_ = false;
    if (wake_ >= 0) thread_ = create_thread(thread_main, this);
    if (thread_) return true;
    close(inotify_);
    if (wake_ >= 0) close(wake_);
    inotify_ = wake_ = -1;
    return false;
}

thread_handle watcher::retire_if_idle() {
    if (!watches_.empty() || !thread_) return nullptr;
    stopping_ = true;
    uint64_t one = 1;
    (void)!write(wake_, &one, sizeof one);
    thread_handle finished = thread_;
    thread_ = nullptr;
    return finished;
}

void watcher::finish(thread_handle finished) {
    if (!finished) return;
    // Watches are added and removed on the UI thread only, so none can start meanwhile.
    join_thread(finished);
    std::lock_guard<std::mutex> lock(mutex);
    close(inotify_);  // drops every kernel watch left
    close(wake_);
    inotify_ = wake_ = -1;
    holders_.clear();
}

px_directory_watch* watcher::watch(const std::shared_ptr<watch_state>& state) {
    thread_handle finished = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!thread_ && !start()) return nullptr;
        watches_[state.get()] = state;
        add_tree(*state, std::string());
        if (state->root_descriptor >= 0) return new px_directory_watch{state};
        stop(*state);
        watches_.erase(state.get());
        finished = retire_if_idle();
    }
    finish(finished);
    return nullptr;
}

void watcher::unwatch(px_directory_watch* handle) {
    thread_handle finished = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex);
        stop(*handle->state);
        watches_.erase(handle->state.get());
        finished = retire_if_idle();
    }
    delete handle;
    finish(finished);
}

void watcher::run() {
    set_thread_name("watch_directory");
    int inotify_fd, wake_fd;
    {
        std::lock_guard<std::mutex> lock(mutex);
        inotify_fd = inotify_;
        wake_fd = wake_;
    }
    for (;;) {
        pollfd fds[2] = {{wake_fd, POLLIN, 0}, {inotify_fd, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) continue;  // interrupted
        std::lock_guard<std::mutex> lock(mutex);
        if (fds[0].revents) {
            uint64_t count;
            (void)!read(wake_fd, &count, sizeof count);
        }
        if (stopping_) return;
        if (fds[1].revents) read_events();
    }
}

void watcher::read_events() {
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        ssize_t got = read(inotify_, buffer, sizeof buffer);
        if (got <= 0) return;
        for (char* p = buffer; p < buffer + got;) {
            const inotify_event* ev = reinterpret_cast<const inotify_event*>(p);
            p += sizeof(inotify_event) + ev->len;
            dispatch(*ev);
        }
    }
}

void watcher::dispatch(const inotify_event& ev) {
    if (ev.mask & IN_Q_OVERFLOW) {
        overflowed();
        return;
    }
    auto found = holders_.find(ev.wd);
    if (found == holders_.end()) return;
    const std::vector<watch_state*> holders = found->second;  // handling may change the list
    for (watch_state* state : holders) {
        auto folder = state->folders.find(ev.wd);
        if (folder == state->folders.end()) continue;
        const bool root = ev.wd == state->root_descriptor;
        if (ev.mask & IN_IGNORED) {
            state->folders.erase(folder);
            if (root) stop(*state);
            continue;
        }
        if (root && (ev.mask & (IN_DELETE_SELF | IN_MOVE_SELF))) {
            stop(*state);  // the owner is not told
            continue;
        }
        if (ev.len == 0 || ev.name[0] == '\0') continue;  // about the folder itself
        const std::string below = folder->second;
        const std::string entry = below.empty() ? std::string(ev.name) : below + "/" + ev.name;
        if (state->recursive && (ev.mask & IN_ISDIR)) {
            if (ev.mask & (IN_CREATE | IN_MOVED_TO)) add_tree(*state, entry);
            if (ev.mask & IN_MOVED_FROM) remove_tree(*state, entry);
        }
        changed(*state, below);
    }
    if (ev.mask & IN_IGNORED) holders_.erase(ev.wd);  // the kernel dropped it
}

// Changes were lost: folders created meanwhile may have gone unseen, so every watch looks for
// them now, and every owner hears that its whole tree may differ.
void watcher::overflowed() {
    for (auto& [state, held] : watches_) {
        if (state->gone) continue;
        std::set<int> visited;
        add_tree(*state, std::string(), &visited);
        state->overflow = true;
        changed(*state, std::string());
    }
}

void watcher::add_tree(watch_state& state, const std::string& below, std::set<int>* visited) {
    const std::string path = state.full_path(below);
    int error = add_hook_ ? add_hook_(path.c_str()) : 0;
    int wd = -1;
    if (!error) {
        wd = inotify_add_watch(inotify_, path.c_str(), folder_events);
        if (wd < 0) error = errno;
    }
    if (error) {
        if (!below.empty()) refused(state, path, error);
        return;
    }
    const bool known = state.folders.count(wd) != 0;
    if (visited ? !visited->insert(wd).second : known) return;
    if (!known) {
        state.folders[wd] = below;
        holders_[wd].push_back(&state);
        if (below.empty()) state.root_descriptor = wd;
    }
    if (!state.recursive) return;
    DIR* d = opendir(path.c_str());
    if (!d) return;
    std::vector<std::string> subfolders;
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        bool folder = e->d_type == DT_DIR;
        if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
            struct stat st {};
            folder = fstatat(dirfd(d), e->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
        }
        if (folder) subfolders.push_back(below.empty() ? name : below + "/" + name);
    }
    closedir(d);
    for (const std::string& sub : subfolders) add_tree(state, sub, visited);
}

// A subfolder the kernel would not watch. One that vanished first is no failure: its parent's
// watch reports the removal. A limit (watches, memory, instances) loses changes below it, so the
// owner hears once that it must rescan rather than trust the watch.
void watcher::refused(watch_state& state, const std::string& path, int error) {
    if (error == ENOENT || error == ENOTDIR || state.add_failed) return;
    state.add_failed = true;
    LOG << "Unable to watch folder " << path << ": inotify_add_watch failed with " << strerrorname_np(error);
    if (error == ENOSPC || error == ENOMEM || error == EMFILE) {
        state.overflow = true;
        changed(state, std::string());
    }
}

void watcher::release(watch_state& state, int descriptor) {
    auto found = holders_.find(descriptor);
    if (found == holders_.end()) return;
    auto& holders = found->second;
    holders.erase(std::remove(holders.begin(), holders.end(), &state), holders.end());
    if (!holders.empty()) return;
    holders_.erase(found);
    inotify_rm_watch(inotify_, descriptor);
}

void watcher::remove_tree(watch_state& state, const std::string& below) {
    for (auto it = state.folders.begin(); it != state.folders.end();) {
        const std::string& p = it->second;
        if (p == below ||
            (p.size() > below.size() && p.compare(0, below.size(), below) == 0 && p[below.size()] == '/')) {
            release(state, it->first);
            it = state.folders.erase(it);
        } else {
            ++it;
        }
    }
}

void watcher::stop(watch_state& state) {
    for (const auto& [descriptor, below] : state.folders) release(state, descriptor);
    state.folders.clear();
    state.root_descriptor = -1;
    state.gone = true;
    state.pending.clear();
    state.overflow = false;
}

void watcher::changed(watch_state& state, const std::string& below) {
    if (state.gone) return;
    state.pending.insert(below);
    if (state.posted) return;
    state.posted = true;
    std::shared_ptr<watch_state> held = state.shared_from_this();
    px_post_function([held] { deliver(held); }, batch_delay_ms);
}

void deliver(const std::shared_ptr<watch_state>& state) {
    std::set<std::string> folders;
    bool overflow;
    {
        std::lock_guard<std::mutex> lock(watcher::instance().mutex);
        folders.swap(state->pending);
        overflow = state->overflow;
        state->overflow = false;
        state->posted = false;
    }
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

px_directory_watch* px_watch_directory(const char* path, bool include_subfolders, async_file_system*,
                                       px_directory_watch_callback callback, void* context) {
    if (!path || !*path || !callback) return nullptr;
    auto state = std::make_shared<watch_state>();
    state->root = path;
    while (state->root.size() > 1 && state->root.back() == '/') state->root.pop_back();
    state->recursive = include_subfolders;
    state->callback = callback;
    state->context = context;
    return watcher::instance().watch(state);
}

void px_unwatch_directory(px_directory_watch* handle) {
    if (!handle) return;
    handle->state->stopped = true;
    watcher::instance().unwatch(handle);
}

void px_watch_set_add_hook_for_testing(std::function<int(const char* path)> hook) {
    watcher::instance().set_add_hook(std::move(hook));
}

void px_watch_inject_overflow_for_testing() { watcher::instance().inject_overflow(); }
