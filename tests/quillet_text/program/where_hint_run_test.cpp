// The find in files panel's Where field in the real program: empty, it shows its greyed hint;
// holding a text (a blank, which draws nothing itself), it shows none.
#include <gtest/gtest.h>

#include <algorithm>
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

struct window_image {
    int width = 0, height = 0;
    std::vector<unsigned long> pixels;
};

window_image capture(Display* display, Window w) {
    window_image out;
    XWindowAttributes a;
    if (!XGetWindowAttributes(display, w, &a)) return out;
    XImage* image = XGetImage(display, w, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
    if (!image) return out;
    out.width = a.width;
    out.height = a.height;
    out.pixels.reserve(size_t(a.width) * size_t(a.height));
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) out.pixels.push_back(XGetPixel(image, x, y));
    XDestroyImage(image);
    return out;
}

struct area {
    int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom excluded
};

unsigned long pixel(const window_image& image, int x, int y) {
    return image.pixels[size_t(y) * size_t(image.width) + size_t(x)];
}

bool light(unsigned long p) { return ((p >> 16) & 255) > 200 && ((p >> 8) & 255) > 200 && (p & 255) > 200; }

// The panel's text fields are the light bands a line high on the dark panel above the status
// bar: replace, where and find from the bottom up. They are looked for right of where a hint's
// text ends; the where field reaches as far left as the replace field beneath it.
area where_field(const window_image& image) {
    const int x = image.width * 3 / 4;
    std::vector<area> fields;
    for (int y = image.height - 1; y >= 0 && fields.size() < 2;) {
        while (y >= 0 && !light(pixel(image, x, y))) --y;
        const int bottom = y + 1;
        while (y >= 0 && light(pixel(image, x, y))) --y;
        const int top = y + 1, middle = (top + bottom) / 2;
        if (bottom - top < 12 || bottom - top > 40) continue;
        int left = x, right = x;
        while (left > 0 && light(pixel(image, left - 1, middle))) --left;
        while (right < image.width && light(pixel(image, right, middle))) ++right;
        fields.push_back({left, top, right, bottom});
    }
    if (fields.size() < 2) return {};
    return {std::min(fields[0].left, fields[1].left), fields[1].top, fields[1].right, fields[1].bottom};
}

// The width of the columns of an area in which two images of one window differ; 0 when they are
// the same there.
int changed_width(const window_image& a, const window_image& b, const area& in) {
    if (a.width != b.width || a.height != b.height) return in.right - in.left;
    int left = in.right, right = in.left - 1;
    for (int y = in.top; y < in.bottom; ++y)
        for (int x = in.left; x < in.right; ++x)
            if (pixel(a, x, y) != pixel(b, x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return right < left ? 0 : right - left + 1;
}

// A blinking caret changes a few columns; a line of text changes many.
constexpr int caret_columns = 12, hint_columns = 60;

struct where_hint_run : program_fixture {
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(start_display(true)); }
    // A window image once its where field stays as it is (but for a caret) over a few captures.
    window_image settled(Window w, area& where) {
        window_image last = capture(x.display(), w), now;
        int calm = 0;
        wait_for(
            [&] {
                now = capture(x.display(), w);
                where = where_field(now);
                calm = where.right > where.left && changed_width(last, now, where) <= caret_columns ? calm + 1 : 0;
                last = now;
                return calm >= 5;
            },
            30s);
        return now;
    }
};

TEST_F(where_hint_run, the_empty_where_field_shows_its_hint_and_a_field_with_text_shows_none) {
    pid = start_program(QUILLET_TEXT_PROGRAM, {"--debug"}, env(), home / "out", home / "err");
    ASSERT_GT(pid, 0);
    Window w = 0;
    ASSERT_TRUE(wait_for([&] { return (w = x.window_of(pid)) != 0 && x.managed(w) && log_has("startup time: "); }))
        << err();

    // The panel, its find field focused, with the Where field empty as a new window has it.
    key(w, "ctrl+shift+f");
    xdotool({"type", "--delay", "20", "q"});
    key(w, "ctrl+a");
    key(w, "ctrl+c");
    ASSERT_TRUE(wait_for([&] { return x.clipboard() == "q"; }, 60s)) << err();
    area where;
    const window_image empty = settled(w, where);
    ASSERT_GT(where.right - where.left, hint_columns) << "no where field found";
    shot("QUILLET_SCREENSHOT_FOLDER", "where_hint_empty");

    // The running program shows the panel again with a Where text; the find field keeps the focus.
    program_result handed =
        run_program(QUILLET_TEXT_PROGRAM, {"--command", R"(show_panel {"panel": "find_in_files", "where": " "})"},
                    env(), home / "handed");
    ASSERT_TRUE(WIFEXITED(handed.status) && WEXITSTATUS(handed.status) == 0) << handed.out;
    int changed = 0;
    EXPECT_TRUE(
        wait_for([&] { return (changed = changed_width(empty, capture(x.display(), w), where)) >= hint_columns; }, 30s))
        << "the Where field (" << where.left << "," << where.top << " to " << where.right << "," << where.bottom
        << ") changed in " << changed << " columns only: no hint";
    shot("QUILLET_SCREENSHOT_FOLDER", "where_hint_text");

    x.request_close(w);
    ASSERT_TRUE(wait_for([&] { return exited(); })) << err();
    pid = -1;
    for (const char* fault : {"ERROR: AddressSanitizer", "runtime error:"})
        EXPECT_EQ(err().find(fault), std::string::npos) << err();
}

}  // namespace
}  // namespace program_tests
