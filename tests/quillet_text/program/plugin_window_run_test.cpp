// A plugin of the User package arranging the window of the real program through the real plugin
// host: a window command bound to a key splits the window into two groups, moves the open file to
// the second, makes and closes a new file, hides the side bar, looks a symbol up in the open
// files and writes every answer to a file the test reads.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "core/json.h"
#include "development_layout.h"
#include "program_fixture.h"
#include "program_run.h"
#include "support/temp_dir.h"
#include "x_server.h"

namespace program_tests {
namespace {

namespace fs = std::filesystem;

// Installs a Python plugin in the User package, starts the editor on a folder and a file, and
// checks the JSON report the plugin leaves in the home directory. The plugin uses id() of a small
// object as the command id for each window and keeps that object in _alive, because Python may
// reuse the id of a freed object. Its callbacks answer None for ids it did not hand out. SetUp
// must finish before the program starts, so that the plugin and key binding are on disk when
// packages load. The report is renamed into place when complete, so its existence signals that it
// can be read.
const char* const probe_plugin = R"(import json
import os
import quillet_api as api

_windows = {}


class _Id:
    pass


_alive = {}


def _window_commands(window):
    token = _Id()
    _alive[id(token)] = token
    _windows[id(token)] = window
    return [id(token)]


def _probe(w):
    path = os.environ["HOME"] + "/probe.json"
    if os.path.exists(path):  # once: the test may press the key again before it sees the file
        return 0
    out = {"handle": api.window_native_handle(w)}
    api.window_set_layout(w, {"cols": [0.0, 0.5, 1.0], "rows": [0.0, 1.0],
                              "cells": [[0, 0, 1, 1], [1, 0, 2, 1]]})
    out["layout"] = api.window_get_layout(w)
    out["groups"] = api.window_num_groups(w)
    out["folders"] = api.window_folders(w)
    main_c = out["folders"][0] + "/main.c"
    view = api.window_find_open_file(w, main_c)
    out["found"] = view != 0
    api.window_set_view_index(w, view, 1, 0)
    out["index"] = list(api.window_get_view_index(w, view))
    out["right_group"] = api.window_views_in_group(w, 1) == [view]
    made = api.window_new_file(w, 0, "")
    views = len(api.window_views(w))
    out["closed"] = api.window_close_view(w, made)
    out["views_closed"] = views - len(api.window_views(w))
    api.window_focus_view(w, view)
    out["active_group"] = api.window_active_group(w)
    api.window_set_sidebar_visible(w, False)
    out["sidebar"] = api.window_is_sidebar_visible(w)
    out["symbols"] = [list(s) for s in api.window_lookup_symbol_in_open_files(w, "main")]
    out["folder_variable"] = api.window_extract_variables(w).get("folder")
    with open(path + ".part", "w") as f:
        json.dump(out, f)
    os.rename(path + ".part", path)
    return 0


def _mine(answer):
    return lambda command_id, *rest: answer if command_id in _windows else None


api.on_window_commands_query(_window_commands)
api.on_command_name(_mine("probe_window"))
api.on_command_is_enabled(_mine(True))
api.on_command_run(lambda command_id, token, args: _probe(_windows[command_id]) if command_id in _windows else None)
)";

struct plugin_window_run : development_fixture {
    std::string project;

    void SetUp() override {
        // A fatal failure inside a helper only returns from that helper; the macro makes it end
        // SetUp too, before anything is written below user_package and home.
        ASSERT_NO_FATAL_FAILURE(start_development(true));
        support::temp_dir::write(user_package + "/probe_window.py", probe_plugin);
        support::temp_dir::write(user_package + "/Default (Linux).quillet-keymap",
                                 R"([{"keys": ["ctrl+alt+p"], "command": "probe_window"}])");
        // The folder has to exist before the test writes main.c into it and passes both paths on
        // the command line.
        project = home / "project";
        ASSERT_EQ(mkdir(project.c_str(), 0700), 0);
    }
    void shot(const std::string& name) { program_fixture::shot("PLUGIN_WINDOW_SHOTS", name); }
};

TEST_F(plugin_window_run, a_plugin_command_arranges_the_window_and_reads_back_what_it_did) {
    const std::string file = project + "/main.c";
    support::temp_dir::write(file, "int main(void) {\n    return 0;\n}\n");
    pid = start_program(program, {"--debug", project, file}, env(), home / "out", home / "err");
    ASSERT_GT(pid, 0);
    Window w = 0;
    // An early exit also ends the wait, so a crash at startup fails at the next assertion instead
    // of using up the time limit.
    ASSERT_TRUE(wait_for([&] {
        return ((w = x.window_of(pid)) != 0 && x.managed(w) && log_has("plugins loaded")) || exited();
    })) << err();
    ASSERT_FALSE(exited()) << err();
    ASSERT_TRUE(wait_for([&] { return x.title(w) == file + " (project) - Quillet Text"; })) << x.title(w);

    const std::string probe = home / "probe.json";
    // A press may come before the binding or the command is ready, so it is repeated about every
    // two seconds. Extra presses are harmless: the plugin returns early once the report exists.
    const bool answered = wait_for([&] {
        // The key goes to whichever window has the focus, so the editor is activated first and
        // --sync waits until that has happened.
        xdotool({"windowactivate", "--sync", std::to_string(w)});
        xdotool({"key", "ctrl+alt+p"});
        return wait_for([&] { return access(probe.c_str(), F_OK) == 0; }, std::chrono::seconds(2));
    });
    ASSERT_TRUE(answered) << err();
    shot("arranged");
    value out;
    const std::string text = support::temp_dir::read(probe);
    ASSERT_TRUE(parse_json(substring(text), out)) << text;
    // A missing key yields a default value, so the comparison fails with a message instead of
    // dereferencing null.
    auto member = [&](const char* key) {
        const value* v = nullptr;
        return out.get_member(key, v) && v ? *v : value();
    };
    // The handle is the X window the window manager manages.
    EXPECT_EQ(member("handle"), value(int64_t(w)));
    // The layout has two cells that meet at the column edge 0.5, hence two groups.
    EXPECT_EQ(member("groups"), value(int64_t(2)));
    EXPECT_EQ(member("folders"), value(value::array_t{value(project)}));
    EXPECT_EQ(member("found"), value(true));
    // Group and position both count from zero: [1, 0] is the first tab of the second group.
    EXPECT_EQ(member("index"), value(value::array_t{value(int64_t(1)), value(int64_t(0))}));
    EXPECT_EQ(member("right_group"), value(true));
    EXPECT_EQ(member("closed"), value(true));
    // The plugin counts the views after making the new file and again after closing it, so the
    // difference is one.
    EXPECT_EQ(member("views_closed"), value(int64_t(1)));
    EXPECT_EQ(member("active_group"), value(int64_t(1)));
    EXPECT_EQ(member("sidebar"), value(false));
    EXPECT_EQ(member("folder_variable"), value(project));
    // Row and column count from one here: in "int main(void)" the name starts at column 5 of row
    // 1.
    EXPECT_EQ(member("symbols"), value(value::array_t{value(value::array_t{value(file), value("main.c"),
                                                                           value(int64_t(1)), value(int64_t(5))})}))
        << text;
    EXPECT_TRUE(member("layout").is_object()) << text;

    x.request_close(w);
    const bool done = wait_for([&] { return exited(); });
    ASSERT_TRUE(done) << "still running after the close request\n" << err();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n" << err();
    // The error output is searched as well, because an exception in the plugin need not change the
    // editor's exit status.
    for (const char* fault : {"ERROR: AddressSanitizer", "runtime error:", "Traceback", "plugin_host has exited"})
        EXPECT_EQ(err().find(fault), std::string::npos) << err();
}

}  // namespace
}  // namespace program_tests
