/*
 * Gives the demo programs their temporary files, platform start-up, window teardown and
 * screenshots. Failing to copy the packages, start the platform or save a picture is reported on
 * stderr under the program's name and returned as an empty string or false, leaving the caller to
 * decide how to end. A scratch folder that could not be made shows only as an empty path, which
 * the copy and the destructor both check.
 */
#include "demo_window.h"

#include <gtk/gtk.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "px/backend.h"
#include "px/linux/gtk_backend.h"
#include "px/platform.h"
#include "ui/window_impl.h"

namespace fs = std::filesystem;

namespace demo_window {

scratch_folder::scratch_folder(const char* program) : program_(program) {
    std::string pattern = (fs::temp_directory_path() / (std::string(program) + "-XXXXXX")).string();
    // mkdtemp replaces the X's in place, hence the writable string, and path_ is set only on
    // success.
    if (mkdtemp(pattern.data())) path_ = pattern;
}

std::string scratch_folder::with_packages(const char* packages_source) const {
    if (path_.empty()) {
        std::fprintf(stderr, "%s: cannot make a temporary folder\n", program_.c_str());
        return "";
    }
    std::error_code error;
    const std::string packages = path_ + "/Packages";
    fs::create_directories(path_ + "/Cache", error);
    // The steps share one error code, and a later success would clear it, so each runs only while
    // it is still clear.
    if (!error) fs::create_directories(path_ + "/State", error);
    if (!error) fs::copy(packages_source, packages, fs::copy_options::recursive, error);
    if (error) {
        std::fprintf(stderr, "%s: cannot copy the packages: %s\n", program_.c_str(), error.message().c_str());
        return "";
    }
    return packages;
}

scratch_folder::~scratch_folder() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
}

void demo_handler::window_destroyed(window_impl* w) {
    // Nulled before the delete, so that a poll still queued sees no window instead of a dangling
    // pointer.
    if (w == window_) window_ = nullptr;
    delete w;
    if (quit_when_closed_) px_quit();
}

bool start_platform(const char* program) {
    if (px_init(px_gtk_backend(), "Quillet Text", "org.quillet.text") && px_current_backend()->has_display())
        return true;
    std::fprintf(stderr, "%s: no display\n", program);
    return false;
}

GdkWindow* gdk_window_of(window_impl* window) {
    px_window* pw = window ? window->platform_window() : nullptr;
    return pw ? gtk_widget_get_window(GTK_WIDGET(px_window_handle(pw))) : nullptr;
}

bool screenshot_wait::timed_out(const char* program, const char* what) {
    // Time is counted in polls, not read from a clock, so call this exactly once per poll: 1250
    // calls make 20000 ms, which still passes, and the 1251st times out.
    waited_ms_ += poll_interval_ms;
    if (waited_ms_ <= screenshot_timeout_ms) return false;
    std::fprintf(stderr, "%s: %s\n", program, what);
    return true;
}

bool save_png(GdkWindow* window, const std::string& path, const char* program, bool from_screen) {
    const int width = gdk_window_get_width(window), height = gdk_window_get_height(window);
    int x = 0, y = 0;
    // The origin is in root window coordinates, as the grab from the root window needs.
    if (from_screen) gdk_window_get_origin(window, &x, &y);
    GdkPixbuf* shot = from_screen ? gdk_pixbuf_get_from_window(gdk_get_default_root_window(), x, y, width, height)
                                  : gdk_pixbuf_get_from_window(window, 0, 0, width, height);
    GError* error = nullptr;
    // Without a pixbuf the save is skipped and error stays null, which the message reports as "no
    // pixels".
    const bool saved = shot && gdk_pixbuf_save(shot, path.c_str(), "png", &error, nullptr);
    if (!saved) {
        std::fprintf(stderr, "%s: cannot save %s: %s\n", program, path.c_str(), error ? error->message : "no pixels");
        g_clear_error(&error);
    }
    if (shot) g_object_unref(shot);
    return saved;
}

}  // namespace demo_window
