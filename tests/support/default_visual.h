// Whether a window is on the X screen's default visual, which the window manager's frames use.
#pragma once

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

inline bool on_the_default_visual(GtkWidget* window) {
    GdkScreen* screen = gtk_widget_get_screen(window);
    const VisualID id = XVisualIDFromVisual(DefaultVisual(GDK_SCREEN_XDISPLAY(screen), GDK_SCREEN_XNUMBER(screen)));
    return gtk_widget_get_visual(window) == gdk_x11_screen_lookup_visual(screen, id);
}
