#include "lumidrafts/common/framework_window_system.h"

#include "lumidrafts/platform/clipboard.h"
#include "lumidrafts/platform/dialog.h"

#include <gdk/gdk.h>
#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#endif

#include <algorithm>
#include <climits>

namespace {

bool Live(CWnd* window) { return window != nullptr && window->GetSafeHwnd() != nullptr; }

GdkDisplay* DefaultDisplay() { return AfxHasDisplay() ? gdk_display_get_default() : nullptr; }

RECT RectOf(const GdkRectangle& r) { return RECT{r.x, r.y, r.x + r.width, r.y + r.height}; }

bool WorkAreaOf(GdkMonitor* monitor, RECT& area) {
    if (monitor == nullptr) return false;
    GdkRectangle r;
    gdk_monitor_get_workarea(monitor, &r);
    area = RectOf(r);
    return true;
}

// The monitor whose area is nearest the point (distance 0 inside it).
GdkMonitor* MonitorNearest(int x, int y) {
    GdkDisplay* display = DefaultDisplay();
    if (display == nullptr) return nullptr;
    GdkMonitor* best = nullptr;
    long long bestDistance = LLONG_MAX;
    for (int i = 0, n = gdk_display_get_n_monitors(display); i < n; ++i) {
        GdkMonitor* m = gdk_display_get_monitor(display, i);
        GdkRectangle r;
        gdk_monitor_get_geometry(m, &r);
        long long dx = x < r.x ? r.x - x : x >= r.x + r.width ? x - (r.x + r.width - 1) : 0;
        long long dy = y < r.y ? r.y - y : y >= r.y + r.height ? y - (r.y + r.height - 1) : 0;
        long long d = dx * dx + dy * dy;
        if (d < bestDistance) {
            bestDistance = d;
            best = m;
        }
    }
    return best;
}

// The monitor sharing the largest area with the rectangle, else the one nearest its centre.
GdkMonitor* MonitorOfRect(const RECT& rect) {
    GdkDisplay* display = DefaultDisplay();
    if (display == nullptr) return nullptr;
    GdkMonitor* best = nullptr;
    long long bestArea = 0;
    for (int i = 0, n = gdk_display_get_n_monitors(display); i < n; ++i) {
        GdkMonitor* m = gdk_display_get_monitor(display, i);
        GdkRectangle r;
        gdk_monitor_get_geometry(m, &r);
        long long w = std::min<long long>(rect.right, r.x + r.width) - std::max<long long>(rect.left, r.x);
        long long h = std::min<long long>(rect.bottom, r.y + r.height) - std::max<long long>(rect.top, r.y);
        if (w > 0 && h > 0 && w * h > bestArea) {
            bestArea = w * h;
            best = m;
        }
    }
    if (best != nullptr) return best;
    return MonitorNearest(static_cast<int>((static_cast<long long>(rect.left) + rect.right) / 2),
                          static_cast<int>((static_cast<long long>(rect.top) + rect.bottom) / 2));
}

GtkWindow* TopLevelOf(CWnd* window) {
    if (!Live(window)) return nullptr;
    GtkWidget* top = window->GetTopLevelParent()->GetTopLevelWidget();
    return top != nullptr ? GTK_WINDOW(top) : nullptr;
}

}  // namespace

HCURSOR LoadResourceCursor(int resourceId) {
    switch (resourceId) {
    case 2229: return LoadCursor(nullptr, IDC_CROSS);
    case 2231: return LoadCursor(nullptr, IDC_HAND);
    default: return LoadCursor(nullptr, IDC_ARROW);
    }
}

std::string CFrameworkWindowSystem::GetText(CWnd* window) {
    return Live(window) ? window->GetWindowText() : std::string();
}

void CFrameworkWindowSystem::SetText(CWnd* window, const std::string& text) {
    if (Live(window)) window->SetWindowText(text);
}

void CFrameworkWindowSystem::Enable(CWnd* window, bool enable) {
    if (Live(window)) window->EnableWindow(enable ? TRUE : FALSE);
}

CWnd* CFrameworkWindowSystem::GetFocus() { return CWnd::GetFocus(); }

int CFrameworkWindowSystem::ShowMessageBox(const std::string& text) { return AfxMessageBox(text, MB_OK); }

void CFrameworkWindowSystem::SetCursorFromResource(int resourceId) { SetCursor(LoadResourceCursor(resourceId)); }

bool CFrameworkWindowSystem::IsClipboardFormatOffered(unsigned format) {
    return IsClipboardFormatAvailable(format) != FALSE;
}

bool CFrameworkWindowSystem::GetWindowRect(CWnd* window, RECT& rect) {
    if (!Live(window)) return false;
    window->GetWindowRect(&rect);
    return true;
}

bool CFrameworkWindowSystem::GetPlacementCorner(CWnd* window, POINT& corner) {
    if (!Live(window)) return false;
    CPoint at = window->GetPlacementCorner();
    corner = POINT{at.x, at.y};
    return true;
}

void CFrameworkWindowSystem::MoveWindow(CWnd* window, const RECT& rect) {
    if (!Live(window)) return;
    // Window rectangles are on the screen; a child moves in its parent's client area.
    RECT r = rect;
    if (CWnd* parent = window->GetParent()) parent->ScreenToClient(&r);
    window->MoveWindow(r, TRUE);
}

void CFrameworkWindowSystem::SetTopmost(CWnd* window, bool topmost) {
    if (GtkWindow* top = TopLevelOf(window)) gtk_window_set_keep_above(top, topmost ? TRUE : FALSE);
}

bool CFrameworkWindowSystem::IsZoomed(CWnd* window) { return Live(window) && window->IsZoomed(); }

void CFrameworkWindowSystem::ShowWindow(CWnd* window, int show) {
    if (Live(window)) window->ShowWindow(show);
}

void CFrameworkWindowSystem::BringToFront(CWnd* window) {
    if (GtkWindow* top = TopLevelOf(window)) gtk_window_present(top);
}

bool CFrameworkWindowSystem::WorkAreaNearPoint(const POINT& point, RECT& area) {
    return WorkAreaOf(MonitorNearest(point.x, point.y), area);
}

bool CFrameworkWindowSystem::WorkAreaNearRect(const RECT& rect, RECT& area) {
    return WorkAreaOf(MonitorOfRect(rect), area);
}

bool CFrameworkWindowSystem::WorkAreaOfWindow(CWnd* window, RECT& area) {
    RECT r;
    return GetWindowRect(window, r) && WorkAreaNearRect(r, area);
}

RECT CFrameworkWindowSystem::GetScreenRect() {
    GdkDisplay* display = DefaultDisplay();
    RECT all{};
    bool any = false;
    for (int i = 0, n = display != nullptr ? gdk_display_get_n_monitors(display) : 0; i < n; ++i) {
        GdkRectangle r;
        gdk_monitor_get_geometry(gdk_display_get_monitor(display, i), &r);
        RECT m = RectOf(r);
        all = any ? RECT{std::min(all.left, m.left), std::min(all.top, m.top), std::max(all.right, m.right),
                         std::max(all.bottom, m.bottom)}
                  : m;
        any = true;
    }
    return all;
}

CWnd* CFrameworkWindowSystem::WindowUnderCursor() {
#ifdef GDK_WINDOWING_X11
    GdkDisplay* display = DefaultDisplay();
    if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) return nullptr;
    ::Display* x = GDK_DISPLAY_XDISPLAY(display);
    // The deepest X window under the pointer; only the program's own ones are known to GDK.
    Window w = DefaultRootWindow(x);
    for (int depth = 0; depth < 64; ++depth) {
        Window root = 0, child = 0;
        int rx = 0, ry = 0, wx = 0, wy = 0;
        unsigned mask = 0;
        if (!XQueryPointer(x, w, &root, &child, &rx, &ry, &wx, &wy, &mask) || child == None) break;
        w = child;
    }
    GdkWindow* gdkWindow = gdk_x11_window_lookup_for_display(display, w);
    if (gdkWindow == nullptr) return nullptr;
    // Child windows of a GTK window are drawn by GTK, not by X: the one under the pointer is
    // found below the top-level one.
    GdkSeat* seat = gdk_display_get_default_seat(display);
    GdkDevice* pointer = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr;
    if (pointer != nullptr) {
        GdkWindow* inner = gdk_device_get_window_at_position(pointer, nullptr, nullptr);
        if (inner != nullptr && gdk_window_get_toplevel(inner) == gdk_window_get_toplevel(gdkWindow)) gdkWindow = inner;
    }
    gpointer data = nullptr;
    gdk_window_get_user_data(gdkWindow, &data);
    if (data == nullptr || !GTK_IS_WIDGET(data)) return nullptr;
    GtkWidget* widget = GTK_WIDGET(data);
    CWnd* found = AfxWindowOfWidget(widget);
    if (found == nullptr && GTK_IS_BIN(widget)) found = AfxWindowOfWidget(gtk_bin_get_child(GTK_BIN(widget)));
    return found;
#else
    return nullptr;
#endif
}

bool CFrameworkWindowSystem::IsWindow(CWnd* window) { return Live(window); }

CWnd* CFrameworkWindowSystem::GetParent(CWnd* window) { return Live(window) ? window->GetParent() : nullptr; }

CFrameworkWindowSystem& FrameworkWindowSystem() {
    static CFrameworkWindowSystem system;
    return system;
}
