#include "lumidrafts/platform/imaging/file_replace.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

namespace {

// Links followed before the path counts as a loop, as the kernel counts them.
constexpr int kMaxLinks = 40;

std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a path names once the links of its last part are followed; a link to nothing yet
// names the file it would make. Folders on the way are left as they are: the temporary file
// goes into the same folder either way.
bool FollowLinks(const std::string& path, std::string& target, int& error) {
    target = path;
    for (int hops = 0; hops <= kMaxLinks; ++hops) {
        struct stat st {};
        if (::lstat(target.c_str(), &st) != 0) {
            if (errno == ENOENT) return true;
            error = errno;
            return false;
        }
        if (!S_ISLNK(st.st_mode)) return true;
        char text[PATH_MAX];
        ssize_t n = ::readlink(target.c_str(), text, sizeof text);
        if (n < 0 || size_t(n) >= sizeof text) {
            error = n < 0 ? errno : ENAMETOOLONG;
            return false;
        }
        std::string link(text, size_t(n));
        target = link[0] == '/' ? link : FolderOf(target) + "/" + link;
    }
    error = ELOOP;
    return false;
}

// A name no other file in the folder has yet is found by trying; the suffix only has to differ.
std::string TemporaryName(const std::string& folder) {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::atomic<unsigned> counter{0};
    unsigned char bytes[8];
    if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != ssize_t(sizeof bytes)) {
        unsigned seed = unsigned(::getpid()) * 2654435761u + counter.fetch_add(1) * 40503u;
        for (unsigned char& b : bytes) b = static_cast<unsigned char>(seed >>= 3);
    }
    std::string name = folder + "/.lmsave-";
    for (unsigned char b : bytes) name += kLetters[b % (sizeof kLetters - 1)];
    return name;
}

bool CloseChecked(int& fd) {
    int result = ::close(fd);
    fd = -1;
    // The descriptor is gone even when close reports EINTR; what it held was written by fsync.
    return result == 0 || errno == EINTR;
}

}  // namespace

CFileReplacement::CFileReplacement(const std::string& path) {
    if (path.empty()) {
        Fail(ENOENT);
        return;
    }
    int error = 0;
    if (!FollowLinks(path, m_targetPath, error)) {
        Fail(error);
        return;
    }
    m_folder = FolderOf(m_targetPath);
    m_hadOld = ::stat(m_targetPath.c_str(), &m_old) == 0;
    if (m_hadOld) {
        if (S_ISDIR(m_old.st_mode)) {
            Fail(EISDIR);
            return;
        }
        if (!S_ISREG(m_old.st_mode)) {
            Fail(EPERM);
            return;
        }
        // A rename would get past a file its owner made read-only; refuse as writing into it would.
        if (::access(m_targetPath.c_str(), W_OK) != 0) {
            Fail(errno);
            return;
        }
    }
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
        std::string name = TemporaryName(m_folder);
        // Made with 0666 so that the kernel applies the umask (and a default ACL) as for any new file.
        m_fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd >= 0) m_tempPath = name;
        else if (errno != EEXIST) {
            Fail(errno);
            return;
        }
    }
    if (m_fd < 0) {
        Fail(EEXIST);
        return;
    }
    struct stat made {};
    if (::fstat(m_fd, &made) != 0) {
        Fail(errno);
        return;
    }
    m_mode = m_hadOld ? m_old.st_mode & 07777 : made.st_mode & 07777;
    // Nobody else reads the file half-written; its own mode comes at Commit.
    if (::fchmod(m_fd, 0600) != 0) Fail(errno);
}

CFileReplacement::~CFileReplacement() { Discard(); }

bool CFileReplacement::Fail(int error) {
    if (m_error == 0) m_error = error != 0 ? error : EIO;
    return false;
}

bool CFileReplacement::Write(const void* data, size_t size) {
    if (!IsOpen() || m_fd < 0) return Fail(EBADF);
    return WriteFully(m_fd, data, size) || Fail(errno);
}

bool CFileReplacement::CloseFile() {
    if (!IsOpen()) return Fail(EBADF);
    if (m_fd < 0) return true;
    if (::fsync(m_fd) != 0) {
        Fail(errno);
        CloseChecked(m_fd);
        return false;
    }
    return CloseChecked(m_fd) || Fail(errno);
}

bool CFileReplacement::Commit() {
    if (!IsOpen()) return Fail(EBADF);
    if (m_fd < 0) {
        // A writer by name may have made the file anew: it is opened again for its mode and fsync.
        m_fd = ::open(m_tempPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (m_fd < 0) return Fail(errno);
        struct stat st {};
        int problem = ::fstat(m_fd, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : EINVAL;
        if (problem != 0) {
            Fail(problem);
            CloseChecked(m_fd);
            return false;
        }
    }
    // The owner first: a change of owner clears the set-id bits that the mode then puts back. A
    // user who may not give the file away keeps it as theirs.
    if (m_hadOld && ::fchown(m_fd, m_old.st_uid, m_old.st_gid) != 0 && errno != EPERM) {
        Fail(errno);
    }
    if (IsOpen() && ::fchmod(m_fd, m_mode) != 0) Fail(errno);
    // On disk before it replaces the old file, so that a crash leaves one or the other whole.
    if (IsOpen() && ::fsync(m_fd) != 0) Fail(errno);
    if (!CloseChecked(m_fd)) Fail(errno);
    if (!IsOpen()) return false;
    if (::rename(m_tempPath.c_str(), m_targetPath.c_str()) != 0) return Fail(errno);
    m_tempPath.clear();
    // The rename itself is on disk only once the folder is. A folder that cannot be opened for
    // reading cannot be synced by anyone; a file system that keeps no folder data to sync says EINVAL.
    int folder = ::open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return true;
    bool synced = ::fsync(folder) == 0 || errno == EINVAL;
    int syncError = errno;
    ::close(folder);
    return synced || Fail(syncError);
}

void CFileReplacement::Discard() {
    if (m_fd >= 0) CloseChecked(m_fd);
    if (!m_tempPath.empty()) ::unlink(m_tempPath.c_str());
    m_tempPath.clear();
}

bool WriteFully(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        p += n;
        size -= size_t(n);
    }
    return true;
}

namespace {

bool Finish(CFileReplacement& replacement, bool written, int* error) {
    bool ok = written && replacement.Commit();
    if (!ok && error != nullptr) *error = replacement.Error();
    return ok;
}

}  // namespace

bool ReplaceFileThrough(const std::string& path, const std::function<bool(int fd)>& write, int* error) {
    CFileReplacement replacement(path);
    bool written = replacement.IsOpen();
    if (written) {
        errno = 0;
        if (!write(replacement.Fd())) written = replacement.Fail(errno);
    }
    return Finish(replacement, written, error);
}

bool ReplaceFileContents(const std::string& path, std::string_view bytes, int* error) {
    CFileReplacement replacement(path);
    bool written = replacement.IsOpen() && replacement.Write(bytes.data(), bytes.size());
    return Finish(replacement, written, error);
}
