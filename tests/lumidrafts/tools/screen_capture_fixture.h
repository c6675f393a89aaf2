// What the capture tool's and the colour picker's window tests share: painted windows at known
// places on the X server, a second X client that moves and clicks the pointer through XTest and
// tries to grab it, and waiting on the UI queue for a condition.
#pragma once

#include "lumidrafts/platform/ui_thread.h"
#include "lumidrafts/tools/screen_capture_x11.h"

#include "tests/lumidrafts/dialogs/dialog_test_window.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <cairo.h>
#include <glib.h>
#include <gtk/gtk.h>

#include <functional>
#include <vector>

// Colour stripes from left to right, each as wide as the window divided by their count.
struct StripeWindow {
    GtkWidget* window = nullptr;
    std::vector<COLORREF> stripes;
    RECT rect{0, 0, 0, 0};
};

class ScreenWindowTest : public DialogWindowTest {
protected:
    void SetUp() override {
        DialogWindowTest::SetUp();
        if (IsSkipped()) return;
        if (!IsScreenCaptureAvailable()) GTEST_SKIP() << "no X11 display";
        m_client = XOpenDisplay(gdk_display_get_name(gdk_display_get_default()));
        ASSERT_NE(m_client, nullptr);
        int event = 0, error = 0, major = 0, minor = 0;
        if (!XTestQueryExtension(m_client, &event, &error, &major, &minor)) GTEST_SKIP() << "no XTest";
    }
    void TearDown() override {
        for (StripeWindow* w : m_windows) {
            gtk_widget_destroy(w->window);
            delete w;
        }
        m_windows.clear();
        if (m_client != nullptr) {
            XUngrabPointer(m_client, CurrentTime);
            XCloseDisplay(m_client);
        }
        DialogWindowTest::TearDown();
    }

    // Shows a window of stripes at the place (a borderless popup, else a plain top-level window)
    // and waits until the screen shows it.
    StripeWindow* ShowStripes(const RECT& rect, std::vector<COLORREF> stripes, bool popup = true) {
        auto* w =
            new StripeWindow{gtk_window_new(popup ? GTK_WINDOW_POPUP : GTK_WINDOW_TOPLEVEL), std::move(stripes), rect};
        m_windows.push_back(w);
        gtk_window_set_default_size(GTK_WINDOW(w->window), rect.right - rect.left, rect.bottom - rect.top);
        gtk_window_move(GTK_WINDOW(w->window), rect.left, rect.top);
        gtk_widget_set_app_paintable(w->window, TRUE);
        g_signal_connect(w->window, "draw", G_CALLBACK(+[](GtkWidget* widget, cairo_t* cr, gpointer data) -> gboolean {
                             auto* self = static_cast<StripeWindow*>(data);
                             const int width = gtk_widget_get_allocated_width(widget);
                             const int height = gtk_widget_get_allocated_height(widget);
                             const int n = int(self->stripes.size());
                             for (int i = 0; i < n; ++i) {
                                 const COLORREF c = self->stripes[size_t(i)];
                                 cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0,
                                                      GetBValue(c) / 255.0);
                                 cairo_rectangle(cr, width * i / n, 0, width * (i + 1) / n - width * i / n, height);
                                 cairo_fill(cr);
                             }
                             return TRUE;
                         }),
                         w);
        gtk_widget_show(w->window);
        const POINT probe{rect.left + 2, rect.top + 2};
        EXPECT_TRUE(WaitFor([&] {
            COLORREF c = 0;
            return ReadScreenPixel(probe, &c) && c == w->stripes.front();
        })) << "the window never showed";
        return w;
    }

    // Serves the UI queue until the condition holds; false after a generous time.
    static bool WaitFor(const std::function<bool()>& condition) {
        for (int i = 0; i < 20000; ++i) {
            if (condition()) return true;
            if (!AfxPumpMessage(false)) g_usleep(1000);
        }
        return condition();
    }

    // Real input from the second client, as a person's hand would give it.
    void MoveTo(POINT p) {
        XTestFakeMotionEvent(m_client, -1, p.x, p.y, CurrentTime);
        XFlush(m_client);
    }
    void ClickAt(POINT p, unsigned button = 1) {
        MoveTo(p);
        XTestFakeButtonEvent(m_client, button, True, CurrentTime);
        XTestFakeButtonEvent(m_client, button, False, CurrentTime);
        XFlush(m_client);
    }
    void PressKey(KeySym key) {
        const KeyCode code = XKeysymToKeycode(m_client, key);
        XTestFakeKeyEvent(m_client, code, True, CurrentTime);
        XTestFakeKeyEvent(m_client, code, False, CurrentTime);
        XFlush(m_client);
    }
    // Whether another program could take the pointer now; it lets go again at once.
    bool OtherClientCanGrab() {
        const int status = XGrabPointer(m_client, DefaultRootWindow(m_client), False, ButtonPressMask, GrabModeAsync,
                                        GrabModeAsync, None, None, CurrentTime);
        XUngrabPointer(m_client, CurrentTime);
        XSync(m_client, False);
        return status == GrabSuccess;
    }

    ::Display* m_client = nullptr;
    std::vector<StripeWindow*> m_windows;
};
