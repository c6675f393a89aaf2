// The tab strip of a window the program reopens at start: with more tabs than room, the active tab
// shows with as many tabs before it as fit, as it did when the program was quit.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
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

// The columns of one tab label: its text is the only blue of the strip.
struct label_span {
    int left = 0, right = 0;  // right excluded
};

bool label_blue(unsigned long p) {
    const int r = int(p >> 16) & 255, g = int(p >> 8) & 255, b = int(p) & 255;
    return b > 150 && b > r + 60 && b > g + 30;
}

// The labels of the strip under the menu bar, left to right: runs of columns holding label blue
// in the band of rows the strip takes, a gap of more than a letter's width apart.
std::vector<label_span> tab_labels(const window_pixels& p) {
    std::vector<label_span> out;
    const int top = 30, bottom = std::min(p.height, 56);
    int gap = 0;
    for (int x = 0; x < p.width; ++x) {
        bool ink = false;
        for (int y = top; y < bottom && !ink; ++y) ink = label_blue(p.at(x, y));
        if (!ink) {
            ++gap;
            continue;
        }
        if (out.empty() || gap > 12) out.push_back({x, x + 1});
        else out.back().right = x + 1;
        gap = 0;
    }
    return out;
}

std::string text(const std::vector<label_span>& labels) {
    std::string out;
    for (const label_span& l : labels) out += std::to_string(l.left) + "-" + std::to_string(l.right) + " ";
    return out;
}

struct tab_strip_run : development_fixture {
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(start_development(true)); }

    // The labels once the strip has stopped moving: the same reading for a second.
    std::vector<label_span> settled_labels(Window w) {
        std::vector<label_span> now, last;
        auto since = std::chrono::steady_clock::now();
        wait_for(
            [&] {
                now = tab_labels(pixels_of(x.display(), w));
                bool equal = now.size() == last.size();
                for (size_t i = 0; equal && i < now.size(); ++i)
                    equal = now[i].left == last[i].left && now[i].right == last[i].right;
                if (!equal) since = std::chrono::steady_clock::now();
                last = now;
                return !now.empty() && std::chrono::steady_clock::now() - since >= 1s;
            },
            60s);
        return now;
    }
};

// One window of 26 files, 14 of them with long names, the last one active, quit with Ctrl+Q and
// started again: the strip shows the active tab at its right end and tabs before it up to its
// left end, as before the quit, not the last few tabs with empty strip beside them.
TEST_F(tab_strip_run, a_reopened_strip_shows_the_active_tab_with_the_tabs_before_it) {
    std::vector<std::string> files;
    for (int i = 1; i <= 26; ++i) {
        const std::string name =
            i <= 14 ? "a_rather_long_file_name_number_" + std::to_string(i) + ".txt" : "f" + std::to_string(i) + ".txt";
        files.push_back(home / name);
        support::temp_dir::write(files.back(), "file " + std::to_string(i) + "\n");
    }
    Window w = open_window(program, files);
    ASSERT_NE(w, 0u) << err();
    xdotool({"windowsize", "--sync", std::to_string(w), "1200", "800"});
    ASSERT_TRUE(wait_for([&] { return pixels_of(x.display(), w).width == 1200; }, 20s));
    const std::vector<label_span> before = settled_labels(w);
    const int width = pixels_of(x.display(), w).width;
    shot("TAB_STRIP_SHOTS", "strip_before_quit");
    ASSERT_GE(before.size(), 8u) << text(before);
    // The strip is full: the last label is near its right end (the drop-down button beyond it).
    ASSERT_GT(before.back().right, width - 120) << text(before);

    key(w, "ctrl+q");
    ASSERT_TRUE(wait_for([&] { return exited(); }, 60s)) << err();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n" << err();

    ended = false;
    w = open_window(program, {});
    ASSERT_NE(w, 0u) << err();
    ASSERT_TRUE(wait_for([&] { return x.title(w) == files.back() + " - Quillet Text"; })) << err();
    const std::vector<label_span> after = settled_labels(w);
    shot("TAB_STRIP_SHOTS", "strip_after_restart");
    ASSERT_EQ(pixels_of(x.display(), w).width, width) << "the window came back at another size";
    EXPECT_GT(after.size() ? after.back().right : 0, width - 120)
        << "empty strip right of the last tab: " << text(after) << "(before the quit: " << text(before) << ")";
    EXPECT_EQ(after.size(), before.size()) << text(after) << "(before the quit: " << text(before) << ")";
    EXPECT_LT(after.size() ? after.front().left : width, before.front().left + 120) << text(after);
    close_and_check_exit(w);
}

}  // namespace
}  // namespace program_tests
