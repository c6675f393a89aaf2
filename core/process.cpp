#include "core/process.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/ioprio.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "core/thread.h"

extern char** environ;

namespace {

// Direct system calls: this C library's declarations of them are not usable from C++.
int pidfd_open(pid_t pid, unsigned flags) { return static_cast<int>(syscall(SYS_pidfd_open, pid, flags)); }
int pidfd_send_signal(int fd, int sig) { return static_cast<int>(syscall(SYS_pidfd_send_signal, fd, sig, nullptr, 0)); }

// The children this process started and has not yet seen end, with a descriptor of each
// taken right after the start. While a child is listed, calls naming its id act on that
// very process even when something else reaps it and the id is handed out again.
class child_table {
public:
    void add(pid_t pid, int fd) {
        std::lock_guard<std::mutex> guard(mutex_);
        auto [it, added] = children_.emplace(pid, fd);
        if (!added) {
            close(it->second);
            it->second = fd;
        }
    }

    // A descriptor of the process the caller owns and closes; -1 when it cannot be opened.
    int open(pid_t pid) {
        std::lock_guard<std::mutex> guard(mutex_);
        auto it = children_.find(pid);
        if (it != children_.end()) return fcntl(it->second, F_DUPFD_CLOEXEC, 0);
        return pidfd_open(pid, 0);
    }

    // The process behind fd has ended: forget it, then collect its exit status when it is
    // our child, which frees its id. Forgetting comes first, so that the id cannot be
    // handed to a new child before its entry is gone.
    void ended(pid_t pid, int fd) {
        {
            std::lock_guard<std::mutex> guard(mutex_);
            auto it = children_.find(pid);
            if (it != children_.end() && has_ended(it->second)) {
                close(it->second);
                children_.erase(it);
            }
        }
        siginfo_t info{};
        while (waitid(P_PIDFD, fd, &info, WEXITED | WNOHANG) < 0 && errno == EINTR) {}
    }

private:
    // A listed child is replaced only when its id was freed and handed to a new child;
    // a listed process that still runs is therefore not the one that ended.
    static bool has_ended(int fd) {
        pollfd p{fd, POLLIN, 0};
        return poll(&p, 1, 0) == 1;
    }

    std::mutex mutex_;
    std::unordered_map<pid_t, int> children_;
};

child_table& children() {
    static child_table table;
    return table;
}

int open_process(uint32_t pid) {
    if (pid == 0 || pid > INT_MAX) return -1;
    return children().open(static_cast<pid_t>(pid));
}

// Waits for fd to report its process's end: 1 ended, 0 time-out, -1 failure.
int poll_ended(int fd, uint32_t ms) {
    using clock = std::chrono::steady_clock;
    const bool forever = ms == 0xffffffffu;
    const auto deadline = clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        int timeout = -1;
        if (!forever) {
            auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - clock::now()).count();
            timeout = static_cast<int>(std::clamp<long long>(left, 0, INT_MAX));
        }
        pollfd p{fd, POLLIN, 0};
        int r = poll(&p, 1, timeout);
        if (r > 0) return (p.revents & POLLIN) ? 1 : -1;
        if (r == 0) {
            if (timeout == 0 || clock::now() >= deadline) return 0;
            continue;
        }
        if (errno != EINTR) return -1;
    }
}

void set_io_priority_idle(pid_t tid) {
    syscall(SYS_ioprio_set, IOPRIO_WHO_PROCESS, tid, IOPRIO_PRIO_VALUE(IOPRIO_CLASS_IDLE, 0));
}

constexpr int background_nice = 10;

}  // namespace

uint32_t current_process_id() { return static_cast<uint32_t>(getpid()); }

uint32_t spawn_process(const char* program, int32_t argc, const char* const* argv) {
    if (argc <= 0 || !program || !argv) return 0;
    std::vector<char*> args;
    args.reserve(static_cast<size_t>(argc) + 1);
    for (int32_t i = 0; i < argc; ++i) {
        if (!argv[i]) return 0;
        args.push_back(const_cast<char*>(argv[i]));
    }
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    if (posix_spawn_file_actions_init(&actions) != 0) return 0;
    if (posix_spawnattr_init(&attr) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return 0;
    }
    // Only the standard three descriptors reach the child, whatever was opened without
    // close-on-exec; its signal mask and handlers start clean whatever thread starts it.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    bool ready = posix_spawn_file_actions_addclosefrom_np(&actions, 3) == 0 &&
                 posix_spawnattr_setsigmask(&attr, &none) == 0 && posix_spawnattr_setsigdefault(&attr, &all) == 0 &&
                 posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0;
    pid_t pid = 0;
    if (ready && posix_spawn(&pid, program, &actions, &attr, args.data(), environ) != 0) pid = 0;
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    if (!ready || pid <= 0) return 0;

    // Not reaped yet, so the id still names our child.
    int fd = pidfd_open(pid, 0);
    if (fd >= 0) children().add(pid, fd);
    return static_cast<uint32_t>(pid);
}

int32_t wait_for_process(uint32_t pid, uint32_t ms) {
    int fd = open_process(pid);
    if (fd < 0) return process_wait_failed;
    int r = poll_ended(fd, ms);
    if (r > 0) children().ended(static_cast<pid_t>(pid), fd);
    close(fd);
    return r > 0 ? process_ended : r == 0 ? process_running : process_wait_failed;
}

void watch_process(uint32_t pid, void (*fn)()) {
    int fd = open_process(pid);
    try {
        std::thread([pid, fn, fd] {
            set_thread_name("process_status");
            if (fd >= 0) {
                int r = poll_ended(fd, 0xffffffffu);
                if (r > 0) children().ended(static_cast<pid_t>(pid), fd);
                close(fd);
                if (r <= 0) return;
            }
            if (fn) fn();
        }).detach();
    } catch (...) {
        if (fd >= 0) close(fd);
    }
}

void lower_process_priority() {
    // Priorities belong to each thread here, so every thread of the process is lowered.
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks) {
        setpriority(PRIO_PROCESS, 0, background_nice);
        set_io_priority_idle(0);
        return;
    }
    while (dirent* entry = readdir(tasks)) {
        char* end = nullptr;
        long tid = std::strtol(entry->d_name, &end, 10);
        if (tid <= 0 || *end) continue;
        errno = 0;
        int current = getpriority(PRIO_PROCESS, static_cast<id_t>(tid));
        if (errno == 0 && current < background_nice) setpriority(PRIO_PROCESS, static_cast<id_t>(tid), background_nice);
        set_io_priority_idle(static_cast<pid_t>(tid));
    }
    closedir(tasks);
}

void exit_process(int32_t code) { _exit(code); }

void terminate_process(uint32_t pid) {
    int fd = open_process(pid);
    if (fd < 0) return;
    pidfd_send_signal(fd, SIGKILL);
    close(fd);
}
