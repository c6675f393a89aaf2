/*
 * Waits for a running process to end and replaces a program's files with those of an update
 * folder. apply_update first reads the completion list, then loads every listed file into memory
 * and compares it with its listed size and digest, and only then starts to write. A mismatch
 * therefore leaves the program folder untouched, and the bytes installed are the very ones that
 * were checked.
 */
#include "tools/update_installer/installer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "update/completion_list.h"
#include "update/digest.h"

namespace {

// 1 GiB per file, itself still allowed; tested before the buffer is sized.
constexpr uint64_t file_limit = 1ull << 30;

// A regular file read without following a link.
bool read_regular(const std::string& path, std::string& out) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    // Asked of the open descriptor, so the answer describes the same file that is read below.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) <= file_limit;
    if (ok) {
        out.resize(static_cast<size_t>(st.st_size));
        size_t at = 0;
        while (ok && at < out.size()) {
            ssize_t n = ::read(fd, out.data() + at, out.size() - at);
            // A read may return less than asked, hence the loop; 0 here means that the file ended
            // before its reported size. An empty file skips the loop and succeeds.
            if (n <= 0) ok = false;
            else at += static_cast<size_t>(n);
        }
    }
    ::close(fd);
    return ok;
}

// Every missing folder of the target's parents below root, none of them a link.
bool make_parents(const std::string& root, const std::string& name) {
    // Goes from the top down, since mkdir makes one level at a time: "a/b/c.txt" checks "a", then
    // "a/b". A name without a slash needs no folder.
    for (size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1)) {
        const std::string folder = root + "/" + name.substr(0, slash);
        struct stat st {};
        // lstat looks at a link itself, so a link to a folder fails the test below.
        if (::lstat(folder.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) return false;
            continue;
        }
        if (::mkdir(folder.c_str(), 0755) != 0) return false;
    }
    return true;
}

// Writes a temporary file beside the target and renames it over the target, so that the target's
// name leads to either the old file or the finished new one.
bool install_file(const std::string& program_folder, const std::string& name, const std::string& bytes) {
    if (!make_parents(program_folder, name)) return false;
    const std::string target = program_folder + "/" + name;
    const std::string temporary = target + ".update-new";
    // The new file keeps the mode of the one it replaces (the program stays executable).
    mode_t mode = 0644;
    struct stat st {};
    if (::lstat(target.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return false;
        if (S_ISREG(st.st_mode)) mode = st.st_mode & 07777;
    }
    ::unlink(temporary.c_str());
    // O_EXCL refuses an existing file, which is why a leftover temporary is unlinked first. The
    // mode stays 0600 until the content is complete.
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = true;
    for (size_t at = 0; ok && at < bytes.size();) {
        ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
        if (n <= 0) ok = false;
        else at += static_cast<size_t>(n);
    }
    // fchmod sets the exact mode, which the umask would trim at open. The fsync comes before the
    // rename so that the new name does not reach the disk ahead of its data.
    ok = ok && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    // close stands first so that it runs after a failure too.
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(temporary.c_str(), target.c_str()) == 0) return true;
    ::unlink(temporary.c_str());
    return false;
}

}  // namespace

bool wait_for_editor(uint32_t pid, int32_t timeout_ms) {
    int fd = static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
    // Any other error counts as not ended.
    if (fd < 0) return errno == ESRCH;  // gone already
    pollfd p{fd, POLLIN, 0};
    int r;
    do r = ::poll(&p, 1, timeout_ms);
    while (r < 0 && errno == EINTR);
    ::close(fd);
    // The descriptor turns readable when the process ends; 0 means the time ran out.
    return r > 0;
}

installer_result apply_update(const std::string& program_folder, const std::string& update_folder, std::string& error) {
    std::string list_text;
    std::vector<manifest_file> files;
    if (!read_regular(update_folder + "/" + completion_list_name, list_text) ||
        !parse_completion_list(list_text, files)) {
        error = "the update folder holds no complete update";
        return installer_incomplete_update;
    }
    std::vector<std::string> contents(files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        // The size is compared first, so a file of the wrong length is never hashed.
        if (!read_regular(update_folder + "/" + files[i].name, contents[i]) || contents[i].size() != files[i].len ||
            sha256_hex(contents[i]) != files[i].sha) {
            error = "the update's file " + files[i].name + " does not match its list";
            return installer_incomplete_update;
        }
    }
    for (size_t i = 0; i < files.size(); ++i) {
        if (!install_file(program_folder, files[i].name, contents[i])) {
            error = "unable to write " + program_folder + "/" + files[i].name;
            return installer_write_failed;
        }
    }
    return installer_ok;
}
