// The where field of find in files: its items (paths, window tokens, include and exclude
// patterns) turned into a search's roots, files and filters.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/path_pattern.h"
#include "core/substring.h"

struct search_request;

// A first character '.', '/' or '\', a drive letter and ':' alone, or a drive letter, ':' and a
// separator.
bool looks_like_path(substring item);

// What the window adds for the tokens; each takes the request.
struct where_actions {
    std::function<void(search_request&)> folders;       // "<project>", "<open folders>"
    std::function<void(search_request&)> open_buffers;  // "<open buffers>", "<open files>"
    std::function<void(search_request&)> current_file;  // "<current file>"
};

// Paths go to roots (joined to default_dir), patterns into the file filter; then the tokens run
// their actions. With neither a path nor a known token, the folders and open buffers are searched.
void parse_where(substring where, const std::string& default_dir, const where_actions& actions,
                 search_request& request);

// The exclude settings, except those equal to an include pattern of the where field, go into
// the folder and the file filter.
void merge_exclude_settings(const std::vector<path_pattern>& folder_excludes,
                            const std::vector<path_pattern>& file_excludes, search_request& request);

// Appends the path unless files held it already before this batch (size given by from).
void append_unless_present(std::vector<std::string>& files, size_t from, const std::string& path);
