// The real program's pop-ups as a user sees them: the auto-complete list under the caret and a
// tab's tool tip are windows of their own, painted with a background and readable text.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "program_fixture.h"
#include "program_run.h"
#include "support/temp_dir.h"
#include "x_server.h"
// After the test headers: Xlib defines names they use.
#include "window_pixels.h"

namespace program_tests {
namespace {

using namespace std::chrono_literals;

// What a pop-up shows: its most common colour (the background) and how many of its pixels
// stand out from it as text does.
struct pop_up_look {
    int width = 0, height = 0;
    unsigned long background = 0;
    int ink = 0;
};

pop_up_look look_of(Display* display, Window w) {
    pop_up_look out;
    const window_pixels p = pixels_of(display, w);
    out.width = p.width;
    out.height = p.height;
    std::map<unsigned long, int> counts;
    for (unsigned long colour : p.pixels) ++counts[colour];
    int most = 0;
    for (const auto& [colour, n] : counts)
        if (n > most) most = n, out.background = colour;
    for (const auto& [colour, n] : counts)
        if (std::abs(luminance(colour) - luminance(out.background)) >= 80) out.ink += n;
    return out;
}

std::string describe(const pop_up_look& l) {
    char text[96];
    std::snprintf(text, sizeof text, "%dx%d, background %06lx, %d pixels of text", l.width, l.height, l.background,
                  l.ink);
    return text;
}

bool black(unsigned long p) { return ((p >> 16) & 255) < 16 && ((p >> 8) & 255) < 16 && (p & 255) < 16; }

struct pop_up_paint_run : program_fixture {
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(start_display(true)); }

    // The one pop-up shown, once it has been painted (its pixels stop changing); 0 when none came.
    Window painted_pop_up(std::chrono::seconds limit) {
        Window shown = 0;
        if (!wait_for(
                [&] {
                    const std::vector<Window> all = x.pop_ups();
                    return all.size() == 1 && (shown = all.front()) != 0;
                },
                limit))
            return 0;
        std::string last;
        int same = 0;
        wait_for(
            [&] {
                const std::string now = describe(look_of(x.display(), shown));
                same = now == last ? same + 1 : 0;
                last = now;
                return same >= 10;
            },
            10s);
        return shown;
    }
};

// "ma" typed in a C file that declares main_alpha: the list under the caret shows the word on a
// background of its own, and Enter takes it. Resting the pointer on the file's tab shows its tool
// tip, painted the same way.
TEST_F(pop_up_paint_run, the_completion_list_and_a_tab_tool_tip_show_their_text) {
    const std::string file = home / "alpha.c";
    const std::string text = "int main_alpha(void);\n\n";
    support::temp_dir::write(file, text);
    Window w = open_window(QUILLET_TEXT_PROGRAM, {file});
    ASSERT_NE(w, 0u) << err();
    ASSERT_TRUE(shows_whole_text(w, text)) << err();
    key(w, "ctrl+End");

    const bool listed = wait_for(
        [&] {
            type(w, "ma");
            if (wait_for([&] { return !x.pop_ups().empty(); }, 5s)) return true;
            key(w, "BackSpace BackSpace");
            return false;
        },
        60s);
    ASSERT_TRUE(listed) << "no completion list came\n" << err();
    const Window list = painted_pop_up(10s);
    ASSERT_NE(list, 0u);
    shot("POP_UP_SHOTS", "completion_list");
    const pop_up_look list_look = look_of(x.display(), list);
    EXPECT_FALSE(black(list_look.background)) << describe(list_look);
    // A word of ten letters in a small font: well over a hundred pixels of ink.
    EXPECT_GT(list_look.ink, 100) << describe(list_look);
    key(w, "Return");
    key(w, "ctrl+s");
    EXPECT_TRUE(wait_for([&] { return support::temp_dir::read(file) == text + "main_alpha"; }, 30s))
        << "the file holds '" << support::temp_dir::read(file) << "'";
    ASSERT_TRUE(wait_for([&] { return x.pop_ups().empty(); }, 20s));

    // The pointer comes to rest on the tab's label (the first tab, below the menu bar).
    xdotool({"mousemove", "--window", std::to_string(w), "60", "40"});
    xdotool({"mousemove", "--window", std::to_string(w), "64", "42"});
    const Window tip = painted_pop_up(30s);
    ASSERT_NE(tip, 0u) << "no tool tip came\n" << err();
    shot("POP_UP_SHOTS", "tab_tool_tip");
    const pop_up_look tip_look = look_of(x.display(), tip);
    EXPECT_FALSE(black(tip_look.background)) << describe(tip_look);
    // The file's path, some thirty characters.
    EXPECT_GT(tip_look.ink, 100) << describe(tip_look);
    close_and_check_exit(w);
}

}  // namespace
}  // namespace program_tests
