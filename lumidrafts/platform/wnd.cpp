/*
 * Puts a message-driven window model on top of GTK widgets. GDK events enter through one signal
 * callback, become window messages with packed parameters, and pass through SendMessage and
 * WindowProc to handler methods, whose base versions do nothing or fall through to DefWindowProc.
 * Painting enters separately, from GTK's draw signal to PaintInto. Each window keeps its own
 * record of rectangle, visibility, style and scrolling, and the widgets are made to follow that
 * record. Focus, capture, cursor and pointer position are file-level state shared by the windows.
 * A null m_hWnd marks a window not yet created or already destroyed, and it is tested again after
 * handlers run because a handler may destroy its window.
 */
#include "lumidrafts/platform/wnd.h"

#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/dc.h"
#include "lumidrafts/platform/dialog_font.h"
#include "lumidrafts/platform/drop_files.h"
#include "lumidrafts/platform/exact_geometry.h"
#include "lumidrafts/platform/handle_table.h"
#include "lumidrafts/platform/imaging/program_fonts.h"
#include "lumidrafts/platform/menu.h"
#include "lumidrafts/platform/sys_metrics.h"
#include "lumidrafts/platform/ui_thread.h"
#include "lumidrafts/platform/win_app.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

// The focus as the messages see it. GTK keeps a focus of its own, and SetFocus and the focus-in
// event bring the two together. Not owned; DestroyWindow clears it.
CWnd* s_focus = nullptr;
CWnd* s_capture = nullptr;
CWnd* s_mouseWindow = nullptr;  // the window of the mouse message being handled
// The last cursor passed to SetCursor, kept so that the next call can return it. The class cursor
// that SendMouse falls back to is not recorded here.
HCURSOR s_cursor = nullptr;
bool s_pointerSeen = false;
CPoint s_pointer;  // screen position of the last pointer event

// Called for button, motion and leave events, so GetCursorPos can answer without asking the
// device. Fractions are cut off: 812.7 is stored as 812.
void notePointer(double xRoot, double yRoot) {
    s_pointerSeen = true;
    s_pointer = CPoint(static_cast<int>(xRoot), static_cast<int>(yRoot));
}

// The id is a small integer carried in a pointer, so it must not be read as text. The names
// returned are string literals that live as long as the program, which lets LoadCursor hand them
// out as handles with nothing to free.
const char* cursorName(const char* id) {
    switch (reinterpret_cast<uintptr_t>(id)) {
    case 32513: return "text";
    case 32514: return "wait";
    case 32515: return "crosshair";
    case 32646: return "move";
    case 32642: return "nwse-resize";
    case 32643: return "nesw-resize";
    case 32644: return "ew-resize";
    case 32645: return "ns-resize";
    case 32649: return "pointer";
    case 32648: return "not-allowed";
    default: return "default";
    }
}

// A cursor handle here is really a pointer to a cursor name, and the GdkCursor is made from it on
// each call. A null handle sets no cursor, and the GDK window then shows its parent's. Before the
// widget is realized there is no GDK window and the call does nothing.
void applyCursor(CWnd* window, HCURSOR cursor) {
    if (window == nullptr || window->GetWidget() == nullptr) return;
    GdkWindow* gdkWindow = gtk_widget_get_window(window->GetWidget());
    if (gdkWindow == nullptr) return;
    GdkCursor* c = nullptr;
    if (cursor != nullptr)
        c = gdk_cursor_new_from_name(gdk_window_get_display(gdkWindow), reinterpret_cast<const char*>(cursor));
    gdk_window_set_cursor(gdkWindow, c);
    // The GDK window holds its own reference, so the one from the constructor is given back. The
    // pointer is also null when the theme has no cursor of that name.
    if (c != nullptr) g_object_unref(c);
}

// GDK reports the state as it was just before the event, so the button being pressed is not in it
// yet and the one being released still is. HandleGdkEvent corrects that bit itself.
UINT keyFlags(guint state) {
    UINT flags = 0;
    if (state & GDK_BUTTON1_MASK) flags |= MK_LBUTTON;
    if (state & GDK_BUTTON2_MASK) flags |= MK_MBUTTON;
    if (state & GDK_BUTTON3_MASK) flags |= MK_RBUTTON;
    if (state & GDK_SHIFT_MASK) flags |= MK_SHIFT;
    if (state & GDK_CONTROL_MASK) flags |= MK_CONTROL;
    return flags;
}

// Returns 0 for a key with no virtual code; HandleGdkEvent then sends no key message but can still
// send WM_CHAR. Upper-casing first makes "a" and "A" the same key, 0x41, because these key values
// equal their ASCII codes.
UINT virtualKey(guint keyval) {
    guint upper = gdk_keyval_to_upper(keyval);
    if ((upper >= GDK_KEY_A && upper <= GDK_KEY_Z) || (upper >= GDK_KEY_0 && upper <= GDK_KEY_9))
        return static_cast<UINT>(upper);
    // Both ranges run without gaps, so the offset carries over: F5 is four past F1 and gives VK_F1
    // + 4.
    if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F12) return VK_F1 + (keyval - GDK_KEY_F1);
    if (keyval >= GDK_KEY_KP_0 && keyval <= GDK_KEY_KP_9) return VK_NUMPAD0 + (keyval - GDK_KEY_KP_0);
    switch (keyval) {
    case GDK_KEY_BackSpace: return VK_BACK;
    case GDK_KEY_Tab:
    // X reports Shift+Tab with this key value, so without it backward tabbing would have no
    // virtual key.
    case GDK_KEY_ISO_Left_Tab: return VK_TAB;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter: return VK_RETURN;
    case GDK_KEY_Shift_L:
    case GDK_KEY_Shift_R: return VK_SHIFT;
    case GDK_KEY_Control_L:
    case GDK_KEY_Control_R: return VK_CONTROL;
    case GDK_KEY_Alt_L:
    case GDK_KEY_Alt_R: return VK_MENU;
    case GDK_KEY_Escape: return VK_ESCAPE;
    case GDK_KEY_space: return VK_SPACE;
    case GDK_KEY_Page_Up: return VK_PRIOR;
    case GDK_KEY_Page_Down: return VK_NEXT;
    case GDK_KEY_End: return VK_END;
    case GDK_KEY_Home: return VK_HOME;
    case GDK_KEY_Left: return VK_LEFT;
    case GDK_KEY_Up: return VK_UP;
    case GDK_KEY_Right: return VK_RIGHT;
    case GDK_KEY_Down: return VK_DOWN;
    case GDK_KEY_Insert: return VK_INSERT;
    case GDK_KEY_Delete: return VK_DELETE;
    case GDK_KEY_KP_Add:
    // The typed plus shares the keypad's code, while an unshifted equals sign has its own below.
    // On a layout with both on one key, Shift therefore changes the virtual key.
    case GDK_KEY_plus: return VK_ADD;
    case GDK_KEY_KP_Subtract:
    case GDK_KEY_minus: return VK_SUBTRACT;
    case GDK_KEY_KP_Multiply: return VK_MULTIPLY;
    case GDK_KEY_KP_Divide: return VK_DIVIDE;
    case GDK_KEY_equal: return VK_OEM_PLUS;
    case GDK_KEY_comma:
    case GDK_KEY_less: return VK_OEM_COMMA;
    case GDK_KEY_period:
    case GDK_KEY_greater: return VK_OEM_PERIOD;
    default: return 0;
    }
}

// The raw window pointer stays valid because DestroyWindow disconnects the handlers by this same
// data before the widget goes. TRUE stops GTK from handling the event further.
gboolean onEvent(GtkWidget*, GdkEvent* event, gpointer data) {
    return static_cast<CWnd*>(data)->HandleGdkEvent(event) ? TRUE : FALSE;
}

// Runs ahead of the widget's own draw handler, so what the window paints lies beneath what GTK
// draws afterwards.
gboolean onDraw(GtkWidget*, cairo_t* cr, gpointer data) {
    static_cast<CWnd*>(data)->PaintInto(cr);
    return FALSE;  // the container goes on to draw the children
}

// The keyboard focus to a widget. An entry keeps its caret and selection, as an edit control
// given the focus does; GTK would select its whole text, and the next key typed would replace it.
void grabFocus(GtkWidget* widget) {
    if (GTK_IS_ENTRY(widget)) gtk_entry_grab_focus_without_selecting(GTK_ENTRY(widget));
    else gtk_widget_grab_focus(widget);
}

// GTK clears the selection of an entry made insensitive; an edit control keeps it while
// disabled. The anchor and the caret are kept on the widget until it is enabled again.
constexpr const char* kKeptSelection = "afx-kept-selection";
// Keeps the direction of the selection as well as its extent; equal values mean a caret with
// nothing selected.
struct KeptSelection {
    int anchor = 0, caret = 0;
};

// Has to run while the entry is still sensitive, since the selection is gone afterwards.
void keepSelection(GtkWidget* widget) {
    if (!GTK_IS_ENTRY(widget)) return;
    auto* kept = new KeptSelection;
    g_object_get(widget, "selection-bound", &kept->anchor, "cursor-position", &kept->caret, nullptr);
    // The widget owns the record from here on. The deleter runs when the data is replaced or
    // cleared, or when the widget is finalized.
    g_object_set_data_full(
        G_OBJECT(widget), kKeptSelection, kept, +[](gpointer data) { delete static_cast<KeptSelection*>(data); });
}

// Passing the anchor first and the caret second restores the direction: anchor 7 and caret 3
// select characters 3 to 7 with the caret at the left end.
void restoreSelection(GtkWidget* widget) {
    if (!GTK_IS_ENTRY(widget)) return;
    if (auto* kept = static_cast<KeptSelection*>(g_object_get_data(G_OBJECT(widget), kKeptSelection)))
        gtk_editable_select_region(GTK_EDITABLE(widget), kept->anchor, kept->caret);
    // Storing null runs the deleter, so an old selection cannot come back on a later enable.
    g_object_set_data(G_OBJECT(widget), kKeptSelection, nullptr);
}

}  // namespace

// NativeInput tells whether the window stands over a ready-made GTK widget, recognised by having
// no GtkFixed. HandleGdkEvent lets events of such a widget go on to GTK.
struct WndAccess {
    static bool NativeInput(const CWnd* w) { return w->m_fixed == nullptr; }
    static void SetTrackLeave(CWnd* w, bool track) { w->m_trackLeave = track; }
};

// The work is done once, in the initialiser of the static, and a failure is remembered too.
// gtk_init_check reports a missing display where gtk_init would end the program.
bool AfxHasDisplay() {
    // The program's faces join the font configuration before GTK lays out any text.
    static const bool available = (AddProgramFonts(), gtk_init_check(nullptr, nullptr) != FALSE);
    return available;
}

CWnd* AfxGetFocusWindow() { return s_focus; }

// Answers from the GTK event being handled, not from the live keyboard. Called outside an event,
// from a timer for instance, it returns false even if the key is down. Keys other than these three
// modifiers give false.
bool IsKeyHeld(int virtualKey) {
    GdkModifierType state = static_cast<GdkModifierType>(0);
    if (!gtk_get_current_event_state(&state)) return false;
    switch (virtualKey) {
    case VK_CONTROL: return (state & GDK_CONTROL_MASK) != 0;
    case VK_SHIFT: return (state & GDK_SHIFT_MASK) != 0;
    case VK_MENU: return (state & GDK_MOD1_MASK) != 0;
    default: return false;
    }
}

// Null and uncreated windows are passed over, and sizes are raised to at least 1, so a layout that
// runs out of room and computes a width of -5 places a window one pixel wide.
void PlaceWindow(CWnd* window, int x, int y, int width, int height) {
    if (window != nullptr && window->GetSafeHwnd() != nullptr)
        window->MoveWindow(x, y, std::max(width, 1), std::max(height, 1));
}

void EnableMadeWindow(CWnd* window, bool enable) {
    if (window != nullptr && window->GetSafeHwnd() != nullptr) window->EnableWindow(enable ? TRUE : FALSE);
}

void ShowMadeWindow(CWnd* window, bool show) {
    if (window != nullptr && window->GetSafeHwnd() != nullptr) window->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

UINT HeldModifierFlags() { return (IsKeyHeld(VK_SHIFT) ? MK_SHIFT : 0u) | (IsKeyHeld(VK_CONTROL) ? MK_CONTROL : 0u); }

// Climbs from the widget through its GTK ancestors to the first one that Create marked, so an
// inner part of a compound control leads to the window around it. The handle is looked up afresh,
// and the search ends at the first mark found.
CWnd* AfxWindowOfWidget(GtkWidget* widget) {
    for (GtkWidget* w = widget; w != nullptr; w = gtk_widget_get_parent(w)) {
        auto handle = static_cast<HWND>(g_object_get_data(G_OBJECT(w), "afx-hwnd"));
        if (handle != nullptr) return CWnd::FromHandle(handle);
    }
    return nullptr;
}

// Values below 0x10000 are numeric ids and larger ones are pointers to text. Nothing is copied, so
// a theme name passed here must outlive the handle. Id 32649, for example, yields a handle that is
// the literal "pointer".
HCURSOR LoadCursor(void*, const char* id) {
    if (reinterpret_cast<uintptr_t>(id) < 0x10000) return reinterpret_cast<HCURSOR>(const_cast<char*>(cursorName(id)));
    return reinterpret_cast<HCURSOR>(const_cast<char*>(id));  // a theme cursor name
}

// The capturing window comes first, because mouse input goes to it wherever the pointer is. With
// no capture and no mouse message in progress, the cursor is recorded but not shown.
HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR old = s_cursor;
    s_cursor = cursor;
    applyCursor(s_capture != nullptr ? s_capture : s_mouseWindow, cursor);
    return old;
}

// Prefers the position of the last event, which matches what the handlers have been told. The
// device is asked just until a first event has been noted. On FALSE the point is left as it was.
BOOL GetCursorPos(POINT* point) {
    if (point == nullptr) return FALSE;
    if (s_pointerSeen) {
        *point = s_pointer;
        return TRUE;
    }
    if (!AfxHasDisplay()) return FALSE;
    GdkDisplay* display = gdk_display_get_default();
    GdkSeat* seat = display != nullptr ? gdk_display_get_default_seat(display) : nullptr;
    GdkDevice* pointer = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr;
    if (pointer == nullptr) return FALSE;
    gint x = 0, y = 0;
    gdk_device_get_position(pointer, nullptr, &x, &y);
    *point = CPoint(x, y);
    return TRUE;
}

// Leave tracking is one-shot, so a window that wants a further WM_MOUSELEAVE has to ask again
// after each one. TME_LEAVE alone switches it on, and TME_LEAVE with TME_CANCEL switches it off.
BOOL TrackMouseEvent(TRACKMOUSEEVENT* track) {
    if (track == nullptr) return FALSE;
    CWnd* w = CWnd::FromHandle(track->hwndTrack);
    if (w == nullptr) return FALSE;
    // Leave tracking is a flag of the window, cleared when the leave message is sent.
    if (track->dwFlags & TME_LEAVE) WndAccess::SetTrackLeave(w, (track->dwFlags & TME_CANCEL) == 0);
    return TRUE;
}

CWnd::CWnd() {
    m_scroll[0] = SCROLLINFO{};
    m_scroll[1] = SCROLLINFO{};
}

// By now the derived parts are gone, so virtual calls made from here reach CWnd's own versions. A
// derived class that needs its own WM_DESTROY handling has to call DestroyWindow earlier.
CWnd::~CWnd() {
    if (m_hWnd != nullptr) DestroyWindow();
}

CWnd* CWnd::FromHandle(HWND handle) { return afx::detail::LookupWindowHandle(handle); }

// Setting m_fixed marks a window that can hold children and scroll bars. When it stays null,
// Create refuses the window as a parent, and its background and input are left to the GTK widget.
GtkWidget* CWnd::CreateWidget() {
    GtkWidget* w = gtk_fixed_new();
    // Gives the container a GDK window of its own, so that event coordinates are already client
    // coordinates. GTK needs this set before the widget is realized.
    gtk_widget_set_has_window(w, TRUE);
    gtk_widget_set_can_focus(w, TRUE);
    m_fixed = w;
    return w;
}

// A GDK window receives just the event types in its mask, so a signal added below also needs its
// mask bit here. Focus-out is not connected: s_focus stays put while the user is in another
// program.
void CWnd::ConnectInput(GtkWidget* w) {
    gtk_widget_add_events(w, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                 GDK_SCROLL_MASK | GDK_SMOOTH_SCROLL_MASK | GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK |
                                 GDK_ENTER_NOTIFY_MASK | GDK_LEAVE_NOTIFY_MASK | GDK_FOCUS_CHANGE_MASK);
    for (const char* signal : {"button-press-event", "button-release-event", "motion-notify-event", "scroll-event",
                               "key-press-event", "key-release-event", "leave-notify-event", "focus-in-event"})
        g_signal_connect(w, signal, G_CALLBACK(onEvent), this);
}

BOOL CWnd::CreateEx(DWORD, const char* className, const char* windowName, DWORD style, const RECT& rect, CWnd* parent,
                    UINT id) {
    return Create(className, windowName, style, rect, parent, id);
}

// Fails without side effects if the window exists already, there is no display, or the parent
// cannot hold children. Handlers then see WM_CREATE, WM_SIZE and, for WS_VISIBLE, WM_SHOWWINDOW,
// in that order. The handle is registered before the first of them, because SendMessage drops
// messages while m_hWnd is null.
BOOL CWnd::Create(const char* className, const char* windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    if (m_hWnd != nullptr || !AfxHasDisplay()) return FALSE;
    if (parent != nullptr && (parent->m_hWnd == nullptr || parent->m_fixed == nullptr)) return FALSE;
    AfxInitUiThread();
    m_className = className != nullptr ? className : "";
    m_text = windowName != nullptr ? windowName : "";
    m_style = style;
    m_id = id;
    m_enabled = (style & WS_DISABLED) == 0;
    m_widget = CreateWidget();
    if (m_widget == nullptr) return FALSE;
    // A control over a GTK widget draws its own background.
    if (m_fixed == nullptr) m_paintsBackground = false;
    ConnectInput(m_widget);
    g_signal_connect(m_widget, "draw", G_CALLBACK(onDraw), this);
    m_hWnd = afx::detail::AddWindowHandle(this);
    // The handle, not the object, so that a widget outliving its window finds nothing.
    g_object_set_data(G_OBJECT(m_widget), "afx-hwnd", m_hWnd);
    Attach((style & WS_CHILD) || parent == nullptr ? parent : parent, rect);
    if (!m_enabled) gtk_widget_set_sensitive(m_widget, FALSE);
    // OnCreate vetoes the window by returning -1. The teardown is the ordinary one, so WM_DESTROY
    // still arrives and the object can be created again later.
    if (SendMessage(WM_CREATE, 0, 0) == -1) {
        DestroyWindow();
        return FALSE;
    }
    CRect client;
    GetClientRect(&client);
    // Sent after WM_CREATE so that OnSize finds the children OnCreate made. Width goes in the low
    // word and height in the high word: 640 by 480 is packed as 0x01E00280.
    SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height()));
    if (style & WS_VISIBLE) ShowWindow(SW_SHOW);
    return TRUE;
}

// A window with a parent lives inside the parent's GtkFixed, and m_rect is relative to the
// parent's client area. Without a parent it gets a GtkWindow around its widget, and m_rect is in
// screen coordinates.
void CWnd::Attach(CWnd* parent, const RECT& rect) {
    m_rect = rect;
    m_parent = parent;
    if (parent != nullptr) {
        // The list is in order of creation, which decides the match in GetDlgItem when ids repeat.
        // The pointer is not owned; ForgetChild takes it out again.
        parent->m_children.push_back(this);
        m_place = AfxPlaceExactly(parent->m_fixed, m_widget, DrawnRect());
        return;
    }
    m_toplevel = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    // On the visual GDK picks, a window's drawn pixels stayed off the screen under a window manager
    // (tips showed black); the screen's default one is what the manager's frames use.
    if (GdkScreen* screen = gtk_widget_get_screen(m_toplevel); GDK_IS_X11_SCREEN(screen)) {
        // The visual has to be chosen before the window is realized, so it is done here, ahead of
        // the first show.
        const VisualID id = XVisualIDFromVisual(DefaultVisual(GDK_SCREEN_XDISPLAY(screen), GDK_SCREEN_XNUMBER(screen)));
        if (GdkVisual* visual = gdk_x11_screen_lookup_visual(screen, id)) gtk_widget_set_visual(m_toplevel, visual);
    }
    AfxApplyDialogStyle(m_toplevel);
    gtk_window_set_title(GTK_WINDOW(m_toplevel), m_text.c_str());
    gtk_container_add(GTK_CONTAINER(m_toplevel), m_widget);
    gtk_window_move(GTK_WINDOW(m_toplevel), m_rect.left, m_rect.top);
    // The floor of 1 matters for empty and inverted rectangles, since GTK reads -1 as "use the
    // natural size".
    gtk_window_set_default_size(GTK_WINDOW(m_toplevel), std::max(1, m_rect.Width()), std::max(1, m_rect.Height()));
    g_signal_connect(m_toplevel, "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer data) -> gboolean {
                         static_cast<CWnd*>(data)->SendMessage(WM_CLOSE);
                         return TRUE;  // the handler decides; the default destroys the window
                     }),
                     this);
    // This is how moves and resizes made by the user or the window manager reach m_rect.
    g_signal_connect(m_toplevel, "configure-event", G_CALLBACK(onEvent), this);
}

// WM_DESTROY goes out first, while handle, children and widgets are still usable. m_destroying
// turns away a second call made from a handler during the teardown.
BOOL CWnd::DestroyWindow() {
    if (m_hWnd == nullptr || m_destroying) return FALSE;
    m_destroying = true;
    SendMessage(WM_DESTROY);
    // The application's loop ends with its main window.
    if (AfxGetMainWnd() == this) PostQuitMessage(0);
    // A copy, because each child's DestroyWindow removes it from m_children through ForgetChild.
    std::vector<CWnd*> children = m_children;
    for (CWnd* child : children) child->DestroyWindow();
    if (m_parent != nullptr) m_parent->ForgetChild(this);
    if (s_focus == this) s_focus = nullptr;
    // Has to come before the widget is destroyed, because releasing takes the GTK grab off that
    // widget.
    if (s_capture == this) ReleaseCapture();
    if (s_mouseWindow == this) s_mouseWindow = nullptr;
    HWND handle = m_hWnd;
    afx::detail::RemoveWindowHandle(handle);
    afx::detail::ForgetWindow(handle);
    // From here on SendMessage returns 0, so nothing below can reach a handler through it.
    m_hWnd = nullptr;
    GtkWidget* outer = Outer();
    // Destroying a widget can itself emit signals, and those must not call into a window that is
    // half taken apart. The scroll bars' adjustments are separate objects and are disconnected in
    // their own loop.
    g_signal_handlers_disconnect_by_data(m_widget, this);
    if (m_toplevel != nullptr) g_signal_handlers_disconnect_by_data(m_toplevel, this);
    for (GtkWidget* bar : m_scrollWidget)
        if (bar != nullptr) g_signal_handlers_disconnect_by_data(gtk_range_get_adjustment(GTK_RANGE(bar)), this);
    gtk_widget_destroy(outer);
    m_widget = m_toplevel = m_fixed = m_place = nullptr;
    m_scrollWidget[0] = m_scrollWidget[1] = nullptr;
    m_parent = nullptr;
    m_children.clear();
    m_visible = false;
    m_destroying = false;
    // Last on purpose: an override may delete the object, so no member is touched after it.
    PostNcDestroy();
    return TRUE;
}

// The outermost widget belonging to this window: the GtkWindow, else the holder returned by
// AfxPlaceExactly, else the widget itself. Showing, hiding and destroying must act on it, or the
// wrapper would be left behind.
GtkWidget* CWnd::Outer() const {
    if (m_toplevel != nullptr) return m_toplevel;
    return m_place != nullptr ? m_place : m_widget;
}

void CWnd::ForgetChild(CWnd* child) { std::erase(m_children, child); }

// Returns whether the window was shown before, not whether the call worked. Commands other than
// SW_HIDE count as showing. WM_SHOWWINDOW is sent on a real change, and before m_visible takes the
// new value.
BOOL CWnd::ShowWindow(int command) {
    if (m_hWnd == nullptr) return FALSE;
    BOOL was = m_visible ? TRUE : FALSE;
    bool show = command != SW_HIDE;
    if (show != m_visible) SendMessage(WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    m_visible = show;
    GtkWidget* outer = Outer();
    if (show) {
        gtk_widget_show_all(outer);
        // Showing everything beneath reaches hidden windows at any depth (a tab page's hidden
        // tool groups): each window below keeps its own visibility and scroll bars.
        std::function<void(CWnd*)> restore = [&restore](CWnd* w) {
            for (int bar = 0; bar < 2; ++bar)
                if (w->m_scrollWidget[bar] != nullptr)
                    gtk_widget_set_visible(w->m_scrollWidget[bar], w->m_scrollShown[bar]);
            for (CWnd* child : w->m_children) {
                // A hidden child is not entered. When it is shown later, its own ShowWindow
                // repeats this walk for what lies beneath it.
                if (!child->m_visible) gtk_widget_hide(child->Outer());
                else restore(child);
            }
        };
        restore(this);
        if (m_toplevel != nullptr) {
            if (command == SW_SHOWMAXIMIZED) gtk_window_maximize(GTK_WINDOW(m_toplevel));
            if (command == SW_MINIMIZE || command == SW_SHOWMINIMIZED) gtk_window_iconify(GTK_WINDOW(m_toplevel));
            if (command == SW_RESTORE) {
                gtk_window_unmaximize(GTK_WINDOW(m_toplevel));
                gtk_window_deiconify(GTK_WINDOW(m_toplevel));
            }
        }
    } else {
        gtk_widget_hide(outer);
    }
    return was;
}

// A window counts as visible when it and its whole chain of parents are shown. m_visible alone is
// the window's own wish, so a shown control on a hidden page gives FALSE.
BOOL CWnd::IsWindowVisible() const {
    if (m_hWnd == nullptr || !m_visible) return FALSE;
    return m_parent == nullptr ? TRUE : m_parent->IsWindowVisible();
}

// The result tells whether the window was disabled before the call. The flag is the window's own:
// GTK also greys the children of a disabled container, but their IsWindowEnabled does not change.
BOOL CWnd::EnableWindow(BOOL enable) {
    if (m_hWnd == nullptr) return FALSE;
    BOOL wasDisabled = m_enabled ? FALSE : TRUE;
    bool want = enable != FALSE;
    if (want != m_enabled) {
        m_enabled = want;
        if (want) m_style &= ~WS_DISABLED;
        else m_style |= WS_DISABLED;
        // The selection is saved before the sensitivity changes and put back after it, because GTK
        // clears it in between.
        if (!want) keepSelection(m_widget);
        gtk_widget_set_sensitive(m_widget, want ? TRUE : FALSE);
        if (want) restoreSelection(m_widget);
        SendMessage(WM_ENABLE, want ? TRUE : FALSE, 0);
    }
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const { return m_hWnd != nullptr && m_enabled ? TRUE : FALSE; }

// Changes the record and no widget; a scroll bar bit takes effect when UpdateScrollWidgets next
// runs. A bit in both masks ends up set, since adding comes last. FALSE also means that nothing
// changed.
BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT) {
    if (m_hWnd == nullptr) return FALSE;
    DWORD old = m_style;
    m_style = (m_style & ~remove) | add;
    return old != m_style ? TRUE : FALSE;
}

BOOL CWnd::IsIconic() const {
    if (m_toplevel == nullptr || gtk_widget_get_window(m_toplevel) == nullptr) return FALSE;
    return (gdk_window_get_state(gtk_widget_get_window(m_toplevel)) & GDK_WINDOW_STATE_ICONIFIED) ? TRUE : FALSE;
}

BOOL CWnd::IsZoomed() const {
    if (m_toplevel == nullptr) return FALSE;
    return gtk_window_is_maximized(GTK_WINDOW(m_toplevel)) ? TRUE : FALSE;
}

// Pushes m_rect out to GTK. For a top-level window this is a request to the window manager, whose
// answer comes back as a configure event and may differ. The bars are placed from m_rect, so they
// follow here too.
void CWnd::ApplyGeometry() {
    if (m_toplevel != nullptr) {
        gtk_window_move(GTK_WINDOW(m_toplevel), m_rect.left, m_rect.top);
        gtk_window_resize(GTK_WINDOW(m_toplevel), std::max(1, m_rect.Width()), std::max(1, m_rect.Height()));
    } else if (m_parent != nullptr && m_parent->m_fixed != nullptr) {
        AfxMoveExactly(m_parent->m_fixed, m_place, DrawnRect());
    }
    for (int bar = 0; bar < 2; ++bar) UpdateScrollWidgets(bar);
}

// m_rect is updated first, so handlers see the new geometry, and the matching configure event
// finds nothing changed and sends no second WM_SIZE. Messages go out just for what differs: a 100
// by 50 window moved from x 10 to x 20 gets WM_MOVE alone.
void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
    if (m_hWnd == nullptr) return;
    CRect old = m_rect;
    m_rect = CRect(x, y, x + width, y + height);
    ApplyGeometry();
    if (old.TopLeft() != m_rect.TopLeft()) SendMessage(WM_MOVE, 0, MAKELPARAM(x, y));
    if (old.Size() != m_rect.Size()) {
        CRect client;
        GetClientRect(&client);
        SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height()));
    }
    if (repaint) Invalidate();
}

void CWnd::MoveWindow(const RECT& rect, BOOL repaint) {
    MoveWindow(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, repaint);
}

// The window to insert after is ignored, so stacking does not change. With both SWP_NOMOVE and
// SWP_NOSIZE the rectangle stays equal and MoveWindow is skipped. Showing and hiding come after
// the move, so the window appears in its new place.
BOOL CWnd::SetWindowPos(const CWnd*, int x, int y, int cx, int cy, UINT flags) {
    if (m_hWnd == nullptr) return FALSE;
    CRect r = m_rect;
    if (!(flags & SWP_NOMOVE)) r = CRect(x, y, x + r.Width(), y + r.Height());
    if (!(flags & SWP_NOSIZE)) r.right = r.left + cx, r.bottom = r.top + cy;
    if (r != m_rect) MoveWindow(r, (flags & SWP_NOREDRAW) ? FALSE : TRUE);
    if (flags & SWP_SHOWWINDOW) ShowWindow(SW_SHOW);
    if (flags & SWP_HIDEWINDOW) ShowWindow(SW_HIDE);
    return TRUE;
}

void CWnd::GetWindowRect(RECT* rect) const {
    if (rect == nullptr) return;
    CPoint origin(0, 0);
    ClientToScreen(&origin);
    *rect = CRect(origin, m_rect.Size());
}

// Gives the corner to store when a window is to be put back where it was. With a 30-pixel title
// bar and the frame at y 100, m_rect.top is 130; moving to 130 would shift the window down by 30.
CPoint CWnd::GetPlacementCorner() const {
    CRect r;
    GetWindowRect(&r);
    // gtk_window_move places the frame's corner (north-west gravity); the configure events that
    // keep m_rect tell the inner window's.
    if (m_toplevel != nullptr && gtk_widget_get_mapped(m_toplevel)) {
        GdkWindow* window = gtk_widget_get_window(m_toplevel);
        if (window != nullptr) {
            int x = 0, y = 0;
            gdk_window_get_root_origin(window, &x, &y);
            return CPoint(x, y);
        }
    }
    return r.TopLeft();
}

// The origin is 0,0, and visible scroll bars are taken off the right and bottom. A 400 by 300
// window with a vertical bar 16 wide gives 384 by 300. Windows smaller than their bars give 0, not
// a negative size.
void CWnd::GetClientRect(RECT* rect) const {
    if (rect == nullptr) return;
    int w = m_rect.Width(), h = m_rect.Height();
    if (m_scrollShown[SB_VERT]) w -= GetSystemMetrics(SM_CXVSCROLL);
    if (m_scrollShown[SB_HORZ]) h -= GetSystemMetrics(SM_CYHSCROLL);
    *rect = CRect(0, 0, std::max(0, w), std::max(0, h));
}

// Adds the corners up the parent chain; the last is a top-level rectangle in screen coordinates. A
// child at 10,20 in a window at 100,200 turns 0,0 into 110,220. Just the stored rectangles are
// used, so it works before anything is on screen.
void CWnd::ClientToScreen(POINT* point) const {
    if (point == nullptr) return;
    for (const CWnd* w = this; w != nullptr; w = w->m_parent) {
        point->x += w->m_rect.left;
        point->y += w->m_rect.top;
    }
}

void CWnd::ClientToScreen(RECT* rect) const {
    CPoint origin(0, 0);
    ClientToScreen(&origin);
    static_cast<CRect*>(rect)->OffsetRect(origin.x, origin.y);
}

void CWnd::ScreenToClient(POINT* point) const {
    CPoint origin(0, 0);
    ClientToScreen(&origin);
    point->x -= origin.x;
    point->y -= origin.y;
}

void CWnd::ScreenToClient(RECT* rect) const {
    CPoint origin(0, 0);
    ClientToScreen(&origin);
    static_cast<CRect*>(rect)->OffsetRect(-origin.x, -origin.y);
}

// Sent as a message so that message handling can treat the text in its own way. The text travels
// as a C string and ends at its first null character.
void CWnd::SetWindowText(const std::string& text) {
    if (m_hWnd == nullptr) return;
    SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// Asks for the length, then offers a buffer one larger for the terminator that WM_GETTEXT writes,
// and finally trims to what was copied. For "abc" the buffer is 4 and the result 3. The clamp
// covers a reply outside that range.
std::string CWnd::GetWindowText() const {
    if (m_hWnd == nullptr) return std::string();
    int length = static_cast<int>(const_cast<CWnd*>(this)->SendMessage(WM_GETTEXTLENGTH));
    std::string text(static_cast<size_t>(length) + 1, '\0');
    LRESULT copied =
        const_cast<CWnd*>(this)->SendMessage(WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(std::clamp<LRESULT>(copied, 0, length)));
    return text;
}

CWnd* CWnd::GetTopLevelParent() const {
    const CWnd* w = this;
    while (w->m_parent != nullptr) w = w->m_parent;
    return const_cast<CWnd*>(w);
}

// Searches direct children and returns the first created when ids repeat. Comparing as int lets an
// id of -1 match the unsigned value stored for it.
CWnd* CWnd::GetDlgItem(int id) const {
    for (CWnd* child : m_children)
        if (static_cast<int>(child->m_id) == id) return child;
    return nullptr;
}

int CWnd::SetDlgCtrlID(int id) {
    int old = static_cast<int>(m_id);
    m_id = static_cast<UINT>(id);
    return old;
}

// s_focus changes before either message, so a handler asking for the focus already gets the new
// window. The GTK grab comes last; the focus-in event it causes then finds s_focus equal to this
// window and does not start over.
CWnd* CWnd::SetFocus() {
    CWnd* old = s_focus;
    if (m_hWnd == nullptr) return old;
    if (old == this) {
        // The toplevel may have moved its own focus meanwhile (a modal window came and went).
        if (m_widget != nullptr && gtk_widget_get_can_focus(m_widget) && !gtk_widget_has_focus(m_widget))
            grabFocus(m_widget);
        return old;
    }
    s_focus = this;
    if (old != nullptr) old->SendMessage(WM_KILLFOCUS, reinterpret_cast<WPARAM>(m_hWnd), 0);
    // The WM_KILLFOCUS handler may have moved the focus on or destroyed this window, and
    // WM_SETFOCUS would then be untrue.
    if (s_focus == this) SendMessage(WM_SETFOCUS, reinterpret_cast<WPARAM>(old != nullptr ? old->m_hWnd : nullptr), 0);
    if (m_widget != nullptr && gtk_widget_get_can_focus(m_widget)) grabFocus(m_widget);
    return old;
}

CWnd* CWnd::GetFocus() { return s_focus; }

// The GTK grab sends the program's mouse input to this widget. Such events can carry another
// widget's GDK window, which is why HandleGdkEvent converts their coordinates.
CWnd* CWnd::SetCapture() {
    CWnd* old = s_capture;
    if (m_hWnd == nullptr) return old;
    if (old != nullptr && old != this) ReleaseCapture();
    s_capture = this;
    // GTK grabs stack, so a repeated capture by the same window must not add a second one that a
    // single ReleaseCapture would leave behind.
    if (old != this) gtk_grab_add(m_widget);
    return old;
}

CWnd* CWnd::GetCapture() { return s_capture; }

BOOL CWnd::ReleaseCapture() {
    if (s_capture == nullptr) return TRUE;
    CWnd* w = s_capture;
    // Cleared before the grab is removed, so code that runs during the removal sees no capture.
    s_capture = nullptr;
    if (w->m_widget != nullptr) gtk_grab_remove(w->m_widget);
    return TRUE;
}

// Queues a redraw for a later frame and paints nothing itself. Under a lock it leaves a flag, so
// many requests end in a single redraw at the last unlock.
void CWnd::Invalidate(BOOL) {
    if (m_widget == nullptr) return;
    if (m_lockCount > 0) {
        m_invalidWhileLocked = true;
        return;
    }
    gtk_widget_queue_draw(m_widget);
}

// A lock keeps just a flag and no region, so a partial request made under it becomes a full one.
void CWnd::InvalidateRect(const RECT* rect, BOOL erase) {
    if (rect == nullptr || m_widget == nullptr || m_lockCount > 0) {
        Invalidate(erase);
        return;
    }
    gtk_widget_queue_draw_area(m_widget, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
}

// Sends pending requests on to the display server. A queued redraw still waits for GTK's next
// frame, so WM_PAINT does not arrive inside this call.
void CWnd::UpdateWindow() {
    if (m_widget == nullptr) return;
    GdkWindow* w = gtk_widget_get_window(m_widget);
    if (w != nullptr) {
        GdkDisplay* display = gdk_window_get_display(w);
        gdk_display_flush(display);
    }
}

BOOL CWnd::RedrawWindow(const RECT* rect, void*, UINT) {
    InvalidateRect(rect, TRUE);
    return m_hWnd != nullptr ? TRUE : FALSE;
}

// Locks are counted and need one unlock each. After two locks the first unlock leaves the count at
// 1 and draws nothing; the second queues a redraw if one was asked for meanwhile.
BOOL CWnd::LockWindowUpdate() {
    if (m_hWnd == nullptr) return FALSE;
    ++m_lockCount;
    return TRUE;
}

void CWnd::UnlockWindowUpdate() {
    if (m_lockCount == 0) return;
    if (--m_lockCount == 0 && m_invalidWhileLocked) {
        m_invalidWhileLocked = false;
        Invalidate();
    }
}

// The order is background, content, then overlays, so that the overlays act on the finished
// picture. While locked, nothing is painted.
void CWnd::PaintInto(cairo_t* cr) {
    if (m_hWnd == nullptr || m_lockCount > 0) return;
    // GTK goes on to draw the children with this same context, so the operator, source and other
    // state set here must not leak out.
    cairo_save(cr);
    // The context belongs to GTK and is valid for this draw alone, so the member is cleared again
    // before returning.
    m_paintCr = cr;
    {
        CDC dc(cr);
        if (m_paintsBackground) SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
    }
    SendMessage(WM_PAINT);
    // Inverted overlays (PatBlt PATINVERT on the window) stay on top until inverted again.
    for (const auto& [rect, colour] : m_overlays) {
        // Difference yields the distance between the two colours: against white, a channel at 0.2
        // becomes 0.8, and black changes nothing. It is applied to a freshly painted picture each
        // time, so overlays do not cancel themselves from one frame to the next.
        cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
        cairo_set_source_rgb(cr, GetRValue(colour) / 255.0, GetGValue(colour) / 255.0, GetBValue(colour) / 255.0);
        cairo_rectangle(cr, rect.left, rect.top, rect.Width(), rect.Height());
        cairo_fill(cr);
    }
    m_paintCr = nullptr;
    cairo_restore(cr);
    // A picture copied over the whole surface being drawn (a double-buffered child filling a
    // parent that has an X window of its own) stays pending in cairo's X surface until a flush,
    // and GDK shows the frame without one: the screen kept the erase drawn before the copy.
    cairo_surface_flush(cairo_get_target(cr));
}

namespace {

struct ScrollLink {
    CWnd* window;
    int bar;
};

}  // namespace

// Works out whether the bar is needed, makes its widget on first use, and matches position and
// values to the record. A bar no longer needed is hidden and kept for reuse.
void CWnd::UpdateScrollWidgets(int bar) {
    if (bar < 0 || bar > 1) return;
    const SCROLLINFO& info = m_scroll[bar];
    // m_scrollShown is input as well as result. A caller sets it to true to ask for a bar, and it
    // falls back to false if there is nothing to scroll.
    bool wanted = (m_style & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL)) != 0 || m_scrollShown[bar];
    // Both ends of the range count: 0 to 99 spans 100, so a page of 100 hides the bar and a page
    // of 50 shows it. The arithmetic is in long because a wide int range could overflow.
    long span = static_cast<long>(info.nMax) - info.nMin + 1;
    bool shown = wanted && span > static_cast<long>(info.nPage) && info.nMax > info.nMin;
    m_scrollShown[bar] = shown;
    if (m_fixed == nullptr) return;
    if (shown && m_scrollWidget[bar] == nullptr) {
        GtkAdjustment* adj = gtk_adjustment_new(0, 0, 1, 1, 1, 1);
        GtkWidget* w = gtk_scrollbar_new(bar == SB_VERT ? GTK_ORIENTATION_VERTICAL : GTK_ORIENTATION_HORIZONTAL, adj);
        m_scrollWidget[bar] = w;
        gtk_fixed_put(GTK_FIXED(m_fixed), w, 0, 0);
        g_signal_connect(adj, "value-changed", G_CALLBACK(+[](GtkAdjustment* a, gpointer data) {
                             auto* self = static_cast<CWnd*>(data);
                             if (self->m_settingScroll) return;
                             int which = g_object_get_data(G_OBJECT(a), "bar") != nullptr ? SB_VERT : SB_HORZ;
                             int pos = static_cast<int>(gtk_adjustment_get_value(a));
                             // The message has just 16 bits for the position, so 70000 would
                             // arrive as 4464; nTrackPos keeps the full value for GetScrollInfo.
                             // nPos is untouched: the scroll handler has to set it to accept the
                             // move.
                             self->m_scroll[which].nTrackPos = pos;
                             self->SendMessage(which == SB_VERT ? WM_VSCROLL : WM_HSCROLL,
                                               MAKEWPARAM(SB_THUMBTRACK, pos), 0);
                         }),
                         this);
        // The callback tells the bars apart by this mark. The horizontal one carries none and
        // reads back as null.
        if (bar == SB_VERT) g_object_set_data(G_OBJECT(adj), "bar", GINT_TO_POINTER(1));
    }
    GtkWidget* w = m_scrollWidget[bar];
    if (w == nullptr) return;
    int thick = GetSystemMetrics(bar == SB_VERT ? SM_CXVSCROLL : SM_CYHSCROLL);
    if (bar == SB_VERT) {
        gtk_fixed_move(GTK_FIXED(m_fixed), w, std::max(0, m_rect.Width() - thick), 0);
        // With both bars showing, each stops short of the corner so that they do not overlap. That
        // is why SetScrollInfo refreshes the other bar when one comes or goes.
        gtk_widget_set_size_request(w, thick, std::max(1, m_rect.Height() - (m_scrollShown[SB_HORZ] ? thick : 0)));
    } else {
        gtk_fixed_move(GTK_FIXED(m_fixed), w, 0, std::max(0, m_rect.Height() - thick));
        gtk_widget_set_size_request(w, std::max(1, m_rect.Width() - (m_scrollShown[SB_VERT] ? thick : 0)), thick);
    }
    // Configuring the adjustment can emit "value-changed". Without this guard, a position set by
    // the program would come back as if the user had dragged the thumb.
    m_settingScroll = true;
    // GTK's greatest value is the upper end less the page, hence the extra 1. For 0 to 99 with a
    // page of 20 that is 100 - 20 = 80, the same limit SetScrollInfo computes as 99 - 19.
    gtk_adjustment_configure(gtk_range_get_adjustment(GTK_RANGE(w)), info.nPos, info.nMin, info.nMax + 1.0, 1,
                             std::max<UINT>(info.nPage, 1), std::max<UINT>(info.nPage, 1));
    m_settingScroll = false;
    gtk_widget_set_visible(w, shown && m_visible);
}

// Fields outside fMask keep their stored values, and the position is clamped again even when just
// the range or page changed. The result is the position after clamping, which can differ from the
// one asked for.
int CWnd::SetScrollInfo(int bar, SCROLLINFO* info, BOOL) {
    if (info == nullptr || bar < 0 || bar > 1) return 0;
    SCROLLINFO& s = m_scroll[bar];
    if (info->fMask & SIF_RANGE) {
        s.nMin = info->nMin;
        s.nMax = info->nMax;
    }
    if (info->fMask & SIF_PAGE) s.nPage = info->nPage;
    if (info->fMask & SIF_POS) s.nPos = info->nPos;
    // The position stays within the range less the page, as the bar shows it.
    int page = s.nPage > 0 ? static_cast<int>(s.nPage) - 1 : 0;
    // The outer max keeps the limits in order when the page exceeds the range: 0 to 9 with a page
    // of 20 gives -10, raised to 0. std::clamp requires its low bound not to exceed its high one.
    int maxPos = std::max(s.nMin, s.nMax - page);
    s.nPos = std::clamp(s.nPos, s.nMin, maxPos);
    bool had[2] = {m_scrollShown[0], m_scrollShown[1]};
    // Asks for the bar even if the window's style lacks it; UpdateScrollWidgets withdraws it when
    // the range fits the page.
    m_scrollShown[bar] = true;
    UpdateScrollWidgets(bar);
    // A bar that appears or goes changes the client area, so the other bar is refitted and WM_SIZE
    // sent. An OnSize that sets the same scroll values again finds the visibility unchanged, which
    // ends the recursion.
    if (had[bar] != m_scrollShown[bar]) {
        UpdateScrollWidgets(1 - bar);
        CRect client;
        GetClientRect(&client);
        SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height()));
    }
    return s.nPos;
}

// The mask argument selects the fields, not the one inside info, which is overwritten with it.
// SIF_TRACKPOS gives the position of the last drag without the 16-bit limit of the scroll
// messages.
BOOL CWnd::GetScrollInfo(int bar, SCROLLINFO* info, UINT mask) const {
    if (info == nullptr || bar < 0 || bar > 1) return FALSE;
    const SCROLLINFO& s = m_scroll[bar];
    if (mask & SIF_RANGE) {
        info->nMin = s.nMin;
        info->nMax = s.nMax;
    }
    if (mask & SIF_PAGE) info->nPage = s.nPage;
    if (mask & SIF_POS) info->nPos = s.nPos;
    if (mask & SIF_TRACKPOS) info->nTrackPos = s.nTrackPos;
    info->fMask = mask;
    return TRUE;
}

int CWnd::GetScrollPos(int bar) const { return bar >= 0 && bar <= 1 ? m_scroll[bar].nPos : 0; }

// Returns the position before the change, whereas SetScrollInfo returns the new one.
int CWnd::SetScrollPos(int bar, int pos, BOOL redraw) {
    int old = GetScrollPos(bar);
    SCROLLINFO info;
    info.fMask = SIF_POS;
    info.nPos = pos;
    SetScrollInfo(bar, &info, redraw);
    return old;
}

// Narrowing the range can move the position: at 80 of 0 to 99 with no page, a new range of 0 to 49
// leaves it at 49.
void CWnd::SetScrollRange(int bar, int minPos, int maxPos, BOOL redraw) {
    SCROLLINFO info;
    info.fMask = SIF_RANGE;
    info.nMin = minPos;
    info.nMax = maxPos;
    SetScrollInfo(bar, &info, redraw);
}

void CWnd::GetScrollRange(int bar, int* minPos, int* maxPos) const {
    if (bar < 0 || bar > 1) return;
    if (minPos != nullptr) *minPos = m_scroll[bar].nMin;
    if (maxPos != nullptr) *maxPos = m_scroll[bar].nMax;
}

// Showing is a request that holds just as long as the range exceeds the page. Hiding clears both
// the style bit and the flag, since either one would bring the bar back. Unlike SetScrollInfo,
// this sends no WM_SIZE.
void CWnd::ShowScrollBar(int bar, BOOL show) {
    for (int b = 0; b < 2; ++b) {
        if (bar != b && bar != SB_BOTH) continue;
        DWORD flag = b == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
        m_style = show ? (m_style | flag) : (m_style & ~flag);
        m_scrollShown[b] = show != FALSE;
        UpdateScrollWidgets(b);
    }
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapseMs, void*) {
    if (m_hWnd == nullptr) return 0;
    afx::detail::SetWindowTimer(m_hWnd, id, elapseMs);
    return id;
}

BOOL CWnd::KillTimer(UINT_PTR id) {
    if (m_hWnd == nullptr) return FALSE;
    return afx::detail::KillWindowTimer(m_hWnd, id) ? TRUE : FALSE;
}

// On the UI thread the handler runs inside this call, without passing through PreTranslateMessage.
// Other threads go by handle through the global function, so that WindowProc is not run directly
// on them.
LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_hWnd == nullptr) return 0;
    if (!AfxIsUiThread()) return ::SendMessage(m_hWnd, message, wParam, lParam);
    return WindowProc(message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL deep) {
    // A copy keeps the loop valid when a handler adds or removes children.
    std::vector<CWnd*> children = m_children;
    for (CWnd* child : children) {
        child->SendMessage(message, wParam, lParam);
        if (deep) child->SendMessageToDescendants(message, wParam, lParam, deep);
    }
}

// Works as a toggle: the same rectangle and colour a second time removes the overlay, which suits
// a drag outline drawn and then undone. Normalising first makes 50,50,10,10 match 10,10,50,50.
void CWnd::InvertOverlay(const RECT& rect, COLORREF colour) {
    CRect r(rect);
    r.NormalizeRect();
    auto it = std::find_if(m_overlays.begin(), m_overlays.end(),
                           [&](const auto& o) { return o.first == r && o.second == colour; });
    if (it != m_overlays.end()) m_overlays.erase(it);
    else m_overlays.emplace_back(r, colour);
    if (m_widget != nullptr) gtk_widget_queue_draw(m_widget);
}

void CWnd::DragAcceptFiles(BOOL accept) {
    bool was = m_acceptFiles;
    m_acceptFiles = accept != FALSE;
    if (m_widget == nullptr || was == m_acceptFiles) return;
    if (!m_acceptFiles) {
        gtk_drag_dest_unset(m_widget);
        return;
    }
    static const GtkTargetEntry uriList[] = {{const_cast<gchar*>("text/uri-list"), 0, 0}};
    gtk_drag_dest_set(m_widget, GTK_DEST_DEFAULT_ALL, uriList, 1, GDK_ACTION_COPY);
    // Switching acceptance off leaves the handler connected, so this mark keeps a second one from
    // being added when it is switched on again. Two handlers would report each drop twice.
    if (g_object_get_data(G_OBJECT(m_widget), "afx-drop-files") != nullptr) return;
    g_object_set_data(G_OBJECT(m_widget), "afx-drop-files", this);
    g_signal_connect(m_widget, "drag-data-received",
                     G_CALLBACK(+[](GtkWidget*, GdkDragContext*, gint x, gint y, GtkSelectionData* selection, guint,
                                    guint, gpointer data) {
                         auto* self = static_cast<CWnd*>(data);
                         if (!self->m_acceptFiles || gtk_selection_data_get_length(selection) <= 0) return;
                         std::string uris(reinterpret_cast<const char*>(gtk_selection_data_get_data(selection)),
                                          static_cast<size_t>(gtk_selection_data_get_length(selection)));
                         AfxDropFiles(self, AfxPathsOfUriList(uris), CPoint(x, y));
                     }),
                     this);
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

// Offers the message to its target window first, then to the parents in turn, up to and including
// stop. The first TRUE ends the walk. If stop is not among the parents it runs to the top, and a
// handle without a window gives FALSE.
BOOL CWnd::WalkPreTranslateTree(HWND stop, MSG* msg) {
    if (msg == nullptr) return FALSE;
    // The chain is taken first and each window looked up again: a handler may destroy windows.
    std::vector<HWND> chain;
    for (CWnd* w = FromHandle(msg->hwnd); w != nullptr; w = w->m_parent) {
        chain.push_back(w->m_hWnd);
        if (w->m_hWnd == stop) break;
    }
    for (HWND handle : chain) {
        CWnd* w = FromHandle(handle);
        if (w != nullptr && w->PreTranslateMessage(msg)) return TRUE;
    }
    return FALSE;
}

// Sends one mouse message with its cursor step. s_mouseWindow names the window meanwhile, so
// SetCursor knows where to act, and the earlier value is put back afterwards because a handler can
// lead to further mouse messages.
void CWnd::SendMouse(UINT message, UINT flags, CPoint point) {
    CWnd* previous = s_mouseWindow;
    s_mouseWindow = this;
    if (message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN) {
        // A nonzero answer means the handler has set a cursor itself. Otherwise the class cursor
        // applies, or the arrow if there is none.
        if (!SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(m_hWnd), MAKELPARAM(HTCLIENT, message)))
            applyCursor(this, m_classCursor != nullptr ? m_classCursor : LoadCursor(nullptr, IDC_ARROW));
    }
    MSG msg{m_hWnd, message, flags, MAKELPARAM(point.x, point.y)};
    // The handle is tested on both sides of the pre-translation, because WM_SETCURSOR and the
    // pre-translation can each end with the window destroyed.
    if (m_hWnd != nullptr && !AfxPreTranslateMessage(&msg) && m_hWnd != nullptr)
        SendMessage(message, flags, MAKELPARAM(point.x, point.y));
    if (s_mouseWindow == this) s_mouseWindow = previous;
}

// True tells GTK to stop. Windows over a native GTK widget mostly answer false, so that the widget
// still does its own work with the event.
bool CWnd::HandleGdkEvent(GdkEvent* event) {
    if (m_hWnd == nullptr || event == nullptr) return false;
    // Read before any handler runs: DestroyWindow clears m_fixed, and a later test would take the
    // window for a native one.
    bool native = WndAccess::NativeInput(this);
    // Event coordinates are relative to the GDK window that received them, which may be a child's
    // or, during a capture, another widget's. Those go through the screen: 310,220 with the client
    // origin at 300,200 becomes 10,20.
    auto clientPoint = [&](GdkWindow* eventWindow, double x, double y, double xRoot, double yRoot) {
        if (m_widget != nullptr && eventWindow == gtk_widget_get_window(m_widget))
            return CPoint(static_cast<int>(x), static_cast<int>(y));
        CPoint p(static_cast<int>(xRoot), static_cast<int>(yRoot));
        ScreenToClient(&p);
        return p;
    };
    switch (event->type) {
    case GDK_BUTTON_PRESS:
    case GDK_2BUTTON_PRESS:
    case GDK_BUTTON_RELEASE: {
        GdkEventButton* b = &event->button;
        notePointer(b->x_root, b->y_root);
        CPoint p = clientPoint(b->window, b->x, b->y, b->x_root, b->y_root);
        UINT flags = keyFlags(b->state);
        bool press = event->type != GDK_BUTTON_RELEASE;
        // GDK reports the second press of a double click as an ordinary press and then as
        // GDK_2BUTTON_PRESS. A handler therefore gets WM_LBUTTONDOWN again just before
        // WM_LBUTTONDBLCLK.
        bool twice = event->type == GDK_2BUTTON_PRESS;
        UINT bit = b->button == 1   ? MK_LBUTTON
                   : b->button == 3 ? MK_RBUTTON
                   : b->button == 2 ? static_cast<UINT>(MK_MBUTTON)
                                    : 0u;
        // After this the flags describe the buttons once the event has happened: a left press with
        // nothing held gives MK_LBUTTON, and its release takes the bit away again.
        flags = press ? (flags | bit) : (flags & ~bit);
        UINT message = 0;
        if (b->button == 1) message = twice ? WM_LBUTTONDBLCLK : press ? WM_LBUTTONDOWN : WM_LBUTTONUP;
        if (b->button == 3) message = twice ? WM_RBUTTONDBLCLK : press ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        if (b->button == 2) message = press ? WM_MBUTTONDOWN : WM_MBUTTONUP;
        if (message == 0) return false;
        // A clicked window takes the focus before it sees the press. A native widget does this
        // itself and reports it through its focus-in event.
        if (press && !native && m_widget != nullptr && gtk_widget_get_can_focus(m_widget)) SetFocus();
        SendMouse(message, flags, p);
        return !native;
    }
    case GDK_MOTION_NOTIFY: {
        GdkEventMotion* m = &event->motion;
        notePointer(m->x_root, m->y_root);
        SendMouse(WM_MOUSEMOVE, keyFlags(m->state), clientPoint(m->window, m->x, m->y, m->x_root, m->y_root));
        return !native;
    }
    case GDK_SCROLL: {
        GdkEventScroll* s = &event->scroll;
        int delta = 0;
        if (s->direction == GDK_SCROLL_UP) delta = 120;
        if (s->direction == GDK_SCROLL_DOWN) delta = -120;
        // GDK counts downward as positive while the message counts it as negative, so a delta_y of
        // 0.5 becomes -60. Movements too small to reach 1 after scaling become 0 and are left to
        // GTK.
        if (s->direction == GDK_SCROLL_SMOOTH) delta = static_cast<int>(-s->delta_y * 120);
        if (delta == 0) return false;
        // The wheel position stays in screen coordinates, unlike the other mouse messages, so it
        // still holds when DefWindowProc hands the message up to a parent.
        SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(static_cast<int>(keyFlags(s->state)), delta),
                    MAKELPARAM(static_cast<int>(s->x_root), static_cast<int>(s->y_root)));
        return !native;
    }
    case GDK_KEY_PRESS:
    case GDK_KEY_RELEASE: {
        GdkEventKey* k = &event->key;
        UINT vk = virtualKey(k->keyval);
        bool alt = (k->state & GDK_MOD1_MASK) != 0;
        bool press = event->type == GDK_KEY_PRESS;
        // Packs a repeat count of 1 in the low word, the key code from bit 16, and bits 30 and 31
        // on release. Pressing key code 38 gives 0x00260001, which WindowProc splits into 1 and
        // 0x26.
        LPARAM lParam = 1 | (static_cast<LPARAM>(k->hardware_keycode & 0xFF) << 16) | (press ? 0 : (3L << 30));
        if (vk != 0) {
            MSG msg{m_hWnd, press ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP), vk, lParam};
            // A message consumed here, as a shortcut would be, produces neither the key message
            // nor WM_CHAR.
            if (AfxPreTranslateMessage(&msg)) return true;
            if (m_hWnd == nullptr) return true;
            SendMessage(msg.message, vk, lParam);
        }
        gunichar ch = gdk_keyval_to_unicode(k->keyval);
        // WM_CHAR carries the character typed and the key message the key: a plain "a" sends 0x41
        // as the key and 0x61 as the character. Letters without a virtual key, such as accented
        // ones, arrive just this way. Ctrl and Alt combinations send no character.
        if (press && ch != 0 && !(k->state & GDK_CONTROL_MASK) && !alt && m_hWnd != nullptr)
            SendMessage(WM_CHAR, ch, lParam);
        // Tab is passed on so that GTK can move the focus between widgets.
        return !native && vk != VK_TAB;
    }
    case GDK_LEAVE_NOTIFY:
        notePointer(event->crossing.x_root, event->crossing.y_root);
        // The inferior detail means the pointer went into a GDK window inside this one, which is
        // not leaving. The flag is cleared before the message so that the handler can ask for
        // tracking again.
        if (event->crossing.detail != GDK_NOTIFY_INFERIOR && m_trackLeave) {
            m_trackLeave = false;
            SendMessage(WM_MOUSELEAVE);
        }
        return false;
    case GDK_FOCUS_CHANGE:
        // GTK moves its focus by itself on Tab or a click in a native widget, and this brings
        // s_focus along. The comparison stops the event caused by SetFocus's own grab from
        // starting another round.
        if (event->focus_change.in && s_focus != this) SetFocus();
        return false;
    case GDK_CONFIGURE: {
        if (m_toplevel == nullptr) return false;
        GdkEventConfigure* c = &event->configure;
        CRect r(c->x, c->y, c->x + c->width, c->y + c->height);
        // Ends the echo of a move the program made itself, since MoveWindow had already stored the
        // rectangle. A move by the user updates m_rect without a WM_MOVE.
        if (r == m_rect) return false;
        bool resized = r.Size() != m_rect.Size();
        m_rect = r;
        if (resized) {
            for (int bar = 0; bar < 2; ++bar) UpdateScrollWidgets(bar);
            CRect client;
            GetClientRect(&client);
            SendMessage(WM_SIZE, IsZoomed() ? SIZE_MAXIMIZED : SIZE_RESTORED,
                        MAKELPARAM(client.Width(), client.Height()));
        }
        return false;
    }
    default: return false;
    }
}

LRESULT CWnd::Default() { return 0; }

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Signed extraction matters during a capture: a pointer 5 pixels left of the window is packed
    // as 0xFFFB and must read back as -5, not 65531. For messages without coordinates the value is
    // simply not used.
    CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    UINT flags = static_cast<UINT>(wParam);
    switch (message) {
    // Create passes 0 for lParam, so OnCreate receives a null pointer from it.
    case WM_CREATE: return OnCreate(reinterpret_cast<void*>(lParam));
    case WM_DESTROY: OnDestroy(); return 0;
    case WM_PAINT: OnPaint(); return 0;
    case WM_ERASEBKGND: return OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(wParam)));
    case WM_SIZE:
        OnSize(flags, LOWORD(static_cast<uintptr_t>(lParam)), HIWORD(static_cast<uintptr_t>(lParam)));
        return 0;
    case WM_MOVE: OnMove(point.x, point.y); return 0;
    case WM_TIMER: OnTimer(wParam); return 0;
    case WM_MOUSEMOVE: OnMouseMove(flags, point); return 0;
    case WM_LBUTTONDOWN: OnLButtonDown(flags, point); return 0;
    case WM_LBUTTONUP: OnLButtonUp(flags, point); return 0;
    case WM_LBUTTONDBLCLK: OnLButtonDblClk(flags, point); return 0;
    case WM_RBUTTONDOWN: OnRButtonDown(flags, point); return 0;
    case WM_RBUTTONUP: OnRButtonUp(flags, point); return 0;
    // The cast restores the sign of the wheel movement: -120 is packed as 0xFF88, which would
    // otherwise read as 65416.
    case WM_MOUSEWHEEL: return OnMouseWheel(LOWORD(wParam), static_cast<short>(HIWORD(wParam)), point);
    case WM_MOUSELEAVE: OnMouseLeave(); return 0;
    case WM_MOUSEHOVER: OnMouseHover(flags, point); return 0;
    case WM_SETCURSOR:
        return OnSetCursor(FromHandle(reinterpret_cast<HWND>(wParam)), LOWORD(static_cast<uintptr_t>(lParam)),
                           HIWORD(static_cast<uintptr_t>(lParam)));
    case WM_KEYDOWN:
        OnKeyDown(flags, LOWORD(static_cast<uintptr_t>(lParam)), HIWORD(static_cast<uintptr_t>(lParam)));
        return 0;
    case WM_KEYUP:
        OnKeyUp(flags, LOWORD(static_cast<uintptr_t>(lParam)), HIWORD(static_cast<uintptr_t>(lParam)));
        return 0;
    case WM_SYSKEYDOWN:
        OnSysKeyDown(flags, LOWORD(static_cast<uintptr_t>(lParam)), HIWORD(static_cast<uintptr_t>(lParam)));
        return 0;
    case WM_CHAR:
        OnChar(flags, LOWORD(static_cast<uintptr_t>(lParam)), HIWORD(static_cast<uintptr_t>(lParam)));
        return 0;
    case WM_SETFOCUS: OnSetFocus(FromHandle(reinterpret_cast<HWND>(wParam))); return 0;
    case WM_KILLFOCUS: OnKillFocus(FromHandle(reinterpret_cast<HWND>(wParam))); return 0;
    case WM_ENABLE: OnEnable(static_cast<BOOL>(wParam)); return 0;
    case WM_GETDLGCODE: return OnGetDlgCode();
    case WM_CONTEXTMENU: OnContextMenu(FromHandle(reinterpret_cast<HWND>(wParam)), point); return 0;
    case WM_HSCROLL:
        OnHScroll(LOWORD(wParam), HIWORD(wParam),
                  reinterpret_cast<CScrollBar*>(FromHandle(reinterpret_cast<HWND>(lParam))));
        return 0;
    case WM_VSCROLL:
        OnVScroll(LOWORD(wParam), HIWORD(wParam),
                  reinterpret_cast<CScrollBar*>(FromHandle(reinterpret_cast<HWND>(lParam))));
        return 0;
    case WM_DROPFILES: OnDropFiles(reinterpret_cast<HDROP>(wParam)); return 0;
    case WM_DRAWITEM: OnDrawItem(static_cast<int>(wParam), reinterpret_cast<DRAWITEMSTRUCT*>(lParam)); return TRUE;
    case WM_MEASUREITEM:
        OnMeasureItem(static_cast<int>(wParam), reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_SYSCOLORCHANGE: OnSysColorChange(); return 0;
    case WM_CLOSE: OnClose(); return 0;
    case WM_SHOWWINDOW: OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam)); return 0;
    case WM_COMMAND:
        if (OnCommand(wParam, lParam)) return 0;
        return DefWindowProc(message, wParam, lParam);
    case WM_NOTIFY: {
        LRESULT result = 0;
        // Two answers are in play: the return value tells whether the notification was handled,
        // and result is what goes back to the sender.
        if (OnNotify(wParam, lParam, &result)) return result;
        return DefWindowProc(message, wParam, lParam);
    }
    // Text and font messages have no handler method of their own. SetWindowText and GetWindowText
    // reach m_text through this route.
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
    case WM_GETFONT:
    case WM_SETFONT:
    case WM_NULL: return DefWindowProc(message, wParam, lParam);
    // Messages without a case above, WM_SETREDRAW among them, go to OnMessage, whose base version
    // ends in DefWindowProc.
    default: return OnMessage(message, wParam, lParam);
    }
}

// The behaviour left when no handler has taken over. Several base handlers call in here for their
// own message, so calling the same handler back from here would recurse without end.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SETTEXT:
        m_text = lParam != 0 ? reinterpret_cast<const char*>(lParam) : "";
        if (m_toplevel != nullptr) gtk_window_set_title(GTK_WINDOW(m_toplevel), m_text.c_str());
        Invalidate();
        return TRUE;
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(m_text.size());
    case WM_SETFONT:
        m_font = reinterpret_cast<HFONT>(wParam);
        if (lParam != 0) Invalidate();
        return 0;
    case WM_GETFONT:
        // The program's windows give their controls the dialog font (their style), as a dialog
        // sends its controls its font.
        return reinterpret_cast<LRESULT>(m_font != nullptr ? m_font : AfxGetDialogFont());
    case WM_GETTEXT: {
        // The size test has to come first, because wParam is unsigned and 0 - 1 would wrap to a
        // huge count.
        if (wParam == 0 || lParam == 0) return 0;
        // The size given includes the terminator, so a 4-byte buffer receives "pho" from "photo"
        // and the result is 3.
        size_t n = std::min<size_t>(wParam - 1, m_text.size());
        std::memcpy(reinterpret_cast<char*>(lParam), m_text.data(), n);
        reinterpret_cast<char*>(lParam)[n] = '\0';
        return static_cast<LRESULT>(n);
    }
    // Releasing the right button is what raises the context menu message. An OnRButtonUp that does
    // not call the base version therefore suppresses it. The point changes from client to screen
    // coordinates on the way.
    case WM_RBUTTONUP: {
        CPoint p(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        ClientToScreen(&p);
        SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_hWnd), MAKELPARAM(p.x, p.y));
        return 0;
    }
    case WM_CONTEXTMENU:
    case WM_MOUSEWHEEL:
        // Both messages climb until a window handles them without calling the base. Their points
        // are in screen coordinates and need no conversion on the way, and wParam goes up
        // unchanged.
        if (m_parent != nullptr && m_toplevel == nullptr) return m_parent->SendMessage(message, wParam, lParam);
        return 0;
    case WM_ERASEBKGND: {
        CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam));
        if (dc == nullptr) return 0;
        CRect client;
        GetClientRect(&client);
        dc->FillSolidRect(&client, m_background);
        return TRUE;
    }
    case WM_CLOSE: DestroyWindow(); return 0;
    case WM_SETREDRAW:
        // Redraw off holds the picture as a lock does; it is a switch, not a count.
        if (wParam == FALSE && !m_redrawOff) {
            // Repeated requests to switch off add a single lock, so one request to switch on lifts
            // it whatever came before.
            m_redrawOff = true;
            ++m_lockCount;
        } else if (wParam != FALSE && m_redrawOff) {
            m_redrawOff = false;
            UnlockWindowUpdate();
            // Redraws even if nothing asked for it meanwhile. If other locks are still held, the
            // request is merely noted until they end.
            Invalidate();
        }
        return 0;
    default: return 0;
    }
}

// Overrides of the empty handlers below lose nothing by not calling the base. Those that call
// DefWindowProc carry real behaviour, such as the erase, the context menu, the wheel's climb and
// closing, which an override gives up unless it calls them.
int CWnd::OnCreate(void*) { return 0; }
void CWnd::OnDestroy() {}
void CWnd::OnPaint() {}
BOOL CWnd::OnEraseBkgnd(CDC* dc) {
    return static_cast<BOOL>(
        DefWindowProc(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc != nullptr ? dc->GetSafeHdc() : nullptr), 0));
}
void CWnd::OnSize(UINT, int, int) {}
void CWnd::OnMove(int, int) {}
void CWnd::OnTimer(UINT_PTR) {}
void CWnd::OnMouseMove(UINT, CPoint) {}
void CWnd::OnLButtonDown(UINT, CPoint) {}
void CWnd::OnLButtonUp(UINT, CPoint) {}
void CWnd::OnLButtonDblClk(UINT, CPoint) {}
void CWnd::OnRButtonDown(UINT, CPoint) {}
void CWnd::OnRButtonUp(UINT flags, CPoint point) { DefWindowProc(WM_RBUTTONUP, flags, MAKELPARAM(point.x, point.y)); }
BOOL CWnd::OnMouseWheel(UINT flags, short delta, CPoint point) {
    return static_cast<BOOL>(
        DefWindowProc(WM_MOUSEWHEEL, MAKEWPARAM(static_cast<int>(flags), delta), MAKELPARAM(point.x, point.y)));
}
void CWnd::OnMouseLeave() {}
void CWnd::OnMouseHover(UINT, CPoint) {}
// FALSE makes SendMouse apply the class cursor or the arrow.
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return FALSE; }
void CWnd::OnKeyDown(UINT, UINT, UINT) {}
void CWnd::OnKeyUp(UINT, UINT, UINT) {}
void CWnd::OnSysKeyDown(UINT, UINT, UINT) {}
void CWnd::OnChar(UINT, UINT, UINT) {}
void CWnd::OnSetFocus(CWnd*) {}
void CWnd::OnKillFocus(CWnd*) {}
void CWnd::OnEnable(BOOL) {}
UINT CWnd::OnGetDlgCode() { return 0; }
void CWnd::OnContextMenu(CWnd* window, CPoint point) {
    DefWindowProc(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window != nullptr ? window->m_hWnd : nullptr),
                  MAKELPARAM(point.x, point.y));
}
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) {}
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) {}
// Unhandled, a drop is still finished, so its memory goes.
void CWnd::OnDropFiles(HDROP drop) { DragFinish(drop); }
void CWnd::OnDrawItem(int, DRAWITEMSTRUCT* item) {
    // Unhandled by the parent, the control (or the menu) draws itself.
    if (item == nullptr) return;
    // For a menu item hwndItem holds the menu's handle, so it must not be looked up as a window.
    if (item->CtlType == ODT_MENU) {
        if (CMenu* menu = CMenu::FromHandle(reinterpret_cast<HMENU>(item->hwndItem))) menu->DrawItem(item);
        return;
    }
    // A handle that finds no window, or a control that is not owner-drawn, makes the cast null and
    // is passed over.
    if (auto* drawn = dynamic_cast<COwnerDrawn*>(FromHandle(item->hwndItem))) drawn->DrawItem(item);
}
void CWnd::OnMeasureItem(int, MEASUREITEMSTRUCT* item) {
    if (item == nullptr) return;
    if (item->CtlType == ODT_MENU) {
        // The measuring structure carries no handle, so the menu is found from the item's id and
        // data, and a control below from its id among the direct children.
        if (CMenu* menu = afx::detail::TrackedMenuOfItem(item->itemID, item->itemData)) menu->MeasureItem(item);
        return;
    }
    if (auto* measured = dynamic_cast<COwnerDrawn*>(GetDlgItem(static_cast<int>(item->CtlID))))
        measured->MeasureItem(item);
}
void CWnd::OnSysColorChange() {}
// An override that does not call this keeps the window open, which is the way to ask the user
// before closing.
void CWnd::OnClose() { DefWindowProc(WM_CLOSE, 0, 0); }
void CWnd::OnShowWindow(BOOL, UINT) {}
LRESULT CWnd::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) { return DefWindowProc(message, wParam, lParam); }
BOOL CWnd::OnCommand(WPARAM, LPARAM) { return FALSE; }
BOOL CWnd::OnNotify(WPARAM, LPARAM, LRESULT*) { return FALSE; }
