/*
 * Steps a number and shares it with a buddy edit found by window handle. Clicks on either half and
 * arrow keys caught on the buddy's GTK widget both end in Step, which starts from GetPos32, moves
 * one unit, stores m_pos and writes the text through ShowInBuddy. With UDS_SETBUDDYINT the buddy's
 * text outranks m_pos as long as it reads as a number within the range, so m_pos serves as the
 * fallback. The key handler holds a bare pointer to this object, so it must be disconnected before
 * the buddy changes or the control dies.
 */
#include "lumidrafts/platform/spin_button_ctrl.h"

#include "lumidrafts/platform/dc.h"
#include "lumidrafts/platform/sys_metrics.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <charconv>
#include <string>

namespace {

// The number at the start of the buddy's text, as the control reads it back.
bool ReadNumber(const std::string& text, int* value) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    while (begin < end && *begin == ' ') ++begin;
    // from_chars stops at the first character that is not a digit, so "12 px" reads as 12. It
    // takes a minus but no plus, and a number too large for int is an error that leaves *value as
    // it was.
    auto [next, error] = std::from_chars(begin, end, *value);
    return error == std::errc() && next != begin;
}

// For a 17 x 11 half, size is 11 / 4 = 2; the up arrow then has its base one pixel below the
// centre, 4 pixels from corner to corner, and its tip one pixel above. The lower bound of 1 keeps
// a tiny half from losing its arrow.
void DrawArrow(CDC& dc, const CRect& r, bool up, bool horizontal, COLORREF colour) {
    int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    int size = std::max(1, std::min(r.Width(), r.Height()) / 4);
    POINT points[3];
    if (horizontal) {
        int dir = up ? 1 : -1;
        points[0] = {cx - dir * size / 2, cy - size};
        points[1] = {cx - dir * size / 2, cy + size};
        points[2] = {cx + dir * (size + 1) / 2, cy};
    } else {
        int dir = up ? -1 : 1;
        points[0] = {cx - size, cy - dir * size / 2};
        points[1] = {cx + size, cy - dir * size / 2};
        points[2] = {cx, cy + dir * (size + 1) / 2};
    }
    CBrush brush(colour);
    CPen pen(PS_SOLID, 1, colour);
    CBrush* oldBrush = dc.SelectObject(&brush);
    CPen* oldPen = dc.SelectObject(&pen);
    dc.Polygon(points, 3);
    // The old brush and pen go back before the local ones are destroyed, so the device context is
    // not left holding dead objects.
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
}

}  // namespace

CSpinButtonCtrl::~CSpinButtonCtrl() {
    // Disconnected first, because a buddy that outlives this control would otherwise call the key
    // handler with a dangling pointer.
    UnwatchBuddy();
    if (m_hWnd != nullptr) DestroyWindow();
}

BOOL CSpinButtonCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    m_background = GetSysColor(COLOR_BTNFACE);
    if (!CWnd::Create("msctls_updown32", "", style | WS_CHILD, rect, parent, id)) return FALSE;
    if ((style & UDS_AUTOBUDDY) && parent != nullptr) {
        // The search needs the control to be in the parent's list already, so it follows
        // CWnd::Create. A control that is the parent's first child has no earlier sibling and
        // stays without a buddy.
        const auto& siblings = parent->GetChildren();
        auto self = std::find(siblings.begin(), siblings.end(), this);
        if (self != siblings.begin() && self != siblings.end()) SetBuddy(*(self - 1));
    }
    return TRUE;
}

void CSpinButtonCtrl::SetRange32(int lower, int upper) {
    m_lower = lower;
    m_upper = upper;
    // The buddy is not rewritten here. With position 50 and a new range of 0 to 10, m_pos becomes
    // 10 while the buddy may still show 50; GetPos32 rejects that text as out of range and answers
    // 10.
    m_pos = std::clamp(m_pos, std::min(lower, upper), std::max(lower, upper));
}

void CSpinButtonCtrl::GetRange32(int& lower, int& upper) const {
    lower = m_lower;
    upper = m_upper;
}

int CSpinButtonCtrl::SetPos32(int pos) {
    // Read before anything is written, since the old position may be a number the user typed that
    // m_pos does not hold yet.
    int old = GetPos32();
    m_pos = std::clamp(pos, std::min(m_lower, m_upper), std::max(m_lower, m_upper));
    ShowInBuddy();
    return old;
}

int CSpinButtonCtrl::GetPos32() const {
    CWnd* buddy = GetBuddy();
    int value = 0;
    if (buddy != nullptr && (m_style & UDS_SETBUDDYINT) && ReadNumber(buddy->GetWindowText(), &value) &&
        value >= std::min(m_lower, m_upper) && value <= std::max(m_lower, m_upper))
        return value;
    return m_pos;
}

CWnd* CSpinButtonCtrl::GetBuddy() const { return FromHandle(m_buddy); }

CWnd* CSpinButtonCtrl::SetBuddy(CWnd* buddy) {
    CWnd* old = GetBuddy();
    // Must run while m_buddy still names the old buddy, because the handler is disconnected from
    // the widget found through it.
    UnwatchBuddy();
    m_buddy = buddy != nullptr ? buddy->GetSafeHwnd() : nullptr;
    if (buddy == nullptr) return old;
    AlignToBuddy();
    WatchBuddyKeys();
    return old;
}

void CSpinButtonCtrl::AlignToBuddy() {
    CWnd* buddy = GetBuddy();
    CWnd* parent = GetParent();
    if (buddy == nullptr || parent == nullptr || !(m_style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT))) return;
    CRect b;
    buddy->GetWindowRect(&b);
    parent->ScreenToClient(&b);
    CRect self;
    GetWindowRect(&self);
    // Capped at the buddy's width so that the buddy's new width cannot go negative. With
    // UDS_ALIGNRIGHT, a buddy from x = 10 to 110 and arrows 17 wide end as 10 to 93 and 93 to 110.
    int width = std::min(self.Width(), b.Width());
    // The buddy gives up the arrows' width; together they fill the buddy's old rectangle.
    if (m_style & UDS_ALIGNRIGHT) {
        buddy->MoveWindow(b.left, b.top, b.Width() - width, b.Height());
        MoveWindow(b.right - width, b.top, width, b.Height());
    } else {
        buddy->MoveWindow(b.left + width, b.top, b.Width() - width, b.Height());
        MoveWindow(b.left, b.top, width, b.Height());
    }
}

void CSpinButtonCtrl::WatchBuddyKeys() {
    CWnd* buddy = GetBuddy();
    if (buddy == nullptr || buddy->GetWidget() == nullptr || !(m_style & UDS_ARROWKEYS)) return;
    m_keyHandler = g_signal_connect(buddy->GetWidget(), "key-press-event",
                                    G_CALLBACK(+[](GtkWidget*, GdkEventKey* key, gpointer data) -> gboolean {
                                        auto* self = static_cast<CSpinButtonCtrl*>(data);
                                        if (!self->IsWindowEnabled()) return FALSE;
                                        bool horizontal = (self->m_style & UDS_HORZ) != 0;
                                        guint up = horizontal ? GDK_KEY_Right : GDK_KEY_Up;
                                        guint down = horizontal ? GDK_KEY_Left : GDK_KEY_Down;
                                        // Returning FALSE lets the edit handle the key as usual;
                                        // TRUE below ends the handling, so a stepping arrow does
                                        // not also move the caret.
                                        if (key->keyval != up && key->keyval != down) return FALSE;
                                        self->Step(key->keyval == up ? 1 : -1);
                                        return TRUE;
                                    }),
                                    this);
}

void CSpinButtonCtrl::UnwatchBuddy() {
    CWnd* buddy = GetBuddy();
    // A widget that is gone took its handlers with it, so then just the id is cleared. Zero stands
    // for no handler, which makes a second call harmless.
    if (m_keyHandler != 0 && buddy != nullptr && buddy->GetWidget() != nullptr)
        g_signal_handler_disconnect(buddy->GetWidget(), m_keyHandler);
    m_keyHandler = 0;
}

void CSpinButtonCtrl::Step(int delta) {
    int low = std::min(m_lower, m_upper), high = std::max(m_lower, m_upper);
    // An upside-down range turns the step round: with lower 100 and upper 0, the up arrow takes 50
    // to 49. In a range of 0 to 100, stepping up from 100 gives 101, which becomes 0 with UDS_WRAP
    // and 100 without it.
    int pos = GetPos32() + (m_upper >= m_lower ? delta : -delta);
    if (pos > high) pos = (m_style & UDS_WRAP) ? low : high;
    if (pos < low) pos = (m_style & UDS_WRAP) ? high : low;
    m_pos = pos;
    ShowInBuddy();
}

void CSpinButtonCtrl::ShowInBuddy() {
    CWnd* buddy = GetBuddy();
    if (buddy == nullptr || !(m_style & UDS_SETBUDDYINT)) return;
    // The longest int, -2147483648, takes 11 characters, so the buffer is large enough; to_chars
    // adds no terminator, hence the explicit end.
    char digits[16];
    auto [end, error] = std::to_chars(digits, digits + sizeof digits, m_pos);
    std::string text(digits, error == std::errc() ? end : digits);
    // An unchanged number is not written again, so the parent hears only changes.
    if (buddy->GetWindowText() != text) buddy->SetWindowText(text);
}

CRect CSpinButtonCtrl::GetUpRect() const {
    CRect client;
    GetClientRect(&client);
    // Both rectangles split at the same rounded middle, so an odd size leaves no gap: a width of
    // 17 gives 0 to 8 for down and 8 to 17 for up.
    if (m_style & UDS_HORZ) return CRect(client.Width() / 2, 0, client.Width(), client.Height());
    return CRect(0, 0, client.Width(), client.Height() / 2);
}

CRect CSpinButtonCtrl::GetDownRect() const {
    CRect client;
    GetClientRect(&client);
    if (m_style & UDS_HORZ) return CRect(0, 0, client.Width() / 2, client.Height());
    return CRect(0, client.Height() / 2, client.Width(), client.Height());
}

void CSpinButtonCtrl::OnPaint() {
    CPaintDC dc(this);
    bool horizontal = (m_style & UDS_HORZ) != 0;
    COLORREF arrow = IsWindowEnabled() ? GetSysColor(COLOR_BTNTEXT) : GetSysColor(COLOR_GRAYTEXT);
    for (int half = 0; half < 2; ++half) {
        CRect r = half == 0 ? GetUpRect() : GetDownRect();
        bool pressed = m_pressed == (half == 0 ? 1 : -1);
        // The two fills cover the whole client area, which matters because OnEraseBkgnd claims the
        // erasing as done.
        dc.FillSolidRect(&r, pressed ? GetSysColor(COLOR_3DLIGHT) : m_background);
        if (pressed) dc.Draw3dRect(&r, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
        else dc.Draw3dRect(&r, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
        DrawArrow(dc, r, half == 0, horizontal, arrow);
    }
}

void CSpinButtonCtrl::OnLButtonDown(UINT, CPoint point) {
    if (!IsWindowEnabled()) return;
    m_pressed = GetUpRect().PtInRect(point) ? 1 : GetDownRect().PtInRect(point) ? -1 : 0;
    if (m_pressed == 0) return;
    // Capture brings the button release here even when the pointer has left the control, so the
    // half does not stay pressed.
    SetCapture();
    Invalidate();
    // One press makes one step. It comes last because writing the buddy's text can run the
    // parent's code, which then finds the pressed state and the capture already set.
    Step(m_pressed);
}

void CSpinButtonCtrl::OnLButtonUp(UINT, CPoint) {
    if (m_pressed == 0) return;
    m_pressed = 0;
    if (GetCapture() == this) ReleaseCapture();
    Invalidate();
}

LRESULT CSpinButtonCtrl::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UDM_SETRANGE:
        // The low word carries upper and the high word lower. The casts to short restore the sign,
        // so 0xFFF6 arrives as -10.
        SetRange32(static_cast<short>(HIWORD(static_cast<uintptr_t>(lParam))),
                   static_cast<short>(LOWORD(static_cast<uintptr_t>(lParam))));
        return 0;
    case UDM_GETRANGE: return MAKELPARAM(m_upper, m_lower);
    case UDM_SETRANGE32: SetRange32(static_cast<int>(wParam), static_cast<int>(lParam)); return 0;
    case UDM_GETRANGE32:
        // Either pointer may be null when the caller wants just one end of the range.
        if (wParam != 0) *reinterpret_cast<int*>(wParam) = m_lower;
        if (lParam != 0) *reinterpret_cast<int*>(lParam) = m_upper;
        return 0;
    case UDM_SETPOS: return SetPos32(static_cast<short>(LOWORD(static_cast<uintptr_t>(lParam))));
    case UDM_SETPOS32: return SetPos32(static_cast<int>(lParam));
    case UDM_GETPOS:
    case UDM_GETPOS32: return GetPos32();
    case UDM_SETBUDDY: {
        CWnd* old = SetBuddy(FromHandle(reinterpret_cast<HWND>(wParam)));
        return reinterpret_cast<LRESULT>(old != nullptr ? old->GetSafeHwnd() : nullptr);
    }
    case UDM_GETBUDDY: return reinterpret_cast<LRESULT>(m_buddy);
    default: return CWnd::OnMessage(message, wParam, lParam);
    }
}
