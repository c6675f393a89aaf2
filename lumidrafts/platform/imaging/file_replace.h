// Replacing a file whole through a temporary file in its folder: the one way the photo editor
// rewrites a file, so that a crash or a failed write leaves either the old file or the new one.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <sys/stat.h>

// One replacement in progress. A symbolic link is followed and the file it names is replaced, so
// the link stays a link. An existing file keeps its mode (set-id bits included) and, where
// permitted, its owner and group; a new file gets the mode the umask gives (0666 & ~umask). An
// existing file the caller may not write into, or one that is not a regular file, is refused.
// The temporary file stays private until Commit; unless committed it is removed, and the old file
// is never touched.
class CFileReplacement {
public:
    explicit CFileReplacement(const std::string& path);
    ~CFileReplacement();
    CFileReplacement(const CFileReplacement&) = delete;
    CFileReplacement& operator=(const CFileReplacement&) = delete;

    // True while the temporary file is there and nothing has failed.
    bool IsOpen() const { return !m_tempPath.empty() && m_error == 0; }
    // The temporary file's descriptor for writing; -1 once closed.
    int Fd() const { return m_fd; }
    // The temporary file, for writers that open it by name (after CloseFile); they may write it
    // anew, Commit applies the mode again.
    const std::string& TempPath() const { return m_tempPath; }
    // The file that is replaced: the path given with its symbolic links followed.
    const std::string& TargetPath() const { return m_targetPath; }
    // The errno value of the first failure; 0 while there is none.
    int Error() const { return m_error; }

    // Writes all of the bytes, retrying short writes; false when any could not be written.
    bool Write(const void* data, size_t size);
    // Records a failure of the caller's own writing (an errno value); the replacement is then
    // discarded. Returns false.
    bool Fail(int error);
    // Puts the data written through Fd() on disk and closes it.
    bool CloseFile();
    // Gives the temporary file the target's mode and owner, puts it on disk and renames it over
    // the target, then puts the folder on disk. False, with the target untouched, on any failure
    // before the rename; false after it only when the folder could not be put on disk.
    bool Commit();
    // Removes the temporary file; the target stays as it was.
    void Discard();

private:
    std::string m_targetPath;
    std::string m_folder;
    std::string m_tempPath;
    int m_fd = -1;
    int m_error = 0;
    bool m_hadOld = false;
    struct stat m_old {};
    mode_t m_mode = 0;
};

// Replaces the file at path with what write puts into the descriptor it is handed; a write that
// returns false fails the replacement (with errno's value, or EIO when errno is not set). On
// failure leaves the errno value in *error when given.
bool ReplaceFileThrough(const std::string& path, const std::function<bool(int fd)>& write, int* error = nullptr);

// Replaces the file at path with the bytes.
bool ReplaceFileContents(const std::string& path, std::string_view bytes, int* error = nullptr);

// Writes all of the bytes to the descriptor, retrying short and interrupted writes; false, with
// errno set, when any could not be written.
bool WriteFully(int fd, const void* data, size_t size);
