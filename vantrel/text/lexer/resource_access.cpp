/*
 * Maps slash-separated resource paths onto files below one root folder and leaves the disk work to
 * the core file functions. The methods that take a path first call disk_path, which checks it and
 * builds the disk name; when it refuses, they return false before any file call. find_resources
 * goes the other way: it lists the tree under the root and cuts the root off each result.
 */
#include "vantrel/text/lexer/resource_access.h"

#include "core/arena.h"
#include "core/file.h"

bool folder_resources::disk_path(substring path, std::string& out) const {
    if (path.empty() || root_.empty()) return false;
    const char* component = path.begin();
    // The end of the path closes the last component just as a slash does, so "a/" ends in an empty
    // component and is refused like "a//b".
    for (const char* p = path.begin();; ++p) {
        if (p != path.end() && *p == '\0') return false;
        if (p == path.end() || *p == '/') {
            const substring name(component, p);
            if (name.empty() || name == substring(".") || name == substring("..")) return false;
            if (p == path.end()) break;
            component = p + 1;
        }
    }
    out = root_;
    if (out.back() != '/') out += '/';
    out.append(path.data(), path.size());
    return true;
}

bool folder_resources::read_resource(substring path, inline_buffer& out, uint64_t limit) {
    std::string file;
    return disk_path(path, file) && read_file(file.c_str(), out, limit);
}

bool folder_resources::stat_resource(substring path, file_info& out) {
    std::string file;
    if (!disk_path(path, file) || !stat_file(file.c_str(), out)) return false;
    out.path = path;
    return true;
}

bool folder_resources::write_resource(substring path, substring bytes, uint32_t flags) {
    std::string file;
    return disk_path(path, file) && write_file(file.c_str(), bytes.data(), bytes.size(), flags);
}

bool folder_resources::create_dir(substring path, bool recursive) {
    std::string folder;
    if (!disk_path(path, folder)) return false;
    if (recursive) create_directories(folder.c_str());
    else create_directory(folder.c_str());
    // The folder's presence decides the result, so one that existed before counts as success.
    return is_directory(folder.c_str());
}

void folder_resources::find_resources(substring pattern, std::vector<file_info>& out, arena& text) {
    if (root_.empty()) return;
    std::string root = root_;
    if (root.back() != '/') root += '/';
    std::vector<file_info> found;
    // Links to folders are listed, never walked into, so a link cycle cannot trap the walk.
    auto descend = [](const file_info& entry, void*) { return (entry.flags & file_info::no_descend) == 0; };
    list_directory(root_, pattern, true, descend, nullptr, found, text);
    for (file_info& entry : found) {
        if (entry.is_directory() || !entry.path.starts_with(root)) continue;
        // With the root "/data", "/data/Packages/a" becomes "Packages/a".
        entry.path = entry.path.substr(root.size());
        out.push_back(entry);
    }
}
