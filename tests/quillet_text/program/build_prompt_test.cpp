// Building from the real program with its real plugin host, as a new user does: Ctrl+B with the
// shipped build file of a C source shows the compiler's error in the build results and F4 goes
// to it; with a second relevant build file Ctrl+B asks through the Default package's quick_panel
// plugin, builds the choice and keeps it for the next Ctrl+B.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "development_layout.h"
#include "program_fixture.h"
#include "program_run.h"
#include "support/temp_dir.h"
#include "x_server.h"

namespace program_tests {
namespace {

struct build_run : development_fixture {
    std::string project;

    // The program runs from a folder of its own beside a marker naming a copy of the packages
    // (the development layout), so that the test may add to the User package.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(start_development(false));
        project = home / "project";
        ASSERT_EQ(mkdir(project.c_str(), 0700), 0);
    }

    // Starts the program on the file and waits for its window, its loaded plugins and the file.
    Window start(const std::string& file) {
        pid = start_program(program, {"--debug", file}, env(), home / "out", home / "err");
        Window w = 0;
        wait_for([&] { return ((w = x.window_of(pid)) != 0 && log_has("plugins loaded")) || exited(); });
        if (exited()) return 0;
        wait_for([&] { return x.title(w) == file + " - Quillet Text"; });
        return w;
    }
    void type(Window w, const std::string& text) {
        xdotool({"windowfocus", "--sync", std::to_string(w)});
        xdotool({"type", "--delay", "20", text});
    }
    std::string buffer_text(Window w) {
        key(w, "ctrl+a");
        key(w, "ctrl+c");
        return x.clipboard();
    }
    void close_and_expect_clean_exit(Window w) {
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
        EXPECT_FALSE(log_has("plugin_host has exited")) << err();
    }
};

TEST_F(build_run, ctrl_b_compiles_a_c_file_alone_and_f4_goes_to_the_compilers_error) {
    const std::string file = project + "/main.c";
    support::temp_dir::write(file, "int main(void) {\n    int x = 1;\n    return y;\n}\n");
    Window w = start(file);
    ASSERT_NE(w, 0u) << err();
    ASSERT_EQ(buffer_text(w), support::temp_dir::read(file));
    key(w, "ctrl+Home");

    key(w, "ctrl+b");
    // F4 puts the caret before the undeclared name ("main.c:3:12: error: ..."); until the
    // compiler's output has reached the results F4 finds nothing, and the typed mark goes back.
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
    EXPECT_TRUE(at_error) << "the buffer holds '" << last << "'\n" << err();
    EXPECT_NE(access((project + "/main").c_str(), F_OK), 0) << "the broken file compiled";
    close_and_expect_clean_exit(w);
}

TEST_F(build_run, with_two_relevant_build_files_ctrl_b_asks_builds_the_choice_and_keeps_it) {
    // A second build file for C sources beside the shipped one: each run adds a line to a log.
    support::temp_dir::write(user_package + "/Count Lines.quillet-build",
                             R"({"shell_cmd": "wc -l main.c >> counted", "working_dir": "$file_path",
                                 "selector": "source.c"})");
    const std::string file = project + "/main.c";
    support::temp_dir::write(file, "int main(void) { return 0; }\n");
    Window w = start(file);
    ASSERT_NE(w, 0u) << err();
    const std::string counted = project + "/counted";

    // The prompt lists both; typing filters it to the one, Return builds it. Its query field
    // then holds all that was typed; keys that came before it opened went into the file, and are
    // taken back before asking again.
    std::string query;
    const bool asked = wait_for([&] {
        key(w, "ctrl+b");
        type(w, "Count");
        if ((query = buffer_text(w)) == "Count") return true;
        key(w, "Escape");
        key(w, "ctrl+z");
        return false;
    });
    ASSERT_TRUE(asked) << "the last query was '" << query << "'\n" << err();
    key(w, "Return");
    ASSERT_TRUE(wait_for([&] { return support::temp_dir::read(counted) == "1 main.c\n"; }))
        << support::temp_dir::read(counted) << "\n"
        << err();
    EXPECT_NE(access((project + "/main").c_str(), F_OK), 0) << "the other build ran";

    // The choice is kept: the next Ctrl+B builds it again without asking.
    key(w, "ctrl+b");
    ASSERT_TRUE(wait_for([&] { return support::temp_dir::read(counted) == "1 main.c\n1 main.c\n"; }))
        << support::temp_dir::read(counted) << "\n"
        << err();
    // Nothing was typed into the file meanwhile: no prompt took the keys.
    EXPECT_EQ(buffer_text(w), "int main(void) { return 0; }\n");
    close_and_expect_clean_exit(w);
}

}  // namespace
}  // namespace program_tests
