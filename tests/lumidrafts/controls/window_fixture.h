// A shown top-level window for the controls' tests under Xvfb, synthetic pointer input on a
// control's own window, and listeners that record what they hear.
#pragma once

#include "lumidrafts/controls/listeners.h"
#include "lumidrafts/platform/ui_thread.h"
#include "lumidrafts/platform/wnd.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <string>
#include <vector>

// WS_VISIBLE as a plain style word, to combine with the controls' own style enums.
constexpr DWORD kVisible = WS_VISIBLE;

inline const bool kWithoutAccessibilityBridge = setenv("NO_AT_BRIDGE", "1", 1) == 0;

struct Heard {
    CWnd* source;
    std::string event;
    std::string argument;
    bool operator==(const Heard&) const = default;
};

class ActionRecorder : public CActionListener {
public:
    std::vector<Heard> heard;
    void OnAction(CWnd* source, const std::string& event, const std::string& argument) override {
        heard.push_back({source, event, argument});
    }
};

class DropRecorder : public CDropListener {
public:
    std::vector<std::pair<CWnd*, std::vector<std::string>>> drops;
    void OnDropFiles(CWnd* source, const std::vector<std::string>& paths) override {
        drops.emplace_back(source, paths);
    }
};

class WindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        if (!AfxHasDisplay()) GTEST_SKIP() << "no X display";
        AfxInitUiThread();
        ASSERT_TRUE(top.Create("tavix.TestTop", "controls", WS_POPUP, CRect(20, 20, 620, 520), nullptr, 0));
        top.ShowWindow(SW_SHOW);
    }
    void TearDown() override {
        if (top.GetSafeHwnd() != nullptr) top.DestroyWindow();
    }
    void Realise(CWnd& control) {
        control.ShowWindow(SW_SHOW);
        for (int i = 0; i < 20000 && !gtk_widget_get_realized(control.GetWidget()); ++i)
            if (!AfxPumpMessage(false)) g_usleep(500);
        ASSERT_TRUE(gtk_widget_get_realized(control.GetWidget()));
    }
    static GdkEvent* NewEvent(CWnd& control, GdkEventType type) {
        GdkEvent* e = gdk_event_new(type);
        GdkWindow* w = gtk_widget_get_window(control.GetWidget());
        e->any.window = GDK_WINDOW(g_object_ref(w));
        e->any.send_event = TRUE;
        gdk_event_set_device(e, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_window_get_display(w))));
        return e;
    }
    static void Button(CWnd& control, GdkEventType type, guint button, int x, int y) {
        GdkEvent* e = NewEvent(control, type);
        e->button.button = button;
        e->button.x = x;
        e->button.y = y;
        CPoint screen(x, y);
        control.ClientToScreen(&screen);
        e->button.x_root = screen.x;
        e->button.y_root = screen.y;
        e->button.state = type == GDK_BUTTON_RELEASE ? (button == 1 ? GDK_BUTTON1_MASK : GDK_BUTTON3_MASK) : 0;
        control.HandleGdkEvent(e);
        gdk_event_free(e);
    }
    static void Move(CWnd& control, int x, int y, bool held) {
        GdkEvent* e = NewEvent(control, GDK_MOTION_NOTIFY);
        e->motion.x = x;
        e->motion.y = y;
        CPoint screen(x, y);
        control.ClientToScreen(&screen);
        e->motion.x_root = screen.x;
        e->motion.y_root = screen.y;
        e->motion.state = held ? GDK_BUTTON1_MASK : 0;
        control.HandleGdkEvent(e);
        gdk_event_free(e);
    }
    static void Press(CWnd& c, int x, int y) { Button(c, GDK_BUTTON_PRESS, 1, x, y); }
    static void Release(CWnd& c, int x, int y) { Button(c, GDK_BUTTON_RELEASE, 1, x, y); }

    CWnd top;
};
