// Helpers of the controls' tests: a shown top-level window under Xvfb, synthetic GDK input on a
// control's own window, one paint into memory, and a listener that records what it hears.
#pragma once

#include "lumidrafts/controls/listeners.h"
#include "lumidrafts/platform/ui_thread.h"
#include "lumidrafts/platform/wnd.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

// The accessibility bridge keeps allocations for the life of the process; tests run without it.
inline const bool kNoAccessibilityBridge = setenv("NO_AT_BRIDGE", "1", 1) == 0;

struct HeardAction {
    CWnd* source;
    std::string event;
    std::string argument;
    bool operator==(const HeardAction&) const = default;
};

class RecordingActions : public CActionListener {
public:
    std::vector<HeardAction> heard;
    void OnAction(CWnd* source, const std::string& event, const std::string& argument) override {
        heard.push_back({source, event, argument});
    }
};

// A synthetic event on the control's own GDK window, as the pointer device sends it.
inline GdkEvent* NewControlEvent(CWnd& control, GdkEventType type) {
    GdkEvent* e = gdk_event_new(type);
    GdkWindow* w = gtk_widget_get_window(control.GetWidget());
    e->any.window = GDK_WINDOW(g_object_ref(w));
    e->any.send_event = TRUE;
    gdk_event_set_device(e, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_window_get_display(w))));
    return e;
}

// A press or release of a button at (x, y) in the control's client coordinates.
inline GdkEvent* NewButtonEvent(CWnd& control, GdkEventType type, guint button, int x, int y) {
    GdkEvent* e = NewControlEvent(control, type);
    e->button.button = button;
    e->button.x = x;
    e->button.y = y;
    CPoint screen(x, y);
    control.ClientToScreen(&screen);
    e->button.x_root = screen.x;
    e->button.y_root = screen.y;
    e->button.state = type == GDK_BUTTON_RELEASE ? (button == 1 ? GDK_BUTTON1_MASK : GDK_BUTTON3_MASK) : 0;
    return e;
}

// A pointer move to (x, y), with the left button held or not.
inline GdkEvent* NewMotionEvent(CWnd& control, int x, int y, bool leftHeld) {
    GdkEvent* e = NewControlEvent(control, GDK_MOTION_NOTIFY);
    e->motion.x = x;
    e->motion.y = y;
    CPoint screen(x, y);
    control.ClientToScreen(&screen);
    e->motion.x_root = screen.x;
    e->motion.y_root = screen.y;
    e->motion.state = leftHeld ? GDK_BUTTON1_MASK : 0;
    return e;
}

inline bool PumpUntilTrue(bool (*done)(GtkWidget*), GtkWidget* widget) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done(widget)) {
        if (std::chrono::steady_clock::now() > end) return false;
        if (!AfxPumpMessage(false)) g_usleep(1000);
    }
    return true;
}

// A top-level window for one test, shown and realised before the controls get input.
class ControlWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!AfxHasDisplay()) GTEST_SKIP() << "no X display";
        AfxInitUiThread();
        ASSERT_TRUE(top.Create("tavix.Top", "controls", WS_POPUP, CRect(30, 40, 530, 540), nullptr, 0));
    }
    void TearDown() override {
        AfxSetUiClock(nullptr);
        top.DestroyWindow();
    }
    void Show(CWnd& control) {
        top.ShowWindow(SW_SHOW);
        control.ShowWindow(SW_SHOW);
        ASSERT_TRUE(
            PumpUntilTrue([](GtkWidget* w) { return gtk_widget_get_realized(w) != FALSE; }, control.GetWidget()));
    }

    // Synthetic input delivered as GTK delivers it.
    static void Button(CWnd& control, GdkEventType type, guint button, int x, int y) {
        GdkEvent* e = NewButtonEvent(control, type, button, x, y);
        gtk_main_do_event(e);
        gdk_event_free(e);
    }
    static void Move(CWnd& control, int x, int y, bool leftHeld = false) {
        GdkEvent* e = NewMotionEvent(control, x, y, leftHeld);
        gtk_main_do_event(e);
        gdk_event_free(e);
    }
    static void Click(CWnd& control, int x, int y) {
        Button(control, GDK_BUTTON_PRESS, 1, x, y);
        Button(control, GDK_BUTTON_RELEASE, 1, x, y);
    }
    static void Drag(CWnd& control, CPoint from, CPoint to) {
        Button(control, GDK_BUTTON_PRESS, 1, from.x, from.y);
        Move(control, to.x, to.y, true);
        Button(control, GDK_BUTTON_RELEASE, 1, to.x, to.y);
    }

    // Paints the control once into a memory surface of its client size; the pixel at (x, y)
    // as 0xAARRGGBB through Pixel.
    struct Picture {
        cairo_surface_t* surface = nullptr;
        ~Picture() {
            if (surface != nullptr) cairo_surface_destroy(surface);
        }
        uint32_t Pixel(int x, int y) const {
            cairo_surface_flush(surface);
            const unsigned char* data = cairo_image_surface_get_data(surface);
            int stride = cairo_image_surface_get_stride(surface);
            return *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
        }
    };
    // offset: where the context puts the control, as a window's paint of a child does.
    static void Paint(CWnd& control, Picture& picture, int offset = 0) {
        CRect r;
        control.GetClientRect(&r);
        picture.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, r.Width() + offset, r.Height() + offset);
        cairo_t* cr = cairo_create(picture.surface);
        cairo_translate(cr, offset, offset);
        control.PaintInto(cr);
        cairo_destroy(cr);
    }
    static void PaintOnce(CWnd& control) {
        Picture p;
        Paint(control, p);
    }

    CWnd top;
};
