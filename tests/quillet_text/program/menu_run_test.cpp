// The real program's menu bar as a user reads it: the File menu's entries show the keys that run
// them, found by resting the pointer on one row after another from the menu's bottom.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <csignal>
#include <map>
#include <string>
#include <vector>

#include "program_fixture.h"
#include "program_run.h"
#include "support/temp_dir.h"
#include "x_server.h"
// After the test headers: Xlib defines names they use.
#include <X11/Xutil.h>

namespace program_tests {
namespace {

using namespace std::chrono_literals;

int luminance(unsigned long p) {
    return int((((p >> 16) & 255) * 299 + ((p >> 8) & 255) * 587 + (p & 255) * 114) / 1000);
}

struct window_pixels {
    int width = 0, height = 0;
    std::vector<unsigned long> pixels;
    unsigned long at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

window_pixels pixels_of(Display* display, Window w) {
    window_pixels out;
    XWindowAttributes a;
    if (!XGetWindowAttributes(display, w, &a)) return out;
    XImage* image = XGetImage(display, w, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
    if (!image) return out;
    out.width = a.width;
    out.height = a.height;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) out.pixels.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
    XDestroyImage(image);
    return out;
}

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

    Window start(const std::string& file) {
        pid = start_program(QUILLET_TEXT_PROGRAM, {"--debug", file}, env(), home / "out", home / "err");
        Window w = 0;
        wait_for(
            [&] { return ((w = x.window_of(pid)) != 0 && log_has("startup time: ") && x.managed(w)) || exited(); });
        if (exited()) return 0;
        wait_for([&] { return x.title(w) == file + " - Quillet Text"; });
        return w;
    }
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
    band rest_on(Window menu, int y) {
        xdotool({"mousemove", "--window", std::to_string(menu), std::to_string(pixels_of(x.display(), menu).width / 2),
                 std::to_string(y)});
        band b;
        wait_for(
            [&] { return (b = highlighted_band(pixels_of(x.display(), menu))).top >= 0 && b.top <= y && y < b.bottom; },
            3s);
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
    void close_and_check(Window w) {
        x.request_close(w);
        const bool done = wait_for([&] { return exited(); });
        if (!done) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        ASSERT_TRUE(done) << "still running after the close request\n" << err();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n" << err();
    }
};

// The File menu ends with Close File, Revert File, Close All Files, a separator and Exit. Close
// File shows its key as Exit does, at the row's right end.
TEST_F(menu_run, close_file_shows_its_key_in_the_file_menu) {
    const std::string file = home / "notes.txt";
    support::temp_dir::write(file, "notes\n");
    Window w = start(file);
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
    close_and_check(w);
}

}  // namespace
}  // namespace program_tests
