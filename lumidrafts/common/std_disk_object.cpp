#include "lumidrafts/common/std_disk_object.h"

#include "lumidrafts/common/path_util.h"
#include "lumidrafts/platform/imaging/file_replace.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

void CStdDiskObject::ReportError(int errorNumber, const std::string& path) {
    m_errorNumber = errorNumber;
    m_errorPath = path;
}

bool CStdDiskObject::CreateFolderPath(const std::string& folder) {
    if (folder.empty()) {
        ReportError(ENOENT, folder);
        return false;
    }
    // Walk the components from the root (or from the current folder for a relative path).
    size_t pos = folder[0] == '/' ? 1 : 0;
    for (;;) {
        size_t slash = folder.find('/', pos);
        std::string part = folder.substr(0, slash);
        if (!part.empty() && part != "/") {
            struct stat st;
            if (stat(part.c_str(), &st) != 0) {
                if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
                    ReportError(errno, part);
                    return false;
                }
            } else if (!S_ISDIR(st.st_mode)) {
                ReportError(ENOTDIR, part);
                return false;
            }
        }
        if (slash == std::string::npos) break;
        pos = slash + 1;
    }
    struct stat st;
    return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CStdDiskObject::CopyFileToFolder(const std::string& file, const std::string& folder) {
    if (file.empty()) {
        ReportError(ENOENT, file);
        return false;
    }
    if (!CreateFolderPath(folder)) return false;
    std::string target = JoinPath(folder, GetFileName(file));
    int in = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        ReportError(errno, file);
        return false;
    }
    bool readFailed = false;
    int error = 0;
    bool ok = ReplaceFileThrough(
        target,
        [&](int out) {
            char buffer[65536];
            for (;;) {
                ssize_t n = read(in, buffer, sizeof buffer);
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) {
                    readFailed = true;
                    return false;
                }
                if (n == 0) return true;
                if (!WriteFully(out, buffer, static_cast<size_t>(n))) return false;
            }
        },
        &error);
    close(in);
    if (!ok) ReportError(error, readFailed ? file : target);
    return ok;
}
