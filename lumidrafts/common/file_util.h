// File and folder queries and operations on the program's own paths.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

bool FileExists(const std::string& path);      // an existing regular file
bool FolderExists(const std::string& path);    // an existing folder; one trailing "/" is ignored
int32_t GetFileSize(const std::string& path);  // -1 when the file cannot be examined
int32_t GetFileSizeW(const std::u16string& path);
// The file's creation time in seconds since 1970 (its status-change time where the file system
// keeps no creation time); 0 on failure.
int64_t GetFileCreationTime(const std::string& path);
// Exists and has no write bit at all, or cannot be opened for writing by this process.
bool IsFileReadOnly(const std::string& path);
// Files here carry no system attribute: false.
bool IsSystemFile(const std::string& path);

// Creation, last access and last write times; any output may be null. Folders work too.
bool GetFileTimes(const std::string& path, timespec* creation, timespec* access, timespec* write);
// Sets the given access and write times; a null input leaves that time alone. The creation
// time of a file cannot be set here and is ignored.
bool SetFileTimes(const std::string& path, const timespec* creation, const timespec* access, const timespec* write);

bool RemoveFile(const std::string& path);
bool RenameFile(const std::string& from, const std::string& to);  // equal paths succeed at once
bool SetFileWritable(const std::string& path, bool writable);
// A file is hidden here when its name begins with a dot; that cannot change without renaming
// it, so this succeeds only when the file already has the wanted state.
bool SetFileHidden(const std::string& path, bool hidden);

// The whole content of a file; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& bytes);
// Replaces the file with the bytes through ReplaceFileContents (file_replace.h): written beside
// the target and renamed over it only when everything was written; on failure the old file stays
// as it was. A link stays a link, an existing target keeps its mode and owner.
bool WriteFileReplacing(const std::string& path, const std::string& bytes);

// Creates the folder and every missing parent; true when it exists afterwards.
bool CreateFolderPath(const std::string& folder);
// Copies the file once into the named subfolder of its own folder; true when nothing had to be
// done (no such file, or a copy already there) or the copy succeeded.
bool BackupFileToSubfolder(const std::string& file, const std::string& subfolder);
// Appends the names of the files (not folders) in the folder that match the pattern ("*.jpg").
void ListFilesInFolder(const std::string& folder, const std::string& pattern, std::vector<std::string>& names);
