// The real quillet_text program as a new user meets it: a fresh home, the development layout (so it
// loads the Default package from the source tree), its window on an X server of the test's own,
// keys typed through XTest, the window closed as a window manager closes it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>

#include "core/json.h"
#include "core/value.h"
#include "development_layout.h"
#include "program_run.h"
#include "support/temp_dir.h"
#include "ui/startup_cache.h"
#include "x_server.h"

namespace program_tests {
namespace {

using namespace std::chrono_literals;

struct run {
    pid_t pid = -1;
    int status = -1;
    bool ended = false;
};

struct real_run : ::testing::Test {
    x_server x;
    support::temp_dir home;
    std::string state() const { return home / ".config/Quillet Text 3 Development/Local"; }
    std::string session() const { return support::temp_dir::read(state() + "/Session.quillet_session"); }

    void SetUp() override {
        ASSERT_NE(x.display(), nullptr) << "Xvfb did not start (scripts/install-deps)";
        ASSERT_EQ(mkdir((home / "run").c_str(), 0700), 0);
    }

    std::vector<std::string> env() const {
        return {
            "HOME=" + home.path(), "XDG_CONFIG_HOME=",           "XDG_CACHE_HOME=", "XDG_RUNTIME_DIR=" + home / "run",
            "QUILLET_TEXT_DATA=",  "DISPLAY=" + x.name(),        "NO_AT_BRIDGE=1",  "G_SLICE=always-malloc",
            "G_DEBUG=gc-friendly", "ASAN_OPTIONS=detect_leaks=0"};
    }

    // Starts the program (logging to standard error) and waits for its window and for the loaders'
    // ready step; the window, or 0.
    // The run is killed at tear-down if it is still going then.
    Window start(run& r, std::vector<std::string> args = {}) {
        live_.push_back(&r);
        args.insert(args.begin(), "--debug");
        r.pid = start_program(program, args, env(), home / "out", home / "err");
        if (r.pid <= 0) return 0;
        Window w = 0;
        wait_for([&] {
            return ((w = x.window_of(r.pid)) != 0 &&
                    support::temp_dir::read(home / "err").find("startup time: ") != std::string::npos) ||
                   exited(r);
        });
        return exited(r) ? 0 : w;
    }

    static bool exited(run& r) {
        if (r.pid <= 0) return true;  // never started: -1 would mean every child, and kill every process
        if (!r.ended && waitpid(r.pid, &r.status, WNOHANG) == r.pid) r.ended = true;
        return r.ended;
    }

    // Runs xdotool on this test's X server and waits for it.
    void xdotool(const std::vector<std::string>& args) {
        program_result r = run_program(XDOTOOL, args, {"DISPLAY=" + x.name()}, home / "xdotool.out");
        ASSERT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0) << "xdotool failed: " << r.out;
    }
    void type(Window w, const std::string& text) {
        xdotool({"windowfocus", "--sync", std::to_string(w)});
        xdotool({"type", "--delay", "20", text});
    }
    void key(Window w, const std::string& keys) {
        xdotool({"windowfocus", "--sync", std::to_string(w)});
        xdotool({"key", keys});
    }

    std::string window_title(Window w) {
        std::string t;
        wait_for([&] { return !(t = x.title(w)).empty(); }, 30s);
        return t;
    }
    bool title_becomes(Window w, const std::string& wanted) {
        return wait_for([&] { return x.title(w) == wanted; });
    }

    // The whole text of the focused buffer, through the clipboard.
    std::string buffer_text(Window w) {
        key(w, "ctrl+a");
        key(w, "ctrl+c");
        // Read as another program reads it: lines end in LF alone, as X11 programs expect.
        return x.clipboard();
    }

    // Waits until the buffer holds the text (a file loads after its tab shows, and keys typed
    // meanwhile do not reach it), then puts the caret at its start.
    bool buffer_becomes(Window w, const std::string& wanted, std::chrono::seconds limit = std::chrono::seconds(120)) {
        std::string last;
        const bool ok = wait_for([&] { return (last = buffer_text(w)) == wanted; }, limit);
        key(w, "ctrl+Home");
        EXPECT_TRUE(ok) << "the buffer holds '" << last << "'";
        return ok;
    }

    // The focused buffer's first line, through the clipboard (a large buffer would not fit it).
    std::string first_line(Window w) {
        key(w, "ctrl+Home");
        key(w, "shift+End");
        key(w, "ctrl+c");
        const std::string line = x.clipboard();
        key(w, "ctrl+Home");
        return line;
    }
    bool first_line_becomes(Window w, const std::string& wanted) {
        std::string last;
        const bool ok = wait_for([&] { return (last = first_line(w)) == wanted; });
        EXPECT_TRUE(ok) << "the first line is '" << last << "'";
        return ok;
    }

    // A dialog of the run with this caption, once it shows; 0 when none came.
    Window dialog(run& r, const std::string& caption) {
        Window d = 0;
        wait_for([&] { return (d = x.window_of(r.pid, caption)) != 0 || exited(r); });
        return d;
    }
    bool log_has(const std::string& text) const {
        return support::temp_dir::read(home / "err").find(text) != std::string::npos;
    }
    // The development layout takes its packages from the source tree, which a test must not
    // write: the program runs from a link of its own beside a marker naming a copy of the
    // packages, with these user preferences.
    void user_preferences(const std::string& json) {
        const development_layout layout = make_development_layout(home.path());
        ASSERT_EQ(layout.error, "");
        support::temp_dir::write(layout.user_package + "/Preferences.quillet-settings", json);
        program = layout.program;
        user_packages = layout.user_package;
    }
    std::string user_packages;
    std::string program = QUILLET_TEXT_PROGRAM;

    // Waits for a file to hold the text (saves write on the program's own time).
    static void expect_file(const std::string& path, const std::string& wanted) {
        wait_for([&] { return support::temp_dir::read(path) == wanted; });
        EXPECT_EQ(support::temp_dir::read(path), wanted);
    }

    // Waits for a message box of the program beside its main window (captioned with the
    // application's name) and for its text in the log; the box, or 0.
    Window error_box(run& r, Window main, const std::string& text) {
        Window box = 0;
        wait_for([&] {
            for (Window w : x.windows_of(r.pid))
                if (w != main && x.title(w) == "Quillet Text") box = w;
            return box != 0 || exited(r);
        });
        EXPECT_NE(box, 0u) << "no error box for: " << text;
        const bool logged =
            wait_for([&] { return support::temp_dir::read(home / "err").find("error: " + text) != std::string::npos; });
        EXPECT_TRUE(logged) << support::temp_dir::read(home / "err");
        return box;
    }
    // Answers the box with its default button and waits for it to go.
    void dismiss(run& r, Window box) {
        key(box, "Return");
        EXPECT_TRUE(wait_for([&] {
            for (Window w : x.windows_of(r.pid))
                if (w == box) return false;
            return true;
        }));
    }

    // Closes the window as a window manager does and checks that the program ends cleanly.
    void close_and_expect_clean_exit(run& r, Window w) {
        x.request_close(w);
        const bool ended = wait_for([&] { return exited(r); });
        if (!ended) {
            kill(r.pid, SIGKILL);
            waitpid(r.pid, &r.status, 0);
        }
        const std::string err = support::temp_dir::read(home / "err");
        ASSERT_TRUE(ended) << "still running after the close request\n" << err;
        EXPECT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0) << "status " << r.status << "\n" << err;
        for (const char* fault : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:"})
            EXPECT_EQ(err.find(fault), std::string::npos) << err;
    }

    void TearDown() override {
        for (run* r : live_)
            if (!exited(*r)) {
                kill(r->pid, SIGKILL);
                waitpid(r->pid, nullptr, 0);
            }
    }
    std::vector<run*> live_;
};

TEST_F(real_run, starts_with_the_default_package_shows_its_window_and_quits_on_close) {
    run r;
    Window w = start(r);
    ASSERT_NE(w, 0u) << support::temp_dir::read(home / "err");
    EXPECT_EQ(window_title(w), "untitled - Quillet Text");
    close_and_expect_clean_exit(r, w);
    // The Default package's files went through the loaders into the startup cache.
    startup_cache_table table;
    ASSERT_TRUE(parse_startup_cache(
        support::temp_dir::read(home / ".cache/Quillet Text 3 Development/Cache/Default/Startup.cache"), table));
    for (const char* key : {"Packages/Default/Preferences.quillet-settings", "Packages/Default/Main.quillet-menu"})
        EXPECT_EQ(table.count(key), 1u) << key;
    EXPECT_NE(session().find("\"windows\""), std::string::npos) << session();
}

TEST_F(real_run, a_plugin_in_the_user_package_adds_a_command_and_the_console_runs_python) {
    user_preferences("{}");
    ASSERT_FALSE(user_packages.empty());
    support::temp_dir::write(user_packages + "/greeting.py", R"(import quillet_api as api

views = {}

def view_commands(view):
    command_id = 1000 + len(views)
    views[command_id] = view
    return [command_id]

api.on_view_commands_query(view_commands)
api.on_command_name(lambda command_id: "insert_greeting" if command_id in views else "")
api.on_command_is_enabled(lambda command_id, args: command_id in views)
api.on_command_run(lambda command_id, token, args: api.view_insert(views[command_id], token, 0, "Hello from a plugin"))
)");
    support::temp_dir::write(user_packages + "/Default (Linux).quillet-keymap",
                             R"([{"keys": ["ctrl+alt+g"], "command": "insert_greeting"}])");
    run r;
    Window w = start(r);
    ASSERT_NE(w, 0u) << support::temp_dir::read(home / "err");
    ASSERT_TRUE(wait_for([&] { return log_has("plugins loaded"); })) << support::temp_dir::read(home / "err");
    key(w, "ctrl+alt+g");
    EXPECT_TRUE(buffer_becomes(w, "Hello from a plugin"));

    // A Python line typed into the console: its result comes back to the console.
    key(w, "ctrl+grave");
    type(w, "print(6 * 7)");
    key(w, "Return");
    EXPECT_TRUE(wait_for([&] { return log_has("\n42\n"); })) << support::temp_dir::read(home / "err");
    EXPECT_FALSE(log_has("plugin_host has exited"));
    close_and_expect_clean_exit(r, w);
}

TEST_F(real_run, a_file_on_the_command_line_opens_in_a_tab) {
    const std::string file = home / "notes.txt";
    support::temp_dir::write(file, "first line\nsecond line\n");
    run r;
    Window w = start(r, {file});
    ASSERT_NE(w, 0u) << support::temp_dir::read(home / "err");
    EXPECT_TRUE(title_becomes(w, file + " - Quillet Text")) << x.title(w);
    EXPECT_TRUE(buffer_becomes(w, "first line\nsecond line\n"));
    close_and_expect_clean_exit(r, w);
    EXPECT_NE(session().find(file), std::string::npos) << session();
}

TEST_F(real_run, hot_exit_brings_back_unsaved_untitled_text) {
    run first;
    Window w = start(first);
    ASSERT_NE(w, 0u) << support::temp_dir::read(home / "err");
    type(w, "kept without saving");
    close_and_expect_clean_exit(first, w);
    EXPECT_NE(session().find("kept without saving"), std::string::npos) << session();

    run second;
    w = start(second);
    ASSERT_NE(w, 0u) << support::temp_dir::read(home / "err");
    EXPECT_TRUE(buffer_becomes(w, "kept without saving"));
    close_and_expect_clean_exit(second, w);
    EXPECT_NE(session().find("kept without saving"), std::string::npos) << session();
}

TEST_F(real_run, hot_exit_keeps_an_edited_file_unsaved_and_the_file_as_it_was) {
    const std::string file = home / "draft.txt";
    support::temp_dir::write(file, "on disk\n");
    run first;
    Window w = start(first, {file});
    ASSERT_NE(w, 0u) << support::temp_dir::read(home / "err");
    ASSERT_TRUE(title_becomes(w, file + " - Quillet Text")) << x.title(w);
    ASSERT_TRUE(buffer_becomes(w, "on disk\n"));
    type(w, "typed ");
    // Unsaved, as the title's mark says.
    EXPECT_TRUE(title_becomes(w, file + " \u2022 - Quillet Text")) << x.title(w);
    close_and_expect_clean_exit(first, w);
    EXPECT_EQ(support::temp_dir::read(file), "on disk\n");

    run second;
    w = start(second);
    ASSERT_NE(w, 0u) << support::temp_dir::read(home / "err");
    EXPECT_TRUE(title_becomes(w, file + " \u2022 - Quillet Text")) << x.title(w);
    EXPECT_TRUE(buffer_becomes(w, "typed on disk\n"));
    close_and_expect_clean_exit(second, w);
    EXPECT_EQ(support::temp_dir::read(file), "on disk\n");
}

TEST_F(real_run, ctrl_s_saves_and_an_outside_change_reloads_the_buffer) {
    const std::string file = home / "saved.txt";
    support::temp_dir::write(file, "old text\n");
    run r;
    Window w = start(r, {file});
    ASSERT_NE(w, 0u) << support::temp_dir::read(home / "err");
    ASSERT_TRUE(title_becomes(w, file + " - Quillet Text")) << x.title(w);
    ASSERT_TRUE(buffer_becomes(w, "old text\n"));
    type(w, "new ");
    ASSERT_TRUE(title_becomes(w, file + " \u2022 - Quillet Text")) << x.title(w);
    key(w, "ctrl+s");
    // The save is over once the title shows the buffer clean again.
    ASSERT_TRUE(title_becomes(w, file + " - Quillet Text")) << x.title(w);
    expect_file(file, "new old text\n");

    // Written beside and moved over at once, as other programs save: the buffer shows it soon
    // (a look at the file that began before the save and saw this one is not lost).
    support::temp_dir::write(file + ".tmp", "changed outside\n");
    ASSERT_EQ(rename((file + ".tmp").c_str(), file.c_str()), 0);
    ASSERT_TRUE(buffer_becomes(w, "changed outside\n", 3s));
    // The reloaded buffer is clean and saves as itself.
    key(w, "ctrl+End");
    type(w, "more");
    key(w, "ctrl+s");
    expect_file(file, "changed outside\nmore");
    close_and_expect_clean_exit(r, w);
}

TEST_F(real_run, restarts_under_a_window_manager_keep_the_window_size_and_place) {
    ASSERT_TRUE(x.start_window_manager(OPENBOX));
    std::vector<int> first;
    for (int i = 0; i < 3; ++i) {
        run r;
        const Window w = start(r);
        ASSERT_NE(w, 0u) << support::temp_dir::read(home / "err");
        // Placed by the manager on the first start, by the restored session after it.
        ASSERT_TRUE(wait_for([&] { return x.managed(w); }, 60s));
        if (i == 0) {
            first = x.geometry(w);
            ASSERT_EQ(first.size(), 4u);
        } else {
            std::vector<int> now;
            auto text = [](const std::vector<int>& g) {
                return g.size() == 4 ? std::to_string(g[0]) + "," + std::to_string(g[1]) + " " + std::to_string(g[2]) +
                                           "x" + std::to_string(g[3])
                                     : std::string("none");
            };
            EXPECT_TRUE(wait_for([&] { return (now = x.geometry(w)) == first; }, 20s))
                << "start " << i + 1 << ": " << text(now) << " after " << text(first);
        }
        close_and_expect_clean_exit(r, w);
    }
}

TEST_F(real_run, a_twenty_mebibyte_unsaved_buffer_survives_two_restarts) {
    const std::string file = home / "big.txt";
    std::string text;
    for (int i = 0; text.size() < (20u << 20); ++i) text += "line " + std::to_string(1000000 + i) + " of a big file\n";
    support::temp_dir::write(file, text);
    const std::string first = "line 1000000 of a big file";

    run r;
    Window w = start(r, {file});
    ASSERT_NE(w, 0u) << support::temp_dir::read(home / "err");
    ASSERT_TRUE(first_line_becomes(w, first));
    type(w, "typed ");
    ASSERT_TRUE(title_becomes(w, file + " \u2022 - Quillet Text")) << x.title(w);
    close_and_expect_clean_exit(r, w);
    // More than the old 16 MiB limit of reading it back.
    ASSERT_GT(session().size(), size_t(20u << 20));

    for (int restart = 1; restart <= 2; ++restart) {
        SCOPED_TRACE(restart);
        run again;
        w = start(again);
        ASSERT_NE(w, 0u) << support::temp_dir::read(home / "err");
        EXPECT_TRUE(title_becomes(w, file + " \u2022 - Quillet Text")) << x.title(w);
        EXPECT_TRUE(first_line_becomes(w, "typed " + first));
        close_and_expect_clean_exit(again, w);
        EXPECT_NE(session().find("typed " + first), std::string::npos);
    }
    EXPECT_EQ(support::temp_dir::read(file), text);
}

TEST_F(real_run, an_unreadable_session_is_kept_aside_and_the_user_told_where) {
    const std::string broken = "{\"windows\": [{\"buffers\": [{\"contents\": \"precious";
    std::filesystem::create_directories(state());
    support::temp_dir::write(state() + "/Session.quillet_session", broken);
    const std::string aside = state() + "/Session.quillet_session.unreadable-1";

    run r;
    Window w = start(r);
    ASSERT_NE(w, 0u) << support::temp_dir::read(home / "err");
    const Window box = dialog(r, "Quillet Text");
    ASSERT_NE(box, 0u) << support::temp_dir::read(home / "err");
    EXPECT_TRUE(log_has("It has been kept as " + aside)) << support::temp_dir::read(home / "err");
    EXPECT_EQ(support::temp_dir::read(aside), broken);
    xdotool({"windowfocus", "--sync", std::to_string(box)});
    xdotool({"key", "Return"});
    ASSERT_TRUE(wait_for([&] { return x.window_of(r.pid, "Quillet Text") == 0; }));
    close_and_expect_clean_exit(r, w);
    // The quit wrote a new session beside it, not over it.
    EXPECT_NE(session().find("\"windows\""), std::string::npos);
    EXPECT_EQ(support::temp_dir::read(aside), broken);
}

TEST_F(real_run, auto_save_goes_on_after_a_cancelled_close_question) {
    ASSERT_NO_FATAL_FAILURE(user_preferences(R"({"hot_exit": false})"));
    const std::string auto_save = state() + "/Auto Save Session.quillet_session";
    run r;
    Window w = start(r);
    ASSERT_NE(w, 0u) << support::temp_dir::read(home / "err");
    type(w, "before the question");
    ASSERT_TRUE(title_becomes(w, "untitled \u2022 - Quillet Text")) << x.title(w);
    x.request_close(w);
    Window question = dialog(r, "Save Changes?");
    ASSERT_NE(question, 0u) << support::temp_dir::read(home / "err");
    // The auto-save falls due while the question is open.
    ASSERT_TRUE(wait_for([&] { return log_has("auto-save waits while closing"); }))
        << support::temp_dir::read(home / "err");
    xdotool({"windowfocus", "--sync", std::to_string(question)});
    xdotool({"key", "Escape"});
    ASSERT_TRUE(wait_for([&] { return x.window_of(r.pid, "Save Changes?") == 0; }));

    type(w, " and after it");
    EXPECT_TRUE(wait_for([&] {
        return support::temp_dir::read(auto_save).find("before the question and after it") != std::string::npos;
    })) << support::temp_dir::read(auto_save);
    // A kill now loses nothing: the next start brings the text back from the auto-save.
    kill(r.pid, SIGKILL);
    waitpid(r.pid, &r.status, 0);
    r.ended = true;
    run again;
    w = start(again);
    ASSERT_NE(w, 0u) << support::temp_dir::read(home / "err");
    EXPECT_TRUE(buffer_becomes(w, "before the question and after it"));
}

TEST_F(real_run, a_failed_save_and_an_encoding_fallback_are_shown_in_error_boxes) {
    const std::string folder = home / "gone";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const std::string lost = folder + "/lost.txt";
    support::temp_dir::write(lost, "kept\n");
    // Not UTF-8: read as the fallback encoding.
    const std::string latin = home / "latin.txt";
    support::temp_dir::write(latin, "caf\xe9\n");
    run r;
    Window w = start(r, {lost});
    ASSERT_NE(w, 0u) << support::temp_dir::read(home / "err");
    ASSERT_TRUE(title_becomes(w, lost + " - Quillet Text")) << x.title(w);
    ASSERT_TRUE(buffer_becomes(w, "kept\n"));
    type(w, "more ");
    std::filesystem::remove_all(folder);
    key(w, "ctrl+s");
    Window box = error_box(r, w, "Unable to save " + lost);
    ASSERT_NE(box, 0u);
    dismiss(r, box);
    // Nothing was written, and the tab says so.
    EXPECT_TRUE(title_becomes(w, lost + " \u2022 - Quillet Text")) << x.title(w);
    EXPECT_FALSE(std::filesystem::exists(folder));

    // The second file comes through the running instance.
    program_result handed = run_program(QUILLET_TEXT_PROGRAM, {latin}, env(), home / "second");
    ASSERT_TRUE(WIFEXITED(handed.status) && WEXITSTATUS(handed.status) == 0);
    ASSERT_TRUE(title_becomes(w, latin + " - Quillet Text")) << x.title(w);
    ASSERT_TRUE(buffer_becomes(w, "caf\u00e9\n"));
    // xdotool types a character outside the keyboard's map by remapping a key for a moment, which
    // a loaded machine can lose: typed again until the buffer holds it.
    const std::string typed = "\u03b1caf\u00e9\n";
    // The copy that reads the buffer may answer before the keys before it are handled, so a
    // reading is taken again for a while before the character counts as lost.
    bool typed_in = false;
    for (int attempt = 0; attempt < 3 && !typed_in; ++attempt) {
        type(w, "\u03b1");
        typed_in = wait_for([&] { return buffer_text(w) == typed; }, 5s);
        if (typed_in) break;
        key(w, "ctrl+z");
        key(w, "ctrl+Home");
    }
    ASSERT_TRUE(typed_in) << "the buffer holds '" << buffer_text(w) << "'";
    key(w, "ctrl+s");
    box = error_box(r, w, "Not all characters are representable in Western (Windows 1252), falling back to UTF-8");
    ASSERT_NE(box, 0u);
    dismiss(r, box);
    expect_file(latin, "\u03b1caf\u00e9\n");
    close_and_expect_clean_exit(r, w);
}

TEST_F(real_run, ctrl_b_builds_with_the_makefile_beside_the_file_and_f4_goes_to_the_error) {
    const std::string folder = home / "project";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const std::string file = folder + "/main.c";
    const std::string source = "int main(void) {\n    int x = 1;\n    return y;\n}\n";
    support::temp_dir::write(file, source);
    // The compiler's error goes on; the mark shows that make ran it and that it is over.
    support::temp_dir::write(folder + "/Makefile", "main: main.c\n\t-cc -Wall -o main main.c\n\ttouch made\n");
    run r;
    Window w = start(r, {file});
    ASSERT_NE(w, 0u) << support::temp_dir::read(home / "err");
    ASSERT_TRUE(title_becomes(w, file + " - Quillet Text")) << x.title(w);
    ASSERT_TRUE(buffer_becomes(w, source));

    key(w, "ctrl+b");
    ASSERT_TRUE(wait_for([&] { return access((folder + "/made").c_str(), F_OK) == 0; }))
        << support::temp_dir::read(home / "err");
    EXPECT_NE(access((folder + "/main").c_str(), F_OK), 0) << "the broken file compiled";

    // F4 puts the caret before the undeclared name ("main.c:3:12: error: ..."): what is typed
    // lands there. Until the build's output has reached the panel F4 finds nothing, and what was
    // typed at the start is taken back.
    const std::string wanted = "int main(void) {\n    int x = 1;\n    return Zy;\n}\n";
    std::string last;
    const bool at_error = wait_for([&] {
        key(w, "F4");
        type(w, "Z");
        if ((last = buffer_text(w)) == wanted) return true;
        key(w, "ctrl+z");
        key(w, "ctrl+Home");
        return false;
    });
    EXPECT_TRUE(at_error) << "the buffer holds '" << last << "'\n" << support::temp_dir::read(home / "err");
    close_and_expect_clean_exit(r, w);
}

TEST_F(real_run, goto_anything_opens_a_folder_file_and_the_palette_sets_its_syntax) {
    const std::string folder = home / "project";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    support::temp_dir::write(folder + "/alpha.txt", "alpha\n");
    support::temp_dir::write(folder + "/gamma_rules.txt", "all: ; @echo made\n");
    support::temp_dir::write(folder + "/zeta.txt", "zeta\n");
    run r;
    Window w = start(r, {folder});
    ASSERT_NE(w, 0u) << support::temp_dir::read(home / "err");

    // Part of the name, then Enter: the file opens for good. The folder may still be scanned when
    // the keys come, so the query is typed again until its file is shown.
    const std::string gamma = folder + "/gamma_rules.txt";
    const bool opened = wait_for([&] {
        key(w, "ctrl+p");
        type(w, "gamrul");
        key(w, "Return");
        // The title names the file, then the folder.
        if (wait_for([&] { return x.title(w) == gamma + " (project) - Quillet Text"; }, 10s)) return true;
        key(w, "Escape");
        return false;
    });
    ASSERT_TRUE(opened) << x.title(w) << "\n" << support::temp_dir::read(home / "err");
    EXPECT_TRUE(first_line_becomes(w, "all: ; @echo made"));

    // The palette's syntax rows: the best match for the typed words runs on the file's view.
    key(w, "ctrl+shift+p");
    type(w, "syntax makefile");
    key(w, "Return");
    close_and_expect_clean_exit(r, w);
    const std::string saved = session();
    const size_t at = saved.find(gamma);
    ASSERT_NE(at, std::string::npos) << saved;
    // The sheet's settings in the session name the syntax.
    EXPECT_TRUE(std::regex_search(saved, std::regex(R"("syntax":\s*"Packages/Makefile/Makefile\.quillet-syntax")")))
        << saved;
}

TEST_F(real_run, ctrl_f_with_a_word_and_enter_selects_its_next_match_and_the_session_keeps_it) {
    const std::string folder = home / "words";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const std::string text = "alpha beta gamma\nbeta delta\nthe beta end\n";
    support::temp_dir::write(folder + "/one.txt", text);
    support::temp_dir::write(folder + "/two.txt", "two beta\n");
    support::temp_dir::write(folder + "/three.txt", "three\n");
    run r;
    Window w = start(r, {folder, folder + "/one.txt"});
    ASSERT_NE(w, 0u) << support::temp_dir::read(home / "err");
    ASSERT_TRUE(buffer_becomes(w, text));

    // Typing searches from the caret (the first "beta"); Enter goes on to the next one, which
    // what is typed after closing the panel replaces.
    key(w, "ctrl+f");
    type(w, "beta");
    key(w, "Return");
    key(w, "Escape");
    type(w, "X");
    EXPECT_EQ(buffer_text(w), "alpha beta gamma\nX delta\nthe beta end\n") << support::temp_dir::read(home / "err");
    close_and_expect_clean_exit(r, w);

    // The searched word is in the window's find history of the session.
    value saved;
    ASSERT_TRUE(parse_json(session(), saved)) << session();
    auto member = [](const value* v, const char* key) {
        const value* out = nullptr;
        return v && v->get_member(key, out) ? out : nullptr;
    };
    bool found = false;
    if (const value* windows = member(&saved, "windows"); windows && windows->is_array())
        for (const value& window : windows->as_array())
            if (const value* history = member(member(&window, "find_state"), "find_history");
                history && history->is_array())
                found = !history->as_array().empty() && history->as_array()[0] == value("beta");
    EXPECT_TRUE(found) << session();
}

}  // namespace
}  // namespace program_tests
