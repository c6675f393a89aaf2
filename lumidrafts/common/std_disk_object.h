// CStdDiskObject: folder creation and copying with error reports, and the time-keeping copy.
#pragma once

#include <string>

// The photo browser's file and folder helper: makes a folder path level by level and copies a
// file into a folder, keeping the record of the last failure as a status text. The working
// folder is read to qualify relative paths but never changed.
class CStdDiskObject {
public:
    CStdDiskObject() = default;
    virtual ~CStdDiskObject() = default;

    // Status text "errno: <number>", then a blank and the name when there is one.
    virtual void ReportError(int errorNumber, const std::string& name);
    // Status text "CStdDiskObject internal error" (an empty input).
    virtual void ReportInternalError();
    void ClearError();

    // Makes a relative path absolute against the working folder; each leading "../" takes one
    // level off the working folder. An absolute path stays as it is.
    void QualifyPath(std::string& path) const;
    // A non-empty path gets a trailing "/" when it has none, then QualifyPath.
    void QualifyDirectory(std::string& path) const;
    // The part of the qualified path after its last "/"; empty when it ends in "/".
    std::string GetFileName(const std::string& path) const;

    // Makes every missing level of the folder path; true when every level exists afterwards.
    // Levels made before a failure stay.
    bool CreateDirectory(const std::string& path);
    // Makes the target folder as above and copies the file into it under its own name, through
    // CopyFileKeepingTimes; an existing copy is replaced.
    bool CopyFile(const std::string& source, const std::string& targetFolder);

    const std::string& GetStatusText() const { return m_status; }
    int GetLastErrorNumber() const { return m_errorNumber; }
    const std::string& GetLastErrorPath() const { return m_errorPath; }

private:
    std::string m_status;
    int m_errorNumber = 0;
    std::string m_errorPath;
};

// Copies the file over the target through ReplaceFileThrough (file_replace.h): written beside it
// and renamed into place only when complete, so a failed copy leaves the old target whole; a new
// copy gets the umask's mode. The copy then gets the source's access and write times as they were
// before the copy read it (a creation time cannot be set here). Only a regular file is copied (a
// folder, pipe or device is refused without reading). The result is the copy's success; on
// failure *error (when given) is the errno value.
bool CopyFileKeepingTimes(const std::string& source, const std::string& target, int* error = nullptr);
