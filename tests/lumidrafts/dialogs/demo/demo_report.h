// What the dialogs' test windows tell a driving script on their standard output: lines of text,
// the X window of a window, and where the controls of a dialog lie on the screen once it shows.
#pragma once

#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/platform/dialog.h"
#include "lumidrafts/platform/list_view.h"
#include "lumidrafts/platform/menu.h"
#include "lumidrafts/platform/slider_ctrl.h"
#include "lumidrafts/platform/ui_thread.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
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

// Whether the top-level window's own record of where its client area stands (kept from the
// configure events) is where the X server has it now: aim points worked out from it hit what
// they aim at. A manager's moves reach that record a little after they reach the server.
inline bool PlacedAsRecorded(CWnd* window) {
    CWnd* top = window->GetTopLevelParent();
    if (top == nullptr) top = window;
    GtkWidget* widget = top->GetTopLevelWidget();
    GdkWindow* w = widget != nullptr ? gtk_widget_get_window(widget) : nullptr;
    if (w == nullptr) return false;
    int x = 0, y = 0;
    gdk_window_get_origin(w, &x, &y);
    CPoint origin(0, 0);
    top->ClientToScreen(&origin);
    return origin == CPoint(x, y);
}

// Tells "dialog NAME XID ID X Y ..." once the dialog is on the screen; locate, when given, may
// move a control's point.
struct DialogReport {
    std::string name;
    CDialog* dialog;
    std::vector<int> ids;
    std::function<bool(int id, CPoint& point)> locate = nullptr;
    HWND handle = nullptr;  // the dialog's, to tell whether it still stands
};
// A dialog closed before it came on the screen (a quick run's progress) is not told.
inline void ReportWhenShown(DialogReport* report) {
    report->handle = report->dialog->GetSafeHwnd();
    g_timeout_add(
        50,
        +[](gpointer data) -> gboolean {
            auto* r = static_cast<DialogReport*>(data);
            if (!::IsWindow(r->handle)) {
                delete r;
                return G_SOURCE_REMOVE;
            }
            // Aim points worked out before the manager's move reached the dialog's record miss.
            const unsigned long xid = XidOf(r->dialog);
            if (xid == 0 || !PlacedAsRecorded(r->dialog)) return G_SOURCE_CONTINUE;
            std::string line = "dialog " + r->name + " " + std::to_string(xid);
            for (int id : r->ids) {
                CPoint p = AimOnScreen(r->dialog->GetDlgItem(id));
                if (r->locate) r->locate(id, p);
                line += " " + std::to_string(id) + " " + std::to_string(p.x) + " " + std::to_string(p.y);
            }
            Tell(line);
            delete r;
            return G_SOURCE_REMOVE;
        },
        report);
}

// The shown dialog (of the given kind), found through its widgets.
template <typename Kind = CDialog>
Kind* FindShownDialog(GtkWidget* widget) {
    if (auto handle = static_cast<HWND>(g_object_get_data(G_OBJECT(widget), "afx-hwnd")))
        if (auto* dialog = dynamic_cast<Kind*>(CWnd::FromHandle(handle))) return dialog;
    if (!GTK_IS_CONTAINER(widget)) return nullptr;
    Kind* found = nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList* c = children; c != nullptr && found == nullptr; c = c->next)
        found = FindShownDialog<Kind>(static_cast<GtkWidget*>(c->data));
    g_list_free(children);
    return found;
}

template <typename Kind = CDialog>
Kind* FindShownDialog() {
    Kind* found = nullptr;
    GList* tops = gtk_window_list_toplevels();
    for (GList* t = tops; t != nullptr && found == nullptr; t = t->next)
        if (gtk_widget_get_visible(static_cast<GtkWidget*>(t->data)))
            found = FindShownDialog<Kind>(static_cast<GtkWidget*>(t->data));
    g_list_free(tops);
    return found;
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

// A hash of the image's pixels: the windows tell which picture the canvas shows by it.
inline uint64_t PhotoHash(const BitmapEx& image) {
    uint64_t h = 1469598103934665603ull;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x) {
            h ^= image.GetPixelArgb(x, y);
            h *= 1099511628211ull;
        }
    return h;
}

// Runs shown with the window's X window once the window is on the screen where it records it
// stands.
inline void WhenShown(CWnd* window, std::function<void(unsigned long xid)> shown) {
    struct Wait {
        CWnd* window;
        std::function<void(unsigned long)> shown;
    };
    g_timeout_add(
        50,
        +[](gpointer data) -> gboolean {
            auto* wait = static_cast<Wait*>(data);
            const unsigned long xid = XidOf(wait->window);
            if (xid == 0 || !PlacedAsRecorded(wait->window)) return G_SOURCE_CONTINUE;
            wait->shown(xid);
            delete wait;
            return G_SOURCE_REMOVE;
        },
        new Wait{window, std::move(shown)});
}

// Runs tick every interval milliseconds for the rest of the program.
inline void Every(unsigned interval, std::function<void()> tick) {
    g_timeout_add(
        interval,
        +[](gpointer data) -> gboolean {
            (*static_cast<std::function<void()>*>(data))();
            return G_SOURCE_CONTINUE;
        },
        new std::function<void()>(std::move(tick)));
}

// "NAME X Y edit=TEXT uses=N": the edit's centre on the screen, its text and the number its tool
// uses, each time the text or the number changes.
inline void WatchNumberEdit(const std::string& name, CWnd* edit, std::function<int()> uses) {
    auto told = std::make_shared<std::string>();
    Every(50, [name, edit, uses = std::move(uses), told] {
        if (edit->GetSafeHwnd() == nullptr) return;
        const CPoint p = CentreOnScreen(edit);
        const std::string line = name + " " + std::to_string(p.x) + " " + std::to_string(p.y) +
                                 " edit=" + edit->GetWindowText() + " uses=" + std::to_string(uses());
        if (line != *told) Tell(line);
        *told = line;
    });
}

// "ready XID X Y ...": the aim points of the window's controls, once it is on the screen.
inline std::string ReadyLine(unsigned long xid, std::initializer_list<CWnd*> controls) {
    std::string line = "ready " + std::to_string(xid);
    for (CWnd* control : controls) {
        const CPoint p = AimOnScreen(control);
        line += " " + std::to_string(p.x) + " " + std::to_string(p.y);
    }
    return line;
}

// A top-level window that stands for the main window, with one page (made by the page's
// Create(parent), as the main window makes its tab pages) filling it.
template <class Page>
class TabHostWindow : public CWnd {
public:
    bool Build(const char* className, const char* title, int width, int height) {
        if (!Create(className, title, WS_POPUP, CRect(0, 0, width, height), nullptr, 0)) return false;
        SetWindowText(title);
        if (!tab.Create(this)) return false;
        tab.MoveWindow(0, 0, width, height);
        return true;
    }
    Page tab;

protected:
    void OnSize(UINT type, int cx, int cy) override {
        CWnd::OnSize(type, cx, cy);
        if (tab.GetSafeHwnd() != nullptr && cx > 0 && cy > 0) tab.MoveWindow(0, 0, cx, cy);
    }
};
