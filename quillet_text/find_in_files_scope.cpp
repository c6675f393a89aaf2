/*
 * Turns the comma-separated where text into a request's roots and filters, and lets the window's
 * callbacks add what its tokens stand for. The request is the shared state: parse_where must fill
 * its include patterns before merge_exclude_settings reads them to decide which exclude settings
 * to drop.
 */
#include "quillet_text/find_in_files_scope.h"

#include <algorithm>

#include "core/path.h"
#include "quillet_text/find_in_files_search.h"

namespace {

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Trims blanks around items but keeps empty ones: "a, b,,c" gives "a", "b", "" and "c", and an
// empty text gives one empty item.
std::vector<std::string> split_items(substring where) {
    std::vector<std::string> items;
    const std::string text = where.str();
    size_t from = 0;
    for (;;) {
        const size_t comma = text.find(',', from);
        std::string item = text.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        const size_t b = item.find_first_not_of(" \t");
        const size_t e = item.find_last_not_of(" \t");
        items.push_back(b == std::string::npos ? std::string() : item.substr(b, e - b + 1));
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    return items;
}

}  // namespace

// A leading dot is enough, so ".cpp" is a path while "*.cpp" is not; "C:" and "C:/x" are paths,
// "C:x" is not.
bool looks_like_path(substring item) {
    if (item.empty()) return false;
    const char c = item[0];
    if (c == '.' || c == '/' || c == '\\') return true;
    if (item.size() == 2) return is_ascii_letter(c) && item[1] == ':';
    return item.size() >= 3 && is_ascii_letter(c) && item[1] == ':' && (item[2] == '/' || item[2] == '\\');
}

void parse_where(substring where, const std::string& default_dir, const where_actions& actions,
                 search_request& request) {
    const std::vector<std::string> items = split_items(where);
    bool scoped = false;
    for (const std::string& item : items) {
        // Unknown tokens are dropped here as well, and leave scoped unset.
        if (item.empty() || item[0] == '<') continue;
        if (looks_like_path(substring(item))) {
            request.roots.push_back(join_path(substring(default_dir), substring(to_internal_path(substring(item)))));
            scoped = true;
        } else if (item == "*.*") {
            request.file_filter.include.emplace_back(substring("*"));
        } else if (item.size() > 1 && item[0] == '-') {
            // "-*.log" excludes "*.log"; a lone "-" falls through to the includes.
            request.file_filter.exclude.emplace_back(substring(item).substr(1));
        } else {
            request.file_filter.include.emplace_back(substring(item));
        }
    }
    // A known token counts as a scope even when its action is empty, which keeps the fallback
    // below from running.
    const auto run = [&](const std::function<void(search_request&)>& action) {
        scoped = true;
        if (action) action(request);
    };
    // A second pass, so that the actions see all roots and patterns wherever the token stood in
    // the field.
    for (const std::string& item : items) {
        if (item == "<project>" || item == "<open folders>") run(actions.folders);
        else if (item == "<open buffers>" || item == "<open files>") run(actions.open_buffers);
        else if (item == "<current file>") run(actions.current_file);
    }
    // Patterns alone set no scope: "*.cpp" filters a search of the folders and open buffers.
    if (!scoped) {
        if (actions.folders) actions.folders(request);
        if (actions.open_buffers) actions.open_buffers(request);
    }
}

void merge_exclude_settings(const std::vector<path_pattern>& folder_excludes,
                            const std::vector<path_pattern>& file_excludes, search_request& request) {
    const std::vector<path_pattern> includes = request.file_filter.include;
    const auto lifted = [&](const path_pattern& p) {
        // Compares the patterns themselves, not what they match: including "a.log" does not lift
        // an exclude of "*.log".
        return std::find(includes.begin(), includes.end(), p) != includes.end();
    };
    for (const path_pattern& p : folder_excludes)
        if (!lifted(p)) request.folder_filter.exclude.push_back(p);
    for (const path_pattern& p : file_excludes)
        if (!lifted(p)) request.file_filter.exclude.push_back(p);
}

void append_unless_present(std::vector<std::string>& files, size_t from, const std::string& path) {
    // Looks at the first from entries only, and from must not exceed the size. With two files and
    // from 2, a new path passed twice is appended twice.
    if (std::find(files.begin(), files.begin() + std::ptrdiff_t(from), path) == files.begin() + std::ptrdiff_t(from))
        files.push_back(path);
}
