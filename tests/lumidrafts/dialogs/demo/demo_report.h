// What the dialogs' test windows share to tell a driving script what happened and where things
// lie on the screen: a line on the standard output, a window's centre and its X window.
#pragma once

#include "lumidrafts/platform/wnd.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <string>

inline void Tell(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

inline CPoint CentreOnScreen(CWnd* control) {
    CRect r;
    control->GetWindowRect(&r);
    return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// The X window of the window's toplevel once it is viewable, else 0.
inline unsigned long XidOf(CWnd* window) {
    GtkWidget* top = window->GetTopLevelWidget();
    GdkWindow* w = top != nullptr ? gtk_widget_get_window(top) : nullptr;
    if (w == nullptr || !gdk_window_is_viewable(w)) return 0;
    gdk_display_sync(gdk_window_get_display(w));
    return static_cast<unsigned long>(GDK_WINDOW_XID(w));
}
