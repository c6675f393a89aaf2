/*
 * A slider that keeps its own range and position and does its own painting. Mouse, keys, trackbar
 * messages and direct calls all change the position through MoveTo, which holds it within the
 * range. GetChannelRect fixes the geometry, on which PosToX and XToPos convert between positions
 * and pixels for drawing and dragging. The parent hears from the control when it paints and when a
 * mouse press ends, not from MoveTo itself.
 */
#include "lumidrafts/platform/slider_ctrl.h"

#include "lumidrafts/platform/dc.h"
#include "lumidrafts/platform/sys_metrics.h"

#include <algorithm>

namespace {

constexpr int kThumbWidth = 11;
constexpr int kMargin = 4;  // between the channel's ends and the client's edges, beside the thumb
constexpr int kChannelHeight = 4;

}  // namespace

BOOL CSliderCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    m_background = GetSysColor(COLOR_BTNFACE);
    return CWnd::Create("msctls_trackbar32", "", style | WS_CHILD, rect, parent, id);
}

void CSliderCtrl::GetRange(int& minPos, int& maxPos) const {
    minPos = m_min;
    maxPos = m_max;
}

void CSliderCtrl::SetRange(int minPos, int maxPos, BOOL redraw) {
    m_min = std::min(minPos, maxPos);
    m_max = std::max(minPos, maxPos);
    // A page becomes a fifth of the range, at least 1: 0 to 100 gives 20. This replaces an earlier
    // SetPageSize, so set the page after the range.
    m_page = std::max(1, (m_max - m_min) / 5);
    // Brings the position back inside if the new range leaves it out.
    MoveTo(m_pos, redraw != FALSE);
}

// A minimum above the maximum pushes it along: 50 on a range of 0 to 30 gives 50 to 50.
// SetRangeMax does the same downwards.
void CSliderCtrl::SetRangeMin(int minPos, BOOL redraw) { SetRange(minPos, std::max(minPos, m_max), redraw); }
void CSliderCtrl::SetRangeMax(int maxPos, BOOL redraw) { SetRange(std::min(m_min, maxPos), maxPos, redraw); }

void CSliderCtrl::SetPos(int pos) { MoveTo(pos, true); }

int CSliderCtrl::SetPageSize(int size) {
    int old = m_page;
    m_page = std::max(1, size);
    return old;
}

int CSliderCtrl::SetLineSize(int size) {
    int old = m_line;
    m_line = std::max(1, size);
    return old;
}

void CSliderCtrl::MoveTo(int pos, bool redraw) {
    // std::clamp needs m_min <= m_max, which SetRange keeps by sorting its arguments.
    m_pos = std::clamp(pos, m_min, m_max);
    if (redraw) Invalidate();
}

CRect CSliderCtrl::GetChannelRect() const {
    CRect client;
    GetClientRect(&client);
    int mid = client.Height() / 2;
    // Half a thumb is left free at both ends, so the thumb stays inside the margin at the
    // extremes: a client 118 wide gives a channel from 9 to 109.
    return CRect(kMargin + kThumbWidth / 2, mid - kChannelHeight / 2, client.Width() - kMargin - kThumbWidth / 2,
                 mid + kChannelHeight / 2);
}

int CSliderCtrl::PosToX(int pos) const {
    CRect channel = GetChannelRect();
    // An empty range or a channel without width would divide by zero below.
    if (m_max <= m_min || channel.Width() <= 0) return channel.left;
    long long span = static_cast<long long>(m_max) - m_min;
    // With that channel and a range of 0 to 50, position 25 lies at 9 + 25 * 100 / 50 = 59.
    return channel.left + static_cast<int>((static_cast<long long>(pos) - m_min) * channel.Width() / span);
}

int CSliderCtrl::XToPos(int x) const {
    CRect channel = GetChannelRect();
    if (m_max <= m_min || channel.Width() <= 0) return m_min;
    long long span = static_cast<long long>(m_max) - m_min;
    // Pins the pointer to the channel, so dragging past an end stays at that end.
    long long offset = std::clamp(x - channel.left, 0, channel.Width());
    // Rounded to the nearest position, so that a drag lands where the thumb is drawn.
    return m_min + static_cast<int>((offset * span + channel.Width() / 2) / channel.Width());
}

CRect CSliderCtrl::GetThumbRect() const {
    CRect client;
    GetClientRect(&client);
    int x = PosToX(m_pos);
    int top = std::max(0, client.Height() / 2 - 10);
    int bottom = std::min(client.Height(), client.Height() / 2 + 10);
    // The odd width puts the thumb evenly around x: at 59 it covers pixels 54 to 64.
    return CRect(x - kThumbWidth / 2, top, x - kThumbWidth / 2 + kThumbWidth, bottom);
}

void CSliderCtrl::Notify(UINT code, NMHDR* header) {
    CWnd* parent = GetParent();
    if (parent == nullptr || m_hWnd == nullptr) return;
    header->hwndFrom = m_hWnd;
    header->idFrom = m_id;
    header->code = code;
    // Sent synchronously, so the handler runs before this returns and may change or destroy the
    // control. Its answer is dropped.
    parent->SendMessage(WM_NOTIFY, m_id, reinterpret_cast<LPARAM>(header));
}

void CSliderCtrl::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    NMCUSTOMDRAW draw;
    draw.dwDrawStage = CDDS_PREPAINT;
    draw.hdc = dc.GetSafeHdc();
    draw.rc = client;
    draw.uItemState = (GetFocus() == this ? CDIS_FOCUS : 0u) | (IsWindowEnabled() ? 0u : CDIS_DISABLED);
    Notify(NM_CUSTOMDRAW, &draw.hdr);
    // The handler may have destroyed the control.
    if (m_hWnd == nullptr) return;
    dc.FillSolidRect(&client, m_background);
    // Worked out after the notice, so a position changed by the handler is drawn in this same
    // paint.
    CRect channel = GetChannelRect();
    dc.FillSolidRect(&channel, GetSysColor(COLOR_WINDOW));
    dc.Draw3dRect(&channel, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    CRect thumb = GetThumbRect();
    dc.FillSolidRect(&thumb, IsWindowEnabled() ? GetSysColor(COLOR_BTNFACE) : GetSysColor(COLOR_3DLIGHT));
    dc.Draw3dRect(&thumb, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_3DDKSHADOW));
    if (m_dragging) {
        CRect inner = thumb;
        inner.DeflateRect(3, 3);
        dc.FillSolidRect(&inner, GetSysColor(COLOR_HIGHLIGHT));
    }
    if (GetFocus() == this) dc.DrawFocusRect(&client);
}

void CSliderCtrl::OnLButtonDown(UINT, CPoint point) {
    if (!IsWindowEnabled()) return;
    CRect thumb = GetThumbRect();
    // Makes the thumb a little easier to grab above and below, without widening it over the
    // channel.
    thumb.InflateRect(0, 2);
    if (thumb.PtInRect(point)) {
        m_dragging = true;
        // Remembers where on the thumb it was grabbed, so that it does not jump to centre on the
        // pointer at the first move.
        m_grabOffset = point.x - PosToX(m_pos);
        SetCapture();
        Invalidate();
        return;
    }
    // Beside the thumb, a click moves it a page that way.
    MoveTo(point.x < PosToX(m_pos) ? m_pos - m_page : m_pos + m_page, true);
    // A page click captures the mouse without dragging: moves do nothing, but the release still
    // reaches OnLButtonUp and is reported.
    SetCapture();
}

void CSliderCtrl::OnMouseMove(UINT, CPoint point) {
    if (!m_dragging) return;
    int pos = XToPos(point.x - m_grabOffset);
    if (pos != m_pos) MoveTo(pos, true);
}

void CSliderCtrl::OnLButtonUp(UINT, CPoint) {
    if (GetCapture() != this) return;
    bool dragged = m_dragging;
    // Cleared ahead of the release and the notice, so the parent's handler finds the drag already
    // over.
    m_dragging = false;
    ReleaseCapture();
    if (dragged) Invalidate();
    NMHDR header;
    // Comes last, as the handler may destroy the control and no member is used after it.
    Notify(NM_RELEASEDCAPTURE, &header);
}

void CSliderCtrl::OnKeyDown(UINT key, UINT, UINT) {
    int pos = m_pos;
    switch (key) {
    case VK_LEFT:
    case VK_UP: pos -= m_line; break;
    case VK_RIGHT:
    case VK_DOWN: pos += m_line; break;
    case VK_PRIOR: pos -= m_page; break;
    case VK_NEXT: pos += m_page; break;
    case VK_HOME: pos = m_min; break;
    case VK_END: pos = m_max; break;
    // Other keys leave without a repaint.
    default: return;
    }
    // Steps past either end are cut back by MoveTo.
    MoveTo(pos, true);
}

// The focus rectangle is drawn only in OnPaint, so both changes of focus need a repaint.
void CSliderCtrl::OnSetFocus(CWnd*) { Invalidate(); }
void CSliderCtrl::OnKillFocus(CWnd*) { Invalidate(); }

LRESULT CSliderCtrl::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case TBM_GETPOS: return m_pos;
    case TBM_GETRANGEMIN: return m_min;
    case TBM_GETRANGEMAX: return m_max;
    case TBM_SETPOS: MoveTo(static_cast<int>(lParam), wParam != 0); return 0;
    case TBM_SETRANGE:
        // Both ends share one lParam as 16-bit halves, minimum in the low word. The cast to short
        // keeps the sign: 0xFFF6 is -10. TBM_SETRANGEMIN and TBM_SETRANGEMAX take a full int
        // instead.
        SetRange(static_cast<short>(LOWORD(static_cast<uintptr_t>(lParam))),
                 static_cast<short>(HIWORD(static_cast<uintptr_t>(lParam))), static_cast<BOOL>(wParam));
        return 0;
    case TBM_SETRANGEMIN: SetRangeMin(static_cast<int>(lParam), static_cast<BOOL>(wParam)); return 0;
    case TBM_SETRANGEMAX: SetRangeMax(static_cast<int>(lParam), static_cast<BOOL>(wParam)); return 0;
    case TBM_SETPAGESIZE: return SetPageSize(static_cast<int>(lParam));
    case TBM_GETPAGESIZE: return m_page;
    case TBM_SETLINESIZE: return SetLineSize(static_cast<int>(lParam));
    case TBM_GETLINESIZE: return m_line;
    default: return CWnd::OnMessage(message, wParam, lParam);
    }
}
