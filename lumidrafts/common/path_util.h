// Splitting and joining the program's own (POSIX) paths.
#pragma once

#include <string>

// Path pieces of the program's own (POSIX) paths: "/" separates folders; there is no drive.
// Paths and file names compare byte for byte; extensions compare without regard to ASCII case.

// folder, one "/", name; no "/" is added when the folder ends with one; an empty folder gives
// the name and an empty name the folder.
std::string JoinPath(const std::string& folder, const std::string& name);
std::u16string JoinPathW(const std::u16string& folder, const std::u16string& name);

std::string GetFileFolder(const std::string& path);      // folder part with its trailing "/"
std::string GetFileName(const std::string& path);        // name with extension
std::string GetFileTitle(const std::string& path);       // name without extension
std::string GetFileExtWithDot(const std::string& path);  // ".jpg", or empty
std::string GetFileExt(const std::string& path);         // "jpg", or empty
bool HasFileExt(const std::string& path, const std::string& ext);

// Equal apart from one trailing "/"; two empty folders are the same.
bool IsSameFolder(const std::string& a, const std::string& b);
// The path equals the folder or lies beneath it (the folder is a prefix that ends at a "/").
bool IsPathInFolder(const std::string& folder, const std::string& path);
// A name from a data file that stays inside its folder: not empty, not absolute, no ".." step.
bool IsNameInsideFolder(const std::string& name);

// True when the name holds none of \ / : * ? " < > |
bool IsValidFileName(const std::string& name);
// Those nine characters separated by blanks, for messages.
std::string GetInvalidFileNameChars();

bool IsJpegExt(const std::string& ext);
bool IsPngExt(const std::string& ext);
bool IsGifExt(const std::string& ext);
bool IsBmpExt(const std::string& ext);
bool IsTiffExt(const std::string& ext);
bool IsSavableImageExt(const std::string& ext);
bool IsJpegFile(const std::string& path);
