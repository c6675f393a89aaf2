// Start of test programs that load GLib, GTK, Pango, cairo or fontconfig, on one of the X servers
// scripts/test shares among the tests that show windows: the pointer and the keyboard focus are put
// where a fresh server has them (the pointer at the screen's centre, the focus following it). The
// servers do not reset between tests, so without this a test would start with what the test before
// left, a pointer over the place its own window comes up, say, which the toolkit takes for focus.
// Only on those servers (QUILLET_TEST_DISPLAYS names them), never on a desktop's own display, and
// once per test: programs a test starts inherit the mark and leave the pointer alone. Looked up at
// run time so that a program that never loads Xlib need not link it.
#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool onSharedTestServer() {
    const char* display = std::getenv("DISPLAY");
    const char* servers = std::getenv("QUILLET_TEST_DISPLAYS");
    if (display == nullptr || *display == '\0' || servers == nullptr) return false;
    const std::string list = std::string(" ") + servers + " ";
    return list.find(std::string(" ") + display + " ") != std::string::npos;
}

bool startAsAFreshServerWould() {
    if (std::getenv("QUILLET_TEST_X_STARTED") != nullptr || !onSharedTestServer()) return false;
    setenv("QUILLET_TEST_X_STARTED", "1", 1);
    using Open = void* (*)(const char*);
    using Close = int (*)(void*);
    using Root = unsigned long (*)(void*, int);
    using Size = int (*)(void*, int);
    using Warp = int (*)(void*, unsigned long, unsigned long, int, int, unsigned, unsigned, int, int);
    using Focus = int (*)(void*, unsigned long, int, unsigned long);
    using Sync = int (*)(void*, int);
    auto open = reinterpret_cast<Open>(dlsym(RTLD_DEFAULT, "XOpenDisplay"));
    auto close = reinterpret_cast<Close>(dlsym(RTLD_DEFAULT, "XCloseDisplay"));
    auto root = reinterpret_cast<Root>(dlsym(RTLD_DEFAULT, "XRootWindow"));
    auto width = reinterpret_cast<Size>(dlsym(RTLD_DEFAULT, "XDisplayWidth"));
    auto height = reinterpret_cast<Size>(dlsym(RTLD_DEFAULT, "XDisplayHeight"));
    auto warp = reinterpret_cast<Warp>(dlsym(RTLD_DEFAULT, "XWarpPointer"));
    auto focus = reinterpret_cast<Focus>(dlsym(RTLD_DEFAULT, "XSetInputFocus"));
    auto sync = reinterpret_cast<Sync>(dlsym(RTLD_DEFAULT, "XSync"));
    if (!open || !close || !root || !width || !height || !warp || !focus || !sync) return false;
    void* display = open(nullptr);
    if (display == nullptr) return false;
    // Xlib's values: None for the source window, PointerRoot for the focus (with RevertToPointerRoot),
    // CurrentTime.
    constexpr unsigned long kNone = 0, kPointerRoot = 1, kCurrentTime = 0;
    constexpr int kRevertToPointerRoot = 1;
    warp(display, kNone, root(display, 0), 0, 0, 0, 0, width(display, 0) / 2, height(display, 0) / 2);
    focus(display, kPointerRoot, kRevertToPointerRoot, kCurrentTime);
    sync(display, 0);
    close(display);
    return true;
}

[[maybe_unused]] const bool xStarted = startAsAFreshServerWould();

}  // namespace
