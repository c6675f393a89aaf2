// The bench's own connection to the X display: finding a program's window, pressing keys through
// XTest, reading the clipboard and the window's pixels; and xdotool runs on the same display.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <poll.h>

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "bench/run_process.h"

class display_link {
public:
    display_link() : display_(XOpenDisplay(nullptr)) {
        if (display_) XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    ~display_link() {
        if (display_) XCloseDisplay(display_);
    }
    bool ok() const { return display_ != nullptr; }

    // The viewable top-level window whose _NET_WM_PID is pid, or 0.
    Window window_of(pid_t pid) { return find_window(pid, DefaultRootWindow(display_), 2); }

    void focus(Window w) {
        XRaiseWindow(display_, w);
        XSetInputFocus(display_, w, RevertToParent, CurrentTime);
        XSync(display_, False);
    }

    // Presses the keys together (modifiers first) and lets them go in reverse order.
    void keys(std::initializer_list<KeySym> syms) {
        std::vector<KeyCode> codes;
        for (KeySym s : syms) codes.push_back(XKeysymToKeycode(display_, s));
        for (KeyCode c : codes) XTestFakeKeyEvent(display_, c, True, CurrentTime);
        for (auto it = codes.rbegin(); it != codes.rend(); ++it) XTestFakeKeyEvent(display_, *it, False, CurrentTime);
        XFlush(display_);
    }

    // The window's pixels (0xRRGGBB, row by row); empty when it cannot be read.
    std::vector<uint32_t> pixels(Window w, int& width, int& height) {
        std::vector<uint32_t> out;
        XWindowAttributes a;
        if (!XGetWindowAttributes(display_, w, &a) || a.map_state != IsViewable) return out;
        XImage* image = XGetImage(display_, w, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
        if (!image) return out;
        width = a.width;
        height = a.height;
        out.resize(size_t(width) * size_t(height));
        for (int y = 0; y < height; ++y) {
            uint32_t* row = &out[size_t(y) * size_t(width)];
            if (image->bits_per_pixel == 32) {
                const auto* from =
                    reinterpret_cast<const uint32_t*>(image->data + size_t(y) * size_t(image->bytes_per_line));
                for (int x = 0; x < width; ++x) row[x] = from[x] & 0xFFFFFF;
            } else {
                for (int x = 0; x < width; ++x) row[x] = uint32_t(XGetPixel(image, x, y)) & 0xFFFFFF;
            }
        }
        XDestroyImage(image);
        return out;
    }

    // The clipboard's text; empty when no owner answers within the limit.
    std::string clipboard(double limit_seconds = 10) {
        const Atom clipboard = XInternAtom(display_, "CLIPBOARD", False);
        const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
        const Atom target = XInternAtom(display_, "BENCH_CLIPBOARD", False);
        if (!window_) window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
        XConvertSelection(display_, clipboard, utf8, target, window_, CurrentTime);
        XFlush(display_);
        std::string text;
        const auto start = std::chrono::steady_clock::now();
        while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < limit_seconds) {
            XEvent e;
            if (XCheckTypedWindowEvent(display_, window_, SelectionNotify, &e)) {
                if (e.xselection.property == None) return text;
                Atom type = 0;
                int format = 0;
                unsigned long items = 0, after = 0;
                unsigned char* data = nullptr;
                if (XGetWindowProperty(display_, window_, target, 0, 1 << 20, True, AnyPropertyType, &type, &format,
                                       &items, &after, &data) == Success &&
                    data)
                    text.assign(reinterpret_cast<char*>(data), items);
                if (data) XFree(data);
                return text;
            }
            pollfd p{ConnectionNumber(display_), POLLIN, 0};
            poll(&p, 1, 5);
        }
        return text;
    }

private:
    Window find_window(pid_t pid, Window parent_window, int depth) {
        Window root = 0, parent = 0, *children = nullptr, found = 0;
        unsigned count = 0;
        if (!XQueryTree(display_, parent_window, &root, &parent, &children, &count)) return 0;
        const Atom pid_atom = XInternAtom(display_, "_NET_WM_PID", False);
        for (unsigned i = 0; i < count && !found; ++i) {
            XWindowAttributes attributes;
            if (!XGetWindowAttributes(display_, children[i], &attributes) || attributes.map_state != IsViewable ||
                attributes.override_redirect)
                continue;
            Atom type = 0;
            int format = 0;
            unsigned long items = 0, after = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(display_, children[i], pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                                   &after, &data) == Success &&
                data && format == 32 && items == 1 && pid_t(*reinterpret_cast<unsigned long*>(data)) == pid)
                found = children[i];
            else if (depth > 1) found = find_window(pid, children[i], depth - 1);
            if (data) XFree(data);
        }
        if (children) XFree(children);
        return found;
    }

    Display* display_;
    Window window_ = 0;
};

// Runs a command through xdotool on the bench's display, its errors into the file err; false
// when it fails.
inline bool xdotool(std::vector<std::string> args, const std::string& err) {
    args.insert(args.begin(), "xdotool");
    return WaitExit(SpawnProcess(args, Environment(), "/dev/null", "/dev/null", err)) == 0;
}
