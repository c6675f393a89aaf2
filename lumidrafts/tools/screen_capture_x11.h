// Reading the screen and holding the pointer for the capture tool and the colour picker, over
// X11: pixels come from the root window, and while the user points at the screen the program
// grabs the pointer and the keyboard on a connection of its own. Without an X11 display every
// function says that capture is not available.
#pragma once

#include "lumidrafts/platform/win_defs.h"
#include "lumidrafts/platform/win_types.h"
#include "lumidrafts/tools/screen_capture.h"

#include <functional>
#include <memory>
#include <string>

typedef struct _cairo_surface cairo_surface_t;

// True when the program runs on an X11 display.
bool IsScreenCaptureAvailable();
// The whole screen (the root window) in screen pixels; empty without X11.
RECT GetCaptureScreenRect();
// The screen's pixels of the rectangle (clipped to the screen) as an opaque ARGB32 image; null
// when nothing of it is on the screen or there is no X11 display. The caller destroys it.
cairo_surface_t* ReadScreenPixels(const RECT& rect);
// The colour (COLORREF) of one screen pixel; false off the screen or without X11.
bool ReadScreenPixel(const POINT& point, COLORREF* colour);
// Inverts the screen's pixels along the rectangle's edge, over every window; the same call
// again puts them back.
void InvertScreenFrame(const RECT& rect);
// The pointer in screen pixels.
bool GetScreenPointer(POINT* point);
// The screen's window tree, top-level windows lowest first.
std::vector<CaptureWindowNode> ListScreenWindows();
// The X window that shows a framework window, 0 for none.
unsigned long ScreenWindowOf(HWND window);

// What the grab reports: pointer moves, button presses and releases (in screen pixels), keys
// pressed (as virtual-key codes) and the grab ending by itself (lost).
struct ScreenGrabEvent {
    enum Kind { Move, ButtonDown, ButtonUp, Key, Lost };
    Kind kind = Move;
    POINT point{0, 0};
    int button = 0;
    UINT key = 0;
};

// Holds the pointer and the keyboard of the whole screen for the program while the user picks
// something on it. Clicks reach no other window meanwhile. The grab ends with End, with the
// object, and by itself when another program moves the focus meanwhile (reported as Lost).
class CScreenGrab {
public:
    using Listener = std::function<void(const ScreenGrabEvent&)>;
    CScreenGrab();
    ~CScreenGrab();
    CScreenGrab(const CScreenGrab&) = delete;
    CScreenGrab& operator=(const CScreenGrab&) = delete;

    // False, with nothing held, when there is no X11 display or the screen is grabbed already.
    bool Begin(Listener listener);
    void End();
    bool IsActive() const;
    // Why Begin failed, for the user.
    const std::string& GetError() const { return m_error; }

    struct State;

private:
    std::unique_ptr<State> m_state;
    std::string m_error;
};
