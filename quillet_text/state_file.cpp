#include "quillet_text/state_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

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
