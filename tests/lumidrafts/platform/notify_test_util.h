// Helpers of the drawn common controls' tests: a parent that logs the notifications it gets
// (decoded while they are alive) and answers them, synthetic input through XTest, and the
// screen's pixels of a window.
#pragma once

#include "fw_test_util.h"

#include "lumidrafts/platform/dc.h"

#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <vector>

class NotifyParent : public CWnd {
public:
    // Turns a notification into a line of the log; empty lines are not kept.
    std::function<std::string(NMHDR*)> describe;
    // The answer to a notification; 0 when unset.
    std::function<LRESULT(NMHDR*)> answer;
    std::vector<std::string> log;
    int contextMenus = 0;

    bool Make(const CRect& rect) {
        if (!Create("tavix.Parent", "", WS_POPUP, rect, nullptr, 0)) return false;
        SetBackgroundColor(RGB(255, 0, 255));
        ShowWindow(SW_SHOW);
        return PumpUntil([&] { return GetWidget() != nullptr && gtk_widget_get_mapped(GetWidget()); });
    }

protected:
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* result) override {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (describe) {
            std::string line = describe(header);
            if (!line.empty()) log.push_back(line);
        }
        *result = answer ? answer(header) : 0;
        return TRUE;
    }
    void OnContextMenu(CWnd*, CPoint) override { ++contextMenus; }
};

// Waits until the window is on the screen, so that input reaches it rather than its parent.
inline bool WaitShown(CWnd& window) {
    if (!PumpUntil([&] { return window.GetWidget() != nullptr && gtk_widget_get_mapped(window.GetWidget()); }))
        return false;
    gdk_display_sync(gdk_window_get_display(gtk_widget_get_window(window.GetWidget())));
    AfxPumpPending();
    return true;
}

// Input as a device gives it, at a point of the window's client area.
inline GdkWindow* GdkOf(CWnd& window) { return gtk_widget_get_window(window.GetTopLevelParent()->GetWidget()); }

// Moves the pointer and waits until the program's windows have seen it there.
inline bool MoveTo(CWnd& window, CPoint point) {
    GdkWindow* w = GdkOf(window);
    window.ClientToScreen(&point);
    CRect top;
    window.GetTopLevelParent()->GetWindowRect(&top);
    int ox = 0, oy = 0;
    gdk_window_get_origin(w, &ox, &oy);
    // Client points are relative to the top window's rectangle; the screen's origin is GTK's.
    CPoint root(ox + point.x - top.left, oy + point.y - top.top);
    XTestFakeMotionEvent(GDK_WINDOW_XDISPLAY(w), -1, root.x, root.y, CurrentTime);
    XFlush(GDK_WINDOW_XDISPLAY(w));
    return PumpUntil([&] {
        POINT seen{-1, -1};
        return GetCursorPos(&seen) && seen.x == root.x && seen.y == root.y;
    });
}

inline void Button(CWnd& window, unsigned button, bool press) {
    GdkWindow* w = GdkOf(window);
    XTestFakeButtonEvent(GDK_WINDOW_XDISPLAY(w), button, press ? True : False, CurrentTime);
    XFlush(GDK_WINDOW_XDISPLAY(w));
}

inline void Key(CWnd& window, guint keyval, bool press) {
    Display* d = GDK_WINDOW_XDISPLAY(GdkOf(window));
    XTestFakeKeyEvent(d, XKeysymToKeycode(d, keyval), press ? True : False, CurrentTime);
    XFlush(d);
}

inline void Tap(CWnd& window, guint keyval) {
    Key(window, keyval, true);
    Key(window, keyval, false);
}

// The screen's picture of the window's client area; unref when done.
inline GdkPixbuf* ScreenOf(CWnd& window) {
    AfxPumpPending();
    GdkWindow* w = gtk_widget_get_window(window.GetWidget());
    gdk_display_sync(gdk_window_get_display(w));
    return gdk_pixbuf_get_from_window(w, 0, 0, gdk_window_get_width(w), gdk_window_get_height(w));
}

inline COLORREF PixelAt(GdkPixbuf* picture, int x, int y) {
    const guchar* p = gdk_pixbuf_get_pixels(picture) + static_cast<size_t>(y) * gdk_pixbuf_get_rowstride(picture) +
                      static_cast<size_t>(x) * gdk_pixbuf_get_n_channels(picture);
    return RGB(p[0], p[1], p[2]);
}

// The pixels of the parent's picture that differ from its background, as one bounding box.
inline CRect DrawnBox(GdkPixbuf* picture, COLORREF background) {
    CRect box(1 << 20, 1 << 20, -1, -1);
    for (int y = 0; y < gdk_pixbuf_get_height(picture); ++y)
        for (int x = 0; x < gdk_pixbuf_get_width(picture); ++x)
            if (PixelAt(picture, x, y) != background) {
                box.left = std::min<int>(box.left, x);
                box.top = std::min<int>(box.top, y);
                box.right = std::max<int>(box.right, x + 1);
                box.bottom = std::max<int>(box.bottom, y + 1);
            }
    return box;
}
