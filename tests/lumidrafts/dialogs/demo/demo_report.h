// What the dialogs' test windows tell a driving script on their standard output: lines of text,
// the X window of a window, and where the controls of a dialog lie on the screen once it shows.
#pragma once

#include "lumidrafts/platform/dialog.h"
#include "lumidrafts/platform/list_view.h"
#include "lumidrafts/platform/slider_ctrl.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <string>
#include <vector>

inline void Tell(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

inline CPoint CentreOnScreen(CWnd* control) {
    CRect r;
    control->GetWindowRect(&r);
    return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// Where a script aims at a control: its centre, the first row of a list, the thumb of a slider.
inline CPoint AimOnScreen(CWnd* control) {
    if (auto* list = dynamic_cast<CListCtrl*>(control); list && list->GetItemCount() > 0) {
        CRect row;
        list->GetItemRect(0, &row, LVIR_BOUNDS);
        list->ClientToScreen(&row);
        return CPoint(row.left + 30, (row.top + row.bottom) / 2);
    }
    if (auto* slider = dynamic_cast<CSliderCtrl*>(control)) {
        CRect thumb = slider->GetThumbRect();
        slider->ClientToScreen(&thumb);
        return CPoint((thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2);
    }
    return CentreOnScreen(control);
}

// The X window of the window's top level; 0 until it is viewable.
inline unsigned long XidOf(CWnd* window) {
    GtkWidget* top = window->GetTopLevelWidget();
    GdkWindow* w = top != nullptr ? gtk_widget_get_window(top) : nullptr;
    if (w == nullptr || !gdk_window_is_viewable(w)) return 0;
    gdk_display_sync(gdk_window_get_display(w));
    return static_cast<unsigned long>(GDK_WINDOW_XID(w));
}

// Tells "dialog NAME XID ID X Y ..." once the dialog is on the screen.
struct DialogReport {
    std::string name;
    CDialog* dialog;
    std::vector<int> ids;
};
inline void ReportWhenShown(DialogReport* report) {
    g_timeout_add(
        50,
        +[](gpointer data) -> gboolean {
            auto* r = static_cast<DialogReport*>(data);
            const unsigned long xid = XidOf(r->dialog);
            if (xid == 0) return G_SOURCE_CONTINUE;
            std::string line = "dialog " + r->name + " " + std::to_string(xid);
            for (int id : r->ids) {
                const CPoint p = AimOnScreen(r->dialog->GetDlgItem(id));
                line += " " + std::to_string(id) + " " + std::to_string(p.x) + " " + std::to_string(p.y);
            }
            Tell(line);
            delete r;
            return G_SOURCE_REMOVE;
        },
        report);
}
