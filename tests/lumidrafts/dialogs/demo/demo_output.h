// What the dialogs' test windows share to tell a driving script where things are: a line on the
// standard output, the X window of a shown window, and the centre of a control on the screen.
#pragma once

#include "lumidrafts/platform/slider_ctrl.h"
#include "lumidrafts/platform/wnd.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <string>

inline void Tell(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// The centre of the control on the screen; of a trackbar, the centre of its thumb.
inline CPoint CentreOnScreen(CWnd* control) {
    CRect r;
    control->GetWindowRect(&r);
    if (auto* trackbar = dynamic_cast<CSliderCtrl*>(control)) {
        r = trackbar->GetThumbRect();
        trackbar->ClientToScreen(&r);
    }
    return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// The X window of a window on the screen; 0 until it is viewable.
inline unsigned long XidOf(CWnd* window) {
    GtkWidget* top = window->GetTopLevelWidget();
    GdkWindow* w = top != nullptr ? gtk_widget_get_window(top) : nullptr;
    if (w == nullptr || !gdk_window_is_viewable(w)) return 0;
    gdk_display_sync(gdk_window_get_display(w));
    return static_cast<unsigned long>(GDK_WINDOW_XID(w));
}
