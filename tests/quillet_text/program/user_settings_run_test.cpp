// A fresh clone's program saves the user's settings: in a development layout whose packages have
// no User package yet, Preferences > Settings – User opens the file, and the typed setting saved
// with Ctrl+S reaches the disk and the text views.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "development_layout.h"
#include "program_fixture.h"
#include "support/temp_dir.h"
#include "x_server.h"
// After the test headers: Xlib defines names they use.
#include "window_pixels.h"

namespace program_tests {
namespace {

using namespace std::chrono_literals;

struct user_settings_run : program_fixture {
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(start_display(true)); }

    // The rightmost column of the left half where the text area shows ink (text standing out from
    // the background at the half's edge), below the tab strip and above the status bar; -1 for none.
    // The lines are short, so a larger font moves it right.
    int rightmost_ink(Window w) {
        const window_pixels p = pixels_of(x.display(), w);
        int right = -1;
        for (int y = 60; y < std::min(p.height - 30, 200); ++y) {
            const int background = luminance(p.at(p.width / 2, y));
            for (int x = p.width / 2 - 1; x > right; --x)
                if (std::abs(luminance(p.at(x, y)) - background) >= 60) {
                    right = x;
                    break;
                }
        }
        return right;
    }
};

TEST_F(user_settings_run, settings_typed_into_settings_user_of_a_fresh_tree_are_saved_and_applied) {
    const development_layout layout = make_development_layout(home.path(), false);
    ASSERT_EQ(layout.error, "");
    struct stat st;
    ASSERT_NE(stat(layout.user_package.c_str(), &st), 0) << "the copy holds a User package";
    const std::string file = home / "notes.txt";
    support::temp_dir::write(file, "some text to see the font by\n");
    Window w = open_window(layout.program, {file});
    ASSERT_NE(w, 0u) << err();
    ASSERT_TRUE(shows_whole_text(w, "some text to see the font by\n")) << err();

    // Preferences (Alt+N), then its fourth row: Browse Packages…, Settings – Default, Settings – User.
    const std::string settings = layout.user_package + "/Preferences.quillet-settings";
    key(w, "alt+n");
    ASSERT_TRUE(wait_for([&] { return x.pop_ups().size() == 1; }, 30s)) << "the Preferences menu did not open";
    xdotool({"key", "Down", "Down", "Return"});
    // A new file, its text the snippet of the menu's command (so it shows as changed).
    ASSERT_TRUE(wait_for([&] { return x.title(w).rfind(settings + " ", 0) == 0; }, 30s)) << x.title(w);
    // The new file's snippet puts the caret between the braces.
    ASSERT_TRUE(wait_for([&] { return x.pop_ups().empty(); }, 30s));
    type(w, "\"font_size\": 13");
    int before = -1;
    ASSERT_TRUE(wait_for([&] { return (before = rightmost_ink(w)) > 0; }, 30s));
    key(w, "ctrl+s");
    EXPECT_TRUE(wait_for([&] { return support::temp_dir::read(settings) == "{\n\t\"font_size\": 13\n}\n"; }, 30s))
        << "the file holds '" << support::temp_dir::read(settings) << "'\n"
        << err();
    EXPECT_EQ(err().find("Unable to save"), std::string::npos) << err();
    int after = -1;
    EXPECT_TRUE(wait_for([&] { return (after = rightmost_ink(w)) >= before + 20; }, 60s))
        << "the text reaches column " << after << " as it did at " << before << " before\n"
        << err();
    shot("USER_SETTINGS_SHOTS", "font_size_13");
    close_and_check_exit(w);
}

}  // namespace
}  // namespace program_tests
