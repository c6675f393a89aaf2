// What the demo programs share: a scratch folder, the platform set-up, a window's GDK window,
// the bounded wait of a --screenshot run and the PNG it saves.
#pragma once

#include <gdk/gdk.h>

#include <cstdint>
#include <functional>
#include <string>

#include "ui/resource_loader.h"
#include "ui/window_impl.h"

namespace demo_window {

constexpr int32_t poll_interval_ms = 16;
constexpr int32_t screenshot_timeout_ms = 20000;

// A temporary folder named after the program, removed with everything in it at the end; its
// path is empty when it could not be made.
class scratch_folder {
public:
    explicit scratch_folder(const char* program);
    ~scratch_folder();
    scratch_folder(const scratch_folder&) = delete;
    scratch_folder& operator=(const scratch_folder&) = delete;

    const std::string& path() const { return path_; }
    // Copies the packages folder to <path>/Packages and makes <path>/Cache and <path>/State; the
    // Packages path, or empty (with a message) when the folder or a copy failed.
    std::string with_packages(const char* packages_source) const;

private:
    std::string program_;
    std::string path_;
};

struct scanned_callback : resources_scanned_callback {
    explicit scanned_callback(std::function<void()> fn) : fn(std::move(fn)) {}
    void resources_scanned(resource_loader*) override { fn(); }
    std::function<void()> fn;
};

// The handler of a demo's one window: closing is always allowed, and the window is deleted when
// it goes (ending the run loop when `quit_when_closed`).
class demo_handler : public window_handler {
public:
    int32_t exit_code() const { return exit_code_; }
    bool close_requested(window_impl*) override { return true; }
    void window_destroyed(window_impl* w) override;

protected:
    explicit demo_handler(bool quit_when_closed) : quit_when_closed_(quit_when_closed) {}

    window_impl* window_ = nullptr;
    int32_t exit_code_ = 0;

private:
    bool quit_when_closed_;
};

// Starts the platform layer; false, said on stderr, when there is no display.
bool start_platform(const char* program);

// The window's GDK window, or null while it has none.
GdkWindow* gdk_window_of(window_impl* window);

// Counts the polls of a screenshot wait; true, said on stderr with `what`, once it has waited
// too long.
class screenshot_wait {
public:
    bool timed_out(const char* program, const char* what);

private:
    int32_t waited_ms_ = 0;
};

// Saves the window's pixels as a PNG: from the screen under it when `from_screen` (child
// windows and what the compositor shows), else from the window itself. False, said on stderr,
// when it cannot.
bool save_png(GdkWindow* window, const std::string& path, const char* program, bool from_screen);

}  // namespace demo_window
