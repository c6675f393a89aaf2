// Find in files in the real program: a folder open, Ctrl+Shift+F, a word typed and Enter fill the
// Find Results view, and F4 opens the first hit at its line.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "program_fixture.h"
#include "program_run.h"
#include "support/temp_dir.h"
#include "x_server.h"

namespace program_tests {
namespace {

using namespace std::chrono_literals;

struct find_in_files_run : program_fixture {

    void SetUp() override { ASSERT_NO_FATAL_FAILURE(start_display(true)); }
    Window start(const std::vector<std::string>& args) {
        std::vector<std::string> all = {"--debug"};
        all.insert(all.end(), args.begin(), args.end());
        pid = start_program(QUILLET_TEXT_PROGRAM, all, env(), home / "out", home / "err");
        Window w = 0;
        wait_for([&] {
            return ((w = x.window_of(pid)) != 0 &&
                    support::temp_dir::read(home / "err").find("startup time: ") != std::string::npos) ||
                   exited();
        });
        return exited() ? 0 : w;
    }
    // The caret's line in the focused view, through the clipboard.
    std::string caret_line(Window w) {
        key(w, "Home");
        key(w, "shift+End");
        key(w, "ctrl+c");
        return x.clipboard();
    }
};

TEST_F(find_in_files_run, ctrl_shift_f_finds_in_the_open_folder_and_f4_opens_the_first_hit) {
    const std::string project = home / "project";
    ASSERT_EQ(mkdir(project.c_str(), 0700), 0);
    support::temp_dir::write(project + "/notes.txt", "first line\nsecond line\nthe marmalade jar\nlast\n");
    support::temp_dir::write(project + "/other.txt", "nothing here\n");
    Window w = start({project});
    ASSERT_NE(w, 0u) << support::temp_dir::read(home / "err");

    key(w, "ctrl+shift+f");
    xdotool({"type", "--delay", "20", "marmalade"});
    key(w, "Return");
    // The results view is the focused sheet; its last line is the summary.
    ASSERT_TRUE(wait_for(
        [&] {
            key(w, "ctrl+End");
            key(w, "Up");
            return caret_line(w) == "1 match in 1 file";
        },
        60s))
        << support::temp_dir::read(home / "err");
    EXPECT_NE(x.title(w).find("Find Results"), std::string::npos) << x.title(w);
    if (const char* shot = std::getenv("QUILLET_SCREENSHOT")) {
        const std::string command = "xwd -root -silent -display " + x.name() +
                                    " | xwdtopnm 2>/dev/null | pnmtopng > '" + std::string(shot) + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }

    // From the top, as a search leaves it, the next result is the first hit.
    key(w, "ctrl+Home");
    key(w, "F4");
    EXPECT_TRUE(wait_for([&] { return x.title(w).rfind(project + "/notes.txt", 0) == 0; }, 30s))
        << "[" << x.title(w) << "]";
    EXPECT_TRUE(wait_for([&] { return caret_line(w) == "the marmalade jar"; }, 30s));

    x.request_close(w);
    ASSERT_TRUE(wait_for([&] { return exited(); }));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const std::string err = support::temp_dir::read(home / "err");
    for (const char* fault : {"ERROR: AddressSanitizer", "runtime error:"})
        EXPECT_EQ(err.find(fault), std::string::npos) << err;
}

}  // namespace
}  // namespace program_tests
