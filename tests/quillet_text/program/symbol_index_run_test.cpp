// The symbol index as a new user meets it: a folder of C files opened in the real program, its
// index filled by the program's own crawl workers, and "Goto Symbol in Project…" from the Goto
// menu, which lists the symbols and opens the file that defines the chosen one; a file whose
// symbols overflow a crawl block holds up nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "program_fixture.h"
#include "program_run.h"
#include "support/temp_dir.h"
#include "x_server.h"

namespace program_tests {
namespace {

using namespace std::chrono_literals;

struct symbol_index_run : program_fixture {

    void SetUp() override { ASSERT_NO_FATAL_FAILURE(start_display(true)); }
    void shot(const std::string& name) { program_fixture::shot("SYMBOL_INDEX_SHOTS", name); }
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

    pid = start_program(QUILLET_TEXT_PROGRAM, {"--debug", project}, env(), home / "out", home / "err");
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
    ASSERT_TRUE(wait_for([&] { return exited(); })) << err();
    pid = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << err();
    for (const char* fault : {"ERROR: AddressSanitizer", "runtime error:"})
        EXPECT_EQ(err().find(fault), std::string::npos) << err();
}

// A file whose symbols alone overflow a crawl block does not hold up the index: the crawl ends,
// the table holds both files, and the small file's symbol is found.
TEST_F(symbol_index_run, a_file_with_too_many_symbols_for_a_crawl_block_leaves_the_others_indexed) {
    const std::string project = home / "project";
    std::filesystem::create_directories(project);
    std::string text;
    char line[32];
    for (int i = 0; i < 265000; ++i) {
        snprintf(line, sizeof line, "int f%05x(){}\n", i);
        text += line;
    }
    support::temp_dir::write(project + "/many.c", text);
    support::temp_dir::write(project + "/small.c", "int small_one(void) {\n    return 1;\n}\n");

    pid = start_program(QUILLET_TEXT_PROGRAM, {"--debug", project}, env(), home / "out", home / "err");
    ASSERT_GT(pid, 0);
    Window w = 0;
    ASSERT_TRUE(wait_for([&] { return (w = x.window_of(pid)) != 0 && x.managed(w); })) << err();
    ASSERT_TRUE(wait_for([&] { return log_has("indexing: symbol table of 2 files") || exited(); }, 240s)) << err();

    xdotool({"windowactivate", "--sync", std::to_string(w)});
    xdotool({"key", "alt+g"});
    xdotool({"key", "p"});
    xdotool({"type", "--delay", "60", "small_on"});
    shot("big_file_list");
    xdotool({"key", "Return"});
    EXPECT_TRUE(wait_for([&] { return x.title(w) == project + "/small.c (project) - Quillet Text"; }, 60s))
        << x.title(w);
    x.request_close(w);
    ASSERT_TRUE(wait_for([&] { return exited(); })) << err();
    pid = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << err();
    for (const char* fault : {"ERROR: AddressSanitizer", "runtime error:"})
        EXPECT_EQ(err().find(fault), std::string::npos) << err();
}

}  // namespace
}  // namespace program_tests
