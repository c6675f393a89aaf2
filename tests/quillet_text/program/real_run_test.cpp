// The real quillet_text program as a new user meets it: a fresh home, the development layout (so it
// loads the Default package from the source tree), its window on an X server of the test's own,
// keys typed through XTest, the window closed as a window manager closes it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>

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
        r.pid = start_program(QUILLET_TEXT_PROGRAM, args, env(), home / "out", home / "err");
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
    bool buffer_becomes(Window w, const std::string& wanted) {
        std::string last;
        const bool ok = wait_for([&] { return (last = buffer_text(w)) == wanted; });
        key(w, "ctrl+Home");
        EXPECT_TRUE(ok) << "the buffer holds '" << last << "'";
        return ok;
    }

    // Waits for a file to hold the text (saves write on the program's own time).
    static void expect_file(const std::string& path, const std::string& wanted) {
        wait_for([&] { return support::temp_dir::read(path) == wanted; });
        EXPECT_EQ(support::temp_dir::read(path), wanted);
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
    key(w, "ctrl+s");
    expect_file(file, "new old text\n");

    // Written beside and moved over, as other programs save.
    support::temp_dir::write(file + ".tmp", "changed outside\n");
    ASSERT_EQ(rename((file + ".tmp").c_str(), file.c_str()), 0);
    ASSERT_TRUE(buffer_becomes(w, "changed outside\n"));
    // The reloaded buffer is clean and saves as itself.
    key(w, "ctrl+End");
    type(w, "more");
    key(w, "ctrl+s");
    expect_file(file, "changed outside\nmore");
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

}  // namespace
}  // namespace program_tests
