#include "kestrap/message_box.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <gtk/gtk.h>

namespace kestrap {

namespace {

bool displayAvailable() {
    static const bool available = [] {
        const char* x = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        bool named = (x != nullptr && *x != '\0') || (wayland != nullptr && *wayland != '\0');
        return named && gtk_init_check(nullptr, nullptr);
    }();
    return available;
}

}  // namespace

void showMessage(const std::string& title, const std::string& text) {
    if (!displayAvailable()) {
        std::fprintf(stderr, "%s\n%s\n", title.c_str(), text.c_str());
        std::fflush(stderr);
        return;
    }
    GtkWidget* dialog =
        gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_INFO, GTK_BUTTONS_OK, "%s", text.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
    gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
    while (gtk_events_pending()) gtk_main_iteration();
}

std::string formatText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    int size = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string out;
    if (size > 0) {
        out.resize(static_cast<size_t>(size) + 1);
        std::vsnprintf(out.data(), out.size(), format, again);
        out.resize(static_cast<size_t>(size));
    }
    va_end(again);
    return out;
}

}  // namespace kestrap
