// What the dialogs' test windows tell a driving script on their standard output: lines of text,
// where a dialog's controls lie on the screen once it is shown, and the items of a popup menu.
#pragma once

#include "lumidrafts/platform/dialog.h"
#include "lumidrafts/platform/list_view.h"
#include "lumidrafts/platform/menu.h"
#include "lumidrafts/platform/wnd.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <functional>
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

// The X window of a shown top-level window, 0 until it is viewable.
inline unsigned long XidOf(CWnd* window) {
    GtkWidget* top = window->GetTopLevelWidget();
    GdkWindow* w = top != nullptr ? gtk_widget_get_window(top) : nullptr;
    if (w == nullptr || !gdk_window_is_viewable(w)) return 0;
    gdk_display_sync(gdk_window_get_display(w));
    return static_cast<unsigned long>(GDK_WINDOW_XID(w));
}

// "dialog NAME XID ID X Y ...": the centres of the controls on the screen (of a list view: its
// first row; or where locate puts one), told once the dialog is shown.
struct DialogReport {
    std::string name;
    CDialog* dialog;
    std::vector<int> ids;
    std::function<bool(int id, CPoint& point)> locate = nullptr;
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
                CWnd* control = r->dialog->GetDlgItem(id);
                CPoint p = CentreOnScreen(control);
                if (auto* list = dynamic_cast<CListCtrl*>(control); list && list->GetItemCount() > 0) {
                    CRect row;
                    list->GetItemRect(0, &row, LVIR_BOUNDS);
                    list->ClientToScreen(&row);
                    p = CPoint(row.left + 30, (row.top + row.bottom) / 2);
                }
                if (r->locate) r->locate(id, p);
                line += " " + std::to_string(id) + " " + std::to_string(p.x) + " " + std::to_string(p.y);
            }
            Tell(line);
            delete r;
            return G_SOURCE_REMOVE;
        },
        report);
}

// "menu open X Y ...": the centre of every item of a popup menu on the screen, each time one
// comes up.
inline void WatchMenus() {
    g_timeout_add(
        50,
        +[](gpointer) -> gboolean {
            static bool open = false;
            GtkWidget* menu = AfxGetTrackedMenuWidget();
            const bool shown = menu != nullptr && gtk_widget_get_mapped(menu);
            if (shown && !open) {
                std::string line = "menu open";
                GtkWidget* top = gtk_widget_get_toplevel(menu);
                int ox = 0, oy = 0;
                gdk_window_get_origin(gtk_widget_get_window(top), &ox, &oy);
                GList* items = gtk_container_get_children(GTK_CONTAINER(menu));
                for (GList* i = items; i; i = i->next) {
                    auto* item = GTK_WIDGET(i->data);
                    int x = 0, y = 0;
                    gtk_widget_translate_coordinates(item, top, gtk_widget_get_allocated_width(item) / 2,
                                                     gtk_widget_get_allocated_height(item) / 2, &x, &y);
                    line += " " + std::to_string(ox + x) + " " + std::to_string(oy + y);
                }
                g_list_free(items);
                Tell(line);
            }
            open = shown;
            return G_SOURCE_CONTINUE;
        },
        nullptr);
}
