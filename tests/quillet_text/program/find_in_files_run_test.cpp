// Find in files in the real program: a folder open, Ctrl+Shift+F, a word typed and Enter fill the
// Find Results view, and F4 opens the first hit at its line; Replace asks in a real message box
// and changes the files' buffers, which Save All writes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "program_fixture.h"
#include "program_run.h"
#include "support/temp_dir.h"
#include "window_pixels.h"
#include "x_server.h"

namespace program_tests {
namespace {

using namespace std::chrono_literals;

struct find_in_files_run : program_fixture {
    // Where the panel's Replace field and button lie from the window's bottom right corner.
    static constexpr int replace_field_right = 250, replace_button_right = 38, replace_row_bottom = 40;
    void click(int x_position, int y_position) {
        xdotool({"mousemove", "--sync", std::to_string(x_position), std::to_string(y_position)});
        xdotool({"click", "1"});
    }

    void SetUp() override { ASSERT_NO_FATAL_FAILURE(start_display(true)); }
    // The folder the tests open: "project" in the home folder.
    std::string make_project() {
        const std::string project = home / "project";
        EXPECT_EQ(mkdir(project.c_str(), 0700), 0) << project;
        return project;
    }
    // Ctrl+Shift+F, the word typed into Find, Enter: a search of the open folder.
    void search(Window w, const std::string& word) {
        key(w, "ctrl+shift+f");
        xdotool({"type", "--delay", "20", word});
        key(w, "Return");
    }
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
};

TEST_F(find_in_files_run, ctrl_shift_f_finds_in_the_open_folder_and_f4_opens_the_first_hit) {
    const std::string project = make_project();
    support::temp_dir::write(project + "/notes.txt", "first line\nsecond line\nthe marmalade jar\nlast\n");
    support::temp_dir::write(project + "/other.txt", "nothing here\n");
    Window w = start({project});
    ASSERT_NE(w, 0u) << support::temp_dir::read(home / "err");

    search(w, "marmalade");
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

// A project under version control: what the shipped settings leave out (the ".git" folder, object
// files) is not searched; the one hit is in the project's own file.
TEST_F(find_in_files_run, the_shipped_exclude_patterns_leave_the_version_control_folder_out) {
    const std::string project = make_project();
    ASSERT_EQ(mkdir((project + "/.git").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((project + "/.git/hooks").c_str(), 0700), 0);
    support::temp_dir::write(project + "/.git/config", "[remote \"marmalade\"]\n");
    support::temp_dir::write(project + "/.git/hooks/pre-commit.sample", "# marmalade\n");
    support::temp_dir::write(project + "/jar.o", "marmalade\n");
    support::temp_dir::write(project + "/notes.txt", "the marmalade jar\n");
    Window w = start({project});
    ASSERT_NE(w, 0u) << err();

    search(w, "marmalade");
    EXPECT_EQ(find_results_summary(w), "1 match in 1 file") << err();
    shot("QUILLET_SCREENSHOT_DIR", "find_in_files_without_git");
    close_and_check_exit(w);
}

// A file whose hits alone fill more than one batch of the results view: the view takes them in
// pieces and the next file's hit and the summary after them, in order.
TEST_F(find_in_files_run, hits_beyond_one_batch_of_the_view_arrive_whole_and_in_order) {
    const std::string project = make_project();
    std::string many;
    for (int i = 0; i < 6000; ++i) many += (i ? "\nmarmalade " : "marmalade ") + std::to_string(i) + " of the jars";
    support::temp_dir::write(project + "/a.txt", many);
    support::temp_dir::write(project + "/b.txt", "the last marmalade");
    Window w = start({project});
    ASSERT_NE(w, 0u) << err();

    search(w, "marmalade");
    ASSERT_EQ(find_results_summary(w), "6001 matches across 2 files") << err();
    // Up from the summary: the gap, b.txt's hit, its name, the gap, a.txt's last hit (a line is
    // read from its first character that is not blank).
    key(w, "Up");
    key(w, "Up");
    EXPECT_EQ(caret_line(w), "1: the last marmalade");
    for (int i = 0; i < 3; ++i) key(w, "Up");
    EXPECT_EQ(caret_line(w), "6000: marmalade 5999 of the jars");
    shot("QUILLET_SCREENSHOT_DIR", "find_in_files_beyond_one_batch");
    close_and_check_exit(w);
}

// Results that come faster than the view takes them: the window shows them while they go in, not
// only once every one is in. Measured in the UI thread's own processor time, whatever the load:
// the header (the view's first row) must be on the screen before half of the time the results
// take has been spent.
TEST_F(find_in_files_run, the_results_show_while_they_go_in) {
    const std::string project = make_project();
    std::string text;
    for (int line = 0; line < 40; ++line)
        text += (line % 7 == 3 ? "    the marmalade " : "    the jar ") + std::string(120, 'x') + "\n";
    for (int i = 0; i < 10000; ++i) support::temp_dir::write(project + "/f" + std::to_string(i) + ".txt", text);
    Window w = start({project});
    ASSERT_NE(w, 0u) << err();
    key(w, "ctrl+shift+f");
    xdotool({"type", "--delay", "20", "marmalade"});
    const auto ui_thread_ms = [&] {
        const std::string id = std::to_string(pid);
        return std::strtod(support::temp_dir::read("/proc/" + id + "/task/" + id + "/schedstat").c_str(), nullptr) /
               1e6;
    };
    // The header's first word, "Searching", in the bold blue the shipped scheme gives it (about a
    // hundred pixels of exactly that colour; the tab's label has none).
    const auto header_painted = [&] {
        const window_pixels shown = pixels_of(x.display(), w);
        return std::count(shown.pixels.begin(), shown.pixels.end(), 0x1E4ED8ul) > 40;
    };
    ASSERT_FALSE(header_painted());
    const double before = ui_thread_ms();
    key(w, "Return");
    ASSERT_TRUE(wait_for([&] { return header_painted() || exited(); }, 60s)) << err();
    const double at_header = ui_thread_ms() - before;
    shot("QUILLET_SCREENSHOT_DIR", "find_in_files_while_results_go_in");
    EXPECT_EQ(find_results_summary(w), "60000 matches across 10000 files") << err();
    const double in_all = ui_thread_ms() - before;
    EXPECT_LT(at_header, in_all / 2) << "UI thread: " << at_header << " ms when the header showed, " << in_all
                                     << " ms for all the results";
    close_and_check_exit(w);
}

TEST_F(find_in_files_run, replace_confirmed_in_the_box_changes_every_file_and_the_editor_goes_on) {
    const std::string project = make_project();
    support::temp_dir::write(project + "/a.txt", "foo\n");
    support::temp_dir::write(project + "/b.txt", "one foo\ntwo foo\n");
    Window w = start({project});
    ASSERT_NE(w, 0u) << err();

    key(w, "ctrl+shift+f");
    xdotool({"type", "--delay", "20", "foo"});
    // The panel's last row, above the status bar: the Replace field, then its button at the
    // window's right edge.
    const std::vector<int> g = x.geometry(w);
    ASSERT_EQ(g.size(), 4u);
    click(g[0] + g[2] - replace_field_right, g[1] + g[3] - replace_row_bottom);
    xdotool({"type", "--delay", "20", "BAR"});
    shot("QUILLET_SCREENSHOT_DIR", "replace_panel");
    click(g[0] + g[2] - replace_button_right, g[1] + g[3] - replace_row_bottom);
    Window box = 0;
    ASSERT_TRUE(wait_for([&] { return (box = x.window_of(pid, "Confirm Replace")) != 0 || exited(); }, 60s)) << err();
    ASSERT_NE(box, 0u) << err();
    shot("QUILLET_SCREENSHOT_DIR", "replace_question");
    // The search is long over while the question shows.
    xdotool({"windowfocus", "--sync", std::to_string(box)});
    xdotool({"key", "Return"});
    ASSERT_TRUE(wait_for([&] { return x.window_of(pid, "Confirm Replace") == 0 || exited(); }, 60s));
    ASSERT_FALSE(exited()) << err();

    // The buffers changed; Save All writes them.
    ASSERT_TRUE(wait_for([&] { return x.title(w).find("\u2022") != std::string::npos || exited(); }, 60s))
        << x.title(w);
    key(w, "ctrl+alt+s");
    EXPECT_TRUE(wait_for([&] { return support::temp_dir::read(project + "/b.txt") == "one BAR\ntwo BAR\n"; }, 60s))
        << support::temp_dir::read(project + "/b.txt");
    EXPECT_EQ(support::temp_dir::read(project + "/a.txt"), "BAR\n");
    shot("QUILLET_SCREENSHOT_DIR", "replaced");

    // The editor lives on: a new buffer takes typing, then the window closes cleanly.
    key(w, "ctrl+n");
    xdotool({"type", "--delay", "20", "still here"});
    EXPECT_TRUE(wait_for([&] { return caret_line(w) == "still here" || exited(); }, 60s)) << err();
    ASSERT_FALSE(exited()) << err();
    x.request_close(w);
    // The new buffer asks whether to save it: not saved.
    Window save = 0;
    if (wait_for([&] { return (save = x.window_of(pid, "Save Changes?")) != 0 || exited(); }, 30s) && save) {
        xdotool({"windowfocus", "--sync", std::to_string(save)});
        xdotool({"key", "alt+n"});
    }
    ASSERT_TRUE(wait_for([&] { return exited(); })) << err();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    for (const char* fault : {"ERROR: AddressSanitizer", "runtime error:", "bad_function_call"})
        EXPECT_EQ(err().find(fault), std::string::npos) << err();
}

// Tab and Shift+Tab move between the panel's fields, wrapping at the ends, and put no tab into
// them: typed through them, the find and replace texts reach a replace in files whole.
TEST_F(find_in_files_run, tab_and_shift_tab_move_between_the_panels_fields) {
    const std::string project = make_project();
    support::temp_dir::write(project + "/a.txt", "foo\n");
    Window w = start({project});
    ASSERT_NE(w, 0u) << err();

    key(w, "ctrl+shift+f");
    // Find, Tab to Where (left empty: the open folder), Tab to Replace.
    xdotool({"type", "--delay", "20", "foo"});
    key(w, "Tab");
    key(w, "Tab");
    xdotool({"type", "--delay", "20", "BA"});
    // Back to Find, and once more from the first field to the last.
    key(w, "shift+Tab");
    key(w, "shift+Tab");
    key(w, "shift+Tab");
    xdotool({"type", "--delay", "20", "R"});
    shot("QUILLET_SCREENSHOT_DIR", "tabbed_panel");
    const std::vector<int> g = x.geometry(w);
    ASSERT_EQ(g.size(), 4u);
    click(g[0] + g[2] - replace_button_right, g[1] + g[3] - replace_row_bottom);
    Window box = 0;
    ASSERT_TRUE(wait_for([&] { return (box = x.window_of(pid, "Confirm Replace")) != 0 || exited(); }, 60s))
        << "no replace asked: the find text did not stay \"foo\" " << err();
    ASSERT_NE(box, 0u) << err();
    xdotool({"windowfocus", "--sync", std::to_string(box)});
    xdotool({"key", "Return"});
    ASSERT_TRUE(wait_for([&] { return x.window_of(pid, "Confirm Replace") == 0 || exited(); }, 60s));
    ASSERT_TRUE(wait_for([&] { return x.title(w).find("\u2022") != std::string::npos || exited(); }, 60s))
        << x.title(w);
    key(w, "ctrl+alt+s");
    EXPECT_TRUE(wait_for([&] { return support::temp_dir::read(project + "/a.txt") == "BAR\n"; }, 60s))
        << "[" << support::temp_dir::read(project + "/a.txt") << "]";
    for (const char* fault : {"ERROR: AddressSanitizer", "runtime error:"})
        EXPECT_EQ(err().find(fault), std::string::npos) << err();
}

}  // namespace
}  // namespace program_tests
