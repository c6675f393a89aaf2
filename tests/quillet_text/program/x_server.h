// An X server of the test's own (Xvfb on a display it picks), and what a test does on it through
// Xlib: find a program's window, send it a close request, read the clipboard.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "program_run.h"

extern char** environ;

namespace program_tests {

// Polls a condition every 20 ms until it holds or the generous limit passes; the limit only keeps a
// hung program from hanging the test.
inline bool wait_for(const std::function<bool()>& condition, std::chrono::seconds limit = std::chrono::seconds(120)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

class x_server {
public:
    x_server() {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The write end goes to the server as descriptor 3, where it writes its display number.
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        std::vector<std::string> text = {"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (std::string& t : text) argv.push_back(t.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c = 0;
        // The server writes the number and a newline once it accepts connections.
        while (pid_ > 0 && poll(&p, 1, 120000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) return;
        name_ = ":" + number;
        display_ = XOpenDisplay(name_.c_str());
        // The program's windows come and go while the test looks at them: a window gone between
        // listing and asking is no reason to end the test.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    ~x_server() {
        if (wm_pid_ > 0) {
            kill(wm_pid_, SIGTERM);
            waitpid(wm_pid_, nullptr, 0);
        }
        if (display_) XCloseDisplay(display_);
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    x_server(const x_server&) = delete;
    x_server& operator=(const x_server&) = delete;

    Display* display() const { return display_; }
    const std::string& name() const { return name_; }

    // The viewable top-level window whose _NET_WM_PID is pid, or 0; under a window manager the
    // window lies inside the manager's frame, a child of the root.
    Window window_of(pid_t pid) const {
        const std::vector<Window> all = windows_of(pid);
        return all.empty() ? 0 : all.front();
    }
    // The same with this title (a dialog's caption, say).
    Window window_of(pid_t pid, const std::string& wanted_title) const {
        for (Window w : windows_of(pid))
            if (title(w) == wanted_title) return w;
        return 0;
    }

    // Every viewable top-level window whose _NET_WM_PID is pid, bottom to top.
    std::vector<Window> windows_of(pid_t pid) const {
        std::vector<Window> found;
        collect_windows(pid, DefaultRootWindow(display_), 2, found);
        return found;
    }

    // Every viewable window that the window manager does not manage (menus, tool tips, lists
    // under the caret), bottom to top; each test has the server to itself, so they are its
    // program's.
    std::vector<Window> pop_ups() const {
        std::vector<Window> found;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) return found;
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display_, children[i], &attributes) && attributes.map_state == IsViewable &&
                attributes.override_redirect && attributes.width > 1 && attributes.height > 1)
                found.push_back(children[i]);
        }
        if (children) XFree(children);
        return found;
    }

    std::string title(Window w) const {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        std::string t;
        if (XGetWindowProperty(display_, w, XInternAtom(display_, "_NET_WM_NAME", False), 0, 4096, False,
                               XInternAtom(display_, "UTF8_STRING", False), &type, &format, &items, &after,
                               &data) == Success &&
            data)
            t.assign(reinterpret_cast<char*>(data), items);
        if (data) XFree(data);
        return t;
    }

    // Starts a window manager on this server (ended with the server) and waits until it manages
    // windows; false when it does not come up.
    bool start_window_manager(const std::string& program) {
        wm_pid_ = start_program(program, {"--sm-disable"}, {"DISPLAY=" + name_}, "/dev/null", "/dev/null");
        const Atom check = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
        return wm_pid_ > 0 && wait_for([&] {
                   Atom type = 0;
                   int format = 0;
                   unsigned long items = 0, after = 0;
                   unsigned char* data = nullptr;
                   bool found = XGetWindowProperty(display_, DefaultRootWindow(display_), check, 0, 1, False, XA_WINDOW,
                                                   &type, &format, &items, &after, &data) == Success &&
                                data && items == 1;
                   if (data) XFree(data);
                   return found;
               });
    }

    // Whether a window manager has taken the window in (it then gives its frame's extents).
    bool managed(Window w) const {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        const bool found = XGetWindowProperty(display_, w, XInternAtom(display_, "_NET_FRAME_EXTENTS", False), 0, 4,
                                              False, XA_CARDINAL, &type, &format, &items, &after, &data) == Success &&
                           data && items == 4;
        if (data) XFree(data);
        return found;
    }

    // A window's own rectangle (without decorations) on the screen: left, top, width, height.
    std::vector<int> geometry(Window w) const {
        Window root = 0, child = 0;
        int x = 0, y = 0, sx = 0, sy = 0;
        unsigned width = 0, height = 0, border = 0, depth = 0;
        if (!XGetGeometry(display_, w, &root, &x, &y, &width, &height, &border, &depth)) return {};
        XTranslateCoordinates(display_, w, root, 0, 0, &sx, &sy, &child);
        return {sx, sy, int(width), int(height)};
    }

    // What a window manager sends when the user closes the window.
    void request_close(Window w) const {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(display_, w, False, NoEventMask, &e);
        XFlush(display_);
    }

    // The clipboard's text as UTF-8; empty when no owner answers within a few seconds.
    std::string clipboard() const {
        const Atom clipboard = XInternAtom(display_, "CLIPBOARD", False);
        const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
        const Atom target = XInternAtom(display_, "PROGRAM_TEST_CLIPBOARD", False);
        Window w = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
        XConvertSelection(display_, clipboard, utf8, target, w, CurrentTime);
        XFlush(display_);
        std::string text;
        bool answered = false;
        wait_for(
            [&] {
                XEvent e;
                while (XCheckTypedWindowEvent(display_, w, SelectionNotify, &e)) {
                    answered = true;
                    if (e.xselection.property == None) return true;
                    Atom type = 0;
                    int format = 0;
                    unsigned long items = 0, after = 0;
                    unsigned char* data = nullptr;
                    if (XGetWindowProperty(display_, w, target, 0, 1 << 20, True, AnyPropertyType, &type, &format,
                                           &items, &after, &data) == Success &&
                        data)
                        text.assign(reinterpret_cast<char*>(data), items);
                    if (data) XFree(data);
                }
                return answered;
            },
            std::chrono::seconds(10));
        XDestroyWindow(display_, w);
        XFlush(display_);
        return text;
    }

private:
    void collect_windows(pid_t pid, Window parent_window, int depth, std::vector<Window>& found) const {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display_, parent_window, &root, &parent, &children, &count)) return;
        const Atom pid_atom = XInternAtom(display_, "_NET_WM_PID", False);
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            // Pop-ups (menus, tips, completion lists) are not top-level windows.
            if (!XGetWindowAttributes(display_, children[i], &attributes) || attributes.map_state != IsViewable ||
                attributes.override_redirect)
                continue;
            Atom type = 0;
            int format = 0;
            unsigned long items = 0, after = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(display_, children[i], pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                                   &after, &data) == Success &&
                data && format == 32 && items == 1 &&
                static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid)
                found.push_back(children[i]);
            else if (depth > 1) collect_windows(pid, children[i], depth - 1, found);
            if (data) XFree(data);
        }
        if (children) XFree(children);
    }

    pid_t pid_ = -1, wm_pid_ = -1;
    std::string name_;
    Display* display_ = nullptr;
};

}  // namespace program_tests
