// The symbol index as a new user meets it: a folder of C files opened in the real program, its
// index filled by the program's own crawl workers, and "Goto Symbol in Project…" from the Goto
// menu, which lists the symbols and opens the file that defines the chosen one.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "program_run.h"
#include "support/temp_dir.h"
#include "x_server.h"

namespace program_tests {
namespace {

using namespace std::chrono_literals;

struct symbol_index_run : ::testing::Test {
    x_server x;
    support::temp_dir home;
    pid_t pid = -1;
    int status = 0;

    void SetUp() override {
        ASSERT_NE(x.display(), nullptr) << "Xvfb did not start (scripts/install-deps)";
        ASSERT_EQ(mkdir((home / "run").c_str(), 0700), 0);
        ASSERT_TRUE(x.start_window_manager(OPENBOX));
    }
    void TearDown() override {
        if (pid > 0 && waitpid(pid, &status, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    std::string err() const { return support::temp_dir::read(home / "err"); }
    // With SYMBOL_INDEX_SHOTS set, the screen as a PNG in that folder, for a person to look at.
    void shot(const std::string& name) {
        const char* folder = std::getenv("SYMBOL_INDEX_SHOTS");
        if (!folder) return;
        run_program("/bin/sh",
                    {"-c", "xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng > \"$0\"",
                     std::string(folder) + "/" + name + ".png"},
                    {"DISPLAY=" + x.name(), "PATH=/usr/bin:/bin"}, home / "shot.out");
    }
    void xdotool(const std::vector<std::string>& args) {
        program_result r = run_program(XDOTOOL, args, {"DISPLAY=" + x.name()}, home / "xdotool.out");
        ASSERT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0) << "xdotool failed: " << r.out;
    }
};

TEST_F(symbol_index_run, goto_symbol_in_project_opens_the_file_that_defines_the_chosen_symbol) {
    const std::string project = home / "project";
    std::filesystem::create_directories(project + "/src");
    support::temp_dir::write(project + "/src/geometry.c",
                             "#include \"geometry.h\"\n\n/* Areas of the shapes. */\n\n"
                             "int rectangle_area(int w, int h) {\n    return w * h;\n}\n\n"
                             "int square_area(int side) {\n    return rectangle_area(side, side);\n}\n");
    support::temp_dir::write(project + "/src/geometry.h", "struct point_pair { int x, y; };\n");
    support::temp_dir::write(project + "/main.c",
                             "#include <stdio.h>\n\nint main(void) {\n    printf(\"%d\\n\", 6);\n    return 0;\n}\n");

    const std::vector<std::string> env = {
        "HOME=" + home.path(), "XDG_CONFIG_HOME=",           "XDG_CACHE_HOME=", "XDG_RUNTIME_DIR=" + home / "run",
        "QUILLET_TEXT_DATA=",  "DISPLAY=" + x.name(),        "NO_AT_BRIDGE=1",  "G_SLICE=always-malloc",
        "G_DEBUG=gc-friendly", "ASAN_OPTIONS=detect_leaks=0"};
    pid = start_program(QUILLET_TEXT_PROGRAM, {"--debug", project}, env, home / "out", home / "err");
    ASSERT_GT(pid, 0);
    Window w = 0;
    ASSERT_TRUE(wait_for([&] { return (w = x.window_of(pid)) != 0 && x.managed(w); })) << err();
    // The crawl starts a second after the folder has been listed; the table comes after it.
    ASSERT_TRUE(wait_for([&] { return err().find("indexing: symbol table of 3 files") != std::string::npos; }))
        << err();

    xdotool({"windowactivate", "--sync", std::to_string(w)});
    xdotool({"key", "alt+g"});
    xdotool({"key", "p"});
    xdotool({"type", "--delay", "60", "squar"});
    shot("list");
    xdotool({"key", "Return"});
    // No plugin answers the definition lookup: the index's definition opens, at its line.
    EXPECT_TRUE(wait_for([&] { return x.title(w) == project + "/src/geometry.c (project) - Quillet Text"; }, 60s))
        << x.title(w);
    shot("opened");
    x.request_close(w);
    ASSERT_TRUE(wait_for([&] { return waitpid(pid, &status, WNOHANG) == pid; })) << err();
    pid = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << err();
    for (const char* fault : {"ERROR: AddressSanitizer", "runtime error:"})
        EXPECT_EQ(err().find(fault), std::string::npos) << err();
}

}  // namespace
}  // namespace program_tests
