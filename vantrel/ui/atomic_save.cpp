// Saving a file directly or through a locked temporary file that replaces it by rename.
#include "vantrel/ui/atomic_save.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <utility>

#include "core/log.h"

namespace {

std::atomic<save_test_hook> g_hook{nullptr};

int run_hook(save_step step, int64_t count) {
    save_test_hook hook = g_hook.load();
    return hook ? hook(step, count) : 0;
}

constexpr const char* kTemporaryPrefix = ".quil";
constexpr const char* kTemporarySuffix = ".tmp";
constexpr int kTemporaryTries = 100;

std::string system_text(int error) { return std::strerror(error); }

std::string folder_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool is_temporary_name(const char* name) {
    const size_t n = std::strlen(name), prefix = std::strlen(kTemporaryPrefix), suffix = std::strlen(kTemporarySuffix);
    return n > prefix + suffix && std::strncmp(name, kTemporaryPrefix, prefix) == 0 &&
           std::strcmp(name + n - suffix, kTemporarySuffix) == 0;
}

// The process's umask, read without changing it (umask() would race with other threads).
mode_t current_umask() {
    FILE* f = std::fopen("/proc/self/status", "re");
    mode_t mask = 022;
    if (!f) return mask;
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, "Umask:", 6) == 0) {
            mask = static_cast<mode_t>(std::strtoul(line + 6, nullptr, 8)) & 0777;
            break;
        }
    }
    std::fclose(f);
    return mask;
}

// Write-protected: this process may not write it, or (for a user whom no mode stops) it has no
// write bit at all.
bool write_protected(const char* path, const struct stat& st) {
    return access(path, W_OK) != 0 || (st.st_mode & 0222) == 0;
}

uint32_t random_start() {
    static std::atomic<uint32_t> counter{0};
    thread_local std::minstd_rand engine(std::random_device{}() ^ (counter++ * 2654435761u));
    return static_cast<uint32_t>(engine()) % 4096;
}

void sync_folder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

}  // namespace

void set_save_test_hook(save_test_hook hook) { g_hook.store(hook); }

void remove_stale_save_files(const std::string& folder) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    while (dirent* entry = readdir(dir)) {
        if (!is_temporary_name(entry->d_name)) continue;
        const std::string path = folder + "/" + entry->d_name;
        const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        // A save in progress holds its file locked; one that was killed let go of it.
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0) {
            struct stat named {};
            // Only the file just locked, not one that took its name meanwhile.
            if (lstat(path.c_str(), &named) == 0 && named.st_ino == st.st_ino && named.st_dev == st.st_dev)
                unlink(path.c_str());
        }
        close(fd);
    }
    closedir(dir);
}

FileOutStream::FileOutStream(std::function<void()> refresh, const std::string& path, int32_t atomic,
                             int32_t clear_read_only)
    : refresh_(std::move(refresh)), target_path_(path), real_target_(path), clear_read_only_(clear_read_only) {
    if (!atomic) {
        openDirect();
        return;
    }
    struct stat st {};
    if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        // The link stays; the file it names is replaced.
        char resolved[PATH_MAX];
        if (!realpath(path.c_str(), resolved)) {
            symlink_unresolved_ = true;
            return;
        }
        real_target_ = resolved;
    }
    if (stat(real_target_.c_str(), &st) == 0) {
        // Replacing a file with several names would split them apart; only a regular file
        // can be replaced by one.
        if (st.st_nlink > 1 || !S_ISREG(st.st_mode)) {
            openDirect();
            return;
        }
    }
    if (!openTemporary()) openDirect();
}

FileOutStream::~FileOutStream() {
    if (fd_ >= 0) close(fd_);
    removeTemporary();
}

void FileOutStream::openDirect() {
    temporary_path_.clear();
    const char* path = target_path_.c_str();
    struct stat st {};
    // Asked before opening: the open truncates.
    if (stat(path, &st) == 0 && write_protected(path, st)) {
        if (!clear_read_only_ || chmod(path, (st.st_mode & 07777) | S_IWUSR) != 0) {
            error_ = EACCES;
            write_protected_ = true;
            return;
        }
    }
    fd_ = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0) error_ = errno;
}

bool FileOutStream::openTemporary() {
    const std::string folder = folder_of(real_target_);
    remove_stale_save_files(folder);
    struct stat target {};
    const bool exists = stat(real_target_.c_str(), &target) == 0;
    const uint32_t start = random_start();
    for (int i = 0; i < kTemporaryTries; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "%s%x%s", kTemporaryPrefix, start + static_cast<uint32_t>(i),
                      kTemporarySuffix);
        const std::string path = folder + "/" + name;
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return false;  // the folder takes no new files: write the target itself
        }
        struct stat mine {
        }, named{};
        // Locked from before anything is written until it is renamed or removed, so that a
        // save running at the same time never takes it for a stale one; a cleaner that got
        // in between created and locked removed the name, and the next name is tried.
        if (flock(fd, LOCK_EX | LOCK_NB) != 0 || fstat(fd, &mine) != 0 || lstat(path.c_str(), &named) != 0 ||
            mine.st_ino != named.st_ino || mine.st_dev != named.st_dev) {
            close(fd);
            continue;
        }
        if (exists) {
            // A save never hands the file to the saver: a target whose owner or group cannot
            // be kept is written in place.
            int error = run_hook(save_step::keep_owner, 0);
            if (!error && fchown(fd, target.st_uid, target.st_gid) != 0) error = errno;
            if (error) {
                unlink(path.c_str());
                close(fd);
                return false;
            }
        }
        fd_ = fd;
        temporary_path_ = path;
        return true;
    }
    return false;
}

size_t FileOutStream::write(const void* bytes, size_t count) {
    if (fd_ < 0 || !bytes || count == 0 || error_) return 0;
    const char* p = static_cast<const char*>(bytes);
    size_t done = 0;
    while (done < count) {
        const ssize_t n = ::write(fd_, p + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            error_ = errno;
            return 0;
        }
        done += static_cast<size_t>(n);
    }
    if (const int injected = run_hook(save_step::block_written, ++writes_)) {
        error_ = injected;
        return 0;
    }
    return done;
}

void FileOutStream::removeTemporary() {
    if (temporary_path_.empty()) return;
    unlink(temporary_path_.c_str());
    temporary_path_.clear();
}

bool FileOutStream::fail(std::string& message, int32_t& code, std::string text, int32_t result) {
    message = std::move(text);
    code = result;
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    removeTemporary();
    if (refresh_) refresh_();
    return false;
}

bool FileOutStream::finish(std::string& message, int32_t& code) {
    message.clear();
    code = save_ok;
    if (symlink_unresolved_) return fail(message, code, target_path_ + " is a symlink", save_symlink);
    if (fd_ < 0) {
        if (write_protected_) {
            // Nothing was written and the file is as it was.
            message = target_path_ + " is write-protected";
            code = save_write_protected;
            return false;
        }
        return fail(message, code, system_text(error_ ? error_ : EIO), save_failed);
    }
    if (!temporary_path_.empty() && !error_) {
        struct stat target {};
        if (stat(real_target_.c_str(), &target) == 0) {
            mode_t mode = target.st_mode & 07777;
            if (write_protected(real_target_.c_str(), target)) {
                if (!clear_read_only_ || chmod(real_target_.c_str(), mode | S_IWUSR) != 0)
                    return fail(message, code, "Access Denied", save_write_protected);
                // Cleared once, it stays writable.
                mode |= S_IWUSR;
            }
            if (fchmod(fd_, mode) != 0) error_ = errno;
        } else if (fchmod(fd_, 0666 & ~current_umask()) != 0) {
            error_ = errno;
        }
    }
    if (!error_ && fsync(fd_) != 0) error_ = errno;
    if (temporary_path_.empty()) {
        const int fd = fd_;
        fd_ = -1;
        if (close(fd) != 0 && !error_) error_ = errno;
        if (error_) return fail(message, code, system_text(error_), save_failed);
        if (refresh_) refresh_();
        return true;
    }
    if (error_) return fail(message, code, system_text(error_), save_failed);
    // The lock is held through the rename, so no other save takes the file for a stale one.
    run_hook(save_step::synced, writes_);
    run_hook(save_step::before_rename, writes_);
    if (rename(temporary_path_.c_str(), real_target_.c_str()) != 0) {
        const int error = errno;
        LOG << "rename failed, errno: " << error;
        return fail(message, code,
                    "rename(" + temporary_path_ + ", " + real_target_ + ") failed, " + system_text(error), save_failed);
    }
    close(fd_);
    fd_ = -1;
    temporary_path_.clear();
    run_hook(save_step::after_rename, writes_);
    sync_folder(folder_of(real_target_));
    if (refresh_) refresh_();
    return true;
}
