#include "lumidrafts/browser/thumb_list_ctrl.h"

#include "lumidrafts/common/message_pool.h"
#include "lumidrafts/controls/double_buffer.h"
#include "lumidrafts/platform/imaging/gdiplus.h"
#include "lumidrafts/platform/sys_metrics.h"

#include <algorithm>
#include <cstring>

using namespace Gdiplus;

namespace {

// The built-in texts of the menu's language keys; the language table normally supplies them.
const char* const kDefaultTexts[][2] = {
    {"menu.edit", "Edit photo"},
    {"menu.fullscreen", "View full screen"},
    {"menu.slideshow", "Slide show"},
    {"menu.copy", "Copy to the clipboard"},
    {"menu.wallpaper", "Desktop wallpaper"},
    {"menu.wallpaperpaperfull", "Fill"},
    {"menu.wallpapercenter", "Centre"},
    {"menu.wallpapertile", "Tile"},
    {"menu.wallpaperstretch", "Stretch"},
    {"menu.rotateright", "Rotate 90 degrees clockwise (lossless)"},
    {"menu.rotateleft", "Rotate 90 degrees counter-clockwise (lossless)"},
    {"menu.rotate180", "Rotate 180 degrees (lossless)"},
    {"menu.mirror", "Flip left to right (lossless)"},
    {"menu.flip", "Flip top to bottom (lossless)"},
    {"menu.delete", "Delete photo"},
    {"menu.exifdelete", "Delete Exif information"},
    {"menu.rename", "Rename"},
    {"query.exifdelete", "Delete the Exif information?"},
    {"query.wallpaper", "Make this photo the desktop wallpaper?"},
    {"rotatefail", "Rotating these photos failed:"},
    {"exifdeletefail", "Removing the Exif information of these photos failed:"},
    {"exifdeletesuccess", "The Exif information was deleted."},
};

constexpr ARGB kBorderColour = 0x80C0C0C0;
constexpr ARGB kSelectionShade = 0x808080FF;

ARGB Opaque(COLORREF c) { return 0xFF000000u | (ARGB(GetRValue(c)) << 16) | (ARGB(GetGValue(c)) << 8) | GetBValue(c); }

}  // namespace

void StoreThumbListDefaultTexts() {
    CMessagePool* pool = CMessagePool::GetInstance(true);
    if (pool == nullptr) return;
    for (const auto& entry : kDefaultTexts)
        if (pool->Lookup(entry[0]).empty()) pool->SetText(entry[0], entry[1]);
}

CThumbListCtrl::CThumbListCtrl() {
    StoreThumbListDefaultTexts();
    Layout();
}

CThumbListCtrl::~CThumbListCtrl() {
    if (m_model != nullptr) m_model->RemoveView(this);
    if (GetSafeHwnd() != nullptr) DestroyWindow();
}

BOOL CThumbListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    if (!CWnd::Create(kClassName, "", style | WS_CHILD, rect, parent, id)) return FALSE;
    Layout();
    UpdateScrollBars();
    return TRUE;
}

void CThumbListCtrl::SetModel(CThumbList* model) {
    m_model = model;
    Layout();
    UpdateScrollBars();
}

void CThumbListCtrl::ClearSelection() { m_selection.clear(); }

void CThumbListCtrl::ScrollToOrigin() { m_scrollX = m_scrollY = 0; }

void CThumbListCtrl::SetThumbSize(int width, int height) {
    if (height == -1) height = width;
    thumbWidth = std::max(width, 1);
    thumbHeight = std::max(height, 1);
    Layout();
    UpdateScrollBars();
    Invalidate();
}

void CThumbListCtrl::SetHorizontal() {
    horizontal = true;
    ScrollToOrigin();
    Layout();
    UpdateScrollBars();
}

void CThumbListCtrl::Invalidate() {
    m_fullRepaint = true;
    if (GetSafeHwnd() != nullptr) CWnd::Invalidate(FALSE);
}

void CThumbListCtrl::Layout() {
    m_grid.thumbWidth = thumbWidth;
    m_grid.thumbHeight = thumbHeight;
    m_grid.showCaptions = showCaptions;
    m_grid.horizontal = horizontal;
    m_grid.count = m_model != nullptr ? m_model->GetCount() : 0;
    const bool exists = GetSafeHwnd() != nullptr;
    if (exists && m_grid.captionHeight == 0) {
        LOGFONT lf;
        lf.lfHeight = 13;
        lf.lfWeight = 300;
        std::strncpy(lf.lfFaceName, "Sans", sizeof(lf.lfFaceName) - 1);
        if (m_captionFont.GetSafeHandle() == nullptr) m_captionFont.CreateFontIndirect(&lf);
        CClientDC dc(this);
        CFont* old = dc.SelectObject(&m_captionFont);
        dc.SetBkMode(TRANSPARENT);
        CRect r(0, 0, 0, 0);
        dc.DrawText("AHWqgj", &r, DT_CALCRECT | DT_VCENTER | DT_CENTER);
        dc.SelectObject(old);
        m_grid.captionHeight = std::max(0, r.Height());
    }
    int width = 0, height = 0;
    if (exists) {
        CRect client;
        GetClientRect(&client);
        width = client.Width();
        height = client.Height();
        // As if the bar were shown, so that the grid does not change when it comes.
        if (!horizontal && !HasScrollBar(SB_VERT)) width = std::max(1, width - GetSystemMetrics(SM_CXVSCROLL));
        if (horizontal && !HasScrollBar(SB_HORZ)) height = std::max(1, height - GetSystemMetrics(SM_CYHSCROLL));
    }
    m_grid.Layout(exists, width, height);
}

bool CThumbListCtrl::HasScrollBar(int bar) const {
    if (GetSafeHwnd() == nullptr) return false;
    CRect window, client;
    GetWindowRect(&window);
    GetClientRect(&client);
    return bar == SB_VERT ? window.Width() > client.Width() : window.Height() > client.Height();
}

void CThumbListCtrl::UpdateScrollBars() {
    if (GetSafeHwnd() == nullptr) return;
    m_grid.count = m_model != nullptr ? m_model->GetCount() : 0;
    CRect client;
    GetClientRect(&client);
    const int bar = horizontal ? SB_HORZ : SB_VERT;
    ShowScrollBar(horizontal ? SB_VERT : SB_HORZ, FALSE);
    const int max = horizontal ? m_grid.ContentWidth() : m_grid.ContentHeight();
    const int page = horizontal ? client.Width() : client.Height();
    int& pos = horizontal ? m_scrollX : m_scrollY;
    pos = std::clamp(pos, 0, std::max(0, max - page));
    if (page >= max) {
        ShowScrollBar(bar, FALSE);
        return;
    }
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = max;
    info.nPage = UINT(page);
    info.nPos = pos;
    SetScrollInfo(bar, &info, TRUE);
}

bool CThumbListCtrl::IsItemVisible(int i) const {
    if (m_model == nullptr || i < 0 || i >= m_model->GetCount() || GetSafeHwnd() == nullptr) return false;
    CRect client, item = m_grid.ItemRect(i, m_scrollX, m_scrollY), both;
    GetClientRect(&client);
    return both.IntersectRect(client, item) != FALSE;
}

void CThumbListCtrl::EnsureVisible(int i, bool onlyIfHidden) {
    if (m_model == nullptr || i < 0 || i >= m_model->GetCount()) return;
    if (onlyIfHidden && IsItemVisible(i)) return;
    CRect client, item = m_grid.ItemRect(i, m_scrollX, m_scrollY);
    GetClientRect(&client);
    if (item.left < 0) m_scrollX += item.left;
    else if (item.right > client.right) m_scrollX += item.right - client.right;
    if (item.top < 0) m_scrollY += item.top;
    else if (item.bottom > client.bottom) m_scrollY += item.bottom - client.bottom;
    UpdateScrollBars();
    Invalidate();
}

int CThumbListCtrl::HitTest(int x, int y) const { return m_grid.HitTest(x, y); }

int CThumbListCtrl::HitTestCaption(int x, int y) const { return m_grid.HitTestCaption(x, y); }

int CThumbListCtrl::GetItemAtCursor() const {
    POINT p;
    if (GetSafeHwnd() == nullptr || !GetCursorPos(&p)) return -1;
    CRect window;
    GetWindowRect(&window);
    if (!window.PtInRect(p)) return -1;
    ScreenToClient(&p);
    return HitTest(p.x + m_scrollX, p.y + m_scrollY);
}

void CThumbListCtrl::RedrawItems(int first, int count) {
    if (GetSafeHwnd() == nullptr || !(GetStyle() & WS_VISIBLE) || count < 1 || m_model == nullptr) return;
    // GTK draws only inside a paint, so the visible items' rectangles are invalidated.
    for (int i = first; i < first + count; ++i) {
        if (!IsItemVisible(i)) continue;
        CRect r = m_grid.ItemRect(i, m_scrollX, m_scrollY);
        r.InflateRect(1, 1);
        InvalidateRect(&r, FALSE);
    }
}

void CThumbListCtrl::SelectItem(int index) {
    m_selection.clear();
    if (m_model != nullptr && index >= 0 && index < m_model->GetCount()) {
        m_selection.push_back(index);
        EnsureVisible(index, true);
    }
    Invalidate();
}

bool CThumbListCtrl::IsSelected(int i) const {
    return std::find(m_selection.begin(), m_selection.end(), i) != m_selection.end();
}

void CThumbListCtrl::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    Layout();
    UpdateScrollBars();
    if (m_toolTip.GetSafeHwnd() == nullptr && m_toolTip.Create(this)) m_toolTip.AddTool(this);
    Invalidate();
}

BOOL CThumbListCtrl::PreTranslateMessage(MSG* msg) {
    if (msg != nullptr && msg->hwnd == GetSafeHwnd()) {
        if (msg->message == WM_MOUSEMOVE) m_pointer = CPoint(GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam));
        m_toolTip.RelayEvent(msg);
    }
    return CWnd::PreTranslateMessage(msg);
}

// The tip's text is shown as markup: a file name's "<" or "&" stays text, and its line breaks
// become breaks.
static std::string TipMarkup(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '\n': out += "<br>"; break;
        default: out += c;
        }
    }
    return out;
}

BOOL CThumbListCtrl::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header == nullptr || header->code != UDM_TOOLTIP_DISPLAY) return CWnd::OnNotify(wParam, lParam, result);
    auto* display = reinterpret_cast<NM_PPTOOLTIP_DISPLAY*>(lParam);
    if (!showToolTips || m_model == nullptr || display->ti == nullptr || display->pt == nullptr) return TRUE;
    const int i = HitTest(m_pointer.x + m_scrollX, m_pointer.y + m_scrollY);
    if (i < 0) return TRUE;
    display->ti->sTooltip = TipMarkup(m_model->GetTipText(i));
    CPoint screen(m_pointer.x + 5, m_pointer.y + 20);
    ClientToScreen(&screen);
    *display->pt = screen;
    return TRUE;
}

void CThumbListCtrl::DrawItem(Graphics& g, CDC& dc, int i, int x, int y) {
    if (m_model == nullptr || i < 0 || i >= m_model->GetCount()) return;
    const int tw = thumbWidth, th = thumbHeight;
    if (std::shared_ptr<BitmapEx> thumb = m_model->GetThumb(i); thumb && thumb->IsValid()) {
        int w = std::max(1, thumb->GetWidth()), h = std::max(1, thumb->GetHeight());
        if (w > tw || h > th) {
            const float a = float(h) / float(w), b = float(th) / float(tw);
            if (b < a) {
                w = int(float(th) / a);
                h = th;
            } else {
                w = tw;
                h = int(float(tw) * a);
            }
        }
        SolidBrush background{Color(Opaque(m_model->GetBackground()))};
        g.FillRectangle(&background, x, y, tw, th);
        thumb->DrawStretched(&g, float(x + (tw - w) / 2), float(y + (th - h) / 2), float(w), float(h));
    }
    if (showBorder) {
        Pen border{Color(kBorderColour), 1};
        g.DrawRectangle(&border, x, y, tw, th);
    }
    if (IsSelected(i)) {
        SolidBrush shade{Color(kSelectionShade)};
        g.FillRectangle(&shade, x, y, tw, th);
    }
    if (showCaptions && m_grid.captionHeight > 0) {
        CRect r(x, y + th + 1, x + tw, y + th + m_grid.captionHeight);
        dc.DrawText(m_model->GetCaption(i), &r, DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    }
}

void CThumbListCtrl::OnPaint() {
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    m_fullRepaint = false;
    // Always through an off-screen buffer: a paint here covers the whole window.
    DoubleBuffer buffer;
    if (!buffer.Create(paint, std::max(1, client.Width()), std::max(1, client.Height()))) return;
    if (m_model != nullptr) {
        m_grid.count = m_model->GetCount();
        CDC& dc = buffer.GetDC();
        CFont* old = nullptr;
        if (showCaptions && m_grid.captionHeight > 0) {
            dc.SetBkMode(TRANSPARENT);
            old = dc.SelectObject(&m_captionFont);
        }
        {
            Graphics g(buffer.GetCairo());
            const int count = m_grid.count;
            int i = horizontal ? (m_scrollX / m_grid.CellWidth()) * m_grid.visibleRows
                               : (m_scrollY / m_grid.CellHeight()) * m_grid.visibleCols;
            for (; i < count; ++i) {
                CRect r = m_grid.ItemRect(i, m_scrollX, m_scrollY);
                if (!horizontal && r.top >= client.Height()) break;
                if (horizontal && r.left >= client.Width()) break;
                DrawItem(g, dc, i, r.left, r.top);
            }
        }
        if (old != nullptr) dc.SelectObject(old);
    }
    buffer.Flush(paint, 0, 0);
}

void CThumbListCtrl::Scroll(bool vertical, int code, int lines, int track) {
    CRect client;
    GetClientRect(&client);
    int& pos = vertical ? m_scrollY : m_scrollX;
    const int next = ThumbScrollPosition(code, lines, pos, vertical ? m_grid.CellHeight() : m_grid.CellWidth(),
                                         vertical ? client.Height() : client.Width(),
                                         vertical ? m_grid.ContentHeight() : m_grid.ContentWidth(), track);
    if (next == pos) return;
    pos = next;
    SetScrollPos(vertical ? SB_VERT : SB_HORZ, pos, TRUE);
    Invalidate();
}

void CThumbListCtrl::OnHScroll(UINT code, UINT pos, CScrollBar*) { Scroll(false, int(code), 1, int(pos)); }

void CThumbListCtrl::OnVScroll(UINT code, UINT pos, CScrollBar*) { Scroll(true, int(code), 1, int(pos)); }

BOOL CThumbListCtrl::OnMouseWheel(UINT, short delta, CPoint) {
    const int lines = std::abs(int(delta)) / 120;
    Scroll(!horizontal, delta <= 0 ? SB_LINEDOWN : SB_LINEUP, lines, 0);
    return TRUE;
}

void CThumbListCtrl::Send(const char* event, const std::string& argument) {
    if (listener != nullptr) listener->OnAction(this, event, argument);
}

void CThumbListCtrl::OnLButtonDown(UINT, CPoint point) {
    SetFocus();
    if (m_model == nullptr) return;
    const int hit = HitTest(point.x + m_scrollX, point.y + m_scrollY);
    m_selection.clear();
    if (hit >= 0) m_selection.push_back(hit);
    Invalidate();
    Send("selchange", hit >= 0 ? m_model->GetFilePath(hit) : std::string());
}

void CThumbListCtrl::OnLButtonDblClk(UINT, CPoint point) {
    if (m_model == nullptr) return;
    const int hit = HitTest(point.x + m_scrollX, point.y + m_scrollY);
    Send("dclick", hit >= 0 ? m_model->GetFilePath(hit) : std::string());
}

UINT CThumbListCtrl::OnGetDlgCode() { return CWnd::OnGetDlgCode() | DLGC_WANTALLKEYS; }

LRESULT CThumbListCtrl::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == ThumbListRedrawMessage()) {
        RedrawItems(int(wParam), int(lParam));
        return 0;
    }
    if (message == ThumbListRepaintMessage()) {
        Invalidate();
        return 0;
    }
    return CWnd::OnMessage(message, wParam, lParam);
}
