// The window class over a GTK widget: creation, geometry, state, painting, focus, capture,
// cursor, scroll bars, timers and messages, each message the program handles as a virtual
// handler.
#pragma once

#include "lumidrafts/platform/afx_geometry.h"
#include "lumidrafts/platform/win_defs.h"

#include <cairo.h>

#include <string>
#include <utility>
#include <vector>

typedef struct _GtkWidget GtkWidget;
typedef union _GdkEvent GdkEvent;
class CDC;
class CScrollBar;
struct HDROP__;
typedef HDROP__* HDROP;
struct DRAWITEMSTRUCT;
struct MEASUREITEMSTRUCT;
struct GdiFont;  // HFONT

// A cursor: a named cursor of the desktop's theme.
struct HCURSOR__;
typedef HCURSOR__* HCURSOR;
#define IDC_ARROW reinterpret_cast<const char*>(32512)
#define IDC_IBEAM reinterpret_cast<const char*>(32513)
#define IDC_WAIT reinterpret_cast<const char*>(32514)
#define IDC_CROSS reinterpret_cast<const char*>(32515)
#define IDC_SIZEALL reinterpret_cast<const char*>(32646)
#define IDC_SIZENWSE reinterpret_cast<const char*>(32642)
#define IDC_SIZENESW reinterpret_cast<const char*>(32643)
#define IDC_SIZEWE reinterpret_cast<const char*>(32644)
#define IDC_SIZENS reinterpret_cast<const char*>(32645)
#define IDC_HAND reinterpret_cast<const char*>(32649)
#define IDC_NO reinterpret_cast<const char*>(32648)
HCURSOR LoadCursor(void* instance, const char* id);
// Sets the cursor of the window that receives the current mouse message (or has the capture);
// gives the previous cursor.
HCURSOR SetCursor(HCURSOR cursor);
// The pointer's screen position: where the last pointer event the program's windows got put it
// (so that controls and synthetic input agree), or the pointer device's position before any;
// false when neither is known.
BOOL GetCursorPos(POINT* point);

struct TRACKMOUSEEVENT {
    DWORD cbSize = sizeof(TRACKMOUSEEVENT);
    DWORD dwFlags = 0;
    HWND hwndTrack = nullptr;
    DWORD dwHoverTime = 0;
};
enum : DWORD { TME_HOVER = 0x1, TME_LEAVE = 0x2, TME_CANCEL = 0x80000000 };
BOOL TrackMouseEvent(TRACKMOUSEEVENT* track);

// SetWindowPos flags.
enum : UINT {
    SWP_NOSIZE = 0x1,
    SWP_NOMOVE = 0x2,
    SWP_NOZORDER = 0x4,
    SWP_NOREDRAW = 0x8,
    SWP_NOACTIVATE = 0x10,
    SWP_SHOWWINDOW = 0x40,
    SWP_HIDEWINDOW = 0x80
};

class CWnd {
public:
    CWnd();
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = nullptr;
    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }
    // The live window of a handle, or null (also for a stale handle). UI thread.
    static CWnd* FromHandle(HWND handle);
    static CWnd* FromHandlePermanent(HWND handle) { return FromHandle(handle); }

    // A child window (WS_CHILD with a parent) or a top-level window (no parent). The class name
    // is kept for the program's own use. rect is in the parent's client coordinates.
    virtual BOOL Create(const char* className, const char* windowName, DWORD style, const RECT& rect, CWnd* parent,
                        UINT id);
    BOOL CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, const RECT& rect,
                  CWnd* parent, UINT id);
    virtual BOOL DestroyWindow();

    // The GTK widget that stands for the window, and the container its children go in.
    GtkWidget* GetWidget() const { return m_widget; }
    GtkWidget* GetTopLevelWidget() const { return m_toplevel; }

    // State.
    BOOL ShowWindow(int command);
    BOOL IsWindowVisible() const;
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    DWORD GetStyle() const { return m_style; }
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
    BOOL IsIconic() const;
    BOOL IsZoomed() const;

    // Geometry. Window rectangles are in screen coordinates, client rectangles start at 0, 0.
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(const RECT& rect, BOOL repaint = TRUE);
    BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);
    void GetWindowRect(RECT* rect) const;
    // The corner MoveWindow places on the screen: for a top-level window shown in a manager's
    // frame the frame's corner (the window rectangle is the area inside the frame), else the
    // window rectangle's.
    CPoint GetPlacementCorner() const;
    void GetClientRect(RECT* rect) const;
    void ClientToScreen(POINT* point) const;
    void ClientToScreen(RECT* rect) const;
    void ScreenToClient(POINT* point) const;
    void ScreenToClient(RECT* rect) const;

    // Text.
    void SetWindowText(const std::string& text);
    std::string GetWindowText() const;
    void GetWindowText(std::string& text) const { text = GetWindowText(); }
    int GetWindowTextLength() const { return static_cast<int>(GetWindowText().size()); }

    // Family.
    CWnd* GetParent() const { return m_parent; }
    CWnd* GetOwner() const { return m_owner != nullptr ? m_owner : m_parent; }
    void SetOwner(CWnd* owner) { m_owner = owner; }
    CWnd* GetTopLevelParent() const;
    CWnd* GetDlgItem(int id) const;
    int GetDlgCtrlID() const { return static_cast<int>(m_id); }
    int SetDlgCtrlID(int id);
    const std::vector<CWnd*>& GetChildren() const { return m_children; }

    // Focus, capture and cursor.
    CWnd* SetFocus();
    static CWnd* GetFocus();
    CWnd* SetCapture();
    static CWnd* GetCapture();
    static BOOL ReleaseCapture();
    void SetClassCursor(HCURSOR cursor) { m_classCursor = cursor; }

    // Painting. While the update is locked the window keeps its last picture.
    void Invalidate(BOOL erase = TRUE);
    void InvalidateRect(const RECT* rect, BOOL erase = TRUE);
    void UpdateWindow();
    BOOL RedrawWindow(const RECT* rect = nullptr, void* region = nullptr, UINT flags = 0);
    BOOL LockWindowUpdate();
    void UnlockWindowUpdate();
    // WM_SETREDRAW: with redraw off the window keeps its last picture; turned on, it repaints.
    void SetRedraw(BOOL redraw = TRUE) { SendMessage(WM_SETREDRAW, redraw, 0); }
    // Paints the window (background, then WM_PAINT) on a cairo context sized to the client
    // area: the screen's draw handler and tests that paint into a bitmap both come here.
    void PaintInto(cairo_t* cr);
    // The cairo context of the paint in progress (CPaintDC draws on it); null outside painting.
    cairo_t* GetPaintContext() const { return m_paintCr; }
    // Inverts a rectangle of the window over its painted picture; inverting it again removes it.
    void InvertOverlay(const RECT& rect, COLORREF colour);
    const std::vector<std::pair<CRect, COLORREF>>& GetOverlays() const { return m_overlays; }
    void SetBackgroundColor(COLORREF colour) { m_background = colour; }
    COLORREF GetBackgroundColor() const { return m_background; }

    // Scroll bars of the window (SB_HORZ, SB_VERT).
    int SetScrollInfo(int bar, SCROLLINFO* info, BOOL redraw = TRUE);
    BOOL GetScrollInfo(int bar, SCROLLINFO* info, UINT mask = SIF_ALL) const;
    int GetScrollPos(int bar) const;
    int SetScrollPos(int bar, int pos, BOOL redraw = TRUE);
    void SetScrollRange(int bar, int minPos, int maxPos, BOOL redraw = TRUE);
    void GetScrollRange(int bar, int* minPos, int* maxPos) const;
    void ShowScrollBar(int bar, BOOL show = TRUE);

    // Timers; WM_TIMER arrives with the id.
    UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs, void* unused = nullptr);
    BOOL KillTimer(UINT_PTR id);

    // Messages. SendMessage on the window's object runs the handler at once (UI thread).
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Sends a message to each child (and theirs when deep).
    void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL deep = TRUE);

    // Dropped files arrive as WM_DROPFILES when accepted.
    void DragAcceptFiles(BOOL accept = TRUE);
    bool AcceptsFiles() const { return m_acceptFiles; }

    // Carries out a GDK event of the window's widget as the matching messages; false when the
    // event means nothing to the window. The widget's signals come here; tests call it with
    // synthetic events.
    bool HandleGdkEvent(GdkEvent* event);

    // Sees a queued message (input, posted, timer) before it is dispatched; true consumes it.
    virtual BOOL PreTranslateMessage(MSG* msg);
    // Offers the message to its window and then each parent up to the top-level window, or to
    // stop; true when one consumed it.
    static BOOL WalkPreTranslateTree(HWND stop, MSG* msg);

protected:
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Default();
    // Called after the window is gone, last; the place where self-owning windows delete themselves.
    virtual void PostNcDestroy() {}
    // Makes the widget for the window; the base makes a container that paints and takes input.
    virtual GtkWidget* CreateWidget();
    // Hooks a widget of the window to the window's event handlers.
    void ConnectInput(GtkWidget* widget);
    // The part of the window's rectangle (parent's client coordinates) its widget is drawn in:
    // all of it, but for controls whose rectangle holds more than they show (a combo box's list).
    virtual CRect DrawnRect() const { return m_rect; }
    // Places the widget again after what DrawnRect gives changed.
    void UpdatePlacement() { ApplyGeometry(); }
    // A command from a control (WM_COMMAND): the id in the low word, the code in the high word,
    // the control's handle in lParam. True when handled.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);

    // Handlers.
    virtual int OnCreate(void* createStruct);
    virtual void OnDestroy();
    virtual void OnPaint();
    virtual BOOL OnEraseBkgnd(CDC* dc);
    virtual void OnSize(UINT type, int cx, int cy);
    virtual void OnMove(int x, int y);
    virtual void OnTimer(UINT_PTR id);
    virtual void OnMouseMove(UINT flags, CPoint point);
    virtual void OnLButtonDown(UINT flags, CPoint point);
    virtual void OnLButtonUp(UINT flags, CPoint point);
    virtual void OnLButtonDblClk(UINT flags, CPoint point);
    virtual void OnRButtonDown(UINT flags, CPoint point);
    virtual void OnRButtonUp(UINT flags, CPoint point);
    virtual BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    virtual void OnMouseLeave();
    virtual void OnMouseHover(UINT flags, CPoint point);
    virtual BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
    virtual void OnKeyDown(UINT key, UINT repeat, UINT flags);
    virtual void OnKeyUp(UINT key, UINT repeat, UINT flags);
    virtual void OnSysKeyDown(UINT key, UINT repeat, UINT flags);
    virtual void OnChar(UINT ch, UINT repeat, UINT flags);
    virtual void OnSetFocus(CWnd* oldWindow);
    virtual void OnKillFocus(CWnd* newWindow);
    virtual void OnEnable(BOOL enable);
    virtual UINT OnGetDlgCode();
    virtual void OnContextMenu(CWnd* window, CPoint screenPoint);
    virtual void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    virtual void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    virtual void OnDropFiles(HDROP drop);
    virtual void OnDrawItem(int id, DRAWITEMSTRUCT* item);
    virtual void OnMeasureItem(int id, MEASUREITEMSTRUCT* item);
    virtual void OnSysColorChange();
    virtual void OnClose();
    virtual void OnShowWindow(BOOL show, UINT status);
    // Every other message: user, application and registered messages.
    virtual LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);

    // Set by subclasses that stand over their own GTK widget.
    GtkWidget* m_widget = nullptr;
    GtkWidget* m_toplevel = nullptr;  // the GtkWindow of a top-level window
    GtkWidget* m_fixed = nullptr;     // where children are placed
    CWnd* m_parent = nullptr;
    CWnd* m_owner = nullptr;
    UINT m_id = 0;
    DWORD m_style = 0;
    CRect m_rect;  // in the parent's client coordinates (screen for top-level windows)
    std::string m_text;
    std::string m_className;
    COLORREF m_background = 0xFFFFFF;
    bool m_paintsBackground = true;

private:
    friend struct WndAccess;
    void Attach(CWnd* parent, const RECT& rect);
    // What the parent holds: the exact box of a child, the GtkWindow of a top-level window.
    GtkWidget* Outer() const;
    void ApplyGeometry();
    void SendMouse(UINT message, UINT flags, CPoint point);
    void ForgetChild(CWnd* child);
    void UpdateScrollWidgets(int bar);
    std::vector<CWnd*> m_children;
    GtkWidget* m_place = nullptr;  // the exact box a child window's widget sits in
    cairo_t* m_paintCr = nullptr;
    bool m_visible = false;
    bool m_enabled = true;
    bool m_acceptFiles = false;
    bool m_destroying = false;
    int m_lockCount = 0;
    bool m_redrawOff = false;
    bool m_invalidWhileLocked = false;
    bool m_trackLeave = false;
    // The font WM_SETFONT gave; null draws with the dialog font, as the window's controls do.
    GdiFont* m_font = nullptr;
    HCURSOR m_classCursor = nullptr;
    SCROLLINFO m_scroll[2];
    bool m_scrollShown[2] = {false, false};
    GtkWidget* m_scrollWidget[2] = {nullptr, nullptr};
    bool m_settingScroll = false;
    std::vector<std::pair<CRect, COLORREF>> m_overlays;
};

// The window with the keyboard focus, and the one that has the mouse capture.
CWnd* AfxGetFocusWindow();
// The live window whose widget is the given one or holds it; null for a widget of no window.
CWnd* AfxWindowOfWidget(GtkWidget* widget);
// Process-wide: true when GTK could open a display; windows need it.
bool AfxHasDisplay();
// Whether VK_CONTROL, VK_SHIFT or VK_MENU is held in the input being handled; false for messages
// sent from code and for other keys.
bool IsKeyHeld(int virtualKey);
// MK_SHIFT and MK_CONTROL of the input being handled, as mouse messages carry them.
UINT HeldModifierFlags();
// For controls that may not be made yet (nothing happens to those): moved, at least 1 x 1;
// enabled or disabled; shown or hidden.
void PlaceWindow(CWnd* window, int x, int y, int width, int height);
void EnableMadeWindow(CWnd* window, bool enable);
void ShowMadeWindow(CWnd* window, bool show);
