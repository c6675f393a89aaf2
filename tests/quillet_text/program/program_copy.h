// The program as a test runs it: from a folder of its own beside a marker naming a copy of the
// packages (the development layout), so that the test may write to the User package without
// touching the source tree. The plugin host is linked beside it, where the program looks for it.
#pragma once

#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace program_tests {

struct program_copy {
    std::string program;        // the program to start
    std::string user_packages;  // its User package, made empty
    std::string error;          // what failed; empty when the copy is whole
};

// Lays the copy out in home's "app" and "root" folders.
inline program_copy make_program_copy(const support::temp_dir& home) {
    namespace fs = std::filesystem;
    program_copy out;
    const fs::path real(QUILLET_TEXT_PROGRAM);
    std::string source_root = support::temp_dir::read((real.parent_path() / "quillet_text.development").string());
    while (!source_root.empty() && (source_root.back() == '\n' || source_root.back() == '\r')) source_root.pop_back();
    const std::string root = home / "root", app = home / "app";
    std::error_code error;
    fs::create_directories(app, error);
    fs::create_directories(root, error);
    fs::copy(source_root + "/packages", root + "/packages", fs::copy_options::recursive, error);
    if (error) {
        out.error = source_root + "/packages: " + error.message();
        return out;
    }
    fs::create_directories(root + "/packages/User", error);
    support::temp_dir::write(app + "/quillet_text.development", root + "\n");
    out.program = app + "/quillet_text";
    for (const auto& [from, to] : {std::pair{real, fs::path(out.program)},
                                   std::pair{real.parent_path() / "plugin_host", fs::path(app) / "plugin_host"}}) {
        error.clear();
        fs::create_hard_link(from, to, error);
        if (error) fs::copy_file(from, to, error);
        if (error) {
            out.error = from.string() + ": " + error.message();
            return out;
        }
    }
    out.user_packages = root + "/packages/User";
    return out;
}

}  // namespace program_tests
