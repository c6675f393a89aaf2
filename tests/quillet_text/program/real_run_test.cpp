// The real quillet_text program as a new user meets it: a fresh home, the development layout (so it
// loads the Default package from the source tree), its window on an X server of the test's own,
// keys typed through XTest, the window closed as a window manager closes it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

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
    Window start(run& r, std::vector<std::string> args = {}) {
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
        return x.clipboard();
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
    live_.push_back(&r);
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

}  // namespace
}  // namespace program_tests
