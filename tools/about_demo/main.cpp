// Shows the editor's about window modally. With --screenshot PATH it saves the window as a PNG
// once it has been painted for a few polls, then closes it.
#include <gtk/gtk.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "core/ui_post.h"
#include "px/linux/gtk_backend.h"
#include "px/platform.h"
#include "quillet_text/about_window.h"
#include "ui/theme.h"
#include "ui/window_factory.h"
#include "ui/window_impl.h"

namespace {

constexpr int32_t poll_interval_ms = 50;
constexpr int32_t settle_polls = 10;

window_impl* about() {
    for (window_impl* w : window_impl::all_windows())
        if (dynamic_cast<about_window*>(w->root())) return w;
    return nullptr;
}

bool save(window_impl* w, const std::string& path) {
    GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(px_window_handle(w->platform_window())));
    if (!gdk) return false;
    GdkPixbuf* shot = gdk_pixbuf_get_from_window(gdk, 0, 0, gdk_window_get_width(gdk), gdk_window_get_height(gdk));
    GError* error = nullptr;
    const bool ok = shot && gdk_pixbuf_save(shot, path.c_str(), "png", &error, nullptr);
    if (!ok) std::fprintf(stderr, "about_demo: cannot save %s: %s\n", path.c_str(), error ? error->message : "");
    g_clear_error(&error);
    if (shot) g_object_unref(shot);
    return ok;
}

void poll(const std::string& path, int32_t polls, int* exit_code) {
    window_impl* w = about();
    if (w && polls >= settle_polls) {
        if (!save(w, path)) *exit_code = 1;
        w->root()->try_run_command("close", value());
        return;
    }
    px_post_function([path, polls, exit_code] { poll(path, polls + 1, exit_code); }, poll_interval_ms);
}

}  // namespace

int main(int argc, char** argv) {
    std::string screenshot;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
            screenshot = argv[++i];
        } else {
            std::fprintf(stderr, "usage: about_demo [--screenshot PATH]\n");
            return 2;
        }
    }
    if (!px_init(px_gtk_backend(), "about_demo", "com.quillettext.about_demo")) return 1;
    int exit_code = 0;
    default_window_factory factory;
    if (!screenshot.empty()) px_post_function([&] { poll(screenshot, 0, &exit_code); }, poll_interval_ms);
    const int code = show_about_window(nullptr, factory, nullptr, nullptr);
    std::printf("about_demo: the window closed with %d\n", code);
    return exit_code;
}
