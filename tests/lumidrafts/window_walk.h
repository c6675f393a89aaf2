// Walks the windows a test has on the screen: a window's shown descendants, the pumping that
// lets a shown window draw, and a picture of a top-level window kept as a PNG file.
#pragma once

#include "lumidrafts/platform/ui_thread.h"
#include "lumidrafts/platform/wnd.h"

#include <gtk/gtk.h>

#include <chrono>
#include <functional>
#include <string>

// Every descendant of root that shows (it and all its ancestors up to root visible), parents
// before their children.
inline void ForEachShownWindow(CWnd* root, const std::function<void(CWnd*)>& visit) {
    for (CWnd* child : root->GetChildren()) {
        if (child->GetSafeHwnd() == nullptr || !child->IsWindowVisible()) continue;
        visit(child);
        ForEachShownWindow(child, visit);
    }
}

// Serves the UI thread until done holds, at most a generous deadline (a loaded machine draws late).
inline bool PumpWindowsUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        if (!AfxPumpMessage(false)) g_usleep(1000);
    }
    return true;
}

// Shows a top-level window and serves it until it is viewable at its own size and has drawn.
inline bool ShowAndDraw(CWnd* top) {
    top->ShowWindow(SW_SHOW);
    GtkWidget* widget = top->GetTopLevelWidget();
    if (widget == nullptr) return false;
    const bool shown = PumpWindowsUntil([&] {
        GdkWindow* w = gtk_widget_get_window(widget);
        return w != nullptr && gdk_window_is_viewable(w);
    });
    // Layout and drawing happen on the frame clock: a few rounds of it after the map.
    gtk_widget_queue_draw(widget);
    for (int round = 0; round < 3; ++round) {
        bool drawn = false;
        const gulong id = g_signal_connect_after(widget, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t*, gpointer flag) {
                                                     *static_cast<bool*>(flag) = true;
                                                     return FALSE;
                                                 }),
                                                 &drawn);
        gtk_widget_queue_draw(widget);
        PumpWindowsUntil([&] { return drawn; });
        g_signal_handler_disconnect(widget, id);
    }
    return shown;
}

// The top-level window's picture as the X server shows it, saved as a PNG file.
inline bool SaveWindowShot(CWnd* top, const std::string& path) {
    GtkWidget* widget = top->GetTopLevelWidget();
    GdkWindow* w = widget != nullptr ? gtk_widget_get_window(widget) : nullptr;
    if (w == nullptr || !gdk_window_is_viewable(w)) return false;
    gdk_display_sync(gdk_window_get_display(w));
    GdkPixbuf* shot = gdk_pixbuf_get_from_window(w, 0, 0, gdk_window_get_width(w), gdk_window_get_height(w));
    if (shot == nullptr) return false;
    const bool saved = gdk_pixbuf_save(shot, path.c_str(), "png", nullptr, nullptr) != FALSE;
    g_object_unref(shot);
    return saved;
}
