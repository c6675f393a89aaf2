// The real program's menu bar as a user reads it: the File menu's entries show the keys that run
// them and View > Line Endings ticks the file's own, its rows found by resting the pointer on one
// after another.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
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

// A menu row under the pointer: the band of rows painted in the highlight colour, which is the
// most saturated colour along the menu's middle column.
struct band {
    int top = -1, bottom = -1;  // bottom excluded
    unsigned long colour = 0;
};

int saturation(unsigned long p) {
    const int r = int(p >> 16) & 255, g = int(p >> 8) & 255, b = int(p) & 255;
    return std::max({r, g, b}) - std::min({r, g, b});
}

band highlighted_band(const window_pixels& p) {
    band out;
    if (p.width < 4) return out;
    const int x = p.width / 2;
    for (int y = 0; y < p.height; ++y) {
        if (saturation(p.at(x, y)) < 60) continue;
        if (out.top < 0) out.top = y, out.colour = p.at(x, y);
        out.bottom = y + 1;
    }
    return out;
}

// Pixels of a band that stand out from its colour as text does, right of a column.
int ink_right_of(const window_pixels& p, const band& b, int left) {
    int n = 0;
    for (int y = b.top; y < b.bottom; ++y)
        for (int x = left; x < p.width - 2; ++x)
            if (std::abs(luminance(p.at(x, y)) - luminance(b.colour)) >= 60) ++n;
    return n;
}

struct menu_run : program_fixture {
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(start_display(true)); }

    // Opens a menu of the bar by a click on its caption (a point of the window) and waits for it.
    Window open_menu(Window w, int caption_x, int caption_y) {
        xdotool({"mousemove", "--window", std::to_string(w), std::to_string(caption_x), std::to_string(caption_y)});
        xdotool({"click", "1"});
        Window menu = 0;
        wait_for([&] {
            const std::vector<Window> all = x.pop_ups();
            return all.size() == 1 && (menu = all.front()) != 0;
        });
        return menu;
    }
    // The row under the pointer at a height of the menu, once it shows highlighted; an empty band
    // when the pointer rests on no row (a separator).
    band rest_on(Window menu, int y, std::chrono::seconds limit = 3s) {
        // The menu's place on the screen: a menu the program rebuilt meanwhile is gone, and a
        // pointer moved onto no menu finds no row.
        const std::vector<int> at = x.geometry(menu);
        if (at.size() != 4) return band{};
        xdotool({"mousemove", std::to_string(at[0] + at[2] / 2), std::to_string(at[1] + y)});
        band b;
        wait_for(
            [&] { return (b = highlighted_band(pixels_of(x.display(), menu))).top >= 0 && b.top <= y && y < b.bottom; },
            limit);
        return b.top <= y && y < b.bottom ? b : band{};
    }
    // The rows of a menu from the bottom up: the pointer goes up from the bottom edge, a row at a time.
    std::vector<band> rows_from_bottom(Window menu, size_t count) {
        std::vector<band> rows;
        const int height = pixels_of(x.display(), menu).height;
        for (int y = height - 6; y > 0 && rows.size() < count;) {
            const band b = rest_on(menu, y);
            if (b.top < 0) {
                y -= 2;  // a separator: a little further up
                continue;
            }
            rows.push_back(b);
            y = b.top - 2;
        }
        return rows;
    }
    // The same from the top down.
    std::vector<band> rows_from_top(Window menu, size_t count) {
        std::vector<band> rows;
        const int height = pixels_of(x.display(), menu).height;
        for (int y = 6; y < height && rows.size() < count;) {
            const band b = rest_on(menu, y, 1s);
            if (b.top < 0) {
                y += 2;
                continue;
            }
            rows.push_back(b);
            y = b.bottom + 2;
        }
        return rows;
    }
    // Where the captions of the menu bar stand: runs of dark columns along its middle row, a
    // gap of more than a letter's width apart; their centres in the window.
    std::vector<int> bar_captions(Window w) {
        const window_pixels p = pixels_of(x.display(), w);
        std::vector<int> centres;
        int first = -1, last = -1;
        for (int x = 0; x < p.width; ++x) {
            bool ink = false;
            for (int y = 4; y < std::min(p.height, 20); ++y) ink = ink || luminance(p.at(x, y)) < 110;
            if (!ink) continue;
            if (last >= 0 && x - last > 9) {
                centres.push_back((first + last) / 2);
                first = -1;
            }
            if (first < 0) first = x;
            last = x;
        }
        if (first >= 0) centres.push_back((first + last) / 2);
        return centres;
    }
};

// The File menu ends with Close File, Revert File, Close All Files, a separator and Exit. Close
// File shows its key as Exit does, at the row's right end.
TEST_F(menu_run, close_file_shows_its_key_in_the_file_menu) {
    const std::string file = home / "notes.txt";
    support::temp_dir::write(file, "notes\n");
    Window w = open_window(QUILLET_TEXT_PROGRAM, {file});
    ASSERT_NE(w, 0u) << err();
    const Window menu = open_menu(w, 18, 12);
    ASSERT_NE(menu, 0u) << "the File menu did not open\n" << err();
    const std::vector<band> rows = rows_from_bottom(menu, 4);
    ASSERT_EQ(rows.size(), 4u);
    const band& exit_row = rows[0];
    const band& close_file_row = rows[3];
    // The captions stand at the left; a key's text lies in the right third, highlighted or not.
    const int keys_left = pixels_of(x.display(), menu).width * 2 / 3;
    rest_on(menu, (exit_row.top + exit_row.bottom) / 2);
    ASSERT_GT(ink_right_of(pixels_of(x.display(), menu), exit_row, keys_left), 20)
        << "Exit shows no key either: the rows are not where they were looked for";
    rest_on(menu, (close_file_row.top + close_file_row.bottom) / 2);
    shot("MENU_SHOTS", "file_menu_close_file");
    EXPECT_GT(ink_right_of(pixels_of(x.display(), menu), close_file_row, keys_left), 20) << "Close File shows no key";
    xdotool({"key", "Escape"});
    ASSERT_TRUE(wait_for([&] { return x.pop_ups().empty(); }, 20s));
    close_and_check_exit(w);
}

// The dark pixels at the left end of each third of a menu of three rows, where a tick stands.
std::vector<int> ticks_of_three(const window_pixels& p) {
    std::vector<int> out(3, 0);
    for (int row = 0; row < 3; ++row)
        for (int y = p.height * row / 3; y < p.height * (row + 1) / 3; ++y)
            for (int x = 0; x < std::min(p.width, 32); ++x)
                if (luminance(p.at(x, y)) < 100) ++out[size_t(row)];
    return out;
}

// A CRLF file stays one after the user's preferences change while it is open: View > Line
// Endings ticks Windows (CRLF) before and after, as the status bar says, and a save keeps its
// line ends.
TEST_F(menu_run, the_line_endings_tick_follows_the_file_shown_after_the_preferences_change) {
    const development_layout layout = make_development_layout(home.path());
    ASSERT_EQ(layout.error, "");
    const std::string file = home / "windows.txt";
    support::temp_dir::write(file, "one\r\ntwo\r\n");
    Window w = open_window(layout.program, {file});
    ASSERT_NE(w, 0u) << err();
    ASSERT_TRUE(shows_whole_text(w, "one\ntwo\n")) << err();
    key(w, "ctrl+Home");

    // View > Line Endings with the pointer (the menu's eleventh entry), its ticks read off the
    // screen.
    auto ticks_once = [&](const std::string& shot_name) {
        std::vector<int> out;
        // File, Edit, Selection, Find, View: the fifth caption.
        const std::vector<int> captions = bar_captions(w);
        if (captions.size() < 5) return out;
        const std::vector<Window> earlier = x.pop_ups();
        auto fresh = [&](Window besides) {
            for (Window p : x.pop_ups())
                if (p != besides && std::find(earlier.begin(), earlier.end(), p) == earlier.end()) return p;
            return Window(0);
        };
        xdotool({"mousemove", "--window", std::to_string(w), std::to_string(captions[4]), "12"});
        xdotool({"click", "1"});
        Window view_menu = 0;
        if (!wait_for([&] { return (view_menu = fresh(0)) != 0; }, 20s)) return out;
        // Side Bar, Hide Minimap, Hide Tabs, Hide Status Bar, Hide Menu, Show Console, Layout,
        // Focus Group, Move File to Group, Indentation, Line Endings: the pointer resting on
        // the eleventh row opens its submenu, with none of its rows chosen.
        const std::vector<band> rows = rows_from_top(view_menu, 11);
        if (rows.size() != 11) return out;
        rest_on(view_menu, (rows[10].top + rows[10].bottom) / 2);
        Window sub = 0;
        wait_for([&] { return (sub = fresh(view_menu)) != 0; }, 20s);
        if (sub) {
            std::vector<int> last;
            int same = 0;
            wait_for(
                [&] {
                    out = ticks_of_three(pixels_of(x.display(), sub));
                    same = out == last ? same + 1 : 0;
                    last = out;
                    return same >= 5;
                },
                10s);
        }
        shot("MENU_SHOTS", shot_name);
        xdotool({"key", "Escape"});
        xdotool({"key", "Escape"});
        wait_for([&] { return x.pop_ups().empty(); }, 20s);
        return out;
    };
    // The program rebuilds its menu bar when the menus it makes change (the files it has open, the
    // packages' menus), which closes a menu that is open then: read again until a reading comes.
    auto ticks = [&](const std::string& shot_name) {
        std::vector<int> out;
        wait_for([&] { return (out = ticks_once(shot_name)).size() == 3; }, 120s);
        return out;
    };
    // Every row draws its box; the ticked one has the tick's ink on top.
    auto ticked = [](const std::vector<int>& t) {
        if (t.size() != 3) return -1;
        for (int i = 0; i < 3; ++i)
            if (t[size_t(i)] >= std::max(t[size_t((i + 1) % 3)], t[size_t((i + 2) % 3)]) + 20) return i;
        return -1;
    };
    auto text = [](const std::vector<int>& t) {
        std::string out;
        for (int n : t) out += std::to_string(n) + " ";
        return out.empty() ? std::string("not read") : out;
    };
    const std::vector<int> before = ticks("line_endings_before");
    ASSERT_EQ(ticked(before), 0) << "ticks " << text(before);

    // The preferences change (a larger font); the window shows it once the settings are applied.
    auto text_area = [&] {
        window_pixels p = pixels_of(x.display(), w);
        std::vector<unsigned long> out;
        for (int y = 60; y < std::min(p.height, 140); ++y)
            for (int x = 0; x < p.width; ++x) out.push_back(p.at(x, y));
        return out;
    };
    const std::vector<unsigned long> old_text = text_area();
    support::temp_dir::write(layout.user_package + "/Preferences.quillet-settings", "{\"font_size\": 14}");
    ASSERT_TRUE(wait_for([&] { return text_area() != old_text; }, 60s)) << "the new font never showed\n" << err();

    const std::vector<int> after = ticks("line_endings_after");
    EXPECT_EQ(ticked(after), 0) << "ticks " << text(after);
    key(w, "ctrl+End");
    xdotool({"type", "three"});
    key(w, "ctrl+s");
    EXPECT_TRUE(wait_for([&] { return support::temp_dir::read(file) == "one\r\ntwo\r\nthree"; }, 30s))
        << "the file holds '" << support::temp_dir::read(file) << "'";
    close_and_check_exit(w);
}

// A menu the user opens right after the window shows, while the program still builds the menus
// it makes (and rebuilds its bar with them), stays open, also while a menu file changes; the bar
// takes that change once the menu is closed.
TEST_F(menu_run, a_menu_opened_right_after_start_stays_open) {
    const development_layout layout = make_development_layout(home.path());
    ASSERT_EQ(layout.error, "");
    const std::string file = home / "notes.txt";
    support::temp_dir::write(file, "notes\n");
    pid = start_program(layout.program, {"--debug", file}, env(), home / "out", home / "err");
    Window w = 0;
    ASSERT_TRUE(wait_for([&] { return ((w = x.window_of(pid)) != 0 && x.managed(w)) || exited(); })) << err();
    ASSERT_FALSE(exited()) << err();
    // The user's click comes half a second after the window showed.
    const auto mapped = std::chrono::steady_clock::now();
    size_t captions = 0;
    ASSERT_TRUE(wait_for([&] { return (captions = bar_captions(w).size()) >= 5; }, 20s)) << err();
    while (std::chrono::steady_clock::now() < mapped + 500ms) std::this_thread::sleep_for(5ms);
    xdotool({"mousemove", "--window", std::to_string(w), "18", "12"});
    xdotool({"click", "1"});
    Window menu = 0;
    ASSERT_TRUE(wait_for(
        [&] {
            const std::vector<Window> all = x.pop_ups();
            return all.size() == 1 && (menu = all.front()) != 0;
        },
        20s))
        << "the File menu did not open\n"
        << err();
    auto still_open = [&] {
        const std::vector<Window> all = x.pop_ups();
        return all.size() == 1 && all.front() == menu;
    };
    // Open two seconds later, the same menu all along.
    const auto opened = std::chrono::steady_clock::now();
    bool stayed = true;
    while (stayed && std::chrono::steady_clock::now() < opened + 2s) {
        stayed = still_open();
        std::this_thread::sleep_for(20ms);
    }
    shot("MENU_SHOTS", "file_menu_right_after_start");
    ASSERT_TRUE(stayed) << "the File menu closed by itself\n" << err();

    // The User package's menu file adds a menu while the File menu is open; its Preferences,
    // changed at the same time, show when the change has been read (a larger font beside the
    // menu).
    auto text_area = [&] {
        const window_pixels p = pixels_of(x.display(), w);
        std::vector<unsigned long> out;
        for (int y = 60; y < std::min(p.height, 140); ++y)
            for (int x = p.width / 2; x < p.width; ++x) out.push_back(p.at(x, y));
        return out;
    };
    const std::vector<unsigned long> old_text = text_area();
    support::temp_dir::write(layout.user_package + "/Main.quillet-menu",
                             R"([{"caption": "Zebra", "children": [{"caption": "Zoom", "command": "zoom"}]}])");
    support::temp_dir::write(layout.user_package + "/Preferences.quillet-settings", "{\"font_size\": 15}");
    bool read = false;
    stayed = true;
    const auto written = std::chrono::steady_clock::now();
    while (stayed && std::chrono::steady_clock::now() < written + 60s) {
        read = read || text_area() != old_text;
        stayed = still_open();
        if (read && std::chrono::steady_clock::now() > written + 3s) break;
        std::this_thread::sleep_for(20ms);
    }
    shot("MENU_SHOTS", "file_menu_open_while_the_menus_change");
    EXPECT_TRUE(read) << "the new font never showed\n" << err();
    EXPECT_TRUE(stayed) << "the File menu closed when the menu file changed\n" << err();
    xdotool({"key", "Escape"});
    ASSERT_TRUE(wait_for([&] { return x.pop_ups().empty(); }, 20s));
    EXPECT_TRUE(wait_for([&] { return bar_captions(w).size() == captions + 1; }, 60s))
        << bar_captions(w).size() << " captions\n"
        << err();
    shot("MENU_SHOTS", "bar_after_the_menu_closed");
    close_and_check_exit(w);
}

}  // namespace
}  // namespace program_tests
