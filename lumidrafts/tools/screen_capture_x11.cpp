/*
 * Reads the X11 screen, lists its windows and holds its pointer and keyboard for a pick. Reading
 * and listing use the program's own display connection through ProgramDisplay, and give empty
 * results or failure when the display is not X11. CScreenGrab opens a second connection: Begin
 * takes both grabs and watches the connection in the main loop, OnGrabEvents turns its X events
 * into ScreenGrabEvents for the listener, and End undoes it all. The listener may call End while
 * events are being handed out, which is why the State carries a shared alive flag.
 */
#include "lumidrafts/tools/screen_capture_x11.h"

#include "lumidrafts/platform/wnd.h"

#include <cairo.h>
#include <gtk/gtk.h>

#ifdef GDK_WINDOWING_X11
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>
#endif

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

#ifdef GDK_WINDOWING_X11
::Display* ProgramDisplay() {
    // GDK may run on another backend, such as Wayland, even where X11 support is compiled in, so
    // the display is tested at run time before it is used as one.
    GdkDisplay* display = gdk_display_get_default();
    if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) return nullptr;
    return GDK_DISPLAY_XDISPLAY(display);
}

// Bounds on what the window tree may hold, so that a crowded screen never costs without end.
constexpr int kMaxTreeDepth = 12;
// Counted over the whole tree, not per parent: every level of the recursion takes from the same
// budget.
constexpr int kMaxTreeNodes = 8192;

// Appends the children of parent in the order XQueryTree gives, lowest first, which the search for
// the window under a point relies on. originX and originY are the screen position of the parent's
// inner corner, since X reports a child's place relative to it.
void ListChildren(::Display* x, Window parent, int originX, int originY, int depth, int* budget,
                  std::vector<CaptureWindowNode>* out) {
    Window root = 0, parentOut = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(x, parent, &root, &parentOut, &children, &count)) return;
    for (unsigned i = 0; i<count&& * budget> 0; ++i) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(x, children[i], &a)) continue;
        --*budget;
        CaptureWindowNode node;
        node.id = children[i];
        // X gives the size without the border, so it is added on both sides. A window at 100,50 of
        // 300 by 200 with a border of 2 covers 100,50,404,254, and its children count from 102,52.
        node.rect = RECT{originX + a.x, originY + a.y, originX + a.x + a.width + 2 * a.border_width,
                         originY + a.y + a.height + 2 * a.border_width};
        // Popups (menus, tool tips, the capture guide) are passing overlays, never what is meant.
        node.viewable = a.map_state == IsViewable && !a.override_redirect;
        // Windows that are not viewable stay in the list without children, as the search passes
        // over them anyway. With the top level at depth 0, the deepest windows listed are at depth
        // 12.
        if (node.viewable && depth < kMaxTreeDepth)
            ListChildren(x, children[i], originX + a.x + a.border_width, originY + a.y + a.border_width, depth + 1,
                         budget, &node.children);
        out->push_back(std::move(node));
    }
    if (children != nullptr) XFree(children);
}

// Position of the lowest set bit: 0xff0000 gives 16. An empty mask gives 0 instead of looping
// forever.
int ShiftOf(unsigned long mask) {
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// Scales a colour field of any width to 0..255. With mask 0xf800 the shift is 11 and the maximum
// 31, so a field of 16 becomes 16 * 255 / 31 = 131. A mask of 0 is answered first because it would
// make the maximum 0 and the division fail.
uint8_t Channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0) return 0;
    const int shift = ShiftOf(mask);
    const unsigned long max = mask >> shift;
    return uint8_t(((pixel & mask) >> shift) * 255 / max);
}
#endif

}  // namespace

bool IsScreenCaptureAvailable() {
#ifdef GDK_WINDOWING_X11
    return ProgramDisplay() != nullptr;
#else
    return false;
#endif
}

RECT GetCaptureScreenRect() {
#ifdef GDK_WINDOWING_X11
    if (::Display* x = ProgramDisplay()) {
        const int screen = DefaultScreen(x);
        return RECT{0, 0, DisplayWidth(x, screen), DisplayHeight(x, screen)};
    }
#endif
    // With no X11 display the screen is empty, so clipping against it leaves nothing.
    return RECT{0, 0, 0, 0};
}

// Returns a new surface of the clipped area, which may be smaller than the one wanted; the caller
// destroys it. Null means no X11 display, nothing of the area on the screen, or a failed read.
cairo_surface_t* ReadScreenPixels(const RECT& wanted) {
#ifdef GDK_WINDOWING_X11
    ::Display* x = ProgramDisplay();
    if (x == nullptr) return nullptr;
    // XGetImage accepts only an area that lies wholly on the screen when reading the root window,
    // so the rectangle is clipped first.
    const RECT r = ClipCaptureRect(wanted, GetCaptureScreenRect());
    const int width = r.right - r.left, height = r.bottom - r.top;
    if (width <= 0 || height <= 0) return nullptr;
    XImage* image =
        XGetImage(x, DefaultRootWindow(x), r.left, r.top, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    if (image == nullptr) return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    // Cairo reports failure through the status of the surface, not with a null pointer, so even a
    // failed surface is destroyed.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        XDestroyImage(image);
        cairo_surface_destroy(surface);
        return nullptr;
    }
    // Cairo requires a flush before its pixels are touched directly and a mark_dirty afterwards,
    // so that it does not go on using older contents.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned long rm = image->red_mask, gm = image->green_mask, bm = image->blue_mask;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride));
        for (int col = 0; col < width; ++col) {
            const unsigned long p = XGetPixel(image, col, y);
            // Alpha is set to full because the screen has none to offer. Cairo's ARGB32 holds
            // colours multiplied by alpha, which at full alpha leaves them unchanged.
            row[col] = 0xff000000u | uint32_t(Channel(p, rm)) << 16 | uint32_t(Channel(p, gm)) << 8 | Channel(p, bm);
        }
    }
    cairo_surface_mark_dirty(surface);
    XDestroyImage(image);
    return surface;
#else
    (void)wanted;
    return nullptr;
#endif
}

bool ReadScreenPixel(const POINT& point, COLORREF* colour) {
    // Right and bottom are exclusive, so adding one to each makes an area of a single pixel. A
    // point off the screen is clipped to nothing and returns false, with colour left alone.
    cairo_surface_t* pixel = ReadScreenPixels(RECT{point.x, point.y, point.x + 1, point.y + 1});
    if (pixel == nullptr) return false;
    // Read before the surface is destroyed, as the data belongs to it. Cairo stores the pixel as
    // one native 32-bit number, so the shifts work in either byte order.
    const uint32_t argb = *reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(pixel));
    cairo_surface_destroy(pixel);
    *colour = RGB((argb >> 16) & 0xff, (argb >> 8) & 0xff, argb & 0xff);
    return true;
}

void InvertScreenFrame(const RECT& rect) {
#ifdef GDK_WINDOWING_X11
    ::Display* x = ProgramDisplay();
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    if (x == nullptr || width < 1 || height < 1) return;
    XGCValues values;
    // Inverting is its own opposite: drawing the same frame a second time brings back the pixels,
    // provided nothing repainted them in between.
    values.function = GXinvert;
    // Without this, drawing on the root window would be cut off wherever another window covers it.
    values.subwindow_mode = IncludeInferiors;
    values.line_width = 0;
    values.plane_mask = AllPlanes;
    GC gc = XCreateGC(x, DefaultRootWindow(x), GCFunction | GCSubwindowMode | GCLineWidth | GCPlaneMask, &values);
    // XDrawRectangle reaches one pixel further than the size it is given. A rectangle from 10 to
    // 20 passes 9 and touches pixels 10 to 19, which keeps the frame inside the exclusive edges.
    XDrawRectangle(x, DefaultRootWindow(x), gc, rect.left, rect.top, unsigned(width - 1), unsigned(height - 1));
    XFreeGC(x, gc);
    XFlush(x);
#else
    (void)rect;
#endif
}

bool GetScreenPointer(POINT* point) {
#ifdef GDK_WINDOWING_X11
    ::Display* x = ProgramDisplay();
    if (x == nullptr) return false;
    Window root = 0, child = 0;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    // The position is relative to the root window, the same coordinates ListScreenWindows uses.
    // The other results are unused, but Xlib needs somewhere to write them.
    if (!XQueryPointer(x, DefaultRootWindow(x), &root, &child, &rx, &ry, &wx, &wy, &mask)) return false;
    *point = POINT{rx, ry};
    return true;
#else
    (void)point;
    return false;
#endif
}

std::vector<CaptureWindowNode> ListScreenWindows() {
    std::vector<CaptureWindowNode> windows;
#ifdef GDK_WINDOWING_X11
    if (::Display* x = ProgramDisplay()) {
        int budget = kMaxTreeNodes;
        // The root window is only the starting point and is not listed, so a point on the bare
        // desktop can find no window.
        ListChildren(x, DefaultRootWindow(x), 0, 0, 0, &budget, &windows);
    }
#endif
    return windows;
}

unsigned long ScreenWindowOf(HWND handle) {
#ifdef GDK_WINDOWING_X11
    CWnd* window = CWnd::FromHandle(handle);
    // 0 stands for no window, which FindCaptureWindowAt takes as having none to leave out.
    if (window == nullptr || window->GetTopLevelWidget() == nullptr) return 0;
    GdkWindow* gdkWindow = gtk_widget_get_window(window->GetTopLevelWidget());
    if (gdkWindow == nullptr || !GDK_IS_X11_WINDOW(gdkWindow)) return 0;
    return gdk_x11_window_get_xid(gdkWindow);
#else
    (void)handle;
    return 0;
#endif
}

// ---- the grab

struct CScreenGrab::State {
#ifdef GDK_WINDOWING_X11
    ::Display* display = nullptr;
    Cursor cursor = 0;
    guint watch = 0;
#endif
    Listener listener;
    // Shared so that OnGrabEvents can hold a copy and still read the flag after End has freed this
    // State.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

#ifdef GDK_WINDOWING_X11
namespace {

// The grab's connection has events: hand them over in order, a run of moves as its last one.
gboolean OnGrabEvents(GIOChannel*, GIOCondition, gpointer data) {
    auto* state = static_cast<CScreenGrab::State*>(data);
    // A listener call may end the grab and free the State, so the flag and the listener are copied
    // beforehand and the State is not touched once events are being handed out.
    const std::shared_ptr<bool> alive = state->alive;
    const CScreenGrab::Listener listener = state->listener;
    std::vector<ScreenGrabEvent> events;
    // Emptied completely each time: events Xlib has already read into its queue would not wake the
    // watch again. All of them are collected before the first is delivered, because the listener
    // may close the connection.
    while (XPending(state->display) > 0) {
        XEvent e;
        XNextEvent(state->display, &e);
        ScreenGrabEvent out;
        switch (e.type) {
        case MotionNotify:
            out.kind = ScreenGrabEvent::Move;
            out.point = POINT{e.xmotion.x_root, e.xmotion.y_root};
            // Only neighbouring moves are merged. Move, move, press, move becomes move, press,
            // move, so a press keeps its place between the positions around it.
            if (!events.empty() && events.back().kind == ScreenGrabEvent::Move) events.pop_back();
            break;
        case ButtonPress:
        case ButtonRelease:
            out.kind = e.type == ButtonPress ? ScreenGrabEvent::ButtonDown : ScreenGrabEvent::ButtonUp;
            out.point = POINT{e.xbutton.x_root, e.xbutton.y_root};
            out.button = int(e.xbutton.button);
            break;
        case KeyPress: {
            out.kind = ScreenGrabEvent::Key;
            // Index 0 is the key without modifiers, so Escape is recognised with Shift held too.
            // Keys other than Escape and Return are reported as 0.
            const KeySym sym = XLookupKeysym(&e.xkey, 0);
            out.key = sym == XK_Escape ? UINT(VK_ESCAPE) : sym == XK_Return ? UINT(VK_RETURN) : 0;
            break;
        }
        case FocusIn:
        case FocusOut:
            // The server took the keyboard back while we hold it. Focus moving between windows
            // meanwhile (NotifyWhileGrabbed) is the window manager answering the tool getting
            // out of the way, not a loss: the keys still come here.
            if (e.xfocus.mode != NotifyUngrab) continue;
            out.kind = ScreenGrabEvent::Lost;
            break;
        default: continue;
        }
        events.push_back(out);
    }
    for (const ScreenGrabEvent& event : events) {
        // Checked before every event: when one of them ends the grab, the rest of the batch is
        // dropped.
        if (!*alive) break;
        listener(event);
    }
    return *alive ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
}

}  // namespace
#endif

CScreenGrab::CScreenGrab() = default;

CScreenGrab::~CScreenGrab() { End(); }

bool CScreenGrab::Begin(Listener listener) {
    // A grab still held is given up first, so one object never holds two. On failure no State is
    // made, IsActive stays false and the error is left as a text key.
    End();
    m_error.clear();
#ifdef GDK_WINDOWING_X11
    GdkDisplay* gdkDisplay = gdk_display_get_default();
    if (gdkDisplay == nullptr || !GDK_IS_X11_DISPLAY(gdkDisplay)) {
        m_error = "screencapture.notavailable";
        return false;
    }
    // A connection of its own, so that the grab's events never mix with the program's windows'.
    ::Display* x = XOpenDisplay(gdk_display_get_name(gdkDisplay));
    if (x == nullptr) {
        m_error = "screencapture.noscreen";
        return false;
    }
    // A press on one of the program's windows holds the pointer for the program's own
    // connection until the release; the grab takes it over from there. The server must have
    // let go of it first: requests of two connections reach it in no fixed order, and a grab
    // that came before the ungrab would find the pointer held.
    XUngrabPointer(GDK_DISPLAY_XDISPLAY(gdkDisplay), CurrentTime);
    XSync(GDK_DISPLAY_XDISPLAY(gdkDisplay), False);
    const Window root = DefaultRootWindow(x);
    const Cursor cursor = XCreateFontCursor(x, XC_crosshair);
    // With owner events off, everything is reported to the root window, wherever the pointer is.
    // The asynchronous modes let events flow on while the grab lasts.
    const int pointer = XGrabPointer(x, root, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                                     GrabModeAsync, GrabModeAsync, None, cursor, CurrentTime);
    // The keyboard is tried only once the pointer is held; -1 stands for not tried and counts as
    // failure below.
    const int keyboard =
        pointer == GrabSuccess ? XGrabKeyboard(x, root, False, GrabModeAsync, GrabModeAsync, CurrentTime) : -1;
    if (pointer != GrabSuccess || keyboard != GrabSuccess) {
        // It is both or neither: a pointer already taken is given back when the keyboard is
        // refused.
        if (pointer == GrabSuccess) XUngrabPointer(x, CurrentTime);
        XFreeCursor(x, cursor);
        XCloseDisplay(x);
        m_error = "screencapture.grabbed";
        return false;
    }
    // Focus events reach this connection only if asked for, and without them OnGrabEvents could
    // not report the grab as lost.
    XSelectInput(x, root, FocusChangeMask);
    XFlush(x);
    m_state = std::make_unique<State>();
    m_state->display = x;
    m_state->cursor = cursor;
    m_state->listener = std::move(listener);
    GIOChannel* channel = g_io_channel_unix_new(ConnectionNumber(x));
    m_state->watch = g_io_add_watch(channel, G_IO_IN, &OnGrabEvents, m_state.get());
    // The watch keeps its own reference to the channel, so this one can be dropped.
    g_io_channel_unref(channel);
    // Events read while grabbing are already queued: the watch only sees new bytes.
    if (XPending(x) > 0) OnGrabEvents(nullptr, G_IO_IN, m_state.get());
    return true;
#else
    (void)listener;
    m_error = "screencapture.notavailable";
    return false;
#endif
}

// Can be called at any time and more than once. The order matters: the flag stops a batch being
// handed out, the watch goes before the connection it reads from, and the ungrabs and the cursor
// need that connection still open.
void CScreenGrab::End() {
    if (!m_state) return;
    *m_state->alive = false;
#ifdef GDK_WINDOWING_X11
    if (m_state->watch != 0) g_source_remove(m_state->watch);
    XUngrabKeyboard(m_state->display, CurrentTime);
    XUngrabPointer(m_state->display, CurrentTime);
    XFreeCursor(m_state->display, m_state->cursor);
    XCloseDisplay(m_state->display);
#endif
    m_state.reset();
}

bool CScreenGrab::IsActive() const { return m_state != nullptr; }
