#include "core/file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/path.h"
#include "core/path_pattern.h"

bool ignore_inodes = false;

namespace {

// Seconds between 1601-01-01 and 1970-01-01.
constexpr int64_t filetime_epoch_offset = 11644473600LL;

int64_t to_filetime(const statx_timestamp& t) {
    return (int64_t(t.tv_sec) + filetime_epoch_offset) * 10000000LL + int64_t(t.tv_nsec) / 100;
}

bool hidden_name(substring name) {
    return !name.empty() && name[0] == '.' && name != substring(".") && name != substring("..");
}

// What a stat or a listing reports of one entry. Links are followed; a dangling link is
// reported as itself.
struct entry_status {
    bool ok = false;
    bool folder = false;
    bool link = false;
    int64_t size = -1;
    int64_t modification_time = -1;
    int64_t creation_time = -1;
    uint64_t inode = 0;
    uint64_t device = 0;
};

entry_status status_at(int dirfd, const char* name, bool look_at_link) {
    entry_status s;
    struct statx sx {};
    unsigned mask = STATX_TYPE | STATX_SIZE | STATX_MTIME | STATX_BTIME | STATX_INO;
    if (look_at_link) {
        if (statx(dirfd, name, AT_SYMLINK_NOFOLLOW, mask, &sx) != 0) return s;
        if (S_ISLNK(sx.stx_mode)) {
            s.link = true;
            struct statx target {};
            if (statx(dirfd, name, 0, mask, &target) == 0) sx = target;
        }
    } else if (statx(dirfd, name, 0, mask, &sx) != 0) {
        return s;
    }
    s.ok = true;
    s.folder = S_ISDIR(sx.stx_mode);
    s.size = s.folder ? 0 : int64_t(sx.stx_size);
    s.modification_time = to_filetime(sx.stx_mtime);
    // File systems without a birth time report the last write instead.
    s.creation_time = (sx.stx_mask & STATX_BTIME) ? to_filetime(sx.stx_btime) : s.modification_time;
    s.inode = sx.stx_ino;
    s.device = (uint64_t(sx.stx_dev_major) << 32) | sx.stx_dev_minor;
    return s;
}

uint32_t listing_flags(const entry_status& s, substring name) {
    uint32_t flags = 0;
    if (s.folder) flags |= file_info::directory;
    if (s.folder && s.link) flags |= file_info::no_descend;
    if (hidden_name(name)) flags |= file_info::hidden;
    return flags;
}

// What a listing records of one entry; the path text is the caller's.
file_info listed_entry(const entry_status& s, substring name, substring path) {
    file_info entry;
    entry.path = path;
    entry.size = s.size;
    entry.modification_time = s.modification_time;
    entry.creation_time = s.creation_time;
    entry.flags = listing_flags(s, name);
    return entry;
}

}  // namespace

FILE* open_regular_file_for_reading(const char* path) {
    int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return nullptr;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    int fl = fcntl(fd, F_GETFL);
    if (fl >= 0) fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    FILE* f = fdopen(fd, "rb");
    if (!f) ::close(fd);
    return f;
}

namespace {

std::string child_path(substring folder, const char* name) {
    std::string p = folder.str();
    if (p.empty() || p.back() != '/') p += '/';
    p += name;
    return p;
}

bool less_by_path(const file_info& a, const file_info& b) {
    int32_t c = compare_nocase(a.path, b.path);
    if (c != 0) return c < 0;
    return a.path.compare(b.path) < 0;  // names that differ only in case: by their bytes
}

}  // namespace

bool stat_file(const char* path, file_info& out) {
    entry_status s = status_at(AT_FDCWD, path, false);
    if (!s.ok) return false;
    out.path = substring(path);
    out.size = s.size;
    out.modification_time = s.modification_time;
    out.creation_time = s.creation_time;
    out.file_index = 0;
    out.volume_serial = 0;
    out.flags = 0;
    if (s.folder) out.flags |= file_info::directory;
    if (hidden_name(path_filename(out.path))) out.flags |= file_info::hidden;
    return true;
}

FILE* open_file(const char* path, const char* mode) {
    if (!path || !mode) return nullptr;
    std::string m = mode;
    m += 'e';  // not inherited by child processes
    return std::fopen(path, m.c_str());
}

int64_t file_size(FILE* f) {
    if (fseeko(f, 0, SEEK_END) != 0) return -1;
    off_t end = ftello(f);
    if (fseeko(f, 0, SEEK_SET) != 0) return -1;
    return end < 0 ? -1 : int64_t(end);
}

bool read_whole_file(const char* path, uint64_t limit, char*& data, uint64_t& size) {
    data = nullptr;
    size = 0;
    FILE* f = open_regular_file_for_reading(path);
    if (!f) return false;
    int64_t n = file_size(f);
    if (n < 0 || uint64_t(n) > limit) {
        std::fclose(f);
        return false;
    }
    char* block = new char[size_t(n)];
    size_t got = n ? std::fread(block, 1, size_t(n), f) : 0;
    std::fclose(f);
    if (got != size_t(n)) {
        delete[] block;
        return false;
    }
    data = block;
    size = uint64_t(n);
    return true;
}

bool read_file(const char* path, inline_buffer& out, uint64_t limit) {
    char* data;
    uint64_t size;
    if (!read_whole_file(path, limit, data, size)) return false;
    out.resize(size_t(size));
    if (size) std::memcpy(out.data(), data, size_t(size));
    delete[] data;
    return true;
}

bool read_file(const char* path, std::string& out, uint64_t limit) {
    char* data;
    uint64_t size;
    if (!read_whole_file(path, limit, data, size)) return false;
    out.assign(data, size_t(size));
    delete[] data;
    return true;
}

bool write_file(const char* path, const void* bytes, uint64_t count, uint32_t flags) {
    const bool atomic = (flags & write_atomic) != 0;
    std::string temp;
    FILE* f = nullptr;
    if (!atomic) {
        f = open_file(path, "wb");
    } else {
        // Beside the target, so that the rename stays on one file system. A path without a folder
        // part lies in the current folder.
        substring target(path);
        std::string prefix;
        if (target.find_char('/')) prefix = path_dirname(target).str() + "/";
        for (int attempt = 0; attempt < 10 && !f; ++attempt) {
            char name[64];
            std::snprintf(name, sizeof name, ".%x%d.tmp", unsigned(getpid()), attempt);
            temp = prefix + name;
            f = open_file(temp.c_str(), "wbx");
        }
    }
    if (!f) return false;

    bool ok = std::fwrite(bytes, 1, size_t(count), f) == size_t(count);
    // An atomic replace is durable only when the new bytes reach the disk before the rename.
    if (ok && ((flags & write_flush) || atomic)) ok = std::fflush(f) == 0 && fsync(fileno(f)) == 0;
    if (ok && atomic) {
        // The replacement keeps the permissions of the file it replaces.
        struct stat old {};
        if (::stat(path, &old) == 0) fchmod(fileno(f), old.st_mode & 07777);
    }
    if (std::ferror(f)) ok = false;
    if (std::fclose(f) != 0) ok = false;  // buffered bytes that could not be written

    if (!atomic) return ok;
    if (ok && rename_file(temp.c_str(), path)) return true;
    ::unlink(temp.c_str());
    return false;
}

bool delete_file(const char* path) { return ::unlink(path) == 0; }
bool remove_directory(const char* path) { return ::rmdir(path) == 0; }
bool rename_file(const char* from, const char* to) { return ::rename(from, to) == 0; }
bool create_directory(const char* path) { return ::mkdir(path, 0777) == 0; }

bool is_directory(const char* path) {
    struct stat st {};
    return ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

bool is_file(const char* path) {
    struct stat st {};
    return ::stat(path, &st) == 0 && !S_ISDIR(st.st_mode);
}

bool set_current_directory(const char* path) { return ::chdir(path) == 0; }

std::string current_directory() {
    std::string buf(256, '\0');
    for (;;) {
        if (getcwd(buf.data(), buf.size())) {
            buf.resize(std::strlen(buf.data()));
            return buf;
        }
        if (errno != ERANGE) return std::string();
        buf.resize(buf.size() * 2);
    }
}

bool real_path(const char* path, std::string& out) {
    out += path;
    return true;
}

bool create_directories(const char* path, uint32_t mode) {
    (void)mode;
    std::string p = path ? path : "";
    if (p.empty() || p[0] != '/') return false;
    // A trailing '/' names the same folder as the text before it.
    if (p.size() > 1 && p.back() == '/') p.pop_back();
    for (size_t i = 1; i < p.size(); ++i)
        if (p[i] == '/') create_directory(p.substr(0, i).c_str());
    return create_directory(p.c_str());
}

namespace {

// The walk of list_directory; without stat_files, a member the folder's listing reports as a
// regular file is taken as one without a status call.
void walk_directory(substring dir, substring pattern, bool recursive, descend_function descend, void* context,
                    std::vector<file_info>& out, arena& text, bool stat_files) {
    if (dir.size() > 1 && dir.end()[-1] == '/') dir = substring(dir.begin(), dir.end() - 1);
    // Each folder reached, with its identity and the folder it was reached from: a folder that
    // is already an ancestor on its own path (a link back up) is listed but not walked again.
    struct reached {
        substring path;
        uint64_t device, inode;
        size_t parent;
    };
    constexpr size_t none = SIZE_MAX;
    arena stack_text(65536);
    std::vector<reached> folders;
    std::vector<size_t> stack;
    stack.reserve(64);
    {
        std::string root = dir.str();
        entry_status s = status_at(AT_FDCWD, root.c_str(), false);
        folders.push_back({dir.copy(stack_text), s.device, s.inode, none});
        stack.push_back(0);
    }
    auto is_ancestor = [&](size_t at, const entry_status& s) {
        for (; at != none; at = folders[at].parent)
            if (folders[at].device == s.device && folders[at].inode == s.inode) return true;
        return false;
    };
    while (!stack.empty()) {
        const size_t current = stack.back();
        stack.pop_back();
        substring folder = folders[current].path;
        std::string folder_path = folder.str();
        DIR* d = opendir(folder_path.c_str());
        if (!d) continue;
        int fd = dirfd(d);
        while (dirent* e = readdir(d)) {
            const char* name = e->d_name;
            if (!std::strcmp(name, ".") || !std::strcmp(name, "..")) continue;
            bool matched = glob_match(pattern, substring(name));
            if (!matched && !recursive) continue;
            entry_status s;
            if (!stat_files && e->d_type == DT_REG) s.ok = true;
            else s = status_at(fd, name, true);
            if (!s.ok) continue;  // vanished since the folder was read
            std::string path = child_path(folder, name);
            file_info entry = listed_entry(s, substring(name), substring(path));
            if (matched) {
                file_info kept = entry;
                kept.path = entry.path.copy(text);
                out.push_back(kept);
            }
            if (s.folder && recursive && !is_ancestor(current, s) && (!descend || descend(entry, context))) {
                folders.push_back({entry.path.copy(stack_text), s.device, s.inode, current});
                stack.push_back(folders.size() - 1);
            }
        }
        closedir(d);
    }
    std::sort(out.begin(), out.end(), less_by_path);
}

}  // namespace

void list_directory(substring dir, substring pattern, bool recursive, descend_function descend, void* context,
                    std::vector<file_info>& out, arena& text) {
    walk_directory(dir, pattern, recursive, descend, context, out, text, true);
}

void list_directory_paths(substring dir, descend_function descend, void* context, std::vector<file_info>& out,
                          arena& text) {
    walk_directory(dir, substring(), true, descend, context, out, text, false);
}

void list_single_directory(substring dir, std::vector<file_info>& out, arena& text) {
    std::string dir_path = dir.str();
    DIR* d = opendir(dir_path.c_str());
    if (!d) return;
    int fd = dirfd(d);
    while (dirent* e = readdir(d)) {
        const char* name = e->d_name;
        if (!std::strcmp(name, ".") || !std::strcmp(name, "..")) continue;
        entry_status s = status_at(fd, name, true);
        if (!s.ok) continue;
        file_info entry = listed_entry(s, substring(name), substring(name).copy(text));
        if (s.folder && !ignore_inodes) {
            entry.file_index = s.inode;
            entry.volume_serial = s.device;
        }
        out.push_back(entry);
    }
    closedir(d);
}

void remove_tree(const char* path) {
    struct stat st {};
    if (::lstat(path, &st) != 0) return;
    if (!S_ISDIR(st.st_mode)) {
        // A link (or a file) at the top: remove it, never what it points to.
        ::unlink(path);
        return;
    }
    std::vector<file_info> entries;
    arena text(65536);
    auto descend = [](const file_info& entry, void*) { return (entry.flags & file_info::no_descend) == 0; };
    list_directory(substring(path), substring(), true, descend, nullptr, entries, text);
    // Links carry no_descend: they are unlinked like files, so their targets stay.
    auto removed_as_file = [](const file_info& e) { return !e.is_directory() || (e.flags & file_info::no_descend); };
    for (const file_info& e : entries)
        if (removed_as_file(e)) delete_file(std::string(e.path.begin(), e.path.end()).c_str());
    for (size_t i = entries.size(); i-- > 0;)
        if (!removed_as_file(entries[i]))
            remove_directory(std::string(entries[i].path.begin(), entries[i].path.end()).c_str());
    remove_directory(path);
}
