#include "kestrap/desktop_windows.h"

#include "kestrap/message_box.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace kestrap {

namespace {

constexpr const char* browserWindowClass = "Chrome_WidgetWin_1";
constexpr int browserSearchTries = 4000;
constexpr auto browserSearchPause = std::chrono::milliseconds(3);
constexpr int pushesInARow = 3;
constexpr int laterPushes = 100;
constexpr auto laterPushPause = std::chrono::milliseconds(10);
constexpr size_t maxTitleLength = 255;

bool xErrorSeen = false;

// A window that vanishes between two calls is normal here: note the error instead of ending.
int noteXError(Display*, XErrorEvent*) {
    xErrorSeen = true;
    return 0;
}

Display* display() {
    static Display* const connection = [] {
        const char* name = std::getenv("DISPLAY");
        if (name == nullptr || *name == '\0') return static_cast<Display*>(nullptr);
        return XOpenDisplay(nullptr);
    }();
    return connection;
}

// Runs one request round and tells whether the server refused any of it. The handler is ours
// only for the round, as the dialog kit installs its own.
template <typename Calls>
bool withoutXError(Display* d, Calls calls) {
    XSync(d, False);
    XErrorHandler previous = XSetErrorHandler(noteXError);
    xErrorSeen = false;
    calls();
    XSync(d, False);
    XSetErrorHandler(previous);
    return !xErrorSeen;
}

bool hasClass(Display* d, Window window, const char* windowClass) {
    XClassHint hint{};
    bool matches = false;
    bool ok = withoutXError(d, [&] {
        if (XGetClassHint(d, window, &hint) != 0) {
            matches = hint.res_class != nullptr && std::strcmp(hint.res_class, windowClass) == 0;
        }
    });
    if (hint.res_name != nullptr) XFree(hint.res_name);
    if (hint.res_class != nullptr) XFree(hint.res_class);
    return ok && matches;
}

bool hasAnyClass(Display* d, Window window) {
    XClassHint hint{};
    bool has = false;
    withoutXError(d, [&] { has = XGetClassHint(d, window, &hint) != 0; });
    if (hint.res_name != nullptr) XFree(hint.res_name);
    if (hint.res_class != nullptr) XFree(hint.res_class);
    return has;
}

// Children from the top of the stack down; empty when the window is gone.
std::vector<Window> childrenTopFirst(Display* d, Window parent) {
    Window root = 0, up = 0;
    Window* children = nullptr;
    unsigned count = 0;
    std::vector<Window> out;
    Status status = 0;
    bool ok = withoutXError(d, [&] { status = XQueryTree(d, parent, &root, &up, &children, &count); });
    if (ok && status != 0 && children != nullptr) out.assign(children, children + count);
    if (children != nullptr) XFree(children);
    std::reverse(out.begin(), out.end());
    return out;
}

std::string windowTitle(Display* d, Window window) {
    std::string title;
    withoutXError(d, [&] {
        Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
        Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, rest = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(d, window, netName, 0, 1024, False, utf8, &type, &format, &items, &rest, &data) ==
                Success &&
            data != nullptr && format == 8) {
            title.assign(reinterpret_cast<char*>(data), items);
        }
        if (data != nullptr) XFree(data);
        if (title.empty()) {
            char* name = nullptr;
            if (XFetchName(d, window, &name) != 0 && name != nullptr) title = name;
            if (name != nullptr) XFree(name);
        }
    });
    if (title.size() > maxTitleLength) {
        size_t cut = maxTitleLength;
        // Cut on a character boundary.
        while (cut > 0 && (static_cast<unsigned char>(title[cut]) & 0xC0) == 0x80) --cut;
        title.resize(cut);
    }
    return title;
}

void activate(Display* d, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 1;  // from an application
    event.xclient.data.l[1] = CurrentTime;
    Window root = DefaultRootWindow(d);
    XSendEvent(d, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(d, window, &attributes) != 0 && attributes.map_state == IsViewable)
        XSetInputFocus(d, window, RevertToParent, CurrentTime);
}

}  // namespace

bool isWindow(WindowHandle window) {
    Display* d = display();
    if (d == nullptr || window == 0) return false;
    XWindowAttributes attributes{};
    Status status = 0;
    bool ok = withoutXError(d, [&] { status = XGetWindowAttributes(d, window, &attributes); });
    return ok && status != 0;
}

void bringWindowToFront(WindowHandle window, bool verbose) {
    Display* d = display();
    if (d == nullptr || !isWindow(window)) return;
    withoutXError(d, [&] {
        XRaiseWindow(d, window);
        activate(d, window);
        XMapWindow(d, window);
    });
    if (verbose) showMessage("SetForegroundWindow()", windowTitle(d, window));
}

void pushWindowToBottom(WindowHandle window) {
    Display* d = display();
    if (d == nullptr) return;
    withoutXError(d, [&] { XLowerWindow(d, window); });
}

WindowHandle findTopLevelWindow(const char* windowClass) {
    Display* d = display();
    if (d == nullptr) return 0;
    // Under a window manager the program's window is a child of the frame the manager put
    // around it, so a frame without a class of its own is looked into.
    for (Window top : childrenTopFirst(d, DefaultRootWindow(d))) {
        if (hasClass(d, top, windowClass)) return top;
        if (hasAnyClass(d, top)) continue;
        for (Window inner : childrenTopFirst(d, top)) {
            if (hasClass(d, inner, windowClass)) return inner;
        }
    }
    return 0;
}

void sendBrowserWindowBack(bool verbose) {
    if (display() == nullptr) return;
    WindowHandle browser = 0;
    for (int tries = 0; tries < browserSearchTries; ++tries) {
        browser = findTopLevelWindow(browserWindowClass);
        if (browser != 0) break;
        std::this_thread::sleep_for(browserSearchPause);
    }
    if (browser == 0) return;
    if (verbose) showMessage("Kestrap", formatText("FindWindowEx HWND 0x%lx.", browser));
    for (int i = 0; i < pushesInARow && isWindow(browser); ++i) pushWindowToBottom(browser);
    for (int i = 0; i < laterPushes; ++i) {
        if (!isWindow(browser)) break;
        pushWindowToBottom(browser);
        std::this_thread::sleep_for(laterPushPause);
    }
}

}  // namespace kestrap
