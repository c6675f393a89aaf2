// The side bar's context menu in the real program: a right click on a file and on a folder of
// the open folder, and its Rename, New File and Find in Folder entries, chosen with the keyboard
// as a user may (the entries that do not apply there are disabled, so the keys pass over them).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "program_fixture.h"
#include "support/temp_dir.h"
#include "x_server.h"
// After the test headers: Xlib defines names they use.
#include "window_pixels.h"

namespace program_tests {
namespace {

using namespace std::chrono_literals;

struct side_bar_run : program_fixture {
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(start_display(true)); }
    void shot(const std::string& name) { program_fixture::shot("SIDE_BAR_SHOTS", name); }

    // The left quarter of the window below the menu bar, where the side bar is.
    static constexpr int side_bar_top = 28;
    window_pixels side_bar(Window w) {
        const window_pixels all = pixels_of(x.display(), w);
        window_pixels p;
        if (all.width < 8 || all.height < 80) return p;
        p.width = all.width / 4;
        p.height = all.height - side_bar_top - 30;
        for (int y = side_bar_top; y < side_bar_top + p.height; ++y)
            for (int x = 0; x < p.width; ++x) p.pixels.push_back(all.at(x, y));
        return p;
    }
    // The side bar unchanged for half a second.
    bool at_rest(Window w) {
        auto since = std::chrono::steady_clock::now();
        window_pixels last;
        return wait_for(
            [&] {
                const window_pixels now = side_bar(w);
                if (now.pixels != last.pixels) since = std::chrono::steady_clock::now();
                last = now;
                return std::chrono::steady_clock::now() - since >= 500ms;
            },
            30s);
    }
    // The middle heights (window rows) of the side bar's labels, top down: bands of rows that hold
    // light text.
    std::vector<int> label_rows(Window w) {
        const window_pixels p = side_bar(w);
        std::vector<int> out;
        int top = -1;
        for (int y = 0; y <= p.height; ++y) {
            bool ink = false;
            for (int x = 4; y < p.height && x < std::min(p.width, 110) && !ink; ++x) ink = luminance(p.at(x, y)) > 110;
            if (ink && top < 0) top = y;
            if (!ink && top >= 0) {
                out.push_back(side_bar_top + (top + y) / 2);
                top = -1;
            }
        }
        return out;
    }
    // Waits for the side bar to rest with this many labels; their heights, or none.
    std::vector<int> labels_once_there(Window w, size_t count) {
        std::vector<int> rows;
        wait_for([&] { return at_rest(w) && (rows = label_rows(w)).size() == count; }, 60s);
        return rows.size() == count ? rows : std::vector<int>{};
    }
    // Right-clicks a point of the window and waits for the menu; false when none came.
    bool context_menu_at(Window w, int px, int py) {
        xdotool({"mousemove", "--window", std::to_string(w), std::to_string(px), std::to_string(py)});
        xdotool({"click", "3"});
        return wait_for([&] { return !x.pop_ups().empty(); }, 20s);
    }
    // Chooses the menu's nth enabled entry (from 1) with the keys.
    void choose(int nth) {
        for (int i = 0; i < nth; ++i) xdotool({"key", "Down"});
        xdotool({"key", "Return"});
        wait_for([&] { return x.pop_ups().empty(); }, 20s);
    }
};

TEST_F(side_bar_run, rename_new_file_and_find_in_folder_from_the_context_menu) {
    const std::string project = home / "project";
    ASSERT_EQ(mkdir(project.c_str(), 0700), 0);
    ASSERT_EQ(mkdir((project + "/sub").c_str(), 0700), 0);
    support::temp_dir::write(project + "/sub/inner.txt", "the marmalade jar\n");
    support::temp_dir::write(project + "/top.txt", "marmalade on top\n");
    std::vector<std::string> args{"--debug", project};
    pid = start_program(QUILLET_TEXT_PROGRAM, args, env(), home / "out", home / "err");
    Window w = 0;
    ASSERT_TRUE(wait_for([&] { return ((w = x.window_of(pid)) != 0 && log_has("startup time: ")) || exited(); }));
    ASSERT_FALSE(exited()) << err();
    wait_for([&] { return x.managed(w); });
    // The side bar slides in and lists the folder: light labels on its dark rows, at rest.
    ASSERT_TRUE(wait_for(
        [&] {
            const window_pixels p = side_bar(w);
            int labels = 0;
            for (unsigned long px : p.pixels) labels += luminance(px) > 150;
            return labels > 100;
        },
        30s));
    ASSERT_TRUE(at_rest(w));
    shot("side_bar_open");
    // FOLDERS and the folder, which a click opens: its folder, then its file.
    std::vector<int> rows = labels_once_there(w, 2);
    ASSERT_EQ(rows.size(), 2u) << testing::PrintToString(label_rows(w));
    xdotool({"mousemove", "--window", std::to_string(w), "60", std::to_string(rows[1])});
    xdotool({"click", "1"});
    rows = labels_once_there(w, 4);
    ASSERT_EQ(rows.size(), 4u) << "the folder did not open";

    // The file: Rename… is its first entry that applies (New File needs a folder).
    ASSERT_TRUE(context_menu_at(w, 60, rows[3])) << err();
    shot("side_bar_file_menu");
    choose(1);
    // The input panel asks for the new name, the old one in it.
    ASSERT_TRUE(wait_for([&] { return caret_line(w) == "top.txt"; }, 30s)) << "no name asked\n" << err();
    key(w, "ctrl+a");
    type(w, "renamed.txt");
    key(w, "Return");
    EXPECT_TRUE(
        wait_for([&] { return support::temp_dir::read(project + "/renamed.txt") == "marmalade on top\n"; }, 30s))
        << err();
    struct stat st;
    EXPECT_NE(stat((project + "/top.txt").c_str(), &st), 0) << "the old name is still there";
    // Its tab, open since the click, follows it, as unchanged as the file.
    EXPECT_TRUE(wait_for([&] { return x.title(w) == project + "/renamed.txt (project) - Quillet Text"; }, 30s))
        << x.title(w);

    // The folder: New File is its first entry, and Save As starts in it.
    rows = labels_once_there(w, 4);
    ASSERT_EQ(rows.size(), 4u);
    ASSERT_TRUE(context_menu_at(w, 60, rows[2])) << err();
    shot("side_bar_folder_menu");
    choose(1);
    ASSERT_TRUE(wait_for([&] { return x.title(w).rfind("untitled", 0) == 0; }, 30s)) << x.title(w);
    type(w, "fresh text");
    key(w, "ctrl+s");
    Window chooser = 0;
    ASSERT_TRUE(wait_for(
        [&] {
            for (Window c : x.windows_of(pid))
                if (c != w) chooser = c;
            return chooser != 0;
        },
        60s))
        << "no save dialog\n"
        << err();
    key(chooser, "ctrl+a");
    type(chooser, "made.txt");
    shot("side_bar_new_file_saved_as");
    // The dialog takes Enter once its Save button is enabled, a moment after the name changed.
    auto dialog_gone = [&] { return x.windows_of(pid).size() == 1; };
    EXPECT_TRUE(wait_for(
        [&] {
            if (!dialog_gone()) key(chooser, "Return");
            return wait_for(dialog_gone, 2s);
        },
        60s))
        << "the save dialog stays";
    EXPECT_TRUE(wait_for([&] { return support::temp_dir::read(project + "/sub/made.txt") == "fresh text"; }, 60s))
        << "the new file was not saved in the folder\n"
        << err();

    // Find in Folder…, the sixth entry that applies to a folder (after New File, Rename…, Copy
    // Path, New Folder… and Delete Folder): the find in files panel searches that folder only.
    rows = labels_once_there(w, 4);
    ASSERT_EQ(rows.size(), 4u);
    ASSERT_TRUE(context_menu_at(w, 60, rows[2])) << err();
    choose(6);
    type(w, "marmalade");
    key(w, "Return");
    EXPECT_EQ(find_results_summary(w), "1 match in 1 file") << err();
    shot("side_bar_found_in_folder");
    x.request_close(w);
    // The new file is saved; the results view asks nothing.
    ASSERT_TRUE(wait_for([&] { return exited(); })) << err();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    for (const char* fault : {"ERROR: AddressSanitizer", "runtime error:"})
        EXPECT_EQ(err().find(fault), std::string::npos) << err();
}

}  // namespace
}  // namespace program_tests
