#include "lumidrafts/common/path_util.h"

#include "lumidrafts/common/string_util.h"

namespace {

template <typename S>
S JoinAny(const S& folder, const S& name) {
    if (folder.empty()) return name;
    if (name.empty()) return folder;
    if (folder.back() == '/') return folder + name;
    S out = folder;
    out += '/';
    out += name;
    return out;
}

size_t NameStart(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

// Position of the extension's dot within the name part, or npos.
size_t ExtDot(const std::string& path) {
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot < NameStart(path)) return std::string::npos;
    return dot;
}

bool EqualNoCase(const std::string& a, const char* b) { return ToLower(a) == b; }

}  // namespace

std::string JoinPath(const std::string& folder, const std::string& name) { return JoinAny(folder, name); }

std::u16string JoinPathW(const std::u16string& folder, const std::u16string& name) { return JoinAny(folder, name); }

std::string GetFileFolder(const std::string& path) { return path.substr(0, NameStart(path)); }

std::string GetFileName(const std::string& path) { return path.substr(NameStart(path)); }

std::string GetFileTitle(const std::string& path) {
    size_t start = NameStart(path);
    size_t dot = ExtDot(path);
    return path.substr(start, (dot == std::string::npos ? path.size() : dot) - start);
}

std::string GetFileExtWithDot(const std::string& path) {
    size_t dot = ExtDot(path);
    return dot == std::string::npos ? std::string() : path.substr(dot);
}

std::string GetFileExt(const std::string& path) {
    size_t dot = ExtDot(path);
    return dot == std::string::npos ? std::string() : path.substr(dot + 1);
}

bool HasFileExt(const std::string& path, const std::string& ext) { return ToLower(GetFileExt(path)) == ToLower(ext); }

bool IsSameFolder(const std::string& a, const std::string& b) { return JoinPath(a, "a") == JoinPath(b, "a"); }

bool IsNameInsideFolder(const std::string& name) {
    if (name.empty() || name[0] == '/') return false;
    size_t i = 0;
    while (i <= name.size()) {
        size_t end = name.find('/', i);
        if (end == std::string::npos) end = name.size();
        if (end - i == 2 && name.compare(i, 2, "..") == 0) return false;
        i = end + 1;
    }
    return true;
}

bool IsPathInFolder(const std::string& folder, const std::string& path) {
    if (folder.empty()) return false;
    if (folder == path) return true;
    if (folder.size() >= path.size() || path.compare(0, folder.size(), folder) != 0) return false;
    return folder.back() == '/' || path[folder.size()] == '/';
}

bool IsValidFileName(const std::string& name) { return name.find_first_of("\\/:*?\"<>|") == std::string::npos; }

std::string GetInvalidFileNameChars() { return "\\ / : * ? \" < > |"; }

bool IsJpegExt(const std::string& ext) { return EqualNoCase(ext, "jpg") || EqualNoCase(ext, "jpeg"); }
bool IsPngExt(const std::string& ext) { return EqualNoCase(ext, "png"); }
bool IsGifExt(const std::string& ext) { return EqualNoCase(ext, "gif"); }
bool IsBmpExt(const std::string& ext) { return EqualNoCase(ext, "bmp"); }
bool IsTiffExt(const std::string& ext) { return EqualNoCase(ext, "tif") || EqualNoCase(ext, "tiff"); }

bool IsSavableImageExt(const std::string& ext) {
    return IsJpegExt(ext) || IsPngExt(ext) || IsGifExt(ext) || IsBmpExt(ext) || IsTiffExt(ext);
}

bool IsJpegFile(const std::string& path) { return IsJpegExt(GetFileExt(path)); }
