/*
 * Keeps a position clamped inside a range and paints it as a horizontal bar. Direct calls and the
 * PBM_ messages end in the same setters, so SetRange32 and SetPos hold the clamp for both, and the
 * repaint they ask for works out the bar afresh from the stored state.
 */
#include "lumidrafts/platform/progress_ctrl.h"

#include "lumidrafts/platform/dc.h"
#include "lumidrafts/platform/sys_metrics.h"

#include <algorithm>

BOOL CProgressCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    m_background = GetSysColor(COLOR_BTNFACE);
    return CWnd::Create("msctls_progress32", "", style | WS_CHILD, rect, parent, id);
}

void CProgressCtrl::SetRange32(int lower, int upper) {
    m_lower = lower;
    m_upper = upper;
    // The bounds may come in either order, and std::clamp is undefined when its low bound is above
    // the high one. Position 80 becomes 50 when the range shrinks to 0..50.
    m_pos = std::clamp(m_pos, std::min(lower, upper), std::max(lower, upper));
    Invalidate();
}

void CProgressCtrl::GetRange(int& lower, int& upper) const {
    lower = m_lower;
    upper = m_upper;
}

int CProgressCtrl::SetPos(int pos) {
    int old = m_pos;
    m_pos = std::clamp(pos, std::min(m_lower, m_upper), std::max(m_lower, m_upper));
    if (m_pos != old) Invalidate();
    return old;
}

int CProgressCtrl::SetStep(int step) {
    int old = m_step;
    m_step = step;
    return old;
}

int CProgressCtrl::StepIt() {
    int old = m_pos;
    // With range 0..100, position 95 and step 10, 105 wraps to 5. Landing on 100 exactly stays
    // there; the next step wraps to 10.
    int pos = m_pos + m_step;
    // Stepping past the end starts again from the start, as a bar that keeps going does.
    if (pos > std::max(m_lower, m_upper)) pos = m_lower + (pos - std::max(m_lower, m_upper));
    SetPos(pos);
    return old;
}

CRect CProgressCtrl::GetFilledRect() const {
    CRect client;
    GetClientRect(&client);
    client.DeflateRect(1, 1);
    // The 64-bit sums keep wide ranges from overflowing. An empty or reversed range gives no width
    // and is never divided by; 25 of 0..100 in 200 pixels gives 50.
    long long span = static_cast<long long>(m_upper) - m_lower;
    if (span <= 0 || client.Width() <= 0) return CRect(client.left, client.top, client.left, client.bottom);
    int width = static_cast<int>((static_cast<long long>(m_pos) - m_lower) * client.Width() / span);
    return CRect(client.left, client.top, client.left + width, client.bottom);
}

void CProgressCtrl::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    // OnEraseBkgnd paints nothing, so the whole area is filled here first.
    dc.FillSolidRect(&client, m_background);
    dc.Draw3dRect(&client, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    CRect filled = GetFilledRect();
    if (filled.Width() > 0) dc.FillSolidRect(&filled, GetSysColor(COLOR_HIGHLIGHT));
}

LRESULT CProgressCtrl::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case PBM_SETRANGE: {
        // The returned pair holds only the low 16 bits of each bound.
        LRESULT old = MAKELPARAM(m_lower, m_upper);
        SetRange32(static_cast<short>(LOWORD(static_cast<uintptr_t>(lParam))),
                   static_cast<short>(HIWORD(static_cast<uintptr_t>(lParam))));
        return old;
    }
    case PBM_SETRANGE32: {
        LRESULT old = MAKELPARAM(m_lower, m_upper);
        SetRange32(static_cast<int>(wParam), static_cast<int>(lParam));
        return old;
    }
    case PBM_GETRANGE: return wParam ? m_lower : m_upper;
    case PBM_SETPOS: return SetPos(static_cast<int>(wParam));
    case PBM_DELTAPOS: return OffsetPos(static_cast<int>(wParam));
    case PBM_SETSTEP: return SetStep(static_cast<int>(wParam));
    case PBM_STEPIT: return StepIt();
    case PBM_GETPOS: return m_pos;
    default: return CWnd::OnMessage(message, wParam, lParam);
    }
}
