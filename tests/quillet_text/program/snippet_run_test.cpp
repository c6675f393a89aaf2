// A user's snippet in the real program: typed through its tab trigger, its fields stepped with
// Tab and left with Escape through the key map's field bindings, as a user does it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "development_layout.h"
#include "program_fixture.h"
#include "program_run.h"
#include "support/temp_dir.h"
#include "x_server.h"
// After the test headers: Xlib defines names they use.
#include "window_pixels.h"

namespace program_tests {
namespace {

using namespace std::chrono_literals;

struct snippet_run : program_fixture {
    std::string program, user_package;

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(start_display(true));
        const development_layout layout = make_development_layout(home.path());
        ASSERT_EQ(layout.error, "");
        program = layout.program;
        user_package = layout.user_package;
    }

    // How far right the status text reaches, in pixels from the window's left edge: the right-most
    // light pixel of the dark status bar along the window's bottom, left of the element buttons
    // (which start past 60 % of the width); -1 when no status bar row is found.
    int status_text_right(Window w) {
        const window_pixels p = pixels_of(x.display(), w);
        const int limit = p.width * 6 / 10;
        auto above = [&](int px, int py, int level) {
            const unsigned long c = p.at(px, py);
            return int(c >> 16 & 255) > level && int(c >> 8 & 255) > level && int(c & 255) > level;
        };
        int right = -1;
        for (int y = std::max(0, p.height - 40); y < p.height; ++y) {
            if (above(limit, y, 90)) continue;  // not the bar's dark background
            for (int x = 30; x < limit; ++x)
                if (above(x, y, 150)) right = std::max(right, x);
        }
        return right;
    }
};

// fori, Tab expands the snippet with its first field selected; each typed name replaces every
// occurrence of its field, Tab goes on to the next field and Escape leaves the fields, so that the
// status bar no longer counts them.
TEST_F(snippet_run, tab_steps_through_the_fields_of_a_user_snippet_and_escape_leaves_them) {
    support::temp_dir::write(user_package + "/fori.quillet-snippet",
                             "<snippet>\n"
                             "    <content><![CDATA[for (int ${1:i} = 0; $1 < ${2:count}; ++$1)]]></content>\n"
                             "    <tabTrigger>fori</tabTrigger>\n"
                             "    <scope>source.c</scope>\n"
                             "</snippet>\n");
    const std::string file = home / "loop.c";
    support::temp_dir::write(file, "// loop\n");
    Window w = open_window(program, {file});
    ASSERT_NE(w, 0u) << err();
    ASSERT_TRUE(shows_whole_text(w, "// loop\n")) << err();
    key(w, "ctrl+End");
    // The status text without fields, once the copy's message has gone (4 s after it came).
    int plain = -1, first = -1;
    ASSERT_TRUE(wait_for([&] { return (first = status_text_right(w)) > 0; }, 20s)) << "no status text found";
    wait_for([&] { return (plain = status_text_right(w)) > 0 && plain < first - 30; }, 10s);
    if (plain <= 0) plain = first;
    shot("SNIPPET_SHOTS", "snippet_before");

    // The trigger typed, the completion list offers the snippet; Tab takes it. The snippets load
    // in the background after the window shows: until then the list does not come, and the
    // trigger is typed again.
    const bool offered = wait_for(
        [&] {
            type(w, "fori");
            if (wait_for([&] { return !x.pop_ups().empty(); }, 5s)) return true;
            key(w, "BackSpace BackSpace BackSpace BackSpace");
            return false;
        },
        90s);
    ASSERT_TRUE(offered) << "no completion list came\n" << err();
    shot("SNIPPET_SHOTS", "snippet_offered");
    key(w, "Tab");
    // The snippet's fields are counted in the status bar while they last.
    int with_fields = -1;
    EXPECT_TRUE(wait_for([&] { return (with_fields = status_text_right(w)) > plain + 40; }, 20s))
        << "the status text reaches " << with_fields << ", without fields " << plain;
    shot("SNIPPET_SHOTS", "snippet_first_field");
    type(w, "k");
    key(w, "Tab");
    type(w, "n");
    shot("SNIPPET_SHOTS", "snippet_second_field");
    key(w, "Escape");
    int after = -1;
    EXPECT_TRUE(wait_for([&] { return (after = status_text_right(w)) > 0 && after < plain + 25; }, 20s))
        << "the status text reaches " << after << ", without fields " << plain;
    shot("SNIPPET_SHOTS", "snippet_left");

    key(w, "ctrl+s");
    const std::string wanted = "// loop\nfor (int k = 0; k < n; ++k)";
    EXPECT_TRUE(wait_for([&] { return support::temp_dir::read(file) == wanted; }, 30s))
        << "the file holds '" << support::temp_dir::read(file) << "'";
    close_and_check_exit(w);
}

}  // namespace
}  // namespace program_tests
