// Typing beside the real plugin host: the real program with the shipped packages never waits on
// plugin_host for longer than it takes to answer, and keys typed while it waits are kept.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "development_layout.h"
#include "program_fixture.h"
#include "program_run.h"
#include "support/temp_dir.h"
#include "x_server.h"

namespace program_tests {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* plugin_exit_text = "plugin_host has exited unexpectedly";

struct plugin_typing_run : development_fixture {
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(start_development(true)); }
    void shot(const std::string& name) { program_fixture::shot("PLUGIN_TYPING_SHOTS", name); }

    // Starts the program on the files and waits for its plugins and for the last file's tab.
    Window start(const std::vector<std::string>& files) {
        std::vector<std::string> args{"--debug"};
        args.insert(args.end(), files.begin(), files.end());
        pid = start_program(program, args, env(), home / "out", home / "err");
        Window w = 0;
        wait_for([&] { return ((w = x.window_of(pid)) != 0 && log_has("plugins loaded")) || exited(); });
        if (exited()) return 0;
        wait_for([&] { return x.title(w) == files.back() + " - Quillet Text"; });
        return w;
    }
    // Keys that come before a file has loaded reach nothing: the caret goes to the end of the
    // text until a selection of all of it copies the whole file.
    bool loaded(Window w, const std::string& file) {
        return wait_for(
            [&] {
                key(w, "ctrl+a");
                key(w, "ctrl+c");
                return x.clipboard() == support::temp_dir::read(file);
            },
            30s);
    }
    void close_and_check(Window w) {
        x.request_close(w);
        const bool done = wait_for([&] { return exited(); });
        if (!done) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        ASSERT_TRUE(done) << "still running after the close request\n" << err();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n" << err();
        for (const char* fault : {"ERROR: AddressSanitizer", "runtime error:", "Traceback", "plugin_host has exited",
                                  "Plugins are unavailable"})
            EXPECT_EQ(err().find(fault), std::string::npos) << err();
    }
};

// Auto-complete asks the plugins for completions as the word is typed; the save typed right
// behind it writes the word within seconds.
TEST_F(plugin_typing_run, a_word_typed_with_auto_complete_and_saved_at_once_reaches_the_disk) {
    const std::string c_file = home / "main.c", python_file = home / "tool.py";
    support::temp_dir::write(c_file, "int main(void) {\n    return 0;\n}\n");
    support::temp_dir::write(python_file, "def main():\n    pass\n");
    Window w = start({c_file, python_file});
    ASSERT_NE(w, 0u) << err();
    struct typed_case {
        std::string file, text;
    };
    // The Python file is in front; the C file is the other tab.
    const typed_case cases[] = {{python_file, "def main():\n    pass\n"},
                                {c_file, "int main(void) {\n    return 0;\n}\n"}};
    bool first = true;
    for (const typed_case& c : cases) {
        if (!first) key(w, "ctrl+Next");
        first = false;
        // A frozen editor does not get here in time either.
        ASSERT_TRUE(loaded(w, c.file)) << c.file << "\n" << err();
        key(w, "ctrl+End");
        xdotool({"type", "--delay", "30", "pri"});
        xdotool({"key", "ctrl+s"});
        const bool saved =
            wait_for([&] { return support::temp_dir::read(c.file).find("pri") != std::string::npos; }, 20s);
        shot("typed_" + fs::path(c.file).filename().string());
        ASSERT_TRUE(saved) << c.file << " holds '" << support::temp_dir::read(c.file) << "'\n" << err();
        EXPECT_EQ(support::temp_dir::read(c.file).rfind(c.text, 0), 0u) << support::temp_dir::read(c.file);
        key(w, "Escape");
    }
    ASSERT_NO_FATAL_FAILURE(close_and_check(w));
}

// A plugin command that keeps the editor waiting: what the user types meanwhile arrives after
// it, in order. With "die" plugin_host ends during the wait instead of answering.
const char* const slow_plugin = R"(import os, time
import quillet_api as api

MARK = %MARK%
views = set()

def view_commands(view):
    command_id = 5000 + view
    views.add(command_id)
    return [command_id]

def run(command_id, token, args):
    if command_id not in views:
        return None
    with open(MARK, "w") as f:
        f.write("running")
    time.sleep(1.5)
    if isinstance(args, dict) and args.get("die"):
        time.sleep(1.5)
        os.kill(os.getpid(), 9)
    # Questions to the editor inside the wait.
    api.status_message("slow")
    api.view_size(api.window_active_view(api.active_window()))
    time.sleep(1.5)
    return 0

api.on_view_commands_query(view_commands)
api.on_command_name(lambda command_id: "slow_plugin_command" if command_id in views else None)
api.on_command_is_enabled(lambda command_id, args: True if command_id in views else None)
api.on_command_run(run)
)";

struct plugin_wait_run : plugin_typing_run {
    std::string mark, file;

    // Runs the slow command with the key, types " two" and a save while the editor waits, and
    // waits for the save.
    void type_during_command(const std::string& command_key) {
        mark = home / "running";
        std::string plugin = slow_plugin;
        plugin.replace(plugin.find("%MARK%"), 6, "\"" + mark + "\"");
        support::temp_dir::write(user_package + "/slow.py", plugin);
        support::temp_dir::write(user_package + "/Default (Linux).quillet-keymap",
                                 R"([{"keys": ["ctrl+alt+w"], "command": "slow_plugin_command"},
                                     {"keys": ["ctrl+alt+d"], "command": "slow_plugin_command",
                                      "args": {"die": true}}])");
        file = home / "notes.txt";
        support::temp_dir::write(file, "one");
        Window w = start({file});
        window = w;
        ASSERT_NE(w, 0u) << err();
        ASSERT_TRUE(loaded(w, file));
        key(w, "ctrl+End");
        key(w, command_key);
        ASSERT_TRUE(wait_for([&] { return fs::exists(mark); }, 30s)) << err();
        // The editor waits for the command now.
        xdotool({"type", "--delay", "30", " two"});
        xdotool({"key", "ctrl+s"});
        const bool saved = wait_for([&] { return support::temp_dir::read(file) != "one"; }, 30s);
        shot("typed_during_" + command_key);
        ASSERT_TRUE(saved) << err();
        EXPECT_EQ(support::temp_dir::read(file), "one two") << err();
    }
    Window window = 0;
};

TEST_F(plugin_wait_run, keys_typed_while_a_plugin_command_runs_arrive_after_it_in_order) {
    ASSERT_NO_FATAL_FAILURE(type_during_command("ctrl+alt+w"));
    ASSERT_NO_FATAL_FAILURE(close_and_check(window));
}

// The exit message comes after the keys typed during the wait, which reach the text, not the
// message box.
TEST_F(plugin_wait_run, keys_typed_while_plugin_host_dies_in_a_command_reach_the_text) {
    ASSERT_NO_FATAL_FAILURE(type_during_command("ctrl+alt+d"));
    Window box = 0;
    ASSERT_TRUE(wait_for([&] { return (box = x.window_of(pid, "Quillet Text")) != 0; }, 30s)) << err();
    shot("exit_message");
    xdotool({"windowactivate", "--sync", std::to_string(box)});
    xdotool({"key", "Return"});
    ASSERT_TRUE(wait_for([&] { return x.window_of(pid, "Quillet Text") == 0; }, 30s));
    const std::string log = err();
    const size_t first = log.find(plugin_exit_text);
    EXPECT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(plugin_exit_text, first + 1), std::string::npos) << "told twice\n" << log;
    x.request_close(window);
    const bool done = wait_for([&] { return exited(); });
    ASSERT_TRUE(done) << err();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n" << err();
}

// The processes of plugin_host that the program started and that still run (a killed one the
// program has not reaped yet counts as gone).
std::vector<pid_t> running_plugin_hosts(pid_t editor) {
    std::vector<pid_t> found;
    std::error_code error;
    for (const fs::directory_entry& e : fs::directory_iterator("/proc", error)) {
        const std::string name = e.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        // "pid (comm) state ppid ...": the name may hold blanks, so the fields after it are read
        // from its closing parenthesis.
        const std::string stat = support::temp_dir::read(e.path().string() + "/stat");
        const size_t open = stat.find('('), close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close + 4 > stat.size()) continue;
        char state = 0;
        long parent = 0;
        if (std::sscanf(stat.c_str() + close + 1, " %c %ld", &state, &parent) != 2) continue;
        if (stat.substr(open + 1, close - open - 1) == "plugin_host" && parent == editor && state != 'Z')
            found.push_back(pid_t(std::stol(name)));
    }
    return found;
}

// A User plugin that loops at import without ever sleeping: once the user is told that plugins
// are unavailable, plugin_host is ended rather than left spinning for the rest of the run, and the
// editor goes on taking keys.
TEST_F(plugin_typing_run, a_plugin_that_never_ends_loading_gets_plugin_host_ended_after_the_message) {
    support::temp_dir::write(user_package + "/busy.py", "while True: pass\n");
    const std::string file = home / "notes.txt";
    support::temp_dir::write(file, "one");
    std::vector<std::string> environment = env();
    environment.push_back("QUILLET_TEXT_PLUGIN_LOAD_LIMIT_MS=1500");
    pid = start_program(program, {"--debug", file}, environment, home / "out", home / "err");
    Window w = 0;
    ASSERT_TRUE(wait_for([&] { return ((w = x.window_of(pid)) != 0 && x.managed(w)) || exited(); }));
    ASSERT_FALSE(exited()) << err();
    ASSERT_TRUE(wait_for([&] { return !running_plugin_hosts(pid).empty() || exited(); }, 60s)) << err();
    Window box = 0;
    ASSERT_TRUE(wait_for([&] { return (box = x.window_of(pid, "Quillet Text")) != 0 || exited(); }, 120s)) << err();
    ASSERT_FALSE(exited()) << err();
    const auto told = std::chrono::steady_clock::now();
    shot("still_loading_message");
    EXPECT_TRUE(log_has("Plugins are unavailable: Packages/User/busy.py is still loading")) << err();
    const bool ended = wait_for([&] { return running_plugin_hosts(pid).empty(); }, 10s);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - told).count();
    EXPECT_TRUE(ended && seconds <= 2.0) << "plugin_host still runs " << seconds << " s after the message\n" << err();
    xdotool({"windowactivate", "--sync", std::to_string(box)});
    xdotool({"key", "Return"});
    ASSERT_TRUE(wait_for([&] { return x.window_of(pid, "Quillet Text") == 0; }, 30s));

    // The editor still takes keys: typed and saved.
    ASSERT_TRUE(loaded(w, file)) << err();
    key(w, "ctrl+End");
    xdotool({"type", "--delay", "30", " two"});
    xdotool({"key", "ctrl+s"});
    EXPECT_TRUE(wait_for([&] { return support::temp_dir::read(file) == "one two"; }, 30s))
        << support::temp_dir::read(file) << "\n"
        << err();
    EXPECT_EQ(err().find(plugin_exit_text), std::string::npos) << "told twice\n" << err();
    x.request_close(w);
    const bool done = wait_for([&] { return exited(); });
    ASSERT_TRUE(done) << err();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n" << err();
}

}  // namespace
}  // namespace program_tests
