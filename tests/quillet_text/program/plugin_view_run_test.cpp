// A plugin asking about its view in the real program with the real plugin host: a command of a
// User package plugin, bound to a key, gives the view a syntax, runs a command on it, reads its
// scopes, meta information, symbols, completions and geometry, sets its overwrite flag, and writes
// what it heard to a file.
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

// Writes its answers as JSON, through a temporary file, so that the test never reads half of it.
const char* const probe_plugin = R"(import json, os
import quillet_api as api

OUT = %OUT%
views = {}

def view_commands(view):
    command_id = 3000 + len(views)
    views[command_id] = view
    return [command_id]

def probe(command_id, token, args):
    if os.path.exists(OUT):  # once: the test may press the key again before it sees the file
        return
    v = views[command_id]
    report = {"scope_before": api.view_scope_name(v, 0)}
    api.view_assign_syntax(v, "Packages/Python/Python.quillet-syntax")
    api.view_run_command(v, "select_all", None)
    report.update({
        "scope": api.view_scope_name(v, 0),
        "matches": api.view_match_selector(v, 0, "source.python"),
        "score": api.view_score_selector(v, 0, "source.python"),
        "symbols": [[r[0], r[1], name] for r, name in api.view_symbols(v)],
        "indexed": [name for r, name in api.view_indexed_symbols(v)],
        "completions": api.view_extract_completions(v, "gre", 0),
        "line_height": api.view_line_height(v),
        "em_width": api.view_em_width(v),
        "viewport": list(api.view_viewport_extent(v)),
        "second_line": list(api.view_text_to_layout(v, 17)),
        "meta": api.view_meta_info(v, "shellVariables", 0),
    })
    api.view_set_overwrite_status(v, True)
    report["overwrite"] = api.view_overwrite_status(v)
    with open(OUT + ".part", "w") as f:
        json.dump(report, f)
    os.rename(OUT + ".part", OUT)

api.on_view_commands_query(view_commands)
api.on_command_name(lambda command_id: "probe_view" if command_id in views else "")
api.on_command_is_enabled(lambda command_id, args: command_id in views)
api.on_command_run(lambda command_id, token, args: probe(command_id, token, args))
)";

struct plugin_view_run : development_fixture {
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(start_development(true)); }
    void shot(const std::string& name) { program_fixture::shot("PLUGIN_VIEW_SHOTS", name); }
};

TEST_F(plugin_view_run, a_plugin_command_reads_and_steers_its_view) {
    const std::string out = home / "probe.json";
    std::string plugin = probe_plugin;
    plugin.replace(plugin.find("%OUT%"), 5, "\"" + out + "\"");
    support::temp_dir::write(user_package + "/probe.py", plugin);
    support::temp_dir::write(user_package + "/Default (Linux).quillet-keymap",
                             R"([{"keys": ["ctrl+alt+p"], "command": "probe_view"}])");
    // Python text in a plain-text file: the plugin gives it its syntax.
    const std::string file = home / "greeter.txt";
    support::temp_dir::write(file, "def greet(name):\n    return name\n\nclass Greeter:\n    greeting = greet\n");

    pid = start_program(program, {"--debug", file}, env(), home / "out", home / "err");
    Window w = 0;
    ASSERT_TRUE(wait_for([&] {
        return ((w = x.window_of(pid)) != 0 && err().find("plugins loaded") != std::string::npos) || exited();
    }));
    ASSERT_FALSE(exited()) << err();
    ASSERT_TRUE(wait_for([&] { return x.title(w) == file + " - Quillet Text"; })) << x.title(w);

    // Keys that come before the file has loaded reach nothing: press again until it answers.
    ASSERT_TRUE(wait_for([&] {
        key(w, "ctrl+alt+p");
        return wait_for([&] { return fs::exists(out); }, std::chrono::seconds(2));
    })) << err();
    shot("probed");
    value report;
    ASSERT_TRUE(parse_json(substring(support::temp_dir::read(out)), report)) << support::temp_dir::read(out);
    auto member = [&](const char* name) {
        const value* v = nullptr;
        return report.get_member(name, v) ? *v : value();
    };
    EXPECT_EQ(member("scope_before"), value("text.plain "));
    EXPECT_EQ(member("scope").as_string().str().rfind("source.python", 0), 0u) << member("scope");
    EXPECT_EQ(member("matches"), value(true));
    EXPECT_GT(member("score").as_int(), 0);
    const value symbols = member("symbols");
    ASSERT_TRUE(symbols.is_array()) << symbols;
    ASSERT_GE(symbols.as_array().size(), 2u) << symbols;
    EXPECT_EQ(symbols.as_array()[0], value(value::array_t{value(int64_t(4)), value(int64_t(9)), value("greet")}));
    EXPECT_EQ(member("indexed"), value(value::array_t{value("greet"), value("Greeter")}));
    const value completions = member("completions");
    ASSERT_TRUE(completions.is_array()) << completions;
    for (const char* word : {"greet", "greeting"})
        EXPECT_NE(std::find(completions.as_array().begin(), completions.as_array().end(), value(word)),
                  completions.as_array().end())
            << word << " in " << completions;
    auto number = [](const value& v) { return v.is_int() ? double(v.as_int()) : v.as_double(); };
    EXPECT_GT(number(member("line_height")), 0.0);
    EXPECT_GT(number(member("em_width")), 0.0);
    const value viewport = member("viewport"), second = member("second_line");
    ASSERT_TRUE(viewport.is_array() && viewport.as_array().size() == 2) << viewport;
    EXPECT_GT(number(viewport.as_array()[0]), 0.0);
    EXPECT_GT(number(viewport.as_array()[1]), 0.0);
    ASSERT_TRUE(second.is_array() && second.as_array().size() == 2) << second;
    EXPECT_EQ(number(second.as_array()[1]), number(member("line_height"))) << "one line down";
    const value meta = member("meta");
    ASSERT_TRUE(meta.is_array()) << meta;
    bool comment = false;
    for (const value& v : meta.as_array()) {
        const value* name = nullptr;
        comment = comment || (v.get_member("name", name) && *name == value("TM_COMMENT_START"));
    }
    EXPECT_TRUE(comment) << meta;
    EXPECT_EQ(member("overwrite"), value(true));

    // The command the plugin ran selected the whole text: a copy takes all of it.
    // The copy is there once the editor has handled the key, which may be after the key was sent.
    key(w, "ctrl+c");
    const std::string whole = support::temp_dir::read(file);
    EXPECT_TRUE(wait_for([&] { return x.clipboard() == whole; })) << "the clipboard holds: " << x.clipboard();

    x.request_close(w);
    const bool done = wait_for([&] { return exited(); });
    if (!done) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    ASSERT_TRUE(done) << "still running after the close request\n" << err();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n" << err();
    for (const char* fault : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:", "Traceback"})
        EXPECT_EQ(err().find(fault), std::string::npos) << err();
}

}  // namespace
}  // namespace program_tests
