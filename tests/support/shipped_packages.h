#pragma once

// The packages the editor ships (the repository's packages folder): their names, the files of
// a kind inside them, and a test package tree that holds all of them, so that tests of the
// shipped grammars and preferences pick up every package on their own.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_data.h"
#include "support/test_packages.h"

namespace support {

inline std::string shipped_packages_dir() { return test_data_dir() + "/../../packages"; }

inline std::vector<std::string> shipped_package_names() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(shipped_packages_dir()))
        if (entry.is_directory()) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Resource paths ("Packages/<package>/<file>") of the shipped files whose name passes the test.
template <class Pred>
std::vector<std::string> shipped_files(Pred keep) {
    std::vector<std::string> out;
    const std::filesystem::path root = shipped_packages_dir();
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file() || !keep(entry.path().filename().string())) continue;
        out.push_back("Packages/" + std::filesystem::relative(entry.path(), root).generic_string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

inline bool has_extension(const std::string& name, const std::string& ext) {
    return name.size() > ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0;
}

inline void add_every_shipped_package(test_packages& packages) {
    std::filesystem::create_directories(packages.disk_path("Packages"));
    for (const std::string& name : shipped_package_names()) packages.add_shipped_package(name);
}

}  // namespace support
