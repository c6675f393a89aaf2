#include "launcher_harness.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <algorithm>
#include <cstdlib>

namespace {

using kestrap_test::allPartners;
using kestrap_test::Sandbox;

// Three windows of the test's own on the display: the caller's window (not shown yet), a plain
// window and the browser's window, stacked in that order from the bottom.
class DesktopWindows : public testing::Test {
protected:
    void SetUp() override {
        const char* name = std::getenv("DISPLAY");
        if (name == nullptr || *name == '\0' || (display_ = XOpenDisplay(nullptr)) == nullptr)
            GTEST_SKIP() << "no display";
    }

    void TearDown() override {
        if (display_ == nullptr) return;
        destroyWindows();
        XCloseDisplay(display_);
    }

    void makeWindows() {
        caller_ = makeWindow("caller", false);
        plain_ = makeWindow("plain", true);
        browser_ = makeWindow("Chrome_WidgetWin_1", true);
        XSync(display_, False);
    }

    void destroyWindows() {
        for (Window* w : {&caller_, &plain_, &browser_}) {
            if (*w != 0) XDestroyWindow(display_, *w);
            *w = 0;
        }
        XSync(display_, False);
    }

    Window makeWindow(const char* windowClass, bool mapped) {
        Window w = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 40, 30, 0, 0, 0);
        XClassHint hint{const_cast<char*>("kestrap-test"), const_cast<char*>(windowClass)};
        XSetClassHint(display_, w, &hint);
        if (mapped) XMapWindow(display_, w);
        return w;
    }

    // Our windows from the bottom of the stack up.
    std::vector<Window> stacking() {
        XSync(display_, False);
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count);
        std::vector<Window> ours;
        for (unsigned i = 0; i < count; ++i) {
            if (children[i] == caller_ || children[i] == plain_ || children[i] == browser_) ours.push_back(children[i]);
        }
        if (children != nullptr) XFree(children);
        return ours;
    }

    bool shown(Window w) {
        XWindowAttributes attributes{};
        XGetWindowAttributes(display_, w, &attributes);
        return attributes.map_state != IsUnmapped;
    }

    kestrap_test::RunResult run(const std::vector<std::string>& args) {
        Sandbox sandbox;
        sandbox.installPartners(allPartners);
        std::map<std::string, std::string> env{{"STUB_LAUNCH_GC", "1"}, {"STUB_LAUNCH_GD", "1"}};
        for (const char* name : {"DISPLAY", "XAUTHORITY"}) {
            if (const char* value = std::getenv(name)) env[name] = value;
        }
        return sandbox.run(args, env);
    }

    Display* display_ = nullptr;
    Window caller_ = 0, plain_ = 0, browser_ = 0;
};

// One test for all scenarios: each creates a window of the browser's class, which another
// scenario's search would find if they ran at the same time.
TEST_F(DesktopWindows, LaunchesRaiseTheCallerAndSendTheBrowserBack) {
    enum Which { caller, plain, browser };
    struct {
        std::vector<std::string> args;  // "%W" stands for the caller's window
        std::vector<Which> stackedFromBottom;
        bool callerShown;
    } cases[] = {
        {{"/hwnd:%W", "/launchgc"}, {browser, plain, caller}, true},
        {{"/back:false", "/hwnd:%W", "/launchgc"}, {caller, plain, browser}, false},
        {{"/hwnd:%W", "/launchgd"}, {plain, browser, caller}, true},
        {{"/hwnd:abc", "/launchgd"}, {caller, plain, browser}, false},
        {{"/hwnd:0", "/launchgd"}, {caller, plain, browser}, false},
        {{"/hwnd:4294967295", "/launchgd"}, {caller, plain, browser}, false},
    };
    for (const auto& c : cases) {
        makeWindows();
        std::vector<std::string> args = c.args;
        for (std::string& a : args) {
            if (a == "/hwnd:%W") a = "/hwnd:" + std::to_string(caller_);
        }
        std::string label = testing::PrintToString(args);
        EXPECT_EQ(run(args).status, 0) << label;
        std::vector<Window> expected;
        for (Which w : c.stackedFromBottom) expected.push_back(w == caller ? caller_ : w == plain ? plain_ : browser_);
        EXPECT_EQ(stacking(), expected) << label;
        EXPECT_EQ(shown(caller_), c.callerShown) << label;
        destroyWindows();
    }
}

}  // namespace
