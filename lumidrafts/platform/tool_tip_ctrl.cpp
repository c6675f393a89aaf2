/*
 * Watches the mouse over registered windows and, after a rest, shows the text of the tool under
 * the pointer in a small undecorated popup. GTK events of a watched widget become MSG records for
 * RelayEvent, which remembers the hot tool and starts the show timer; OnTimer then calls Show,
 * which measures, places and reveals the popup and starts the hide timer. Clicks, wheel turns and
 * leaving end in Pop. The hot tool is kept as a window handle and an id, not a pointer, so a tool
 * deleted meanwhile is simply not found. RelayEvent does nothing until Create has made the window.
 */
#include "lumidrafts/platform/tool_tip_ctrl.h"

#include "lumidrafts/platform/dc.h"
#include "lumidrafts/platform/sys_metrics.h"

#include <gtk/gtk.h>
#include <pango/pangocairo.h>

#include <algorithm>

namespace {

// Space between the popup's edge and its text, on each side. Show adds it to the measured text and
// OnPaint starts drawing at it, so both must use the same values.
constexpr int kPadX = 4;
constexpr int kPadY = 2;
// Where the tip shows, from the pointer's hot spot: below the pointer's picture.
constexpr int kOffsetX = 0;
constexpr int kOffsetY = 20;

// The mouse messages a watched window's widget carries, passed to the tip as relayed messages.
gboolean watchedEvent(GtkWidget* widget, GdkEvent* event, gpointer data) {
    auto* tip = static_cast<CToolTipCtrl*>(data);
    CWnd* window = AfxWindowOfWidget(widget);
    // The widget may no longer belong to a window, or the tip may not have its own yet; the event
    // then goes on untouched.
    if (window == nullptr || tip->GetSafeHwnd() == nullptr) return FALSE;
    double xRoot = 0, yRoot = 0;
    gdk_event_get_root_coords(event, &xRoot, &yRoot);
    CPoint p(static_cast<int>(xRoot), static_cast<int>(yRoot));
    window->ScreenToClient(&p);
    // The point is packed into two signed 16-bit halves, which RelayEvent unpacks with
    // GET_X_LPARAM and GET_Y_LPARAM, so coordinates left of or above the window stay negative.
    MSG msg{window->GetSafeHwnd(), 0, 0, MAKELPARAM(p.x, p.y)};
    switch (event->type) {
    case GDK_MOTION_NOTIFY: msg.message = WM_MOUSEMOVE; break;
    // Button 3 is the right one; any other button is passed on as a left press, which hides the
    // tip just the same.
    case GDK_BUTTON_PRESS: msg.message = event->button.button == 3 ? WM_RBUTTONDOWN : WM_LBUTTONDOWN; break;
    case GDK_LEAVE_NOTIFY:
        // The pointer went into a child of the widget, so it is still inside the window and the
        // tip need not go.
        if (event->crossing.detail == GDK_NOTIFY_INFERIOR) return FALSE;
        msg.message = WM_MOUSELEAVE;
        break;
    case GDK_SCROLL: msg.message = WM_MOUSEWHEEL; break;
    default: return FALSE;
    }
    tip->RelayEvent(&msg);
    // FALSE lets the event travel on, so watching a window takes nothing from its own handlers.
    return FALSE;
}

}  // namespace

CToolTipCtrl::~CToolTipCtrl() {
    // The signal handlers hold a bare pointer to this tip and must be gone before it is.
    // DestroyWindow is called here because once the base destructor runs, this class's OnDestroy
    // can no longer be reached.
    Unwatch();
    if (m_hWnd != nullptr) DestroyWindow();
}

BOOL CToolTipCtrl::Create(CWnd* owner, DWORD) {
    if (owner == nullptr || owner->GetSafeHwnd() == nullptr) return FALSE;
    SetBackgroundColor(GetSysColor(COLOR_INFOBK));
    if (!CWnd::Create("tooltips_class32", "", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0)) return FALSE;
    SetOwner(owner);
    GtkWindow* window = GTK_WINDOW(GetTopLevelWidget());
    gtk_window_set_decorated(window, FALSE);
    gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_TOOLTIP);
    // The popup must not take the keyboard from the window the user is working in.
    gtk_window_set_accept_focus(window, FALSE);
    // Being transient for the owner's top-level window keeps the tip above it; without such a
    // widget the hint is left out.
    if (GtkWidget* top = owner->GetTopLevelParent()->GetTopLevelWidget())
        gtk_window_set_transient_for(window, GTK_WINDOW(top));
    return TRUE;
}

void CToolTipCtrl::OnDestroy() {
    Unwatch();
    m_shown = false;
}

void CToolTipCtrl::Activate(BOOL activate) {
    // The flag stops later moves from starting a wait, and Pop ends a wait that is already
    // running.
    m_active = activate != FALSE;
    if (!m_active) Pop();
}

int CToolTipCtrl::SetMaxTipWidth(int width) {
    int old = m_maxWidth;
    m_maxWidth = width;
    return old;
}

void CToolTipCtrl::SetDelayTime(DWORD which, int milliseconds) {
    switch (which) {
    case TTDT_AUTOMATIC:
        // The other two delays follow the initial one: 500 gives 5000 for hiding and 100 for
        // showing again. Negative values count as 0.
        m_initial = std::max(0, milliseconds);
        m_autopop = m_initial * 10;
        m_reshow = m_initial / 5;
        break;
    case TTDT_INITIAL: m_initial = std::max(0, milliseconds); break;
    case TTDT_AUTOPOP: m_autopop = std::max(0, milliseconds); break;
    case TTDT_RESHOW: m_reshow = std::max(0, milliseconds); break;
    default: break;
    }
}

int CToolTipCtrl::GetDelayTime(DWORD which) const {
    switch (which) {
    case TTDT_AUTOPOP: return m_autopop;
    case TTDT_RESHOW: return m_reshow;
    // TTDT_INITIAL, TTDT_AUTOMATIC and unknown codes all give the initial delay.
    default: return m_initial;
    }
}

CToolTipCtrl::Tool* CToolTipCtrl::Find(HWND owner, UINT_PTR id) {
    for (Tool& t : m_tools)
        if (t.owner == owner && t.id == id) return &t;
    return nullptr;
}

UINT_PTR CToolTipCtrl::ResolveId(HWND owner, UINT_PTR id) {
    // Id 0 names a rectangle tool of that id when there is one, else the whole-window tool.
    if (id != 0 || Find(owner, 0) != nullptr) return id;
    return reinterpret_cast<UINT_PTR>(owner);
}

BOOL CToolTipCtrl::AddTool(CWnd* window, const char* text, const RECT* rect, UINT_PTR id) {
    if (window == nullptr || window->GetSafeHwnd() == nullptr) return FALSE;
    Tool tool{window->GetSafeHwnd(), id, rect != nullptr ? CRect(*rect) : CRect(), text != nullptr ? text : "",
              TTF_SUBCLASS};
    // A whole-window tool goes under its window handle as id, so it can stand beside rectangle
    // tools of the same window. Callers who later pass id 0 reach it through ResolveId.
    if (rect == nullptr && id == 0) {
        tool.flags |= TTF_IDISHWND;
        tool.id = reinterpret_cast<UINT_PTR>(window->GetSafeHwnd());
    }
    // A replaced tool keeps its place in the list, which matters where tools overlap, since ToolAt
    // takes the first match.
    if (Tool* same = Find(tool.owner, tool.id)) *same = tool;
    else m_tools.push_back(tool);
    Watch(window);
    return TRUE;
}

void CToolTipCtrl::DelTool(CWnd* window, UINT_PTR id) {
    if (window == nullptr) return;
    HWND owner = window->GetSafeHwnd();
    id = ResolveId(owner, id);
    // The window stays watched even when its last tool goes; moves over it then find no tool.
    std::erase_if(m_tools, [&](const Tool& t) { return t.owner == owner && t.id == id; });
    if (m_hotOwner == owner && m_hotId == id) {
        Pop();
        m_hotOwner = nullptr;
    }
}

void CToolTipCtrl::UpdateTipText(const char* text, CWnd* window, UINT_PTR id) {
    if (window == nullptr) return;
    Tool* tool = Find(window->GetSafeHwnd(), ResolveId(window->GetSafeHwnd(), id));
    if (tool == nullptr) return;
    tool->text = text != nullptr ? text : "";
    // A shown tip of that tool shows the new text.
    if (m_shown && m_hotOwner == tool->owner && m_hotId == tool->id) Show();
}

void CToolTipCtrl::SetToolRect(CWnd* window, UINT_PTR id, const RECT* rect) {
    if (window == nullptr || rect == nullptr) return;
    // The id is taken as it is, without ResolveId, so id 0 does not reach a whole-window tool,
    // whose rectangle is not used anyway.
    if (Tool* tool = Find(window->GetSafeHwnd(), id)) tool->rect = *rect;
}

const CToolTipCtrl::Tool* CToolTipCtrl::ToolAt(HWND owner, CPoint point) const {
    for (const Tool& t : m_tools) {
        if (t.owner != owner) continue;
        CRect r = t.rect;
        if (t.flags & TTF_IDISHWND) {
            CWnd* w = FromHandle(owner);
            if (w == nullptr) continue;
            // A whole window is measured at each test, so the tool follows its window's size.
            w->GetClientRect(&r);
        }
        if (r.PtInRect(point)) return &t;
    }
    return nullptr;
}

const std::string* CToolTipCtrl::TextAt(const CWnd* owner, CPoint point) const {
    if (owner == nullptr) return nullptr;
    const Tool* t = ToolAt(owner->GetSafeHwnd(), point);
    // The pointer leads into the tool list and holds only until tools are added or removed.
    return t != nullptr ? &t->text : nullptr;
}

void CToolTipCtrl::Watch(CWnd* window) {
    HWND handle = window->GetSafeHwnd();
    // One handler serves all tools of a window; a second would relay each event twice.
    for (auto& w : m_watched)
        if (w.first == handle) return;
    GtkWidget* widget = window->GetWidget();
    if (widget == nullptr) return;
    gtk_widget_add_events(widget, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK | GDK_LEAVE_NOTIFY_MASK);
    // "event" comes before the window's own handlers, which may take the event for themselves.
    std::vector<unsigned long> ids{g_signal_connect(widget, "event", G_CALLBACK(watchedEvent), this)};
    m_watched.emplace_back(handle, std::move(ids));
}

void CToolTipCtrl::Unwatch() {
    for (auto& [handle, ids] : m_watched) {
        CWnd* w = FromHandle(handle);
        // A window that has gone took its widget and handlers with it, so there is nothing to
        // disconnect.
        if (w == nullptr || w->GetWidget() == nullptr) continue;
        for (unsigned long id : ids) g_signal_handler_disconnect(w->GetWidget(), id);
    }
    m_watched.clear();
}

void CToolTipCtrl::RelayEvent(MSG* msg) {
    if (msg == nullptr || m_hWnd == nullptr) return;
    CPoint p(GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam));
    switch (msg->message) {
    case WM_MOUSEMOVE: {
        if (!m_active) return;
        const Tool* tool = ToolAt(msg->hwnd, p);
        if (tool == nullptr) {
            m_hotOwner = nullptr;
            m_suppressed = false;
            Pop();
            return;
        }
        // Over the same tool a shown tip stays where it is, and a tip hidden by a click stays
        // hidden. Otherwise each move restarts the wait, so the pointer has to rest for the full
        // initial delay.
        if (tool->owner == m_hotOwner && tool->id == m_hotId) {
            if (!m_shown && !m_suppressed) {
                // Still moving over the same tool: the wait starts again from here.
                m_point = p;
                SetTimer(kShowTimer, static_cast<UINT>(m_initial));
            }
            return;
        }
        // Read before Pop clears it: going straight from one shown tip to another tool uses the
        // shorter reshow delay.
        bool wasShown = m_shown;
        Pop();
        m_hotOwner = tool->owner;
        m_hotId = tool->id;
        m_point = p;
        m_suppressed = false;
        SetTimer(kShowTimer, static_cast<UINT>(wasShown ? m_reshow : m_initial));
        return;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_MOUSEWHEEL:
    case WM_KEYDOWN:
        Pop();
        // With no hot tool there is nothing to suppress, and the next tool entered must show its
        // tip.
        m_suppressed = m_hotOwner != nullptr;
        return;
    case WM_MOUSELEAVE:
        Pop();
        m_hotOwner = nullptr;
        m_suppressed = false;
        return;
    default: return;
    }
}

void CToolTipCtrl::Pop() {
    if (m_hWnd == nullptr) return;
    // Both timers stop even when nothing is shown, because a wait may be running.
    KillTimer(kShowTimer);
    KillTimer(kHideTimer);
    if (m_shown) ShowWindow(SW_HIDE);
    m_shown = false;
}

void CToolTipCtrl::OnTimer(UINT_PTR id) {
    // Timers repeat until killed, and each of these is meant to fire once.
    KillTimer(id);
    if (id == kShowTimer) Show();
    else if (id == kHideTimer) Pop();
}

void CToolTipCtrl::Show() {
    CWnd* owner = FromHandle(m_hotOwner);
    // The wait may have outlived the tool or its window, so both are looked up afresh.
    Tool* tool = owner != nullptr ? Find(m_hotOwner, m_hotId) : nullptr;
    if (!m_active || tool == nullptr || tool->text.empty()) {
        Pop();
        return;
    }
    // A copy, so that painting does not depend on the tool still being there.
    m_shownText = tool->text;
    // The text has to be measured before the popup has its size, so a one-pixel surface serves
    // just to give Pango a context.
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(scratch);
    PangoLayout* layout = pango_cairo_create_layout(cr);
    pango_layout_set_text(layout, m_shownText.c_str(), -1);
    if (m_maxWidth > 0) {
        // The limit covers the whole popup, so the margins come off first: a width of 200 leaves
        // 192 pixels for the text.
        pango_layout_set_width(layout, (m_maxWidth - 2 * kPadX) * PANGO_SCALE);
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    }
    int w = 0, h = 0;
    pango_layout_get_pixel_size(layout, &w, &h);
    g_object_unref(layout);
    cairo_destroy(cr);
    cairo_surface_destroy(scratch);
    CPoint screen = m_point;
    owner->ClientToScreen(&screen);
    // Text of 60 by 15 pixels gives a popup of 68 by 19. It is moved before it is shown, so it
    // does not flash at its old place.
    MoveWindow(screen.x + kOffsetX, screen.y + kOffsetY, w + 2 * kPadX, h + 2 * kPadY);
    // Shown without being activated.
    ShowWindow(SW_SHOWNA);
    m_shown = true;
    Invalidate();
    // Show also runs when the text of a shown tip changes; the hide delay then starts anew. A
    // delay of 0 leaves the tip up until something else hides it.
    KillTimer(kHideTimer);
    if (m_autopop > 0) SetTimer(kHideTimer, static_cast<UINT>(m_autopop));
}

void CToolTipCtrl::OnPaint() {
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    dc.Draw3dRect(&r, GetSysColor(COLOR_WINDOWFRAME), GetSysColor(COLOR_WINDOWFRAME));
    cairo_t* cr = dc.GetCairo();
    if (cr == nullptr || m_shownText.empty()) return;
    PangoLayout* layout = pango_cairo_create_layout(cr);
    pango_layout_set_text(layout, m_shownText.c_str(), -1);
    // Wrapping must match what Show measured, or the lines would not fit the popup.
    if (m_maxWidth > 0) {
        pango_layout_set_width(layout, (m_maxWidth - 2 * kPadX) * PANGO_SCALE);
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    }
    COLORREF text = GetSysColor(COLOR_INFOTEXT);
    cairo_set_source_rgb(cr, GetRValue(text) / 255.0, GetGValue(text) / 255.0, GetBValue(text) / 255.0);
    cairo_move_to(cr, kPadX, kPadY);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
}

LRESULT CToolTipCtrl::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case TTM_ACTIVATE: Activate(static_cast<BOOL>(wParam)); return 0;
    case TTM_SETDELAYTIME: SetDelayTime(static_cast<DWORD>(wParam), static_cast<int>(lParam)); return 0;
    case TTM_GETDELAYTIME: return GetDelayTime(static_cast<DWORD>(wParam));
    // The record is read during the call and not kept, so the sender may use a local one.
    case TTM_RELAYEVENT: RelayEvent(reinterpret_cast<MSG*>(lParam)); return 0;
    case TTM_GETTOOLCOUNT: return GetToolCount();
    case TTM_SETMAXTIPWIDTH: return SetMaxTipWidth(static_cast<int>(lParam));
    case TTM_GETMAXTIPWIDTH: return GetMaxTipWidth();
    case TTM_POP: Pop(); return 0;
    default: return CWnd::OnMessage(message, wParam, lParam);
    }
}
