#include "quillet_text/state_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/file.h"
#include "core/path.h"

namespace {

// As the kernel's own limit on links followed in one lookup.
constexpr int max_link_hops = 40;

// The link's folder with its own links resolved, so that ".." in a relative target climbs from
// where the link really lies; empty when it cannot be had.
std::string link_folder(const std::string& link) {
    substring dirname = path_dirname(link);
    // A link right under the root has an empty folder part too.
    const std::string folder = !dirname.empty() ? dirname.str() : std::string(1, link[0] == '/' ? '/' : '.');
    char buffer[PATH_MAX];
    return ::realpath(folder.c_str(), buffer) ? std::string(buffer) : std::string();
}

// The writer's process id of a temporary name of write_file's atomic mode, or 0 for any other
// name.
pid_t temporary_writer(const char* name) {
    const size_t n = std::strlen(name);
    constexpr size_t suffix = 4;  // ".tmp"
    // ".", at least one hex digit of the id, the attempt digit, ".tmp".
    if (n < 3 + suffix || name[0] != '.' || std::strcmp(name + n - suffix, ".tmp") != 0) return 0;
    const char* id_end = name + n - suffix - 1;
    if (*id_end < '0' || *id_end > '9' || id_end - (name + 1) > 8) return 0;
    unsigned long id = 0;
    for (const char* p = name + 1; p < id_end; ++p) {
        const int digit = std::isdigit(static_cast<unsigned char>(*p)) ? *p - '0'
                          : (*p >= 'a' && *p <= 'f')                   ? *p - 'a' + 10
                                                                       : -1;
        if (digit < 0) return 0;
        id = id * 16 + unsigned(digit);
    }
    return id > 0 && id <= unsigned(INT_MAX) ? pid_t(id) : 0;
}

bool process_running(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

}  // namespace

std::string resolve_link_target(const std::string& path) {
    std::string current = path;
    for (int hop = 0; hop <= max_link_hops; ++hop) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        std::string target(size_t(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        ssize_t n;
        // The link may change between the two calls; grow until the target fits.
        while ((n = ::readlink(current.c_str(), target.data(), target.size())) >= ssize_t(target.size()))
            target.resize(target.size() * 2);
        if (n < 0) return current;
        target.resize(size_t(n));
        if (target.empty()) return std::string();
        if (target[0] == '/') {
            current = target;
            continue;
        }
        std::string folder = link_folder(current);
        if (folder.empty()) return std::string();
        // Left for the kernel to walk: a folder link inside the target must not be undone by
        // shortening "..".
        current = folder == "/" ? "/" + target : folder + "/" + target;
    }
    return std::string();
}

bool write_state_file(const std::string& path, substring bytes) {
    std::string target = resolve_link_target(path);
    if (target.empty()) return false;
    return write_file(target.c_str(), bytes.data(), bytes.size(), write_atomic | write_flush);
}

std::string move_aside(const std::string& path, const char* tag) {
    // Far more than anyone keeps; the bound only ends the search in a folder that refuses names.
    constexpr int max_tries = 10000;
    for (int n = 1; n <= max_tries; ++n) {
        const std::string aside = path + "." + tag + "-" + std::to_string(n);
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) return aside;
        if (errno == EEXIST) continue;
        if (errno != EINVAL && errno != ENOSYS) return std::string();
        // A file system without the no-replace rename: looked at first, then renamed.
        struct stat st {};
        if (::lstat(aside.c_str(), &st) == 0) continue;
        if (errno != ENOENT) return std::string();
        if (::rename(path.c_str(), aside.c_str()) == 0) return aside;
        return std::string();
    }
    errno = EEXIST;
    return std::string();
}

void remove_stale_state_temporaries(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    while (dirent* entry = ::readdir(dir)) {
        const pid_t writer = temporary_writer(entry->d_name);
        // A running writer (or another process that took its id) may still be writing it.
        if (writer == 0 || process_running(writer)) continue;
        const std::string path = folder + "/" + entry->d_name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(path.c_str());
    }
    ::closedir(dir);
}
