// The toolkit's demo window: the repository's packages mounted read-only, the default theme
// loaded, and a window of themed controls (buttons, a scroll bar and its puck, icons, a progress
// bar) under a line of text. With --screenshot PATH it waits for the theme, its textures and the
// first paint, with --hover also moves the pointer over the first button and lets the hover
// animation finish, saves the window as a PNG and ends.
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/io/default_file_system.h"
#include "core/io/url_registry.h"
#include "core/ref_counted.h"
#include "core/settings.h"
#include "core/ui_queue.h"
#include "demo_controls.h"
#include "demo_window.h"
#include "px/backend.h"
#include "px/platform.h"
#include "ui/control.h"
#include "ui/control_animation.h"
#include "ui/name_order.h"
#include "ui/package_mounts.h"
#include "ui/progress_bar.h"
#include "ui/resource_loader.h"
#include "ui/resource_protocol.h"
#include "ui/theme.h"
#include "ui/themed_control.h"
#include "ui/window_factory.h"
#include "ui/window_impl.h"

#ifndef UI_DEMO_PACKAGES_DIR
#error "UI_DEMO_PACKAGES_DIR names the repository's packages folder"
#endif

namespace fs = std::filesystem;

namespace {

using demo_window::poll_interval_ms;
using demo_window::scanned_callback;

struct options {
    std::string screenshot;
    bool hover = false;
};

// Moves the pointer through the XTest extension, so that the window sees a real motion event.
bool move_pointer(GdkWindow* window, int x, int y) {
    Display* display = GDK_WINDOW_XDISPLAY(window);
    int event_base = 0, error_base = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display, &event_base, &error_base, &major, &minor)) return false;
    int ox = 0, oy = 0;
    gdk_window_get_origin(window, &ox, &oy);
    XTestFakeMotionEvent(display, -1, ox + x, oy + y, CurrentTime);
    XFlush(display);
    return true;
}

// Closing the window ends the program.
class demo : public demo_window::demo_handler {
public:
    demo(const options& o, resource_loader* resources) : demo_handler(false), options_(o), resources_(resources) {}

    void start() {
        theme_ = new theme;
        theme_->load("Default.quillet-theme", resources_, nullptr, &demo::theme_loaded, this);
    }

    // Lets go of the controls and the theme while the texture loader still runs.
    void release() {
        button_ = nullptr;
        panel_ = nullptr;
        theme_ = nullptr;
    }

private:
    enum class stage { first_paint, hover, hover_painted, settle };
    // Polls between the last paint and the shot, for the frame to reach the X server.
    static constexpr int32_t settle_polls = 3;

    static void theme_loaded(void* data, theme*) { static_cast<demo*>(data)->open_window(); }

    void open_window() {
        SP<themed_container_control> root(new themed_container_control);
        panel_ = new demo_panel(12, 14, 10);
        control::add_child(root.get(), panel_.get());

        auto* title = new text_line_control("Themed controls of Default.quillet-theme", 15, true,
                                            color::from_rgba(236, 238, 242));
        SP<themed_container_control> open = make_button("Open"), save = make_button("Save"),
                                     close = make_button("Close");
        button_ = open;
        auto* scroll_bar = new demo_scroll_bar(0.25, 0.6);
        SP<themed_control> icons[] = {make_icon("icon_folder"),
                                      make_icon("icon_folder_dup"),
                                      make_icon("icon_folder_loading"),
                                      make_icon("panel_button_control"),
                                      make_icon("scroll_tabs_left_button"),
                                      make_icon("scroll_tabs_right_button"),
                                      make_icon("show_tabs_dropdown_button")};
        auto* progress = new progress_bar_control;
        progress->set_fraction(0.6f);

        panel_->add_row({title});
        panel_->add_row({open.get(), save.get(), close.get()});
        panel_->add_row({scroll_bar}, true, 14);
        std::vector<control*> icon_row;
        for (const SP<themed_control>& icon : icons) icon_row.push_back(icon.get());
        panel_->add_row(icon_row);
        panel_->add_row({progress}, true, 12);

        // The theme first: it sets the content margins that the window's size depends on.
        control::set_theme(root.get(), theme_);
        const vec2 content = panel_->content_size();
        const rect m = root->content_margin();
        const double width = std::max(content.x, px_scale_round(420)) + m.left + m.right;
        const double height = content.y + m.top + m.bottom;

        window_ = factory_.create_window(width, height, "Themed controls", 0, root.get());
        if (!window_) {
            std::fprintf(stderr, "ui_demo: cannot create the window\n");
            exit_code_ = 1;
            px_quit();
            return;
        }
        window_->set_handler(this);
        window_->show();
        if (!options_.screenshot.empty()) px_post_function([this] { poll(); }, poll_interval_ms);
    }

    // The screenshot's steps, checked every few milliseconds on the real clock.
    void poll() {
        if (!window_ || !window_->platform_window()) return;
        if (wait_.timed_out("ui_demo", "the window did not reach the screenshot's state in time")) {
            exit_code_ = 1;
            window_->destroy();
            return;
        }
        GdkWindow* gdk = demo_window::gdk_window_of(window_);
        switch (stage_) {
        case stage::first_paint:
            if (panel_->paints == 0 || !gdk) break;
            if (!options_.hover) {
                stage_ = stage::settle;
                break;
            }
            {
                const rect r = control::rect_in_window(button_.get());
                if (!move_pointer(gdk, int((r.left + r.right) / 2), int((r.top + r.bottom) / 2))) {
                    std::fprintf(stderr, "ui_demo: the X server has no XTest extension\n");
                    exit_code_ = 1;
                    window_->destroy();
                    return;
                }
            }
            stage_ = stage::hover;
            break;
        case stage::hover:
            // Hovered, and the highlight's animation has ended.
            if (!(button_->attributes & attribute_hover) || control::find_animation(button_.get(), "layer1.opacity"))
                break;
            paints_seen_ = panel_->paints;
            stage_ = stage::hover_painted;
            break;
        case stage::hover_painted:
            if (panel_->paints > paints_seen_) stage_ = stage::settle;
            break;
        case stage::settle:
            if (++settled_ < settle_polls) break;
            save(gdk);
            window_->destroy();
            return;
        }
        px_post_function([this] { poll(); }, poll_interval_ms);
    }

    void save(GdkWindow* gdk) {
        const int width = gdk_window_get_width(gdk), height = gdk_window_get_height(gdk);
        if (!demo_window::save_png(gdk, options_.screenshot, "ui_demo", false)) {
            exit_code_ = 1;
        } else {
            std::printf("ui_demo: saved %s (%dx%d)", options_.screenshot.c_str(), width, height);
            if (options_.hover) std::printf(", button highlight at opacity %.3f", button_->layer(1).opacity());
            std::printf("\n");
            std::fflush(stdout);
        }
    }

    options options_;
    resource_loader* resources_;
    SP<theme> theme_;
    default_window_factory factory_;
    SP<demo_panel> panel_;
    SP<themed_container_control> button_;
    stage stage_ = stage::first_paint;
    demo_window::screenshot_wait wait_;
    int32_t paints_seen_ = 0;
    int32_t settled_ = 0;
};

bool parse_options(int argc, char** argv, options& o) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) o.screenshot = argv[++i];
        else if (std::strcmp(argv[i], "--hover") == 0) o.hover = true;
        else return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    options o;
    if (!parse_options(argc, argv, o)) {
        std::fprintf(stderr, "usage: ui_demo [--screenshot PATH [--hover]]\n");
        return 2;
    }
    if (!demo_window::start_platform("ui_demo")) return 1;
    // The folders the demo may write to: the cache and the (empty) archive folders.
    demo_window::scratch_folder scratch("ui_demo");
    if (scratch.path().empty()) {
        std::fprintf(stderr, "ui_demo: cannot make a temporary folder\n");
        return 1;
    }
    // No shipped or installed archives: both archive folders are empty scratch folders.
    const std::string cache = scratch.path() + "/Cache", packages = UI_DEMO_PACKAGES_DIR;
    for (const char* d : {"/Cache", "/Packages", "/Installed Packages"}) fs::create_directories(scratch.path() + d);

    int32_t exit_code = 0;
    {
        default_file_system files(px_ui_work_queue(), 2);
        resource_loader scan(".zip", &files, compare_package_archive_names);
        resource_loader resources(".quillet-package", &files, compare_package_names);
        url_registry::register_protocol(new resource_protocol(&resources));
        demo d(o, &resources);

        scan.set_mounts(archive_scan_mounts(scratch.path(), scratch.path()), new scanned_callback([&] {
                            resources.set_filter(ignored_package_filter({}, packages));
                            resources.set_mounts(package_mounts(scan, {}, packages, cache),
                                                 new scanned_callback([&] { d.start(); }));
                        }));
        px_run();
        exit_code = d.exit_code();
        d.release();
        url_registry::clear();
    }
    return exit_code;
}
