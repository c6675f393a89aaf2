// The real program in a development layout of a test's own: links of the program and of its plugin
// host (which it starts from its own folder) beside a marker naming a copy of the source tree's
// packages, so that a test may add to the User package without touching the source tree; and the
// fixture of the tests that start it.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "program_fixture.h"
#include "support/temp_dir.h"

namespace program_tests {

struct development_layout {
    std::string program;       // the program to start
    std::string user_package;  // the copy's User package, made empty
    std::string error;         // what went wrong; empty when the layout is ready
};

// Makes the layout in the folder ("app" for the program, "root" for the packages). Without the
// User package, the copy's packages are as a fresh clone has them.
inline development_layout make_development_layout(const std::string& folder, bool with_user_package = true) {
    namespace fs = std::filesystem;
    development_layout made;
    const fs::path real(QUILLET_TEXT_PROGRAM);
    std::string source_root = support::temp_dir::read((real.parent_path() / "quillet_text.development").string());
    while (!source_root.empty() && (source_root.back() == '\n' || source_root.back() == '\r')) source_root.pop_back();
    const std::string root = folder + "/root", app = folder + "/app";
    std::error_code error;
    fs::create_directories(app, error);
    fs::create_directories(root, error);
    fs::copy(source_root + "/packages", root + "/packages", fs::copy_options::recursive, error);
    if (error) {
        made.error = source_root + "/packages: " + error.message();
        return made;
    }
    made.user_package = root + "/packages/User";
    if (with_user_package) fs::create_directories(made.user_package, error);
    else fs::remove_all(made.user_package, error);
    support::temp_dir::write(app + "/quillet_text.development", root + "\n");
    made.program = app + "/quillet_text";
    for (const auto& [from, to] : {std::pair{real, fs::path(made.program)},
                                   std::pair{real.parent_path() / "plugin_host", fs::path(app) / "plugin_host"}}) {
        error.clear();
        fs::create_hard_link(from, to, error);
        if (error) fs::copy_file(from, to, error);
        if (error) {
            made.error = from.string() + ": " + error.message();
            return made;
        }
    }
    return made;
}

// A program test whose program runs in a development layout made in its home.
struct development_fixture : program_fixture {
    std::string program, user_package;

    // Call it under ASSERT_NO_FATAL_FAILURE.
    void start_development(bool window_manager) {
        ASSERT_NO_FATAL_FAILURE(start_display(window_manager));
        const development_layout layout = make_development_layout(home.path());
        ASSERT_EQ(layout.error, "");
        program = layout.program;
        user_package = layout.user_package;
    }
};

}  // namespace program_tests
