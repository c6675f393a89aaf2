// Clicks in the real program: the middle button pastes the primary selection, whoever holds it,
// at the pointer; a real pointer event through the window's mouse bindings.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "program_fixture.h"
#include "program_run.h"
#include "support/temp_dir.h"
#include "x_server.h"

// After gtest: the X headers define names that it uses.
#include <X11/Xutil.h>

namespace program_tests {
namespace {

using namespace std::chrono_literals;

// Another program holding the primary selection: a connection of its own that owns PRIMARY and
// answers conversions to text until it loses it or ends.
class primary_owner {
public:
    primary_owner(const std::string& display, std::string text) : text_(std::move(text)) {
        dpy_ = XOpenDisplay(display.c_str());
        if (!dpy_) return;
        window_ = XCreateSimpleWindow(dpy_, DefaultRootWindow(dpy_), 0, 0, 1, 1, 0, 0, 0);
        primary_ = XInternAtom(dpy_, "PRIMARY", False);
        XSetSelectionOwner(dpy_, primary_, window_, CurrentTime);
        XSync(dpy_, False);
        owned_ = XGetSelectionOwner(dpy_, primary_) == window_;
        serving_ = std::thread([this] { serve(); });
    }
    ~primary_owner() {
        stop_ = true;
        if (serving_.joinable()) serving_.join();
        if (dpy_) {
            XDestroyWindow(dpy_, window_);
            XCloseDisplay(dpy_);
        }
    }
    primary_owner(const primary_owner&) = delete;
    primary_owner& operator=(const primary_owner&) = delete;

    bool owned() const { return owned_; }
    int requests() const { return requests_; }
    Window window() const { return window_; }

private:
    void serve() {
        const Atom targets = XInternAtom(dpy_, "TARGETS", False), utf8 = XInternAtom(dpy_, "UTF8_STRING", False);
        while (!stop_) {
            while (XPending(dpy_)) {
                XEvent e;
                XNextEvent(dpy_, &e);
                if (e.type != SelectionRequest) continue;
                const XSelectionRequestEvent& q = e.xselectionrequest;
                XSelectionEvent answer{};
                answer.type = SelectionNotify;
                answer.requestor = q.requestor;
                answer.selection = q.selection;
                answer.target = q.target;
                answer.time = q.time;
                answer.property = q.property == None ? q.target : q.property;
                if (q.target == targets) {
                    Atom offered[] = {targets, utf8, XA_STRING};
                    XChangeProperty(dpy_, q.requestor, answer.property, XA_ATOM, 32, PropModeReplace,
                                    reinterpret_cast<unsigned char*>(offered), 3);
                } else if (q.target == utf8 || q.target == XA_STRING) {
                    ++requests_;
                    XChangeProperty(dpy_, q.requestor, answer.property, q.target, 8, PropModeReplace,
                                    reinterpret_cast<const unsigned char*>(text_.data()), int(text_.size()));
                } else {
                    answer.property = None;
                }
                XSendEvent(dpy_, q.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&answer));
                XFlush(dpy_);
            }
            pollfd p{ConnectionNumber(dpy_), POLLIN, 0};
            poll(&p, 1, 20);
        }
    }

    std::string text_;
    Display* dpy_ = nullptr;
    Window window_ = None;
    Atom primary_ = None;
    bool owned_ = false;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::thread serving_;
};

struct clicks_run : program_fixture {
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(start_display(true)); }

    Window start(const std::vector<std::string>& args, const std::string& program = QUILLET_TEXT_PROGRAM) {
        std::vector<std::string> all = {"--debug"};
        all.insert(all.end(), args.begin(), args.end());
        pid = start_program(program, all, env(), home / "out", home / "err");
        Window w = 0;
        wait_for(
            [&] { return ((w = x.window_of(pid)) != 0 && log_has("startup time: ") && x.managed(w)) || exited(); });
        return exited() ? 0 : w;
    }
    // The whole text of the focused buffer, through the clipboard (which also takes the primary
    // selection for the program).
    std::string buffer_text(Window w) {
        key(w, "ctrl+a");
        key(w, "ctrl+c");
        return x.clipboard();
    }
    bool buffer_becomes(Window w, const std::string& wanted) {
        std::string last;
        const bool ok = wait_for([&] { return (last = buffer_text(w)) == wanted; }, 60s);
        EXPECT_TRUE(ok) << "the buffer holds '" << last << "'";
        return ok;
    }
    // A click of a button at a point given as fractions of the window's size.
    void click(Window w, double fx, double fy, int button) {
        const std::vector<int> g = x.geometry(w);
        ASSERT_EQ(g.size(), 4u);
        xdotool({"mousemove", "--window", std::to_string(w), std::to_string(int(g[2] * fx)),
                 std::to_string(int(g[3] * fy))});
        xdotool({"click", std::to_string(button)});
    }
    // The colours in a part of the window given as fractions of its size, and where the first
    // pixel of another colour than the part's first lies.
    struct colours {
        size_t count = 0;
        int x = -1, y = -1;
    };
    colours colours_in(Window w, double fx0, double fy0, double fx1, double fy1) {
        colours out;
        const std::vector<int> g = x.geometry(w);
        if (g.size() != 4) return out;
        const int x0 = int(g[2] * fx0), y0 = int(g[3] * fy0), x1 = int(g[2] * fx1), y1 = int(g[3] * fy1);
        XImage* image = XGetImage(x.display(), w, x0, y0, unsigned(x1 - x0), unsigned(y1 - y0), AllPlanes, ZPixmap);
        if (!image) return out;
        std::vector<unsigned long> seen;
        for (int y = 0; y < y1 - y0; ++y)
            for (int x = 0; x < x1 - x0; ++x) {
                const unsigned long p = XGetPixel(image, x, y);
                if (std::find(seen.begin(), seen.end(), p) != seen.end()) continue;
                if (seen.size() == 1 && out.x < 0) out.x = x0 + x, out.y = y0 + y;
                seen.push_back(p);
            }
        XDestroyImage(image);
        out.count = seen.size();
        return out;
    }
    // Waits until the top of the window (menu, tab header) stays the same for a while: tabs
    // and the strip's scrolling move for a moment after each change.
    void settle(Window w) {
        const std::vector<int> g = x.geometry(w);
        if (g.size() != 4) return;
        std::vector<unsigned long> last;
        int same = 0;
        wait_for(
            [&] {
                std::vector<unsigned long> now;
                if (XImage* image =
                        XGetImage(x.display(), w, 0, 0, unsigned(g[2]), unsigned(g[3] / 4), AllPlanes, ZPixmap)) {
                    for (int py = 0; py < g[3] / 4; ++py)
                        for (int px = 0; px < g[2]; ++px) now.push_back(XGetPixel(image, px, py));
                    XDestroyImage(image);
                }
                same = now == last ? same + 1 : 0;
                last = std::move(now);
                return same >= 15;
            },
            20s);
    }
    // The selected tab in the tab header, read from the window's pixels: the longest run of the
    // header's lightest colour (the selected tab's, the header and the other tabs are darker)
    // along a row near the header's top, and how many of its columns hold the label's dark ink
    // (the close cross is light).
    struct selected_tab {
        int left = -1, right = -1, ink_columns = 0;
    };
    selected_tab find_selected_tab(Window w) {
        selected_tab out;
        const std::vector<int> g = x.geometry(w);
        if (g.size() != 4) return out;
        const int width = g[2], height = g[3] / 3;
        XImage* image = XGetImage(x.display(), w, 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
        if (!image) return out;
        auto at = [&](int px, int py) { return long(XGetPixel(image, px, py)); };
        auto luminance = [](long p) {
            return int((((p >> 16) & 0xFF) * 299 + ((p >> 8) & 0xFF) * 587 + (p & 0xFF) * 114) / 1000);
        };
        // The header starts where the menu bar's colour ends, down the window's right edge.
        int top = 1;
        while (top < height && at(width - 2, top) == at(width - 2, 0)) ++top;
        for (int py = top + 2; py < std::min(top + 12, height); ++py) {
            long lightest = at(0, py);
            for (int px = 0; px < width; ++px)
                if (luminance(at(px, py)) > luminance(lightest)) lightest = at(px, py);
            for (int px = 0; px < width;) {
                int end = px;
                while (end < width && at(end, py) == lightest) ++end;
                if (end - px > out.right - out.left) out.left = px, out.right = end;
                px = std::max(end, px + 1);
            }
        }
        if (out.left >= 0) {
            const int background = luminance(at(out.left, top + 4));
            // The label's rows, above the strip's scroll bar at the header's foot.
            for (int px = out.left; px < out.right; ++px)
                for (int py = top + 6; py < std::min(top + 28, height); ++py)
                    if (luminance(at(px, py)) < background - 60) {
                        ++out.ink_columns;
                        break;
                    }
        }
        XDestroyImage(image);
        return out;
    }
    // With the environment variable CLICKS_SHOTS set, the screen as a PNG in that folder.
    void shot(const std::string& name) { program_fixture::shot("CLICKS_SHOTS", name); }
    void close_cleanly(Window w) {
        x.request_close(w);
        ASSERT_TRUE(wait_for([&] { return exited(); })) << err();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        for (const char* fault : {"ERROR: AddressSanitizer", "runtime error:"})
            EXPECT_EQ(err().find(fault), std::string::npos) << err();
    }
};

// The middle button below the last line (an empty one) pastes at the end of the text, not at the
// caret, which stays at the start; once per click.
TEST_F(clicks_run, the_middle_button_pastes_the_primary_selection_at_the_pointer_once) {
    const std::string file = home / "notes.txt";
    const std::string text = "alpha beta\ngamma\n";
    support::temp_dir::write(file, text);
    Window w = start({file});
    ASSERT_NE(w, 0u) << err();
    ASSERT_TRUE(buffer_becomes(w, text));

    // Another program's selection.
    key(w, "ctrl+Home");
    {
        primary_owner other(x.name(), "from elsewhere");
        ASSERT_TRUE(other.owned());
        click(w, 0.4, 0.85, 2);
        ASSERT_TRUE(wait_for([&] { return other.requests() > 0; }, 30s)) << "the program never asked for it\n" << err();
        ASSERT_TRUE(buffer_becomes(w, text + "from elsewhere")) << err();
    }

    // This program's own: a word selected in the buffer, then the middle button below the text
    // (elsewhere: a second press at the same spot soon after would be a double click).
    key(w, "ctrl+Home");
    key(w, "ctrl+shift+Right");
    click(w, 0.5, 0.75, 2);
    ASSERT_TRUE(buffer_becomes(w, text + "from elsewherealpha")) << err();
    close_cleanly(w);
}

// Another program's selection pasted twice with the middle button, while a word of this program
// is still selected after it: each paste brings the other program's text, and none of them takes
// the primary selection back (the paste moves the selected word, which is no new selection).
TEST_F(clicks_run, a_middle_button_paste_leaves_the_primary_selection_with_its_owner) {
    const std::string file = home / "words.txt";
    const std::string text = "first line\nalpha beta\n";
    support::temp_dir::write(file, text);
    Window w = start({file});
    ASSERT_NE(w, 0u) << err();
    ASSERT_TRUE(buffer_becomes(w, text));
    // "beta" selected: this program holds the primary selection.
    key(w, "ctrl+Home");
    key(w, "Down");
    key(w, "End");
    key(w, "ctrl+shift+Left");

    primary_owner other(x.name(), "from elsewhere");
    ASSERT_TRUE(other.owned());
    const Atom primary = XInternAtom(x.display(), "PRIMARY", False);
    // The file as saved, read without selecting anything (a selection would take the primary).
    auto saved_becomes = [&](const std::string& wanted) {
        return wait_for(
            [&] {
                key(w, "ctrl+s");
                return support::temp_dir::read(file) == wanted;
            },
            60s);
    };
    // Right of the first line's text, which is short: the paste goes to the line's end.
    const std::vector<int> g = x.geometry(w);
    ASSERT_EQ(g.size(), 4u);
    const std::string line_y = "68";
    for (int paste = 1; paste <= 2; ++paste) {
        SCOPED_TRACE(paste);
        // Apart from the first click, so that the second is no double click.
        xdotool({"mousemove", "--window", std::to_string(w), std::to_string(g[2] * (paste == 1 ? 7 : 5) / 10), line_y});
        xdotool({"click", "2"});
        std::string wanted = "first line";
        for (int i = 0; i < paste; ++i) wanted += "from elsewhere";
        wanted += "\nalpha beta\n";
        EXPECT_TRUE(saved_becomes(wanted)) << "the file holds '" << support::temp_dir::read(file) << "'\n" << err();
        EXPECT_EQ(XGetSelectionOwner(x.display(), primary), other.window());
    }
    shot("middle_paste_twice");
    // The same word selected again by the user takes it back.
    key(w, "ctrl+Home");
    key(w, "Down");
    key(w, "End");
    key(w, "ctrl+shift+Left");
    EXPECT_TRUE(wait_for([&] { return XGetSelectionOwner(x.display(), primary) != other.window(); }, 30s));
    close_cleanly(w);
}

// Two columns: the new group is empty and shows nothing of the old single group (its text, its
// minimap); each group paints its own area only, also once the second group holds a file.
TEST_F(clicks_run, two_columns_paint_each_group_in_its_own_area_and_an_empty_group_empty) {
    const std::string file = home / "long.txt";
    std::string text;
    for (int i = 0; i < 80; ++i) {
        text += "line " + std::to_string(i);
        for (int j = 0; j < 40; ++j) text += " abcdefghij";
        text += "\n";
    }
    support::temp_dir::write(file, text);
    const std::string other = home / "other.txt";
    support::temp_dir::write(other, "short\n");
    Window w = start({file});
    ASSERT_NE(w, 0u) << err();
    ASSERT_TRUE(wait_for([&] { return x.title(w) == file + " - Quillet Text"; })) << x.title(w);
    // The right part of the one group shows text.
    ASSERT_TRUE(wait_for([&] { return colours_in(w, 0.6, 0.3, 0.95, 0.8).count > 1; }, 30s));

    key(w, "alt+shift+2");
    // The right group's sheet area, below its tab header and above the status bar.
    colours right;
    const bool empty = wait_for([&] { return (right = colours_in(w, 0.55, 0.3, 0.98, 0.8)).count == 1; }, 20s);
    shot("two_columns_empty");
    EXPECT_TRUE(empty) << right.count << " colours in the empty group, another at " << right.x << "," << right.y;

    // A file in the second group: its short line, and nothing of the first group's long lines
    // beyond its first word.
    key(w, "ctrl+2");
    run_program(QUILLET_TEXT_PROGRAM, {other}, env(), home / "second");
    ASSERT_TRUE(wait_for([&] { return x.title(w) == other + " - Quillet Text"; })) << x.title(w);
    colours below;
    EXPECT_TRUE(wait_for([&] { return (below = colours_in(w, 0.7, 0.3, 0.98, 0.8)).count == 1; }, 20s))
        << below.count << " colours right of the short line, another at " << below.x << "," << below.y;
    shot("two_columns_two_files");
    close_cleanly(w);
}

// More tabs than fit the header: its scroll buttons and its sheet list show (dark arrows on the
// light header of the default colour scheme), and the sheet list chooses a tab.
TEST_F(clicks_run, tabs_that_do_not_fit_show_the_scroll_buttons_and_the_sheet_list) {
    std::vector<std::string> files;
    for (int i = 1; i <= 14; ++i) {
        files.push_back(home / ("tab" + std::to_string(i) + ".txt"));
        support::temp_dir::write(files.back(), "file " + std::to_string(i) + "\n");
    }
    Window w = start(files);
    ASSERT_NE(w, 0u) << err();
    ASSERT_TRUE(wait_for([&] { return x.title(w) == files.back() + " - Quillet Text"; })) << x.title(w);
    const std::vector<int> g = x.geometry(w);
    ASSERT_EQ(g.size(), 4u);
    const int width = g[2];
    // The header starts where the menu bar's colour ends, down the window's right edge.
    auto pixel = [&](int px, int py) {
        XImage* image = XGetImage(x.display(), w, px, py, 1, 1, AllPlanes, ZPixmap);
        if (!image) return -1L;
        const long p = long(XGetPixel(image, 0, 0));
        XDestroyImage(image);
        return p;
    };
    auto luminance = [](long p) {
        return (((p >> 16) & 0xFF) * 299 + ((p >> 8) & 0xFF) * 587 + (p & 0xFF) * 114) / 1000;
    };
    // The window paints a moment after its title shows (longer under load).
    settle(w);
    int top = 1;
    ASSERT_TRUE(wait_for(
        [&] {
            top = 1;
            while (top < g[3] / 3 && pixel(width - 2, top) == pixel(width - 2, 0)) ++top;
            return top < g[3] / 3;
        },
        20s));
    // Each button's arrow stands out from the header around it.
    struct button {
        const char* name;
        int left, right;
    };
    const button buttons[] = {{"left", 0, 17}, {"right", 17, 34}, {"list", width - 17, width}};
    for (const button& b : buttons) {
        SCOPED_TRACE(b.name);
        const bool seen = wait_for(
            [&] {
                const long around = pixel(b.left + 1, top + 4);
                for (int py = top + 4; py < top + 32; ++py)
                    for (int px = b.left; px < b.right; ++px)
                        if (std::abs(luminance(pixel(px, py)) - luminance(around)) >= 60) return true;
                return false;
            },
            20s);
        EXPECT_TRUE(seen) << "no arrow shows in the header from " << top;
    }
    settle(w);
    shot("tabs_scrolled");

    // The sheet list names every sheet; its first entry selects the first tab. The keys go only to
    // the list once it shows (else they would edit the text): a click the program took while still
    // laying out the strip is given again.
    auto list_shown = [&] {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        bool shown = false;
        if (XQueryTree(x.display(), DefaultRootWindow(x.display()), &root, &parent, &children, &count)) {
            for (unsigned i = 0; i < count && !shown; ++i) {
                XWindowAttributes a;
                shown = XGetWindowAttributes(x.display(), children[i], &a) && a.map_state == IsViewable &&
                        a.override_redirect;
            }
        }
        if (children) XFree(children);
        return shown;
    };
    bool chosen = false;
    for (int attempt = 0; attempt < 5 && !chosen; ++attempt) {
        xdotool({"mousemove", "--window", std::to_string(w), std::to_string(width - 8), std::to_string(top + 17)});
        xdotool({"click", "1"});
        if (!wait_for(list_shown, 5s)) continue;
        // The keys once the list holds the keyboard, which it takes a moment after it shows.
        const bool grabbed = wait_for(
            [&] {
                Display* d = x.display();
                const int r = XGrabKeyboard(d, DefaultRootWindow(d), False, GrabModeAsync, GrabModeAsync, CurrentTime);
                if (r == GrabSuccess) XUngrabKeyboard(d, CurrentTime);
                XFlush(d);
                return r == AlreadyGrabbed;
            },
            5s);
        if (!grabbed) continue;
        xdotool({"key", "Down", "Return"});
        chosen = wait_for([&] { return x.title(w) == files.front() + " - Quillet Text"; }, 5s);
        if (!chosen && list_shown()) xdotool({"key", "Escape"});
    }
    EXPECT_TRUE(chosen) << x.title(w);
    settle(w);
    shot("tabs_first_chosen");
    close_cleanly(w);
}

// More tabs than fit the header, and one more opened from outside: the newest tab, at the far
// right end of the strip, shows whole with its label (not only its close cross, its neighbour
// over the rest); the same for a new empty sheet after it.
TEST_F(clicks_run, a_tab_opened_last_shows_whole_when_the_tabs_do_not_fit) {
    std::vector<std::string> files;
    for (int i = 1; i <= 14; ++i) {
        files.push_back(home / ("tab" + std::to_string(i) + ".txt"));
        support::temp_dir::write(files.back(), "file " + std::to_string(i) + "\n");
    }
    Window w = start(std::vector<std::string>(files.begin(), files.end() - 1));
    ASSERT_NE(w, 0u) << err();
    ASSERT_TRUE(wait_for([&] { return x.title(w) == files[12] + " - Quillet Text"; })) << x.title(w);
    run_program(QUILLET_TEXT_PROGRAM, {files.back()}, env(), home / "second");
    ASSERT_TRUE(wait_for([&] { return x.title(w) == files.back() + " - Quillet Text"; })) << x.title(w);
    const int width = x.geometry(w).at(2);
    selected_tab tab;
    // Whole once the strip and its tabs have come to rest: for two seconds on end, a tab of 80
    // pixels or more left of the list button, with 30 columns of label ink ("tab14.txt" has 50).
    auto stays_whole = [&] {
        auto since = std::chrono::steady_clock::now();
        return wait_for(
            [&] {
                tab = find_selected_tab(w);
                const auto now = std::chrono::steady_clock::now();
                if (!(tab.ink_columns >= 30 && tab.right - tab.left >= 80 && tab.right <= width - 17)) since = now;
                return now - since >= 2s;
            },
            40s);
    };
    EXPECT_TRUE(stays_whole()) << "the selected tab at " << tab.left << ".." << tab.right << " with " << tab.ink_columns
                               << " columns of its label";
    shot("newest_tab_opened");

    key(w, "ctrl+n");
    ASSERT_TRUE(wait_for([&] { return x.title(w).rfind("untitled", 0) == 0; })) << x.title(w);
    EXPECT_TRUE(stays_whole()) << "the new sheet's tab at " << tab.left << ".." << tab.right << " with "
                               << tab.ink_columns << " columns of its label";
    shot("new_sheet_tab");
    close_cleanly(w);
}

}  // namespace
}  // namespace program_tests
