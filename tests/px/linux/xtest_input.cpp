#include "xtest_input.h"

#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>

void xtest_move(GdkWindow* w, int x, int y) {
    int ox = 0, oy = 0;
    gdk_window_get_origin(w, &ox, &oy);
    XTestFakeMotionEvent(GDK_WINDOW_XDISPLAY(w), -1, ox + x, oy + y, CurrentTime);
    XFlush(GDK_WINDOW_XDISPLAY(w));
}

void xtest_button(GdkWindow* w, int x, int y, unsigned button, bool press) {
    xtest_move(w, x, y);
    XTestFakeButtonEvent(GDK_WINDOW_XDISPLAY(w), button, press, CurrentTime);
    XFlush(GDK_WINDOW_XDISPLAY(w));
}

void xtest_key(GdkWindow* w, guint keyval, bool press) {
    Display* d = GDK_WINDOW_XDISPLAY(w);
    XTestFakeKeyEvent(d, XKeysymToKeycode(d, keyval), press, CurrentTime);
    XFlush(d);
}
