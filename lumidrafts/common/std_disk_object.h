// CStdDiskObject: folder creation and copying with error reports.
#pragma once

#include <string>

// The photo browser's file and folder helper, used here for folder creation and copying. It
// reports a failed step through ReportError with the C library's error number and the path.
class CStdDiskObject {
public:
    CStdDiskObject() = default;
    virtual ~CStdDiskObject() = default;

    // Creates the folder and every missing parent, one component at a time; true when every
    // component exists afterwards. The current directory is never changed.
    bool CreateFolderPath(const std::string& folder);
    // Creates the target folder as above and copies the file into it under its own name. The
    // copy replaces its target through ReplaceFileThrough (file_replace.h): written beside it and
    // renamed into place only when complete; a new copy gets the umask's mode.
    bool CopyFileToFolder(const std::string& file, const std::string& folder);

    int GetLastErrorNumber() const { return m_errorNumber; }
    const std::string& GetLastErrorPath() const { return m_errorPath; }

protected:
    virtual void ReportError(int errorNumber, const std::string& path);

private:
    int m_errorNumber = 0;
    std::string m_errorPath;
};
