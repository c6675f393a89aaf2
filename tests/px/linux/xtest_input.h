#pragma once

#include <gdk/gdk.h>

// Synthetic input through the XTest extension, so that it reaches GDK the way real devices do.
// Positions are in the window's coordinates.
void xtest_move(GdkWindow* window, int x, int y);
void xtest_button(GdkWindow* window, int x, int y, unsigned button, bool press);
void xtest_key(GdkWindow* window, guint keyval, bool press);
