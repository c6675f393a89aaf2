/*
 * Wraps the POSIX file calls behind path strings and simple results: a bool, or a special number
 * where a value is returned. Most functions turn an empty path away before any system call. stat
 * follows symbolic links, so the answers concern the target and a dangling link counts as missing.
 */
#include "lumidrafts/common/file_util.h"

#include "lumidrafts/common/code_page.h"
#include "lumidrafts/common/path_util.h"
#include "lumidrafts/common/std_disk_object.h"
#include "lumidrafts/platform/imaging/file_replace.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

bool FileExists(const std::string& path) {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FolderExists(const std::string& path) {
    std::string p = path;
    // The length test keeps the root folder "/" from becoming an empty path.
    if (p.size() > 1 && p.back() == '/') p.pop_back();
    struct stat st;
    return !p.empty() && stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int32_t GetFileSize(const std::string& path) {
    struct stat st;
    if (path.empty() || stat(path.c_str(), &st) != 0) return -1;
    // Sizes beyond the 32-bit range cannot be given; such a file counts as unreadable.
    if (st.st_size > INT32_MAX) return -1;
    return static_cast<int32_t>(st.st_size);
}

int32_t GetFileSizeW(const std::u16string& path) {
    std::string narrow = WideToMultiByte(path);
    // An empty result stands for an empty path as well as for one that does not convert; both give
    // -1.
    return narrow.empty() ? -1 : GetFileSize(narrow);
}

namespace {

bool CreationOf(const std::string& path, timespec& out) {
    struct statx sx;
    if (statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME | STATX_CTIME, &sx) != 0) return false;
    // The mask tells which fields the file system really filled in, so the creation time is used
    // only when its bit is set.
    if (sx.stx_mask & STATX_BTIME) {
        out.tv_sec = sx.stx_btime.tv_sec;
        out.tv_nsec = sx.stx_btime.tv_nsec;
    } else {
        out.tv_sec = sx.stx_ctime.tv_sec;
        out.tv_nsec = sx.stx_ctime.tv_nsec;
    }
    return true;
}

}  // namespace

int64_t GetFileCreationTime(const std::string& path) {
    timespec t{};
    if (path.empty() || !CreationOf(path, t)) return 0;
    return t.tv_sec;
}

// A file without any write bit is what the read-only attribute means, for root as well, whom
// access() answers "writable"; for others access() decides as before.
bool IsFileReadOnly(const std::string& path) {
    struct stat st;
    // A missing file is reported as not read-only, so false does not prove that the file can be
    // written.
    if (path.empty() || stat(path.c_str(), &st) != 0) return false;
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || access(path.c_str(), W_OK) != 0;
}

bool IsSystemFile(const std::string&) { return false; }

bool GetFileTimes(const std::string& path, timespec* creation, timespec* accessTime, timespec* write) {
    struct stat st;
    if (path.empty() || stat(path.c_str(), &st) != 0) return false;
    // The creation time comes from a second call that may fail on its own. It is asked for first,
    // so that a failure leaves all outputs untouched.
    if (creation && !CreationOf(path, *creation)) return false;
    if (accessTime) *accessTime = st.st_atim;
    if (write) *write = st.st_mtim;
    return true;
}

bool SetFileTimes(const std::string& path, const timespec*, const timespec* accessTime, const timespec* write) {
    if (path.empty()) return false;
    timespec times[2];
    // utimensat takes the access time first and the modification time second; UTIME_OMIT leaves
    // the one concerned unchanged.
    times[0] = accessTime ? *accessTime : timespec{0, UTIME_OMIT};
    times[1] = write ? *write : timespec{0, UTIME_OMIT};
    return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

bool RemoveFile(const std::string& path) { return !path.empty() && unlink(path.c_str()) == 0; }

bool RenameFile(const std::string& from, const std::string& to) {
    if (from == to) return true;
    return rename(from.c_str(), to.c_str()) == 0;
}

bool SetFileWritable(const std::string& path, bool writable) {
    struct stat st;
    if (path.empty() || stat(path.c_str(), &st) != 0) return false;
    mode_t mode = st.st_mode & 07777;
    // Making a file writable adds read and write for the owner only, 0444 to 0644. Making it
    // read-only clears every write bit, 0664 to 0444, so switching back does not restore the
    // group's bit.
    mode = writable ? (mode | S_IRUSR | S_IWUSR) : ((mode | S_IRUSR) & ~(S_IWUSR | S_IWGRP | S_IWOTH));
    return chmod(path.c_str(), mode) == 0;
}

bool SetFileHidden(const std::string& path, bool hidden) {
    struct stat st;
    if (path.empty() || stat(path.c_str(), &st) != 0) return false;
    std::string name = GetFileName(path);
    bool isHidden = !name.empty() && name[0] == '.';
    // Nothing on disk changes; the result only says whether the name already fits.
    return isHidden == hidden;
}

bool CreateFolderPath(const std::string& folder) {
    CStdDiskObject disk;
    return disk.CreateDirectory(folder);
}

bool BackupFileToSubfolder(const std::string& file, const std::string& subfolder) {
    std::string targetFolder = JoinPath(GetFileFolder(file), subfolder);
    std::string target = JoinPath(targetFolder, GetFileName(file));
    struct stat st;
    // Anything at the target path counts as the copy, so an earlier backup is never overwritten.
    // True is also returned for a missing source and therefore does not prove that a copy exists.
    if (!FileExists(file) || stat(target.c_str(), &st) == 0) return true;
    CStdDiskObject disk;
    return disk.CopyFile(file, targetFolder);
}

void ListFilesInFolder(const std::string& folder, const std::string& pattern, std::vector<std::string>& names) {
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        // Without flags the match is case-sensitive, so "*.jpg" passes over A.JPG, and "*" also
        // matches names with a leading dot.
        if (fnmatch(pattern.c_str(), name.c_str(), 0) != 0) continue;
        struct stat st;
        // Entries that cannot be examined, such as dangling links, are skipped. Names arrive in
        // directory order, unsorted.
        if (stat(JoinPath(folder, name).c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
        names.push_back(name);
    }
    closedir(dir);
}

bool ReadWholeFile(const std::string& path, std::string& bytes) {
    bytes.clear();
    FILE* f = path.empty() ? nullptr : fopen(path.c_str(), "rb");
    if (!f) return false;
    char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
    // fread gives 0 at the end of the file and on an error alike; ferror tells them apart. After a
    // failed read bytes may hold the part read so far, so callers must check the result.
    bool ok = !ferror(f);
    fclose(f);
    return ok;
}

bool WriteFileReplacing(const std::string& path, const std::string& bytes) { return ReplaceFileContents(path, bytes); }
