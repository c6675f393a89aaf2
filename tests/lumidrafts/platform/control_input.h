// Helpers of the standard controls' tests: synthetic input through XTest (so that GDK sees it as
// a device's), a parent that records and answers its controls' notifications, and the window's
// pixels as the X server holds them.
#pragma once

#include "fw_test_util.h"

#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace control_input {

// The control's top-left corner on the screen, from the X server.
inline CPoint Origin(CWnd& control) {
    GtkWidget* w = control.GetWidget();
    GtkAllocation a;
    gtk_widget_get_allocation(w, &a);
    int ox = 0, oy = 0;
    gdk_window_get_origin(gtk_widget_get_window(w), &ox, &oy);
    // A widget without a window of its own sits at its allocation in its parent's window.
    if (!gtk_widget_get_has_window(w)) ox += a.x, oy += a.y;
    return CPoint(ox, oy);
}

inline Display* XDisplay() { return GDK_DISPLAY_XDISPLAY(gdk_display_get_default()); }

// Moves the pointer to a client point of the control.
inline void MoveTo(CWnd& control, CPoint p) {
    CPoint o = Origin(control);
    XTestFakeMotionEvent(XDisplay(), -1, o.x + p.x, o.y + p.y, CurrentTime);
    XFlush(XDisplay());
}

inline void Button(bool press) {
    XTestFakeButtonEvent(XDisplay(), 1, press ? True : False, CurrentTime);
    XFlush(XDisplay());
}

inline void Key(guint keyval) {
    Display* d = XDisplay();
    XTestFakeKeyEvent(d, XKeysymToKeycode(d, keyval), True, CurrentTime);
    XTestFakeKeyEvent(d, XKeysymToKeycode(d, keyval), False, CurrentTime);
    XFlush(d);
}

// Lets the X server's events reach the program: a round trip, then everything ready.
inline void Settle() {
    XSync(XDisplay(), False);
    for (int i = 0; i < 20; ++i) AfxPumpPending();
}

inline bool Shown(CWnd& window) {
    GtkWidget* w = window.GetTopLevelParent()->GetTopLevelWidget();
    return PumpUntil([&] {
        GdkWindow* g = w != nullptr ? gtk_widget_get_window(w) : nullptr;
        return g != nullptr && gdk_window_is_viewable(g);
    });
}

struct Notice {
    HWND from;
    UINT_PTR id;
    UINT code;
    bool focused;  // whether the sender had the focus when it told
};

// A top-level window that records its controls' WM_NOTIFY and WM_COMMAND notifications, and
// answers WM_NOTIFY codes as told (0 otherwise).
class NotifyParent : public CWnd {
public:
    std::vector<Notice> notices;
    std::vector<std::pair<WORD, WORD>> commands;  // id and code
    std::map<UINT, LRESULT> answers;
    std::function<void(const NMHDR&)> onNotice;  // runs as each notice arrives

    bool CreateTop(const CRect& rect) {
        return Create("tavix.ControlParent", "controls", WS_POPUP, rect, nullptr, 0) != FALSE;
    }
    std::vector<UINT> Codes(UINT_PTR id) const {
        std::vector<UINT> codes;
        for (const Notice& n : notices)
            if (n.id == id) codes.push_back(n.code);
        return codes;
    }
    size_t Count(UINT code) const {
        size_t n = 0;
        for (const Notice& notice : notices) n += notice.code == code;
        return n;
    }
    std::vector<WORD> CommandCodes(WORD id) const {
        std::vector<WORD> codes;
        for (const auto& [from, code] : commands)
            if (from == id) codes.push_back(code);
        return codes;
    }

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        CWnd* sender = FromHandle(header->hwndFrom);
        notices.push_back({header->hwndFrom, header->idFrom, header->code, sender != nullptr && GetFocus() == sender});
        EXPECT_EQ(wParam, header->idFrom);
        if (onNotice) onNotice(*header);
        auto answer = answers.find(header->code);
        *result = answer != answers.end() ? answer->second : 0;
        return TRUE;
    }
    BOOL OnCommand(WPARAM wParam, LPARAM) override {
        commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    }
};

}  // namespace control_input
