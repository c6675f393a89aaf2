/*
 * Creates folder chains and copies files, keeping the last failure in the object as a number, a
 * path and a status text. CreateDirectory and CopyFile clear that state first, then make their
 * paths absolute with the Qualify methods. CopyFile creates the target folder before it hands over
 * to CopyFileKeepingTimes, a free function that reports through an error pointer and needs no
 * object.
 */
#include "lumidrafts/common/std_disk_object.h"

#include "lumidrafts/common/file_util.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/platform/imaging/file_replace.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Grows the buffer only when getcwd says it is too small, and gives up once a buffer above 1 MiB
// did not suffice.
std::string WorkingFolder() {
    std::vector<char> buffer(PATH_MAX);
    for (;;) {
        if (getcwd(buffer.data(), buffer.size())) return std::string(buffer.data());
        if (errno != ERANGE || buffer.size() > (1u << 20)) return std::string();
        buffer.resize(buffer.size() * 2);
    }
}

// The root is its own parent, so surplus "../" steps stop at "/".
std::string ParentFolder(const std::string& folder) {
    size_t slash = folder.find_last_of('/');
    if (slash == std::string::npos || slash == 0) return "/";
    return folder.substr(0, slash);
}

}  // namespace

// The status reads like "errno: 2 /a/b", or just the number when there is no name.
void CStdDiskObject::ReportError(int errorNumber, const std::string& name) {
    m_errorNumber = errorNumber;
    m_errorPath = name;
    m_status = FormatString("errno: %d", errorNumber);
    if (!name.empty()) m_status += " " + name;
}

void CStdDiskObject::ReportInternalError() {
    m_errorNumber = 0;
    m_errorPath.clear();
    m_status = "CStdDiskObject internal error";
}

void CStdDiskObject::ClearError() {
    m_status.clear();
    m_errorNumber = 0;
    m_errorPath.clear();
}

// Absolute paths stay as they are. Only leading "../" steps are resolved: in /a/b, "../../c.jpg"
// climbs to /a, then to "/", and gives "/c.jpg". A "./" or a later ".." stays in the text.
void CStdDiskObject::QualifyPath(std::string& path) const {
    if (!path.empty() && path[0] == '/') return;
    std::string folder = WorkingFolder();
    if (folder.empty()) return;  // the working folder is gone: nothing to qualify against
    std::string rest = path;
    while (rest.compare(0, 3, "../") == 0) {
        rest.erase(0, 3);
        folder = ParentFolder(folder);
    }
    path = folder == "/" ? "/" + rest : folder + "/" + rest;
}

void CStdDiskObject::QualifyDirectory(std::string& path) const {
    if (path.empty()) return;
    // The slash goes on before qualifying, so that a bare ".." becomes "../" and is resolved
    // there.
    if (path.back() != '/') path += '/';
    QualifyPath(path);
}

// Qualifying gives a bare name a slash to cut at; a path that ends in "/" yields an empty name.
std::string CStdDiskObject::GetFileName(const std::string& path) const {
    std::string qualified = path;
    QualifyPath(qualified);
    size_t slash = qualified.find_last_of('/');
    return slash == std::string::npos ? std::string() : qualified.substr(slash + 1);
}

// The trailing slash from QualifyDirectory makes the loop reach the last level too: "/a/b/" is
// tried as "/a", then "/a/b". Levels made before a failure stay.
bool CStdDiskObject::CreateDirectory(const std::string& path) {
    ClearError();
    if (path.empty()) {
        ReportInternalError();
        return false;
    }
    std::string folder = path;
    QualifyDirectory(folder);
    // Walk the levels from the root; stat instead of changing into each level.
    for (size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1)) {
        std::string level = folder.substr(0, slash);
        struct stat st;
        if (stat(level.c_str(), &st) == 0) {
            if (S_ISDIR(st.st_mode)) continue;
            ReportError(ENOTDIR, level);
            return false;
        }
        // EEXIST is accepted because something else may create the level between stat and mkdir.
        if (mkdir(level.c_str(), 0777) != 0 && errno != EEXIST) {
            ReportError(errno, level);
            return false;
        }
    }
    struct stat st;
    return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CStdDiskObject::CopyFile(const std::string& source, const std::string& targetFolder) {
    ClearError();
    if (source.empty()) {
        ReportInternalError();
        return false;
    }
    std::string from = source, folder = targetFolder;
    QualifyPath(from);
    QualifyDirectory(folder);
    // An empty target folder also ends here, with the internal error set by CreateDirectory.
    if (!CreateDirectory(folder)) return false;
    int error = 0;
    if (CopyFileKeepingTimes(from, folder + GetFileName(from), &error)) return true;
    ReportError(error, from);
    return false;
}

bool CopyFileKeepingTimes(const std::string& source, const std::string& target, int* error) {
    int failure = 0;
    timespec accessTime{}, writeTime{};
    // Read before the copy reads the file and moves its access time.
    bool haveTimes = GetFileTimes(source, nullptr, &accessTime, &writeTime);
    // Without blocking on a pipe or device; only a regular file is copied.
    int in = open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    bool ok = in >= 0;
    if (!ok) failure = errno;
    struct stat st;
    if (ok) {
        // The type is checked on the open descriptor, so it describes the very file that will be
        // read. After that, F_SETFL with 0 takes off O_NONBLOCK for ordinary reads.
        if (fstat(in, &st) != 0) failure = errno;
        else if (!S_ISREG(st.st_mode)) failure = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        else if (fcntl(in, F_SETFL, 0) != 0) failure = errno;
        // Closed here because the copy block, which otherwise closes the descriptor, is skipped
        // once ok is false.
        if (failure) {
            close(in);
            ok = false;
        }
    }
    if (ok) {
        ok = ReplaceFileThrough(
            target,
            [&](int out) {
                char buffer[65536];
                for (;;) {
                    ssize_t n = read(in, buffer, sizeof buffer);
                    // A read interrupted by a signal is repeated and does not count as a failure.
                    if (n < 0 && errno == EINTR) continue;
                    if (n < 0) return false;  // errno tells why
                    if (n == 0) return true;
                    if (!WriteFully(out, buffer, static_cast<size_t>(n))) return false;
                }
            },
            &failure);
        close(in);
    }
    // The result of setting the times is ignored: a complete copy counts as success even without
    // them.
    if (ok && haveTimes) SetFileTimes(target, nullptr, &accessTime, &writeTime);
    // EIO stands in when no error number was recorded, so a failure never reports 0.
    if (!ok && error) *error = failure ? failure : EIO;
    return ok;
}
