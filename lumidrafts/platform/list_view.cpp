/*
 * Implements a list control with icon, small icon, list and report views, keeping its columns and
 * rows in vectors and painting them itself. Item positions are not stored: ItemBounds computes
 * them in content coordinates from the view, the cell size and the client area, and GetItemRect
 * shifts them by the scroll offset for painting and hit testing. Mouse and key input ends in
 * MoveFocus or SetItemState, and ChangeState stores the new bits and notifies the parent. A
 * notification handler may delete rows or destroy the window, so code that goes on afterwards
 * checks the window and the row count again. Changes to rows, columns or images go through
 * UpdateScrollBars, which also pulls the scroll offset back into range.
 */
#include "lumidrafts/platform/list_view.h"

#include "lumidrafts/platform/dialog_font.h"
#include "lumidrafts/platform/sys_metrics.h"

#include <gtk/gtk.h>

#include <algorithm>

namespace {

// Also counted twice in a default column width and in a list cell's width, so that text which just
// fits is not cut short with an ellipsis.
constexpr int kTextPad = 6;  // between a cell's edge and its text
constexpr UINT kBothStates = LVIS_SELECTED | LVIS_FOCUSED;

// The modifier keys of the input being handled; none for messages sent from code.
UINT heldModifiers() {
    // GTK reports no state when no event is being dispatched, and that case yields 0, so the
    // caller treats it as plain input.
    GdkModifierType state = static_cast<GdkModifierType>(0);
    if (!gtk_get_current_event_state(&state)) return 0;
    return ((state & GDK_SHIFT_MASK) ? MK_SHIFT : 0u) | ((state & GDK_CONTROL_MASK) ? MK_CONTROL : 0u);
}

// Only the low two bits of a column format hold the alignment; other format bits are ignored, and
// anything but right or center becomes left.
UINT alignOf(int format) {
    if ((format & 0x3) == LVCFMT_RIGHT) return DT_RIGHT;
    if ((format & 0x3) == LVCFMT_CENTER) return DT_CENTER;
    return DT_LEFT;
}

}  // namespace

// The window has to go while this is still a CListCtrl: once the destructor body ends, virtual
// calls made during teardown would reach the base class instead.
CListCtrl::~CListCtrl() {
    if (m_hWnd != nullptr) DestroyWindow();
}

BOOL CListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create("SysListView32", "", style | WS_CHILD, rect, parent, id);
}

// --- columns

int CListCtrl::InsertColumn(int column, const char* heading, int format, int width, int subItem) {
    // A negative width or subItem means "not given" and leaves its mask bit out. Without
    // LVCF_WIDTH the other overload sizes the column from its heading.
    LVCOLUMN info;
    info.mask = LVCF_TEXT | LVCF_FMT | (width >= 0 ? LVCF_WIDTH : 0u) | (subItem >= 0 ? LVCF_SUBITEM : 0u);
    info.pszText = heading;
    info.fmt = format;
    info.cx = width;
    info.iSubItem = subItem;
    return InsertColumn(column, &info);
}

int CListCtrl::InsertColumn(int column, const LVCOLUMN* info) {
    if (info == nullptr || column < 0) return -1;
    // An index past the end appends, and the index actually used is returned: asking for 9 with
    // two columns present gives 2.
    column = std::min(column, GetColumnCount());
    Column c;
    if (info->mask & LVCF_TEXT) c.heading = info->pszText != nullptr ? info->pszText : "";
    if (info->mask & LVCF_FMT) c.format = info->fmt;
    // The default width is the heading plus padding on both sides: a heading 40 pixels wide gives
    // 40 + 2 * 6 = 52. Given widths below zero become 0.
    c.width = (info->mask & LVCF_WIDTH) ? std::max(0, info->cx) : TextWidth(c.heading) + 2 * kTextPad;
    m_columns.insert(m_columns.begin() + column, c);
    // Rows keep their texts by column: a new column moves the later ones along.
    for (Row& row : m_rows)
        if (static_cast<int>(row.texts.size()) > column) row.texts.insert(row.texts.begin() + column, std::string());
    UpdateScrollBars();
    Invalidate();
    return column;
}

BOOL CListCtrl::DeleteColumn(int column) {
    if (column < 0 || column >= GetColumnCount()) return FALSE;
    m_columns.erase(m_columns.begin() + column);
    // Removing the text at the same position keeps the later columns lined up with their texts.
    // Rows too short to have a text there need no change.
    for (Row& row : m_rows)
        if (static_cast<int>(row.texts.size()) > column) row.texts.erase(row.texts.begin() + column);
    UpdateScrollBars();
    Invalidate();
    return TRUE;
}

int CListCtrl::GetColumnWidth(int column) const {
    return column >= 0 && column < GetColumnCount() ? m_columns[static_cast<size_t>(column)].width : 0;
}

BOOL CListCtrl::SetColumnWidth(int column, int width) {
    if (column < 0 || column >= GetColumnCount()) return FALSE;
    m_columns[static_cast<size_t>(column)].width = std::max(0, width);
    UpdateScrollBars();
    Invalidate();
    return TRUE;
}

// --- rows

int CListCtrl::InsertItem(int item, const char* text) {
    LVITEM info;
    info.mask = LVIF_TEXT;
    info.iItem = item;
    info.pszText = text;
    return InsertItem(&info);
}

int CListCtrl::InsertItem(int item, const char* text, int image) {
    LVITEM info;
    info.mask = LVIF_TEXT | LVIF_IMAGE;
    info.iItem = item;
    info.pszText = text;
    info.iImage = image;
    return InsertItem(&info);
}

int CListCtrl::InsertItem(const LVITEM* info) {
    // Rows are created through their first text only, so a nonzero iSubItem is refused; texts of
    // further columns are set afterwards with SetItemText.
    if (info == nullptr || info->iItem < 0 || info->iSubItem != 0 || m_hWnd == nullptr) return -1;
    int item = std::min(info->iItem, GetItemCount());
    Row row;
    row.texts.push_back((info->mask & LVIF_TEXT) && info->pszText != nullptr ? info->pszText : "");
    if (info->mask & LVIF_IMAGE) row.image = info->iImage;
    if (info->mask & LVIF_PARAM) row.data = static_cast<uintptr_t>(info->lParam);
    m_rows.insert(m_rows.begin() + item, std::move(row));
    // The widest label is only marked unknown here and measured again by CellSize. This has to
    // come before UpdateScrollBars, whose content size in a list view depends on it.
    m_widestLabel = -1;
    // The anchor belongs to a row, not to a number: with the anchor at 2, inserting at 1 moves it
    // to 3.
    if (m_anchor >= item) ++m_anchor;
    UpdateScrollBars();
    Invalidate();
    // State is applied last, once the row is in place and the scroll range is settled, because
    // SetItemState notifies the parent and also takes focus or single selection away from other
    // rows.
    if ((info->mask & LVIF_STATE) && (info->state & info->stateMask) != 0)
        SetItemState(item, info->state, info->stateMask);
    return item;
}

// The row goes without a state notification, even if it was selected or focused, and no other row
// inherits its focus.
BOOL CListCtrl::DeleteItem(int item) {
    if (item < 0 || item >= GetItemCount()) return FALSE;
    m_rows.erase(m_rows.begin() + item);
    m_widestLabel = -1;
    // Without an anchor the next Shift selection starts from the row it is aimed at, as
    // SelectRange replaces a negative start.
    if (m_anchor == item) m_anchor = -1;
    else if (m_anchor > item) --m_anchor;
    UpdateScrollBars();
    Invalidate();
    return TRUE;
}

BOOL CListCtrl::DeleteAllItems() {
    m_rows.clear();
    m_widestLabel = -1;
    m_anchor = -1;
    m_scrollX = m_scrollY = 0;
    UpdateScrollBars();
    Invalidate();
    return TRUE;
}

BOOL CListCtrl::SetItemText(int item, int subItem, const char* text) {
    // Item 0's text can be set even with no columns, since the icon and list views need none;
    // further texts need a column to belong to.
    if (item < 0 || item >= GetItemCount() || subItem < 0 || subItem >= std::max(1, GetColumnCount())) return FALSE;
    Row& row = m_rows[static_cast<size_t>(item)];
    // A row holds only as many texts as were set. Setting text 3 on a row with one text grows it
    // to four, with 1 and 2 empty.
    if (static_cast<int>(row.texts.size()) <= subItem) row.texts.resize(static_cast<size_t>(subItem) + 1);
    row.texts[static_cast<size_t>(subItem)] = text != nullptr ? text : "";
    if (subItem == 0) m_widestLabel = -1;
    Invalidate();
    return TRUE;
}

std::string CListCtrl::GetItemText(int item, int subItem) const {
    // Bad indices and texts never set both read as an empty string, so callers cannot tell them
    // apart here.
    if (item < 0 || item >= GetItemCount() || subItem < 0) return std::string();
    const Row& row = m_rows[static_cast<size_t>(item)];
    return subItem < static_cast<int>(row.texts.size()) ? row.texts[static_cast<size_t>(subItem)] : std::string();
}

BOOL CListCtrl::SetItemData(int item, uintptr_t data) {
    if (item < 0 || item >= GetItemCount()) return FALSE;
    m_rows[static_cast<size_t>(item)].data = data;
    return TRUE;
}

uintptr_t CListCtrl::GetItemData(int item) const {
    return item >= 0 && item < GetItemCount() ? m_rows[static_cast<size_t>(item)].data : 0;
}

BOOL CListCtrl::SetItem(const LVITEM* info) {
    if (info == nullptr || info->iItem < 0 || info->iItem >= GetItemCount()) return FALSE;
    // Text goes first because it is the part that can fail on a bad iSubItem; the image, data and
    // state are then left as they were.
    if ((info->mask & LVIF_TEXT) && !SetItemText(info->iItem, info->iSubItem, info->pszText)) return FALSE;
    Row& row = m_rows[static_cast<size_t>(info->iItem)];
    if (info->mask & LVIF_IMAGE) row.image = info->iImage;
    if (info->mask & LVIF_PARAM) row.data = static_cast<uintptr_t>(info->lParam);
    Invalidate();
    // State comes last since its notification can run parent code that deletes rows, after which
    // the row reference above must not be used. The result is then that of SetItemState, which is
    // FALSE when the window went away.
    if (info->mask & LVIF_STATE) return SetItemState(info->iItem, info->state, info->stateMask);
    return TRUE;
}

BOOL CListCtrl::GetItem(LVITEM* info) const {
    if (info == nullptr || info->iItem < 0 || info->iItem >= GetItemCount()) return FALSE;
    const Row& row = m_rows[static_cast<size_t>(info->iItem)];
    if (info->mask & LVIF_IMAGE) info->iImage = row.image;
    if (info->mask & LVIF_PARAM) info->lParam = static_cast<LPARAM>(row.data);
    // Only the bits the caller asked for in stateMask are returned.
    if (info->mask & LVIF_STATE) info->state = row.state & info->stateMask;
    // Texts are read with GetItemText: the caller's buffer is not written through a const pointer.
    return TRUE;
}

// --- states

bool CListCtrl::ChangeState(int item, UINT state, UINT mask) {
    if (item < 0 || item >= GetItemCount()) return true;
    Row& row = m_rows[static_cast<size_t>(item)];
    UINT old = row.state;
    // Bits outside the mask keep their value: a selected row given state and mask LVIS_FOCUSED
    // ends up selected and focused.
    UINT now = (old & ~mask) | (state & mask);
    // No change means no notification, so callers can apply a wanted state to every row and the
    // parent hears only about those that differ.
    if (now == old) return true;
    row.state = now;
    Invalidate();
    NMLISTVIEW change;
    change.iItem = item;
    change.uOldState = old;
    change.uNewState = now;
    change.uChanged = LVIF_STATE;
    change.lParam = static_cast<LPARAM>(row.data);
    // The handle is copied before the notification because the handler may destroy the window and
    // m_hWnd would then no longer show which window this was. The new state is already stored, so
    // a handler that asks for it sees the new value, and row is not used after the call.
    HWND self = m_hWnd;
    Notify(LVN_ITEMCHANGED, &change.hdr);
    return IsStill(self);
}

// Item -1 stands for all items. Returns FALSE for a bad index, or when a notification handler
// destroyed the window on the way.
BOOL CListCtrl::SetItemState(int item, UINT state, UINT mask) {
    if (m_hWnd == nullptr || item < -1 || item >= GetItemCount()) return FALSE;
    bool single = (m_style & LVS_SINGLESEL) != 0;
    if (item == -1) {
        // No single item can be focused as all items, nor all selected in a single-selection list.
        UINT setting = state & mask;
        // Dropping the bit from the mask leaves it untouched in every row. Clearing is unaffected,
        // as a cleared bit is not in setting: state 0 with mask LVIS_SELECTED still deselects
        // everything.
        if (setting & LVIS_FOCUSED) mask &= ~LVIS_FOCUSED;
        if (single && (setting & LVIS_SELECTED)) mask &= ~LVIS_SELECTED;
        for (int i = 0; i < GetItemCount(); ++i)
            if (!ChangeState(i, state, mask)) return FALSE;
        return TRUE;
    }
    // A focus, and in a single-selection list a selection, moves: the others lose it first.
    UINT moving = state & mask & (single ? kBothStates : static_cast<UINT>(LVIS_FOCUSED));
    if (moving != 0) {
        for (int j = 0; j < GetItemCount(); ++j)
            if (j != item && (m_rows[static_cast<size_t>(j)].state & moving) != 0 && !ChangeState(j, 0, moving))
                return FALSE;
    }
    // Handlers called for the other rows may have deleted items, so the index checked at the top
    // is checked again.
    if (item >= GetItemCount()) return FALSE;
    return ChangeState(item, state, mask) ? TRUE : FALSE;
}

UINT CListCtrl::GetItemState(int item, UINT mask) const {
    return item >= 0 && item < GetItemCount() ? m_rows[static_cast<size_t>(item)].state & mask : 0;
}

// The search begins after start, so -1 covers the whole list and passing the last result finds the
// next match. With several flags a row must have all of them; with none, the next row matches.
int CListCtrl::GetNextItem(int start, int flags) const {
    UINT wanted = static_cast<UINT>(flags) & kBothStates;
    for (int i = std::max(start + 1, 0); i < GetItemCount(); ++i)
        if ((m_rows[static_cast<size_t>(i)].state & wanted) == wanted) return i;
    return -1;
}

UINT CListCtrl::GetSelectedCount() const {
    return static_cast<UINT>(
        std::count_if(m_rows.begin(), m_rows.end(), [](const Row& r) { return (r.state & LVIS_SELECTED) != 0; }));
}

// The other rows lose both states before the item gains them, so the parent is told of the
// deselections first. A negative item just clears everything.
void CListCtrl::SelectOnly(int item) {
    HWND self = m_hWnd;
    for (int j = 0; j < GetItemCount() && IsStill(self); ++j)
        if (j != item && (m_rows[static_cast<size_t>(j)].state & kBothStates) != 0 && !ChangeState(j, 0, kBothStates))
            return;
    if (IsStill(self) && item >= 0) ChangeState(item, kBothStates, kBothStates);
}

// Rows between from and to, in either order, become selected and all others deselected, with the
// focus on one row. For from 5, to 2 and focus 2, rows 2 to 5 are selected and row 2 has the
// focus.
void CListCtrl::SelectRange(int from, int to, int focus) {
    if (from < 0) from = focus;
    int lo = std::min(from, to), hi = std::max(from, to);
    HWND self = m_hWnd;
    for (int j = 0; j < GetItemCount() && IsStill(self); ++j) {
        bool inside = j >= lo && j <= hi;
        UINT want = (inside ? static_cast<UINT>(LVIS_SELECTED) : 0u) | (j == focus ? LVIS_FOCUSED : 0u);
        if (!ChangeState(j, want, kBothStates)) return;
    }
}

// The common end of clicks and arrow keys. Shift wins over Ctrl if both are held, and a
// single-selection list ignores both.
void CListCtrl::MoveFocus(int item, UINT keyFlags) {
    if (item < 0 || item >= GetItemCount()) return;
    bool multi = (m_style & LVS_SINGLESEL) == 0;
    HWND self = m_hWnd;
    if (multi && (keyFlags & MK_SHIFT)) {
        // The anchor stays put, so repeated Shift moves resize one range: from anchor 2, moving to
        // 4 selects 2 to 4, and moving back to 3 shrinks it to 2 to 3.
        SelectRange(m_anchor, item, item);
    } else if (multi && (keyFlags & MK_CONTROL)) {
        // Ctrl moves the focus alone and leaves the selection as it is.
        SetItemState(item, LVIS_FOCUSED, LVIS_FOCUSED);
        m_anchor = item;
    } else {
        SelectOnly(item);
        m_anchor = item;
    }
    if (IsStill(self)) EnsureVisible(item, FALSE);
}

// --- geometry

int CListCtrl::HeaderHeight() const {
    return View() == static_cast<int>(LVS_REPORT) && !(m_style & LVS_NOCOLUMNHEADER) ? LineHeight() + 8 : 0;
}

int CListCtrl::RowHeight() const {
    // Text and small image each bring their own margin and the taller wins: a 15 pixel line gives
    // 19, and a 16 pixel image needs 18, so the row is 19.
    int h = LineHeight() + 4;
    if (m_images[LVSIL_SMALL] != nullptr)
        h = std::max(h, static_cast<int>(m_images[LVSIL_SMALL]->GetImageSize().cy) + 2);
    return h;
}

// The size of one grid cell. In icon view it comes from the image, with 32 by 32 assumed if no
// image list is set, and the label goes on one line below.
CSize CListCtrl::CellSize() const {
    if (View() == static_cast<int>(LVS_ICON)) {
        CSize image = m_images[LVSIL_NORMAL] != nullptr ? m_images[LVSIL_NORMAL]->GetImageSize() : CSize(32, 32);
        return CSize(std::max(static_cast<int>(image.cx) + 16, 64), static_cast<int>(image.cy) + LineHeight() + 12);
    }
    // A list's cells are as wide as its widest label, within the client area.
    if (m_widestLabel < 0) {
        m_widestLabel = 0;
        for (const Row& row : m_rows)
            m_widestLabel = std::max(m_widestLabel, TextWidth(row.texts.empty() ? "" : row.texts[0]));
    }
    int widest = m_widestLabel;
    int icon = m_images[LVSIL_SMALL] != nullptr ? static_cast<int>(m_images[LVSIL_SMALL]->GetImageSize().cx) + 2 : 0;
    // A widest label of 100 with 16 pixel images gives 100 + 18 + 12 = 130. The upper bound is
    // itself at least 40, since std::clamp requires that its bounds are in order even when the
    // client area is tiny.
    int width = std::clamp(widest + icon + 2 * kTextPad, 40, std::max(40, ContentArea().Width()));
    return CSize(width, RowHeight());
}

// Cells in one line of the grid: across in icon view, where lines run down the page, and downwards
// in the others, where lines are columns. At least 1, because callers divide by it.
int CListCtrl::PerLine() const {
    CRect area = ContentArea();
    CSize cell = CellSize();
    if (View() == static_cast<int>(LVS_ICON)) return std::max(1, area.Width() / std::max(1, static_cast<int>(cell.cx)));
    return std::max(1, area.Height() / std::max(1, static_cast<int>(cell.cy)));
}

CRect CListCtrl::ContentArea() const {
    CRect client;
    GetClientRect(&client);
    if (m_style & WS_BORDER) client.DeflateRect(1, 1);
    // The header is cut off the top; in a window shorter than the header the area becomes empty
    // rather than upside down.
    client.top = std::min(client.bottom, client.top + HeaderHeight());
    return client;
}

// In content coordinates, before scrolling. Report rows span all columns, and at least the visible
// width so that the highlight reaches the right edge.
CRect CListCtrl::ItemBounds(int item) const {
    if (View() == static_cast<int>(LVS_REPORT)) {
        int width = std::max(static_cast<int>(ContentSize().cx), ContentArea().Width());
        return CRect(0, item * RowHeight(), width, (item + 1) * RowHeight());
    }
    CSize cell = CellSize();
    int per = PerLine();
    // With 10 cells per line, item 23 has major 2 and minor 3: the third column and fourth row in
    // a list, the third row and fourth column in icon view.
    int major = item / per, minor = item % per;
    if (View() == static_cast<int>(LVS_ICON))
        return CRect(minor * cell.cx, major * cell.cy, (minor + 1) * cell.cx, (major + 1) * cell.cy);
    return CRect(major * cell.cx, minor * cell.cy, (major + 1) * cell.cx, (minor + 1) * cell.cy);
}

CSize CListCtrl::ContentSize() const {
    int n = GetItemCount();
    if (View() == static_cast<int>(LVS_REPORT)) {
        int width = 0;
        for (const Column& c : m_columns) width += c.width;
        return CSize(width, n * RowHeight());
    }
    CSize cell = CellSize();
    int per = PerLine();
    // Rounded up so that a part-filled line counts: 23 items at 10 per line need (23 + 9) / 10 = 3
    // lines.
    int lines = (n + per - 1) / per;
    if (View() == static_cast<int>(LVS_ICON)) return CSize(std::min(n, per) * cell.cx, lines * cell.cy);
    return CSize(lines * cell.cx, std::min(n, per) * cell.cy);
}

// In window coordinates, with scrolling applied, so the result can lie partly or wholly outside
// the visible area.
BOOL CListCtrl::GetItemRect(int item, RECT* rect, UINT code) const {
    if (rect == nullptr || item < 0 || item >= GetItemCount()) return FALSE;
    CRect area = ContentArea();
    CRect r = ItemBounds(item);
    r.OffsetRect(area.left - m_scrollX, area.top - m_scrollY);
    if (code == LVIR_ICON || code == LVIR_LABEL) {
        int view = View();
        if (view == static_cast<int>(LVS_ICON)) {
            CSize image = m_images[LVSIL_NORMAL] != nullptr ? m_images[LVSIL_NORMAL]->GetImageSize() : CSize(32, 32);
            int split = r.top + 4 + image.cy;
            if (code == LVIR_ICON) r.bottom = split;
            else r.top = split;
        } else {
            int icon = m_images[LVSIL_SMALL] != nullptr ? m_images[LVSIL_SMALL]->GetImageSize().cx + 2 : 0;
            if (code == LVIR_ICON) r.right = r.left + icon;
            else {
                r.left += icon;
                if (view == static_cast<int>(LVS_REPORT) && GetColumnCount() > 0)
                    r.right = r.left + GetColumnWidth(0) - icon;
            }
        }
    }
    *rect = r;
    return TRUE;
}

int CListCtrl::HitTest(CPoint point, UINT* flags) const {
    if (flags != nullptr) *flags = LVHT_NOWHERE;
    CRect area = ContentArea();
    // The content area leaves out the header and border, so points on them hit no item.
    if (!area.PtInRect(point)) return -1;
    for (int i = GetTopIndex(); i < GetItemCount(); ++i) {
        CRect r;
        GetItemRect(i, &r, LVIR_BOUNDS);
        // Report rows are ordered downwards, so none after this one can contain the point.
        if (View() == static_cast<int>(LVS_REPORT) && r.top > area.bottom) break;
        if (!r.PtInRect(point)) continue;
        if (flags != nullptr) {
            CRect icon;
            GetItemRect(i, &icon, LVIR_ICON);
            *flags = icon.PtInRect(point) ? LVHT_ONITEMICON : LVHT_ONITEMLABEL;
        }
        return i;
    }
    return -1;
}

// The first item of the line at the scroll offset, which may be partly hidden; painting and hit
// testing start there. In a list scrolled by 130 with cells 130 wide and 10 per line, it is 130 /
// 130 * 10 = 10.
int CListCtrl::GetTopIndex() const {
    if (View() == static_cast<int>(LVS_REPORT)) return std::min(GetItemCount(), m_scrollY / std::max(1, RowHeight()));
    if (View() == static_cast<int>(LVS_ICON))
        return std::min(GetItemCount(), m_scrollY / std::max(1, static_cast<int>(CellSize().cy)) * PerLine());
    return std::min(GetItemCount(), m_scrollX / std::max(1, static_cast<int>(CellSize().cx)) * PerLine());
}

BOOL CListCtrl::EnsureVisible(int item, BOOL partialOk) {
    if (item < 0 || item >= GetItemCount() || m_hWnd == nullptr) return FALSE;
    CRect area = ContentArea();
    CRect r = ItemBounds(item);
    int x = m_scrollX, y = m_scrollY;
    // Rows scroll up and down; the columns of a list scroll sideways.
    if (View() == static_cast<int>(LVS_LIST) || View() == static_cast<int>(LVS_SMALLICON)) {
        bool partly = r.right > x && r.left < x + area.Width();
        if (!(partialOk && partly)) {
            // Scrolls by the least that helps, aligning the near edge if the item lies before the
            // view and the far edge if it lies beyond. Likewise below: a row at 140 to 160 in an
            // area 100 high moves y from 0 to 60.
            if (r.left < x) x = r.left;
            else if (r.right > x + area.Width()) x = r.right - area.Width();
        }
    } else {
        bool partly = r.bottom > y && r.top < y + area.Height();
        if (!(partialOk && partly)) {
            if (r.top < y) y = r.top;
            else if (r.bottom > y + area.Height()) y = r.bottom - area.Height();
        }
    }
    ScrollTo(x, y);
    return TRUE;
}

void CListCtrl::ScrollTo(int x, int y) {
    CRect area = ContentArea();
    CSize content = ContentSize();
    // The last offset shows the end of the content, and content smaller than the area stays at 0.
    x = std::clamp(x, 0, std::max(0, static_cast<int>(content.cx) - area.Width()));
    y = std::clamp(y, 0, std::max(0, static_cast<int>(content.cy) - area.Height()));
    if (x == m_scrollX && y == m_scrollY) return;
    m_scrollX = x;
    m_scrollY = y;
    UpdateScrollBars();
    Invalidate();
}

void CListCtrl::UpdateScrollBars() {
    if (m_hWnd == nullptr) return;
    // Showing one bar narrows the client area, which may call for the other: twice settles it.
    for (int pass = 0; pass < 2; ++pass) {
        CRect area = ContentArea();
        CSize content = ContentSize();
        bool sideways = View() != static_cast<int>(LVS_ICON);
        bool upDown = View() == static_cast<int>(LVS_REPORT) || View() == static_cast<int>(LVS_ICON);
        // Deleting rows or enlarging the window can leave the offset past the end, so it is pulled
        // back before the bars are set from it.
        m_scrollX = std::clamp(m_scrollX, 0, std::max(0, static_cast<int>(content.cx) - area.Width()));
        m_scrollY = std::clamp(m_scrollY, 0, std::max(0, static_cast<int>(content.cy) - area.Height()));
        SCROLLINFO info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        // Positions are pixels and the range is inclusive: content 500 high with a page of 200
        // gets a maximum of 499 and scrolls to 300, the same limit as the clamp above. A direction
        // the view does not scroll in gets the empty range ending at -1.
        info.nMax = upDown ? static_cast<int>(content.cy) - 1 : -1;
        info.nPage = static_cast<UINT>(std::max(1, area.Height()));
        info.nPos = m_scrollY;
        SetScrollInfo(SB_VERT, &info);
        info.nMax = sideways ? static_cast<int>(content.cx) - 1 : -1;
        info.nPage = static_cast<UINT>(std::max(1, area.Width()));
        info.nPos = m_scrollX;
        SetScrollInfo(SB_HORZ, &info);
    }
}

// Only the scroll state depends on a stored layout; item rectangles are computed afresh whenever
// they are needed.
void CListCtrl::Relayout() { UpdateScrollBars(); }

// --- images

CImageList* CListCtrl::SetImageList(CImageList* images, int which) {
    if (which != LVSIL_NORMAL && which != LVSIL_SMALL) return nullptr;
    // Only the pointer is kept and neither list is freed here, so the caller must keep the new
    // list alive while it is set and decide what becomes of the old one.
    CImageList* old = m_images[which];
    m_images[which] = images;
    UpdateScrollBars();
    Invalidate();
    return old;
}

CImageList* CListCtrl::GetImageList(int which) const {
    return which == LVSIL_NORMAL || which == LVSIL_SMALL ? m_images[which] : nullptr;
}

// --- painting

void CListCtrl::OnPaint() {
    CPaintDC dc(this);
    AfxSelectDialogFont(dc);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, GetSysColor(COLOR_WINDOW));
    bool focused = GetFocus() == this;
    // Without the focus the selection is hidden unless LVS_SHOWSELALWAYS is set, and is then drawn
    // in the button color instead of the highlight color.
    bool showSelection = focused || (m_style & LVS_SHOWSELALWAYS) != 0;
    COLORREF selectedFill = focused ? GetSysColor(COLOR_HIGHLIGHT) : GetSysColor(COLOR_BTNFACE);
    COLORREF selectedText = focused ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetSysColor(COLOR_WINDOWTEXT);
    CRect area = ContentArea();
    int view = View();
    dc.SetBkMode(TRANSPARENT);
    int saved = dc.SaveDC();
    // Keeps rows scrolled partly out of view from painting over the header and border.
    dc.IntersectClipRect(&area);
    CImageList* images = m_images[view == static_cast<int>(LVS_ICON) ? LVSIL_NORMAL : LVSIL_SMALL];
    for (int i = GetTopIndex(); i < GetItemCount(); ++i) {
        CRect bounds;
        GetItemRect(i, &bounds, LVIR_BOUNDS);
        if (view == static_cast<int>(LVS_REPORT) && bounds.top >= area.bottom) break;
        CRect overlap;
        // In the grid views items outside the area are skipped, not taken as the end.
        if (!overlap.IntersectRect(bounds, area)) continue;
        const Row& row = m_rows[static_cast<size_t>(i)];
        bool selected = showSelection && (row.state & LVIS_SELECTED) != 0;
        CRect icon, label;
        GetItemRect(i, &icon, LVIR_ICON);
        GetItemRect(i, &label, LVIR_LABEL);
        std::string text = row.texts.empty() ? std::string() : row.texts[0];
        if (view == static_cast<int>(LVS_ICON)) {
            if (images != nullptr && row.image >= 0) {
                CSize size = images->GetImageSize();
                images->Draw(&dc, row.image, CPoint(icon.left + (icon.Width() - size.cx) / 2, icon.top + 2),
                             selected ? ILD_SELECTED : ILD_NORMAL);
            }
            CRect line(label.left + 2, label.top + 1, label.right - 2, label.top + 1 + LineHeight() + 2);
            if (selected) dc.FillSolidRect(&line, selectedFill);
            dc.SetTextColor(selected ? selectedText : GetSysColor(COLOR_WINDOWTEXT));
            dc.DrawText(text, &line, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
        } else {
            // A report highlights the whole row, the other views only the label beside the icon.
            CRect fill = view == static_cast<int>(LVS_REPORT) ? bounds : label;
            if (selected) dc.FillSolidRect(&fill, selectedFill);
            if (images != nullptr && row.image >= 0) {
                CSize size = images->GetImageSize();
                images->Draw(&dc, row.image, CPoint(icon.left + 1, icon.top + (icon.Height() - size.cy) / 2),
                             ILD_NORMAL);
            }
            dc.SetTextColor(selected ? selectedText : GetSysColor(COLOR_WINDOWTEXT));
            // A report without columns still shows each row's first text, across the full row.
            int columns = view == static_cast<int>(LVS_REPORT) ? std::max(1, GetColumnCount()) : 1;
            int x = bounds.left;
            for (int c = 0; c < columns; ++c) {
                int width =
                    view == static_cast<int>(LVS_REPORT) && GetColumnCount() > 0 ? GetColumnWidth(c) : bounds.Width();
                // The first cell starts after the icon but still ends at its column's edge, so
                // later columns line up whether or not there are images.
                CRect cell(c == 0 ? label.left : x, bounds.top, x + width, bounds.bottom);
                cell.DeflateRect(c == 0 && images != nullptr ? 2 : kTextPad, 0);
                std::string cellText = c < static_cast<int>(row.texts.size()) ? row.texts[static_cast<size_t>(c)] : "";
                int format = c < GetColumnCount() ? m_columns[static_cast<size_t>(c)].format : LVCFMT_LEFT;
                dc.DrawText(cellText, &cell,
                            alignOf(format) | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
                x += width;
            }
        }
        if (focused && (row.state & LVIS_FOCUSED)) {
            CRect mark = view == static_cast<int>(LVS_REPORT) ? bounds : label;
            dc.DrawFocusRect(&mark);
        }
    }
    // The clip has to be lifted before the header is drawn, as the header lies outside the content
    // area.
    dc.RestoreDC(saved);
    int headerHeight = HeaderHeight();
    if (headerHeight > 0) {
        CRect header(area.left, area.top - headerHeight, area.right, area.top);
        dc.FillSolidRect(&header, GetSysColor(COLOR_BTNFACE));
        dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
        // The header scrolls sideways with the rows but not up and down, so headings stay above
        // their columns.
        int x = header.left - m_scrollX;
        for (const Column& c : m_columns) {
            CRect cell(x, header.top, x + c.width, header.bottom);
            CRect text = cell;
            text.DeflateRect(kTextPad, 0);
            int inner = dc.SaveDC();
            dc.IntersectClipRect(&header);
            dc.DrawText(c.heading, &text,
                        alignOf(c.format) | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
            dc.FillSolidRect(cell.right - 1, cell.top + 3, 1, cell.Height() - 6, GetSysColor(COLOR_BTNSHADOW));
            dc.RestoreDC(inner);
            x += c.width;
        }
        dc.FillSolidRect(header.left, header.bottom - 1, header.Width(), 1, GetSysColor(COLOR_BTNSHADOW));
    }
    if (m_style & WS_BORDER) dc.Draw3dRect(&client, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNSHADOW));
}

// --- input

void CListCtrl::OnLButtonDown(UINT flags, CPoint point) {
    int item = HitTest(point);
    bool multi = (m_style & LVS_SINGLESEL) == 0;
    if (item < 0) {
        // A click beside the items clears the selection; the focus stays where it was.
        if (!(flags & (MK_SHIFT | MK_CONTROL))) SetItemState(-1, 0, LVIS_SELECTED);
        return;
    }
    if (multi && (flags & MK_CONTROL) && !(flags & MK_SHIFT)) {
        HWND self = m_hWnd;
        // Ctrl with a click flips this row's selection, leaves the others selected and moves the
        // focus here. The row becomes the anchor for a later Shift click.
        UINT selected = GetItemState(item, LVIS_SELECTED) ^ LVIS_SELECTED;
        SetItemState(item, LVIS_FOCUSED | selected, kBothStates);
        if (IsStill(self)) m_anchor = item;
        return;
    }
    MoveFocus(item, flags);
}

void CListCtrl::OnKeyDown(UINT key, UINT, UINT) {
    int n = GetItemCount();
    if (n == 0) return;
    // This is -1 when no item has the focus; whichever navigation key comes first then goes to
    // item 0, as set after the switch.
    int current = GetNextItem(-1, LVNI_FOCUSED);
    int per = PerLine();
    int view = View();
    int page = std::max(1, ContentArea().Height() / std::max(1, RowHeight()));
    int target = current;
    // Lists run down and then across, so left and right jump a whole column there, while in icon
    // view up and down jump a whole row.
    bool across = view == static_cast<int>(LVS_LIST) || view == static_cast<int>(LVS_SMALLICON);
    switch (key) {
    case VK_UP: target = current - (view == static_cast<int>(LVS_ICON) ? per : 1); break;
    case VK_DOWN: target = current < 0 ? 0 : current + (view == static_cast<int>(LVS_ICON) ? per : 1); break;
    case VK_LEFT: target = current - (across ? per : 1); break;
    case VK_RIGHT: target = current < 0 ? 0 : current + (across ? per : 1); break;
    case VK_PRIOR: target = current - page; break;
    case VK_NEXT: target = current < 0 ? 0 : current + page; break;
    case VK_HOME: target = 0; break;
    case VK_END: target = n - 1; break;
    default: return;
    }
    // Report rows have no neighbors to the side, so these keys leave the focus and selection
    // alone.
    if (view == static_cast<int>(LVS_REPORT) && (key == VK_LEFT || key == VK_RIGHT)) return;
    if (current < 0) target = 0;
    // Moves past either end stop at the last item there: with 23 items and 10 per column, right
    // from 15 aims at 25 and lands on 22.
    target = std::clamp(target, 0, n - 1);
    MoveFocus(target, heldModifiers());
}

BOOL CListCtrl::OnMouseWheel(UINT, short delta, CPoint) {
    // Only the sign of delta counts: each wheel message moves three rows, or one column in the
    // views that scroll sideways, with positive meaning back towards the start.
    int step = 3 * RowHeight() * (delta > 0 ? -1 : 1);
    if (View() == static_cast<int>(LVS_LIST) || View() == static_cast<int>(LVS_SMALLICON))
        ScrollTo(m_scrollX + (delta > 0 ? -1 : 1) * static_cast<int>(CellSize().cx), m_scrollY);
    else ScrollTo(m_scrollX, m_scrollY + step);
    return TRUE;
}

void CListCtrl::OnVScroll(UINT code, UINT pos, CScrollBar*) {
    // A page is one row less than the area, so a row stays in view for orientation: an area of 200
    // with rows of 20 moves by 180.
    int line = RowHeight(), page = std::max(line, ContentArea().Height() - line);
    int y = m_scrollY;
    switch (code) {
    case SB_THUMBTRACK:
    // The bar's range is in pixels, so the thumb position is the scroll offset itself.
    case SB_THUMBPOSITION: y = static_cast<int>(pos); break;
    case SB_LINEUP: y -= line; break;
    case SB_LINEDOWN: y += line; break;
    case SB_PAGEUP: y -= page; break;
    case SB_PAGEDOWN: y += page; break;
    default: return;
    }
    ScrollTo(m_scrollX, y);
}

void CListCtrl::OnHScroll(UINT code, UINT pos, CScrollBar*) {
    // Report columns differ in width, so a fixed step is used there; the other views move by one
    // cell.
    int line = View() == static_cast<int>(LVS_REPORT) ? 16 : static_cast<int>(CellSize().cx);
    int x = m_scrollX;
    switch (code) {
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: x = static_cast<int>(pos); break;
    case SB_LINELEFT: x -= line; break;
    case SB_LINERIGHT: x += line; break;
    case SB_PAGELEFT: x -= ContentArea().Width(); break;
    case SB_PAGERIGHT: x += ContentArea().Width(); break;
    default: return;
    }
    ScrollTo(x, m_scrollY);
}

// The selection colors and the focus rectangle depend on having the focus, so gaining or losing it
// needs a repaint.
void CListCtrl::OnSetFocus(CWnd*) { Invalidate(); }

void CListCtrl::OnKillFocus(CWnd*) { Invalidate(); }
