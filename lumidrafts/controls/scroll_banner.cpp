/*
 * Runs a timed cycle over a list of texts: OnTimer advances m_tick and m_index, and DrawBanner
 * turns those two into positions. While drawing, it also records the current text's place in
 * m_textRect, which the mouse handlers use to choose the cursor and accept a click. The hit area
 * is therefore as recent as the last drawing, and it follows the text while it scrolls.
 */
#include "lumidrafts/controls/scroll_banner.h"

#include "lumidrafts/common/framework_window_system.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/controls/control_support.h"
#include "lumidrafts/controls/double_buffer.h"
#include "lumidrafts/controls/web_address.h"
#include "lumidrafts/platform/imaging/gdiplus.h"
#include "lumidrafts/platform/win_app.h"

#include <algorithm>
#include <cmath>

using namespace Gdiplus;

namespace {

// Halves go up for negative values too: 2.5 gives 3 and -2.5 gives -2. Positions turn negative
// when a text is larger than the banner.
int RoundHalfUp(double v) { return static_cast<int>(std::floor(v + 0.5)); }

}  // namespace

// Destroying the window here, while the object is still of this class, lets a virtual OnDestroy
// call reach the override below.
CScrollBannerCtrl::~CScrollBannerCtrl() {
    if (GetSafeHwnd() != nullptr) DestroyWindow();
}

// The three lists must stay equally long, because one index reads them all; a missing address or
// action is stored as an empty string.
void CScrollBannerCtrl::AddItem(const std::string& text, const std::string& address, const std::string& action) {
    m_texts.push_back(text);
    m_addresses.push_back(address);
    m_actions.push_back(action);
}

void CScrollBannerCtrl::Clear() {
    m_texts.clear();
    m_addresses.clear();
    m_actions.clear();
    m_textRect = CRect();
    m_index = m_tick = 0;
}

// With a hold of 1 or more, the gap is cut so that at least one tick of scrolling remains: 40, 44,
// 10 stores a gap of 3, which leaves 44 - 3 - 40 = 1.
void CScrollBannerCtrl::SetTiming(int hold, int end, int gap) {
    m_hold = std::max(hold, 1);
    m_end = std::max(end, hold + 1);
    m_gap = gap < 0 ? 0 : std::min(gap, m_end - m_hold - 1);
}

// A running banner ignores the call, even with restart set. Without restart, a stopped one resumes
// at the tick it had reached.
void CScrollBannerCtrl::Start(bool restart) {
    if (m_running) return;
    if (restart) {
        m_textRect = CRect();
        m_index = m_tick = 0;
    }
    m_running = true;
    if (GetSafeHwnd() != nullptr) {
        SetTimer(kTimerId, kTickMs);
        Invalidate(FALSE);
    }
}

void CScrollBannerCtrl::Stop() {
    if (!m_running) return;
    m_running = false;
    if (GetSafeHwnd() != nullptr) KillTimer(kTimerId);
}

void CScrollBannerCtrl::SetCursorId(int id) {
    m_cursorId = id;
    SetCursor((id & 0xFFFF) != 0 ? LoadResourceCursor(id & 0xFFFF) : LoadCursor(nullptr, IDC_ARROW));
}

void CScrollBannerCtrl::OnTimer(UINT_PTR id) {
    if (id == kTimerId && !m_texts.empty()) {
        ++m_tick;
        // With the default 40 and 44, ticks below 40 need no repaint, 40 to 44 repaint the scroll,
        // and the 45th step goes to the next text at tick 0.
        if (m_tick >= m_hold) {
            if (m_tick > m_end) {
                m_index = (m_index + 1) % static_cast<int>(m_texts.size());
                m_tick = 0;
            }
            Invalidate(FALSE);
        }
    }
    CWnd::OnTimer(id);
}

void CScrollBannerCtrl::DrawBanner(CDC* dc) {
    if (dc == nullptr || dc->GetCairo() == nullptr) return;
    Graphics g(dc->GetCairo());
    g.SetTextRenderingHint(TextRenderingHintAntiAlias);
    if (!m_running || m_texts.empty() || m_bannerWidth <= 0 || m_bannerHeight <= 0) return;
    Font font(ControlFontFace("Tahoma").c_str(), 12, FontStyleRegular, UnitPixel);
    if (font.GetLastStatus() != Ok) return;
    StringFormat format;
    format.SetAlignment(StringAlignmentNear);
    SolidBrush brush(Color(200, GetRValue(m_textColor), GetGValue(m_textColor), GetBValue(m_textColor)));
    const int count = static_cast<int>(m_texts.size());
    m_index %= count;
    auto measure = [&](const std::wstring& text) {
        RectF box;
        g.MeasureString(text.c_str(), static_cast<int>(text.size()), &font, PointF(0, 0), &format, &box);
        return SizeF(box.Width, box.Height);
    };
    std::wstring current = ToWideText(m_texts[m_index]);
    SizeF size = measure(current);
    int x = RoundHalfUp((m_bannerWidth - size.Width) * 0.5), y = RoundHalfUp((m_bannerHeight - size.Height) * 0.5);
    if (m_tick < m_hold || m_tick > m_end) {
        // The layout box is twice the measured size, so that a small measuring difference does not
        // wrap the text.
        g.DrawString(current.c_str(), static_cast<int>(current.size()), &font,
                     RectF(float(x), float(y), 2 * size.Width, 2 * size.Height), &format, &brush);
        m_textRect = CRect(x, y, RoundHalfUp(x + size.Width), RoundHalfUp(y + size.Height));
        return;
    }
    // The full distance takes the text's bottom edge to the top of the banner. For height 30 and
    // text height 14, y is 8 and the distance 22; with the default timing, ticks 40 to 43 shift by
    // 0, 7, 15 and 22.
    int shift = MulDiv(RoundHalfUp(y + size.Height), m_tick - m_hold, std::max(1, m_end - m_gap - m_hold));
    g.DrawString(current.c_str(), static_cast<int>(current.size()), &font,
                 RectF(float(x), float(y - shift), 2 * size.Width, 2 * size.Height), &format, &brush);
    m_textRect = CRect(x, y - shift, RoundHalfUp(x + size.Width), RoundHalfUp(y - shift + size.Height));
    std::wstring next = ToWideText(m_texts[(m_index + 1) % count]);
    SizeF nextSize = measure(next);
    int nx = RoundHalfUp((m_bannerWidth - nextSize.Width) * 0.5);
    g.DrawString(next.c_str(), static_cast<int>(next.size()), &font,
                 RectF(float(nx), float(y - shift + m_bannerHeight), 2 * nextSize.Width, 2 * nextSize.Height), &format,
                 &brush);
}

BOOL CScrollBannerCtrl::OnEraseBkgnd(CDC* dc) {
    DrawBanner(dc);
    return TRUE;
}

void CScrollBannerCtrl::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    // The size comes from the first paint with a non-empty client area; until then DrawBanner
    // draws nothing and no point hits.
    if (m_bannerWidth <= 0 || m_bannerHeight <= 0) {
        m_bannerWidth = client.Width();
        m_bannerHeight = client.Height();
    }
    DoubleBuffer buffer;
    if (buffer.Create(dc, client.Width(), client.Height())) {
        DrawBanner(&buffer.GetDC());
        buffer.Flush(dc, 0, 0);
    } else {
        DrawBanner(&dc);
    }
}

bool CScrollBannerCtrl::HitsCurrentItem(CPoint point) const {
    if (m_bannerWidth <= 0 || m_bannerHeight <= 0 || m_texts.empty()) return false;
    int i = m_index % static_cast<int>(m_texts.size());
    // A text with neither address nor action is plain: it keeps the arrow cursor and takes no
    // click.
    if (m_addresses[i].empty() && m_actions[i].empty()) return false;
    return m_textRect.PtInRect(point);
}

void CScrollBannerCtrl::UpdateCursor(CPoint point) {
    CRect client;
    GetClientRect(&client);
    if (!client.PtInRect(point)) return;
    SetCursorId(HitsCurrentItem(point) ? kHandCursor : 0);
}

void CScrollBannerCtrl::OnLButtonDown(UINT flags, CPoint point) {
    if (HitsCurrentItem(point)) {
        int i = m_index % static_cast<int>(m_texts.size());
        // Copies: the listener may change the items.
        std::string address = m_addresses[i], action = m_actions[i];
        if (!address.empty()) {
            CWaitCursor wait;
            OpenWebPageAddress(address);
        }
        if (!action.empty() && m_listener != nullptr) m_listener->OnAction(this, "click", action);
    }
    UpdateCursor(point);
    CWnd::OnLButtonDown(flags, point);
}

void CScrollBannerCtrl::OnMouseMove(UINT flags, CPoint point) {
    UpdateCursor(point);
    CWnd::OnMouseMove(flags, point);
}

// Applies the last chosen cursor again and returns TRUE, so that default handling does not replace
// it.
BOOL CScrollBannerCtrl::OnSetCursor(CWnd*, UINT, UINT) {
    SetCursorId(m_cursorId);
    return TRUE;
}

void CScrollBannerCtrl::OnDestroy() {
    CWnd::OnDestroy();
    Stop();
}
