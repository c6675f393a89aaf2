/*
 * Turns a widget's place on the screen into pointer and key requests for the X server, each group
 * ended by a flush because Xlib could otherwise keep them queued; the resulting events reach GTK
 * later, through its main loop.
 */
#include "tests/lumidrafts/device_input.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace device_input {

namespace {

Display* XDisplayOf(GtkWidget* widget) { return GDK_DISPLAY_XDISPLAY(gtk_widget_get_display(widget)); }

}  // namespace

void ClickMiddle(GtkWidget* widget) {
    GtkWidget* toplevel = gtk_widget_get_toplevel(widget);
    int x = 0, y = 0, ox = 0, oy = 0;
    gtk_widget_translate_coordinates(widget, toplevel, gtk_widget_get_allocated_width(widget) / 2,
                                     gtk_widget_get_allocated_height(widget) / 2, &x, &y);
    // The toplevel has to be realised, since its window is asked for the screen origin from which
    // (x, y) is counted.
    gdk_window_get_origin(gtk_widget_get_window(toplevel), &ox, &oy);
    Display* display = XDisplayOf(widget);
    // Screen -1 is the one the pointer is on, and CurrentTime, which is 0, serves as the delay:
    // none.
    XTestFakeMotionEvent(display, -1, ox + x, oy + y, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
}

void PressEscape(GtkWidget* widget) {
    Display* display = XDisplayOf(widget);
    const KeyCode key = XKeysymToKeycode(display, XK_Escape);
    XTestFakeKeyEvent(display, key, True, CurrentTime);
    XTestFakeKeyEvent(display, key, False, CurrentTime);
    XFlush(display);
}

void MovePointerAway(GtkWidget* widget) {
    Display* display = XDisplayOf(widget);
    const int screen = DefaultScreen(display);
    XTestFakeMotionEvent(display, screen, DisplayWidth(display, screen) - 1, DisplayHeight(display, screen) - 1,
                         CurrentTime);
    XFlush(display);
}

}  // namespace device_input
