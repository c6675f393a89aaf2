#include "lumidrafts/common/std_disk_object.h"

#include "lumidrafts/common/path_util.h"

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

namespace {

bool WriteAll(int fd, const char* data, size_t size) {
    while (size) {
        ssize_t n = write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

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
    struct stat st;
    fstat(in, &st);
    std::string temp = target + ".XXXXXX";
    int out = mkostemp(temp.data(), O_CLOEXEC);
    if (out >= 0) fchmod(out, st.st_mode & 0777);
    if (out < 0) {
        ReportError(errno, temp);
        close(in);
        return false;
    }
    char buffer[65536];
    bool ok = true;
    for (;;) {
        ssize_t n = read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ReportError(errno, file);
            ok = false;
            break;
        }
        if (n == 0) break;
        if (!WriteAll(out, buffer, static_cast<size_t>(n))) {
            ReportError(errno, temp);
            ok = false;
            break;
        }
    }
    close(in);
    if (close(out) != 0 && ok) {
        ReportError(errno, temp);
        ok = false;
    }
    if (ok && rename(temp.c_str(), target.c_str()) != 0) {
        ReportError(errno, target);
        ok = false;
    }
    if (!ok) unlink(temp.c_str());
    return ok;
}
