// What the canvas's test windows share: telling the driving script once the window is on the
// screen, then polling for changes to tell.
#pragma once

#include "lumidrafts/platform/wnd.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <functional>

// Once the window is viewable (and the display has caught up), ready gets its X window; from
// then on poll runs every 50 ms.
inline void TellWhenShown(CWnd* window, std::function<void(unsigned long)> ready, std::function<void()> poll) {
    struct Watch {
        CWnd* window;
        std::function<void(unsigned long)> ready;
        std::function<void()> poll;
    };
    g_timeout_add(
        50,
        +[](gpointer data) -> gboolean {
            auto* watch = static_cast<Watch*>(data);
            GtkWidget* widget = watch->window->GetWidget();
            GdkWindow* w = widget != nullptr ? gtk_widget_get_window(widget) : nullptr;
            if (w == nullptr || !gdk_window_is_viewable(w)) return G_SOURCE_CONTINUE;
            gdk_display_sync(gdk_window_get_display(w));
            watch->ready(static_cast<unsigned long>(GDK_WINDOW_XID(w)));
            g_timeout_add(
                50,
                +[](gpointer data) -> gboolean {
                    static_cast<Watch*>(data)->poll();
                    return G_SOURCE_CONTINUE;
                },
                watch);
            return G_SOURCE_REMOVE;
        },
        new Watch{window, std::move(ready), std::move(poll)});
}
