// Window calls on the X display: raise, lower and follow the browser's window.
#pragma once

#include "kestrap/switches.h"

namespace kestrap {

// Window calls on the X display named by $DISPLAY; with no display they do nothing. A window's
// WM_CLASS class stands for its window class.

// Raises, activates and shows the window; nothing when the handle is 0 or not a window. With
// verbose it shows the window's title.
void bringWindowToFront(WindowHandle window, bool verbose);

// Waits for the browser's top-level window to appear and keeps it at the bottom of the stack
// for a while, so that a freshly started browser does not cover its caller.
void sendBrowserWindowBack(bool verbose);

// Puts the window below all its siblings without activating it.
void pushWindowToBottom(WindowHandle window);

// The topmost top-level window of that class, or 0.
WindowHandle findTopLevelWindow(const char* windowClass);

// Whether the handle names an existing window.
bool isWindow(WindowHandle window);

}  // namespace kestrap
