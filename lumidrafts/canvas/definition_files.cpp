/*
 * Scans one folder, without descending into others, and collects bare file names that the caller
 * must join to the folder again.
 */
#include "lumidrafts/canvas/definition_files.h"

#include "lumidrafts/common/path_util.h"

#include <dirent.h>
#include <sys/stat.h>

std::vector<std::string> ListDefinitionFiles(const std::string& folder, const std::string& suffix) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return names;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        // The length test comes first, as the subtraction would wrap around for a name shorter
        // than the suffix.
        if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        struct stat st;
        if (stat(JoinPath(folder, name).c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
        names.push_back(name);
    }
    closedir(dir);
    return names;
}
