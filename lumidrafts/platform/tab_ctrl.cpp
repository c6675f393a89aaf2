/*
 * Keeps a row of tabs as a vector of items plus a selected index, and draws them above a page
 * frame. Clicks and arrow keys go through Pick, which asks the parent with TCN_SELCHANGING,
 * changes the selection, then reports TCN_SELCHANGE. Changes from code, such as SetCurSel,
 * InsertItem and DeleteItem, send neither. Painting and hit testing share GetItemRect, so a tab is
 * clicked where it is laid out. m_selected is -1 when no tab is selected.
 */
#include "lumidrafts/platform/tab_ctrl.h"

#include "lumidrafts/platform/dc.h"
#include "lumidrafts/platform/dialog_font.h"
#include "lumidrafts/platform/sys_metrics.h"

#include <algorithm>

namespace {

// Tabs are laid out from y = 2 down to this line, where the page frame begins.
constexpr int kTabHeight = 22;
constexpr int kTabPadding = 8;  // on each side of a tab's text
constexpr int kPageInset = 4;   // between the page frame and the display rectangle

}  // namespace

BOOL CTabCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    m_background = GetSysColor(COLOR_BTNFACE);
    return CWnd::Create("SysTabControl32", "", style | WS_CHILD, rect, parent, id);
}

int CTabCtrl::InsertItem(int index, const char* text) {
    TCITEM item;
    item.mask = TCIF_TEXT;
    item.pszText = text;
    return InsertItem(index, &item);
}

int CTabCtrl::InsertItem(int index, const TCITEM* item) {
    if (item == nullptr || index < 0) return -1;
    // An index past the end appends, and the caller gets back the place really used; a negative
    // one is refused with -1.
    index = std::min(index, GetItemCount());
    Item added;
    if ((item->mask & TCIF_TEXT) && item->pszText != nullptr) added.text = item->pszText;
    if (item->mask & TCIF_PARAM) added.data = item->lParam;
    m_items.insert(m_items.begin() + index, std::move(added));
    // The first tab is selected; a tab put before the selection keeps the same tab selected.
    if (m_selected < 0) m_selected = 0;
    else if (index <= m_selected) ++m_selected;
    Invalidate();
    return index;
}

BOOL CTabCtrl::DeleteItem(int index) {
    if (index < 0 || index >= GetItemCount()) return FALSE;
    m_items.erase(m_items.begin() + index);
    // Deleting the selected tab selects no neighbour; the next InsertItem then selects tab 0,
    // wherever it inserts. With tab 2 selected, deleting tab 0 moves the index to 1, so the same
    // tab stays selected.
    if (index == m_selected) m_selected = -1;
    else if (index < m_selected) --m_selected;
    Invalidate();
    return TRUE;
}

BOOL CTabCtrl::DeleteAllItems() {
    m_items.clear();
    m_selected = -1;
    Invalidate();
    return TRUE;
}

std::string CTabCtrl::GetItemText(int index) const {
    return index >= 0 && index < GetItemCount() ? m_items[static_cast<size_t>(index)].text : std::string();
}

LPARAM CTabCtrl::GetItemData(int index) const {
    return index >= 0 && index < GetItemCount() ? m_items[static_cast<size_t>(index)].data : 0;
}

int CTabCtrl::SetCurSel(int index) {
    // -1 answers a bad index, and also a good one when nothing was selected before.
    if (index < 0 || index >= GetItemCount()) return -1;
    int old = m_selected;
    m_selected = index;
    if (old != index) Invalidate();
    return old;
}

// Measures with the font OnPaint selects, so the text fits its tab: 40 pixels of text make a tab
// 56 wide. The index is not checked here; GetItemRect does that.
int CTabCtrl::TabWidth(int index) const {
    CClientDC dc(const_cast<CTabCtrl*>(this));
    AfxSelectDialogFont(dc);
    CSize size = dc.GetTextExtent(m_items[static_cast<size_t>(index)].text);
    return size.cx + 2 * kTabPadding;
}

BOOL CTabCtrl::GetItemRect(int index, RECT* rect) const {
    if (rect == nullptr || index < 0 || index >= GetItemCount()) return FALSE;
    int x = 2;
    // Each tab starts where the one before it ends. With widths 56 and 60, tab 1 spans x = 58 to
    // 118.
    for (int i = 0; i < index; ++i) x += TabWidth(i);
    *rect = CRect(x, 2, x + TabWidth(index), kTabHeight);
    return TRUE;
}

// Converts the control's rectangle to the page's display area, or back when larger is set. (0, 0,
// 200, 100) becomes (4, 26, 196, 96), and the reverse restores it. A rectangle too small for the
// insets collapses to zero width or height, and then the way back does not give the original.
void CTabCtrl::AdjustRect(BOOL larger, RECT* rect) const {
    if (rect == nullptr) return;
    CRect* r = static_cast<CRect*>(rect);
    if (larger) {
        r->left -= kPageInset;
        r->right += kPageInset;
        r->bottom += kPageInset;
        r->top -= kTabHeight + kPageInset;
    } else {
        r->left += kPageInset;
        r->right -= kPageInset;
        r->bottom -= kPageInset;
        r->top += kTabHeight + kPageInset;
        if (r->right < r->left) r->right = r->left;
        if (r->bottom < r->top) r->bottom = r->top;
    }
}

LRESULT CTabCtrl::Notify(UINT code) {
    CWnd* parent = GetParent();
    // The 0 returned without a parent or window counts as consent in Pick.
    if (parent == nullptr || m_hWnd == nullptr) return 0;
    NMHDR header;
    header.hwndFrom = m_hWnd;
    header.idFrom = m_id;
    header.code = code;
    // The header lives on this stack frame, so the parent may use it only while it handles the
    // message.
    return parent->SendMessage(WM_NOTIFY, m_id, reinterpret_cast<LPARAM>(&header));
}

void CTabCtrl::Pick(int index) {
    if (index < 0 || index >= GetItemCount() || index == m_selected) return;
    // Copied beforehand because the parent may destroy the control while it answers; the check
    // below then compares pointers without reading any member.
    HWND self = m_hWnd;
    if (Notify(TCN_SELCHANGING) != 0) return;
    if (FromHandle(self) != this) return;  // the parent destroyed the control
    m_selected = index;
    Invalidate();
    // Sent last, so that nothing here touches the control after the parent has had another chance
    // to destroy it.
    Notify(TCN_SELCHANGE);
}

void CTabCtrl::OnLButtonDown(UINT, CPoint point) {
    if (!IsWindowEnabled()) return;
    for (int i = 0; i < GetItemCount(); ++i) {
        CRect r;
        GetItemRect(i, &r);
        if (r.PtInRect(point)) {
            Pick(i);
            // Returning at once also keeps the loop from reading m_items after Pick, when the
            // control may be gone.
            return;
        }
    }
}

void CTabCtrl::OnKeyDown(UINT key, UINT, UINT) {
    if (key == VK_LEFT && m_selected > 0) Pick(m_selected - 1);
    // With nothing selected, m_selected + 1 is 0, so the right arrow picks the first tab.
    if (key == VK_RIGHT && m_selected + 1 < GetItemCount()) Pick(m_selected + 1);
}

void CTabCtrl::OnPaint() {
    CPaintDC dc(this);
    AfxSelectDialogFont(dc);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, m_background);
    CRect page(0, kTabHeight, client.Width(), client.Height());
    // The frame goes down before the tabs, because the selected tab has to paint over part of it.
    dc.Draw3dRect(&page, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_3DDKSHADOW));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(IsWindowEnabled() ? GetSysColor(COLOR_BTNTEXT) : GetSysColor(COLOR_GRAYTEXT));
    for (int i = 0; i < GetItemCount(); ++i) {
        CRect r;
        GetItemRect(i, &r);
        bool selected = i == m_selected;
        // The selected tab stands up a little and opens onto its page.
        if (selected) r = CRect(r.left - 2, r.top - 2, r.right + 2, r.bottom + 1);
        // The selected tab's rectangle now ends at y = 23, so this fill wipes the frame's top line
        // at y = 22 beneath it and joins tab and page.
        dc.FillSolidRect(&r, m_background);
        dc.FillSolidRect(r.left, r.top, 1, r.Height(), GetSysColor(COLOR_BTNHIGHLIGHT));
        dc.FillSolidRect(r.left, r.top, r.Width(), 1, GetSysColor(COLOR_BTNHIGHLIGHT));
        dc.FillSolidRect(r.right - 1, r.top, 1, r.Height(), GetSysColor(COLOR_3DDKSHADOW));
        CRect text = r;
        dc.DrawText(m_items[static_cast<size_t>(i)].text, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        if (selected && GetFocus() == this) {
            CRect focus = r;
            focus.DeflateRect(3, 3);
            dc.DrawFocusRect(&focus);
        }
    }
}

LRESULT CTabCtrl::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case TCM_GETITEMCOUNT: return GetItemCount();
    case TCM_GETCURSEL: return GetCurSel();
    case TCM_SETCURSEL: return SetCurSel(static_cast<int>(wParam));
    case TCM_ADJUSTRECT: AdjustRect(static_cast<BOOL>(wParam), reinterpret_cast<RECT*>(lParam)); return 0;
    default: return CWnd::OnMessage(message, wParam, lParam);
    }
}
