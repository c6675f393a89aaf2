// The about window of the real program, opened over the main window as a user opens it, as a
// screenshot shows it: its dark grey background and white lines, not a black hole.
#include <gtest/gtest.h>

#include <string>

#include "program_fixture.h"
#include "program_run.h"
#include "screen_picture.h"
#include "support/temp_dir.h"
#include "x_server.h"

namespace program_tests {
namespace {

using namespace std::chrono_literals;

struct about_window_run : program_fixture {
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(start_display(true)); }
};

TEST_F(about_window_run, the_about_window_shows_its_picture_on_the_screen) {
    support::temp_dir::write(home / "notes.txt", "some notes\n");
    pid = start_program(QUILLET_TEXT_PROGRAM, {"--debug", home / "notes.txt"}, env(), home / "out", home / "err");
    ASSERT_GT(pid, 0);
    Window main = 0;
    ASSERT_TRUE(
        wait_for([&] { return (main = x.window_of(pid, home / "notes.txt - Quillet Text")) != 0 || exited(); }, 60s) &&
        main)
        << err();
    // A second start hands the command to the running editor, which runs the about window modally.
    program_result handed =
        run_program(QUILLET_TEXT_PROGRAM, {"--command", "show_about_window"}, env(), home / "handed");
    ASSERT_TRUE(WIFEXITED(handed.status) && WEXITSTATUS(handed.status) == 0) << handed.out;
    Window about = 0;
    ASSERT_TRUE(wait_for([&] { return (about = x.window_of(pid, "Quillet Text")) != 0 && x.managed(about); }, 60s))
        << err();

    // The whole client area is the grey 0xff404040 but for the two white lines of text.
    picture_counts grey_part, counts;
    screen_picture screen;
    const bool drawn = wait_for(
        [&] {
            const std::vector<int> g = x.geometry(about);
            if (g.size() != 4) return false;
            screen = take_screen_picture(x.name(), home.path());
            if (screen.pixels.empty()) return false;
            counts = count_pixels(screen, g[0], g[1], g[2], g[3]);
            grey_part = {};
            for (int y = g[1]; y < g[1] + g[3]; ++y)
                for (int x_at = g[0]; x_at < g[0] + g[2]; ++x_at)
                    if (x_at < screen.width && y < screen.height && screen.at(x_at, y) == 0x404040) ++grey_part.all;
            return counts.all > 0 && grey_part.all > counts.all * 3 / 4 && counts.light > 0;
        },
        20s);
    if (const char* folder = std::getenv("ABOUT_RUN_SCREENSHOT"))
        take_screen_picture(x.name(), home.path(), std::string(folder) + "/about.png");
    EXPECT_TRUE(drawn) << "of " << counts.all << " pixels " << grey_part.all << " grey, " << counts.black << " black, "
                       << counts.light << " light";

    // Escape closes it, and the main window takes keys again.
    key(about, "Escape");
    EXPECT_TRUE(wait_for([&] { return x.window_of(pid, "Quillet Text") == 0; }, 30s)) << "Escape left it open";
    key(main, "ctrl+End");
    xdotool({"type", "--delay", "20", "x"});
    EXPECT_TRUE(wait_for([&] { return x.title(main) == home / "notes.txt \u2022 - Quillet Text"; }, 30s))
        << x.title(main);
    const std::string log = err();
    for (const char* fault : {"ERROR: AddressSanitizer", "runtime error:"})
        EXPECT_EQ(log.find(fault), std::string::npos) << log;
}

}  // namespace
}  // namespace program_tests
