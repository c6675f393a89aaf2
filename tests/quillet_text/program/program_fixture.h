// What a program test holds: an X server of its own, a private home with its run folder, the one
// program it starts and the ways to drive and watch it (xdotool, the error log, screenshots).
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "program_run.h"
#include "support/temp_dir.h"
#include "x_server.h"

namespace program_tests {

struct program_fixture : ::testing::Test {
    x_server x;
    support::temp_dir home;
    pid_t pid = -1;
    int status = -1;
    bool ended = false;

    // The display (with a window manager when asked) and the run folder; call it under
    // ASSERT_NO_FATAL_FAILURE.
    void start_display(bool window_manager) {
        ASSERT_NE(x.display(), nullptr) << "Xvfb did not start (scripts/install-deps)";
        ASSERT_EQ(mkdir((home / "run").c_str(), 0700), 0);
        if (window_manager) {
            ASSERT_TRUE(x.start_window_manager(OPENBOX));
        }
    }
    void TearDown() override {
        if (pid > 0 && !exited()) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    // The program's environment: this home, this display, nothing of the user's.
    std::vector<std::string> env() const {
        return {
            "HOME=" + home.path(), "XDG_CONFIG_HOME=",           "XDG_CACHE_HOME=", "XDG_RUNTIME_DIR=" + home / "run",
            "QUILLET_TEXT_DATA=",  "DISPLAY=" + x.name(),        "NO_AT_BRIDGE=1",  "G_SLICE=always-malloc",
            "G_DEBUG=gc-friendly", "ASAN_OPTIONS=detect_leaks=0"};
    }
    std::string err() const { return support::temp_dir::read(home / "err"); }
    bool log_has(const std::string& text) const { return err().find(text) != std::string::npos; }
    bool exited() {
        if (pid <= 0) return true;  // never started: -1 would mean every child
        if (!ended && waitpid(pid, &status, WNOHANG) == pid) ended = true;
        return ended;
    }
    void xdotool(const std::vector<std::string>& args) {
        program_result r = run_program(XDOTOOL, args, {"DISPLAY=" + x.name()}, home / "xdotool.out");
        ASSERT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0) << "xdotool failed: " << r.out;
    }
    void key(Window w, const std::string& keys) {
        xdotool({"windowfocus", "--sync", std::to_string(w)});
        xdotool({"key", keys});
    }
    // Starts the program on the files and waits for its window, managed, with the last file's
    // title; 0 when it ended first.
    Window open_window(const std::string& program, const std::vector<std::string>& files) {
        std::vector<std::string> args{"--debug"};
        args.insert(args.end(), files.begin(), files.end());
        pid = start_program(program, args, env(), home / "out", home / "err");
        Window w = 0;
        wait_for(
            [&] { return ((w = x.window_of(pid)) != 0 && log_has("startup time: ") && x.managed(w)) || exited(); });
        if (exited()) return 0;
        if (!files.empty()) wait_for([&] { return x.title(w) == files.back() + " - Quillet Text"; });
        return w;
    }
    void type(Window w, const std::string& text) {
        xdotool({"windowfocus", "--sync", std::to_string(w)});
        xdotool({"type", "--delay", "30", text});
    }
    // Keys that come before a file has loaded reach nothing: waits until a copy of the whole
    // buffer holds the text (as another program reads it, lines end in LF). The selection stays.
    bool shows_whole_text(Window w, const std::string& text) {
        return wait_for(
            [&] {
                key(w, "ctrl+a");
                key(w, "ctrl+c");
                return x.clipboard() == text;
            },
            std::chrono::seconds(60));
    }
    // The caret's line in the focused view, through the clipboard.
    std::string caret_line(Window w) {
        key(w, "Home");
        key(w, "shift+End");
        key(w, "ctrl+c");
        return x.clipboard();
    }
    // The summary a find in files search ends its results with ("1 match in 1 file"), read from
    // the results view in front once it is there; empty when none came.
    std::string find_results_summary(Window w) {
        std::string summary;
        wait_for(
            [&] {
                key(w, "ctrl+End");
                key(w, "Up");
                summary = caret_line(w);
                return summary.find(" match") != std::string::npos;
            },
            std::chrono::seconds(60));
        return summary.find(" match") != std::string::npos ? summary : std::string();
    }
    // Closes the window as a window manager does; the program ends cleanly.
    void close_and_check_exit(Window w) {
        x.request_close(w);
        const bool done = wait_for([&] { return exited(); });
        if (!done) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        ASSERT_TRUE(done) << "still running after the close request\n" << err();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n" << err();
        for (const char* fault : {"ERROR: AddressSanitizer", "runtime error:"})
            EXPECT_EQ(err().find(fault), std::string::npos) << err();
    }
    // With the environment variable set, the screen as a PNG in the folder it names, for a person
    // to look at.
    void shot(const char* variable, const std::string& name) {
        const char* folder = std::getenv(variable);
        if (!folder) return;
        run_program("/bin/sh",
                    {"-c", "xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng > \"$0\"",
                     std::string(folder) + "/" + name + ".png"},
                    {"DISPLAY=" + x.name(), "PATH=/usr/bin:/bin"}, home / "shot.out");
    }
};

}  // namespace program_tests
