/*
 * Shows a CThumbList as a scrolling grid and turns mouse, keyboard, menu and drag input into
 * changes of the selection, the scroll position or the model. Layout and UpdateScrollBars carry
 * the settings, window size and item count into m_grid and the bars, so both are needed after such
 * a change; painting and hit tests then work from m_grid. Mouse points become content coordinates
 * by adding the scroll offsets. m_selection is unsorted, and its last entry serves as the current
 * item. Send reports results to the listener by event name.
 */
#include "lumidrafts/browser/thumb_list_ctrl.h"

#include "lumidrafts/browser/file_transfer.h"
#include "lumidrafts/browser/thumb_selection.h"
#include "lumidrafts/common/message_pool.h"
#include "lumidrafts/common/path_util.h"
#include "lumidrafts/common/trace_log.h"
#include "lumidrafts/controls/double_buffer.h"
#include "lumidrafts/controls/popup_menu.h"
#include "lumidrafts/platform/dialog.h"
#include "lumidrafts/platform/dialog_font.h"
#include "lumidrafts/platform/drop_files.h"
#include "lumidrafts/platform/imaging/gdiplus.h"
#include "lumidrafts/platform/imaging/program_fonts.h"
#include "lumidrafts/platform/sys_metrics.h"
#include "lumidrafts/platform/win_app.h"

#include <gtk/gtk.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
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

// The top byte is the alpha: 0x80 is about half, so the picture shows through the border and the
// selection shade.
constexpr ARGB kBorderColour = 0x80C0C0C0;
constexpr ARGB kSelectionShade = 0x808080FF;

constexpr UINT_PTR kScrollTimer = 1;
// Sets the pace of scrolling while a rubber band or an internal drag is held outside the window.
constexpr UINT kScrollTimerMs = 100;

// A new stamp for every drag-out of this process, so that no two lists share one.
uint32_t NextDragStamp() {
    static uint32_t last = 0;
    using namespace std::chrono;
    const auto now = uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    // Uses the clock unless it has not advanced: with last at 500 and now also 500, the stamp
    // becomes 501.
    last = now > last ? now : last + 1;
    return last;
}

std::string PoolText(const char* key) {
    const CMessagePool* pool = CMessagePool::GetInstance(true);
    // Without a message pool the key itself appears as the text.
    return pool != nullptr ? pool->GetText(key) : std::string(key);
}

// A COLORREF has red in its lowest byte and an ARGB has blue there, so the bytes are rearranged:
// RGB(255, 128, 0) becomes 0xFFFF8000.
ARGB Opaque(COLORREF c) { return 0xFF000000u | (ARGB(GetRValue(c)) << 16) | (ARGB(GetGValue(c)) << 8) | GetBValue(c); }

}  // namespace

// Fills in a text just where the pool has none, so entries from a language table win. Each list
// constructed runs this again without changing texts already there.
void StoreThumbListDefaultTexts() {
    CMessagePool* pool = CMessagePool::GetInstance(true);
    if (pool == nullptr) return;
    for (const auto& entry : kDefaultTexts)
        if (pool->Lookup(entry[0]).empty()) pool->SetText(entry[0], entry[1]);
}

CThumbListCtrl::CThumbListCtrl() {
    StoreThumbListDefaultTexts();
    // There is no window yet, so this gives a grid of one row and one column until Create lays it
    // out again.
    Layout();
}

CThumbListCtrl::~CThumbListCtrl() {
    // Leaves the model before the window goes, so that a loader no longer posts to its handle.
    if (m_model != nullptr) m_model->RemoveView(this);
    if (GetSafeHwnd() != nullptr) DestroyWindow();
}

BOOL CThumbListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    if (!CWnd::Create(kClassName, "", style | WS_CHILD, rect, parent, id)) return FALSE;
    // Repeated now that a window exists: the caption height can be measured and the client size is
    // known.
    Layout();
    UpdateScrollBars();
    return TRUE;
}

// Called by the model, with itself when the view is added and with null when the model is
// destroyed. Null is a normal state, in which the grid counts 0 items.
void CThumbListCtrl::SetModel(CThumbList* model) {
    m_model = model;
    Layout();
    UpdateScrollBars();
}

void CThumbListCtrl::ClearSelection() { m_selection.clear(); }

// Changes the offsets alone; the bars and the repaint are left to the caller.
void CThumbListCtrl::ScrollToOrigin() { m_scrollX = m_scrollY = 0; }

void CThumbListCtrl::SetThumbSize(int width, int height) {
    if (height == -1) height = width;
    // This is the size of the cells on screen. The model has its own thumbnail size, and DrawItem
    // scales down a picture that is too large for the cell.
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
    // FALSE skips erasing the background, because OnPaint covers the whole window from its buffer.
    if (GetSafeHwnd() != nullptr) CWnd::Invalidate(FALSE);
}

// Copies the public settings into m_grid, so a change to one of them has no effect on the grid
// until this has run.
void CThumbListCtrl::Layout() {
    m_grid.thumbWidth = thumbWidth;
    m_grid.thumbHeight = thumbHeight;
    m_grid.showCaptions = showCaptions;
    m_grid.horizontal = horizontal;
    m_grid.count = m_model != nullptr ? m_model->GetCount() : 0;
    const bool exists = GetSafeHwnd() != nullptr;
    // A height of 0 means not measured yet. The font does not depend on any setting, so one
    // measurement is enough.
    if (exists && m_grid.captionHeight == 0) {
        LOGFONT lf;
        lf.lfHeight = 13;
        lf.lfWeight = 300;
        // The templates' face, which the program brings along.
        AddProgramFonts();
        std::strncpy(lf.lfFaceName, kDialogFontFace, sizeof(lf.lfFaceName) - 1);
        if (m_captionFont.GetSafeHandle() == nullptr) m_captionFont.CreateFontIndirect(&lf);
        CClientDC dc(this);
        CFont* old = dc.SelectObject(&m_captionFont);
        dc.SetBkMode(TRANSPARENT);
        CRect r(0, 0, 0, 0);
        // The sample mixes tall letters with ones that reach below the line, to get the full text
        // height. DT_CALCRECT sizes the rectangle without drawing.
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

// Judges by the space the window has beyond its client area, across for the vertical bar and down
// for the horizontal one.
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
    // Pulls the position back when the content has shrunk: with 1000 pixels of content and a page
    // of 400, a position of 700 becomes 600.
    pos = std::clamp(pos, 0, std::max(0, max - page));
    // Content that fits needs no bar, and the line above has already set the position to 0.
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

// An item counts as visible as soon as part of it overlaps the client area.
bool CThumbListCtrl::IsItemVisible(int i) const {
    if (m_model == nullptr || i < 0 || i >= m_model->GetCount() || GetSafeHwnd() == nullptr) return false;
    CRect client, item = m_grid.ItemRect(i, m_scrollX, m_scrollY), both;
    GetClientRect(&client);
    return both.IntersectRect(client, item) != FALSE;
}

// Scrolls by the smallest amount that brings the item in: in a window 400 high, an item whose
// bottom is at 460 moves the view by 60. If it sticks out at both ends, its top or left edge wins.
void CThumbListCtrl::EnsureVisible(int i, bool onlyIfHidden) {
    if (m_model == nullptr || i < 0 || i >= m_model->GetCount()) return;
    if (onlyIfHidden && IsItemVisible(i)) return;
    CRect client, item = m_grid.ItemRect(i, m_scrollX, m_scrollY);
    GetClientRect(&client);
    if (item.left < 0) m_scrollX += item.left;
    else if (item.right > client.right) m_scrollX += item.right - client.right;
    if (item.top < 0) m_scrollY += item.top;
    else if (item.bottom > client.bottom) m_scrollY += item.bottom - client.bottom;
    // Also clamps the new offsets to the content, so it has to come before the repaint.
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
    // The test uses the whole window in screen coordinates; after that the point becomes a client
    // point and then a content point for HitTest.
    if (!window.PtInRect(p)) return -1;
    ScreenToClient(&p);
    return HitTest(p.x + m_scrollX, p.y + m_scrollY);
}

void CThumbListCtrl::RedrawItems(int first, int count) {
    if (GetSafeHwnd() == nullptr || !(GetStyle() & WS_VISIBLE) || count < 1 || m_model == nullptr) return;
    // GTK draws only inside a paint, so the visible items' rectangles are invalidated.
    for (int i = first; i < first + count; ++i) {
        // A posted range can be older than the list, and indexes past the present count are
        // dropped here as well.
        if (!IsItemVisible(i)) continue;
        CRect r = m_grid.ItemRect(i, m_scrollX, m_scrollY);
        // The one pixel border is drawn at x + tw and y + th, just beyond the thumbnail, so the
        // rectangle is widened to take it in.
        r.InflateRect(1, 1);
        InvalidateRect(&r, FALSE);
    }
}

// Selects for the program rather than the user, so no "selchange" is sent. An index out of range
// leaves the selection empty.
void CThumbListCtrl::SelectItem(int index) {
    m_selection.clear();
    if (m_model != nullptr && index >= 0 && index < m_model->GetCount()) {
        m_selection.push_back(index);
        EnsureVisible(index, true);
    }
    Invalidate();
}

void CThumbListCtrl::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    Layout();
    UpdateScrollBars();
    // The tip window needs an existing parent, so it is made at the first size message and kept
    // afterwards.
    if (m_toolTip.GetSafeHwnd() == nullptr && m_toolTip.Create(this)) m_toolTip.AddTool(this);
    // Plain file dropping stays off once the OLE drop target is registered; EnableOleDrop turned
    // it off.
    if (!m_oleDropRegistered) DragAcceptFiles(TRUE);
    Invalidate();
}

BOOL CThumbListCtrl::PreTranslateMessage(MSG* msg) {
    if (msg != nullptr && msg->hwnd == GetSafeHwnd()) {
        // Remembered because the tool-tip notification is answered from m_pointer, and this is
        // where the tip's mouse messages pass.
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
    // Returning TRUE without filling in a text leaves the tip as it came; a pointer in a gap ends
    // the same way below.
    if (!showToolTips || m_model == nullptr || display->ti == nullptr || display->pt == nullptr) return TRUE;
    const int i = HitTest(m_pointer.x + m_scrollX, m_pointer.y + m_scrollY);
    if (i < 0) return TRUE;
    display->ti->sTooltip = TipMarkup(m_model->GetTipText(i));
    // Puts the tip a little right of and below the pointer, so that the pointer does not cover it.
    CPoint screen(m_pointer.x + 5, m_pointer.y + 20);
    ClientToScreen(&screen);
    *display->pt = screen;
    return TRUE;
}

// Draws in layers: background and picture, border, selection shade, caption. An item whose
// thumbnail is not ready still gets the other layers, so the grid is complete during a load.
void CThumbListCtrl::DrawItem(Graphics& g, CDC& dc, int i, int x, int y) {
    if (m_model == nullptr || i < 0 || i >= m_model->GetCount()) return;
    const int tw = thumbWidth, th = thumbHeight;
    if (std::shared_ptr<BitmapEx> thumb = m_model->GetThumb(i); thumb && thumb->IsValid()) {
        int w = std::max(1, thumb->GetWidth()), h = std::max(1, thumb->GetHeight());
        if (w > tw || h > th) {
            // Compares height to width of picture and cell to find the side that limits. A 180 x
            // 90 picture in a 90 x 90 cell has a = 0.5 and b = 1, so it becomes 90 x 45. Smaller
            // pictures are not enlarged.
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
        // Centres the picture: 45 rows in a cell of 90 start 22 pixels down.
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
        // As high as the measured text: one pixel less cut off the row an underscore is drawn in.
        CRect r(x, y + th + 1, x + tw, y + th + 1 + m_grid.captionHeight);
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
        // The model may have gained or lost items since the last layout, and the loop below must
        // not run past them.
        m_grid.count = m_model->GetCount();
        CDC& dc = buffer.GetDC();
        CFont* old = nullptr;
        if (showCaptions && m_grid.captionHeight > 0) {
            dc.SetBkMode(TRANSPARENT);
            old = dc.SelectObject(&m_captionFont);
        }
        {
            // Lives in its own block so that it is gone before the font is put back and the second
            // Graphics is made.
            Graphics g(buffer.GetCairo());
            const int count = m_grid.count;
            // Starts at the first item of the topmost row in view: scrolled by 250 with cells 120
            // high and 4 columns, that is 2 * 4 = 8. Items come row by row, or column by column if
            // horizontal, so the first one past the window ends the loop.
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
        Graphics g(buffer.GetCairo());
        // Drawn last, so that the rubber band and the insertion mark lie over the thumbnails.
        DrawInteraction(g);
    }
    buffer.Flush(paint, 0, 0);
}

// Handles both axes through a reference to the offset concerned. The track value counts just for
// the two thumb codes, and other callers can pass 0.
void CThumbListCtrl::Scroll(bool vertical, int code, int lines, int track) {
    CRect client;
    GetClientRect(&client);
    int& pos = vertical ? m_scrollY : m_scrollX;
    const int next = ThumbScrollPosition(code, lines, pos, vertical ? m_grid.CellHeight() : m_grid.CellWidth(),
                                         vertical ? client.Height() : client.Width(),
                                         vertical ? m_grid.ContentHeight() : m_grid.ContentWidth(), track);
    // At either end of the content nothing changes, and the repaint is saved.
    if (next == pos) return;
    pos = next;
    SetScrollPos(vertical ? SB_VERT : SB_HORZ, pos, TRUE);
    Invalidate();
}

void CThumbListCtrl::OnHScroll(UINT code, UINT pos, CScrollBar*) { Scroll(false, int(code), 1, int(pos)); }

void CThumbListCtrl::OnVScroll(UINT code, UINT pos, CScrollBar*) { Scroll(true, int(code), 1, int(pos)); }

BOOL CThumbListCtrl::OnMouseWheel(UINT, short delta, CPoint) {
    // A delta of 240 gives 2 lines. One below 120 gives 0, which ThumbScrollPosition raises to 1,
    // so small movements still scroll.
    const int lines = std::abs(int(delta)) / 120;
    Scroll(!horizontal, delta <= 0 ? SB_LINEDOWN : SB_LINEUP, lines, 0);
    return TRUE;
}

void CThumbListCtrl::Send(const char* event, const std::string& argument) {
    if (listener != nullptr) listener->OnAction(this, event, argument);
}

// --- selection

int CThumbListCtrl::GetSelection(std::vector<int>& out) const {
    out = m_selection;
    return int(out.size());
}

// Sorts the copy; the member keeps its order, because SelectStep and KeyNavigate start from its
// last entry.
int CThumbListCtrl::GetSelectionSorted(std::vector<int>& out) const {
    out = m_selection;
    std::sort(out.begin(), out.end());
    return int(out.size());
}

bool CThumbListCtrl::IsSelected(int i) const {
    return std::find(m_selection.begin(), m_selection.end(), i) != m_selection.end();
}

// Refuses invalid and repeated indexes, so the selection stays free of both when it grows this
// way.
void CThumbListCtrl::AddToSelection(int i) {
    if (m_model == nullptr || i < 0 || i >= m_model->GetCount() || IsSelected(i)) return;
    m_selection.push_back(i);
}

void CThumbListCtrl::Deselect(int i) {
    m_selection.erase(std::remove(m_selection.begin(), m_selection.end(), i), m_selection.end());
}

bool CThumbListCtrl::ToggleItemSelection(int i) {
    if (IsSelected(i)) {
        Deselect(i);
        return false;
    }
    AddToSelection(i);
    return true;
}

void CThumbListCtrl::SelectOnly(int i) {
    m_selection.clear();
    // After the clear, an invalid index leaves the selection empty.
    AddToSelection(i);
}

void CThumbListCtrl::SelectRange(int i) {
    if (m_model == nullptr || i < 0 || i >= m_model->GetCount()) return;
    ThumbSelectRange(m_selection, i);
}

void CThumbListCtrl::ClearSelectionAndUpdate() {
    m_selection.clear();
    UpdateScrollBars();
}

void CThumbListCtrl::ResetView() {
    m_selection.clear();
    ScrollToOrigin();
    UpdateScrollBars();
}

// Wraps at both ends: of 5 items, forward from 4 gives 0, and back from 0 gives (0 + 4) % 5 = 4.
// Adding count keeps the backward sum from going negative. With nothing selected it starts at item
// 0.
bool CThumbListCtrl::SelectStep(bool forward) {
    if (!HasItems()) return false;
    const int count = m_model->GetCount();
    const std::vector<int> before = m_selection;
    int next = 0;
    if (!m_selection.empty())
        next = forward ? (m_selection.back() + 1) % count : (m_selection.back() + count - 1) % count;
    SelectOnly(next);
    EnsureVisible(next, false);
    // In a list of one item the step ends where it began, so no event is sent.
    if (!before.empty() && m_selection == before) return true;
    Invalidate();
    Send("selchange");
    return true;
}

bool CThumbListCtrl::SelectPrevious() { return SelectStep(false); }

bool CThumbListCtrl::SelectNext() { return SelectStep(true); }

bool CThumbListCtrl::MoveSelectionUp() {
    // The model rewrites m_selection to the new places, so the same photos stay selected after the
    // move.
    if (m_model == nullptr || m_selection.empty() || !m_model->MoveUp(m_selection)) return false;
    Invalidate();
    return true;
}

bool CThumbListCtrl::MoveSelectionDown() {
    if (m_model == nullptr || m_selection.empty() || !m_model->MoveDown(m_selection)) return false;
    Invalidate();
    return true;
}

// --- keys

void CThumbListCtrl::KeyNavigate(UINT key, bool shift) {
    // Without a current item there is nothing to move from, so whichever navigation key comes
    // first selects item 0. OnKeyDown has checked that the list has items.
    if (m_selection.empty()) {
        SelectOnly(0);
        EnsureVisible(0, false);
        Invalidate();
        Send("selchange");
        return;
    }
    m_grid.count = m_model->GetCount();
    std::vector<int> next = ThumbKeySelection(m_grid, key, m_selection, shift, singleSelect);
    const bool same = next == m_selection;
    m_selection = std::move(next);
    // Done even if the selection stays the same, so a key press at the end of the list brings the
    // current item back into view.
    if (!m_selection.empty()) EnsureVisible(m_selection.back(), false);
    if (same) return;
    Invalidate();
    Send("selchange");
}

void CThumbListCtrl::OnKeyDown(UINT key, UINT repeat, UINT flags) {
    if (key == VK_ESCAPE) {
        // Escape ends a drag without moving anything, or puts back the selection from before the
        // rubber band.
        if (m_internalDrag) CancelInternalDrag();
        else if (m_rubberBand) EndRubberBand(false, CPoint(), 0);
    } else if (HasItems()) {
        const UINT held = HeldModifierFlags();
        switch (key) {
        case VK_PRIOR:
        case VK_NEXT:
        case VK_END:
        case VK_HOME:
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: KeyNavigate(key, (held & MK_SHIFT) != 0); break;
        case 'A':
            if (held & MK_CONTROL) {
                std::vector<int> all(size_t(m_model->GetCount()));
                for (int i = 0; i < int(all.size()); ++i) all[size_t(i)] = i;
                // The comparison includes the order, so a full selection picked in another order
                // is replaced and reported too.
                if (all != m_selection) {
                    m_selection = std::move(all);
                    Invalidate();
                    Send("selchange");
                }
            }
            break;
        default: break;
        }
    }
    CWnd::OnKeyDown(key, repeat, flags);
}

// --- mouse

void CThumbListCtrl::OnLButtonDown(UINT flags, CPoint point) {
    SetFocus();
    // Kept in content coordinates, so the press point stays on the same item while the list
    // scrolls.
    m_press = CPoint(point.x + m_scrollX, point.y + m_scrollY);
    m_dragPending = false;
    if (m_model != nullptr) m_grid.count = m_model->GetCount();
    const bool ctrl = (flags & MK_CONTROL) != 0, shift = (flags & MK_SHIFT) != 0;
    // c is the single selected item, f the item under the press and cap the item whose caption is
    // under it, each -1 if there is none.
    const int c = m_selection.size() == 1 ? m_selection.front() : -1;
    const int f = m_model != nullptr ? HitTest(m_press.x, m_press.y) : -1;
    const int cap = m_model != nullptr ? HitTestCaption(m_press.x, m_press.y) : -1;
    // A plain press on an item already selected skips this block, so that several selected items
    // can be dragged together. Empty space has f = -1, which is never selected, and comes in here.
    if (ctrl || shift || !IsSelected(f)) {
        if (singleSelect) {
            if (c == f) return;
            m_selection.clear();
            if (f >= 0) {
                m_selection.push_back(f);
                EnsureVisible(f, false);
                if (allowDrag) StartDrag();
            }
            Invalidate();
            Send("selchange");
            return;
        }
        if (f < 0) {
            m_rubberBand = true;
            // The band is combined with this earlier selection on each move, and Escape restores
            // it.
            m_bandBase = m_selection;
            m_band = m_press;
            SetTimer(kScrollTimer, kScrollTimerMs);
            SetCapture();
            return;
        }
        const std::vector<int> before = m_selection;
        // Ctrl toggles the item, Shift extends a range and a plain press selects one item. With
        // both keys held no case applies and the selection stays as it is.
        if (ctrl && !shift) {
            ToggleItemSelection(f);
        } else if (shift && !ctrl) {
            SelectRange(f);
        } else if (!ctrl && !shift) {
            SelectOnly(f);
            if (allowDrag) StartDrag();
        }
        EnsureVisible(f, false);
        if (m_selection != before) {
            Invalidate();
            Send("selchange");
        }
        return;
    }
    // A press on the caption of the sole selected item sends "prop", the event that the rename
    // command also sends. The pointer must still be at the press point, so a movement already
    // begun goes on to the drag.
    POINT cursor{-1, -1};
    if (GetCursorPos(&cursor)) ScreenToClient(&cursor);
    const bool still = cursor.x == point.x && cursor.y == point.y;
    if (listener != nullptr && cap == f && m_selection.size() == 1 && still) {
        Send("prop");
        return;
    }
    if (allowDrag) StartDrag();
}

// A drag-out waits for the pointer to leave the press point, so that a click stays a click.
void CThumbListCtrl::StartDrag() {
    if (m_oleDropRegistered) {
        Invalidate();
        m_dragPending = true;
    } else {
        // Without the OLE drop target a drag only reorders this list. It begins at once, and
        // EndInternalDrag tells a click from a drag by m_dragMoved.
        BeginInternalDrag();
    }
}

void CThumbListCtrl::OnLButtonUp(UINT flags, CPoint point) {
    m_dragPending = false;
    if (m_internalDrag) EndInternalDrag(point);
    else if (!singleSelect && m_rubberBand) EndRubberBand(true, point, flags);
    CWnd::OnLButtonUp(flags, point);
}

void CThumbListCtrl::OnMouseMove(UINT flags, CPoint point) {
    const CPoint content(point.x + m_scrollX, point.y + m_scrollY);
    if (m_internalDrag) {
        if (content != m_press) m_dragMoved = true;
        int col = -1, row = -1;
        DropPosition(content.x, content.y, col, row);
        // The window is repainted just when the insertion mark changes its place, not on each
        // mouse message.
        if (col != m_insertCol || row != m_insertRow) {
            m_insertCol = col;
            m_insertRow = row;
            Invalidate();
        }
    } else if (m_rubberBand) {
        UpdateRubberBand(point.x, point.y, flags);
    } else if (m_dragPending) {
        // No mouse capture is held while a drag is pending, so the button may have been released
        // outside the window. Otherwise a distance of 4 pixels across and down together, such as 2
        // and 2, starts the drag.
        if (!(flags & MK_LBUTTON)) {
            m_dragPending = false;
        } else if (std::abs(content.x - m_press.x) + std::abs(content.y - m_press.y) >= 4) {
            // Cleared first, so that a mouse move handled during the drag cannot start another.
            m_dragPending = false;
            DragOut();
        }
    } else if (hoverEvents && m_model != nullptr) {
        Send("hover");
    }
    CWnd::OnMouseMove(flags, point);
}

void CThumbListCtrl::OnLButtonDblClk(UINT flags, CPoint point) {
    Send("dclick");
    CWnd::OnLButtonDblClk(flags, point);
}

void CThumbListCtrl::OnRButtonUp(UINT flags, CPoint point) {
    SetFocus();
    if (m_model != nullptr && !(flags & (MK_SHIFT | MK_CONTROL | MK_LBUTTON | MK_MBUTTON))) {
        m_grid.count = m_model->GetCount();
        const int f = HitTest(point.x + m_scrollX, point.y + m_scrollY);
        if (f >= 0) {
            // A right click on an unselected item selects it alone, while one on a selected item
            // keeps the whole selection for the menu.
            if (!IsSelected(f)) {
                SelectOnly(f);
                Invalidate();
                Send("selchange");
            }
            if (contextMenuOn && !m_selection.empty()) ShowContextMenu(m_selection, f, nullptr);
        }
    }
    CWnd::OnRButtonUp(flags, point);
}

void CThumbListCtrl::UpdateRubberBand(int x, int y, UINT flags) {
    CRect client;
    GetClientRect(&client);
    // Keeps the moving corner inside the window, so a pointer far outside does not catch items
    // that are out of view.
    x = std::clamp(x, 0, std::max(0, client.Width() - 1));
    y = std::clamp(y, 0, std::max(0, client.Height() - 1));
    m_band = CPoint(x + m_scrollX, y + m_scrollY);
    if (m_model != nullptr) m_grid.count = m_model->GetCount();
    const std::vector<int> caught =
        m_model == nullptr ? std::vector<int>()
                           : ThumbItemsInRect(m_grid, std::min(m_press.x, m_band.x), std::min(m_press.y, m_band.y),
                                              std::max(m_press.x, m_band.x), std::max(m_press.y, m_band.y));
    // Worked out afresh from m_bandBase, so an item the band has left again goes back to its
    // earlier state.
    m_selection = ThumbBandSelection(m_bandBase, caught, (flags & MK_CONTROL) != 0, (flags & MK_SHIFT) != 0);
    Invalidate();
}

// With keep set, the release point is taken in as the last corner and the change is reported.
// Otherwise the earlier selection returns and no event is sent.
void CThumbListCtrl::EndRubberBand(bool keep, CPoint point, UINT flags) {
    ReleaseCapture();
    KillTimer(kScrollTimer);
    if (keep) UpdateRubberBand(point.x, point.y, flags);
    else m_selection = m_bandBase;
    m_rubberBand = false;
    Invalidate();
    if (keep) Send("selchange");
}

void CThumbListCtrl::OnTimer(UINT_PTR id) {
    if (id != kScrollTimer) {
        CWnd::OnTimer(id);
        return;
    }
    // A tick that arrives after the band or drag has ended stops the timer.
    if (!m_internalDrag && !m_rubberBand) {
        KillTimer(kScrollTimer);
        return;
    }
    POINT p;
    if (!GetCursorPos(&p)) return;
    ScreenToClient(&p);
    CRect client;
    GetClientRect(&client);
    const int width = client.Width(), height = client.Height();
    const int contentWidth = m_grid.ContentWidth(), contentHeight = m_grid.ContentHeight();
    int x = m_scrollX, y = m_scrollY;
    // The step is the distance of the pointer from the edge, so pulling further away scrolls
    // faster: 30 pixels below the window moves 30 pixels per tick, up to the end of the content.
    if (p.x < 0) x = std::max(0, x + p.x);
    else if (p.x > width && contentWidth > width) x = std::min(contentWidth - width, x + p.x - width);
    if (p.y < 0) y = std::max(0, y + p.y);
    else if (p.y > height && contentHeight > height) y = std::min(contentHeight - height, y + p.y - height);
    if (x == m_scrollX && y == m_scrollY) return;
    m_scrollX = x;
    m_scrollY = y;
    UpdateScrollBars();
    Invalidate();
}

// --- context menu

void CThumbListCtrl::ShowContextMenu(const std::vector<int>& selectionIn, int clicked, CWnd* owner) {
    const std::vector<int> selection = selectionIn;  // the commands may change the list's own
    if (selection.empty()) return;
    const bool single = selection.size() == 1;
    CPopupMenu menu;
    bool any = false;
    // The ids tie this menu to RunMenuCommand: 1 to 12 act on the model, 100 to 103 become events,
    // and from 200 on they index extraMenuEntries. A new entry needs its branch there.
    auto add = [&](int id, const char* key, const char* hint, bool enabled) {
        menu.AppendItem(id, PoolText(key) + hint, enabled);
        any = true;
    };
    if (listener != nullptr && menuEdit) add(100, "menu.edit", "\tShift-Enter", single);
    if (menuFull) {
        // Full screen needs a particular item, and callers pass -1 for clicked if there is none.
        add(101, "menu.fullscreen", "\tAlt-Enter", clicked != -1);
        add(102, "menu.slideshow", "\tCtrl-Enter", HasItems());
        add(6, "menu.copy", "", true);
        menu.BeginSubMenu(PoolText("menu.wallpaper"), single);
        add(9, "menu.wallpaperpaperfull", "", single);
        add(10, "menu.wallpapercenter", "", single);
        add(11, "menu.wallpapertile", "", single);
        add(12, "menu.wallpaperstretch", "", single);
        menu.EndSubMenu();
        menu.AppendSeparator();
        add(1, "menu.rotateright", "", true);
        add(2, "menu.rotateleft", "", true);
        add(3, "menu.rotate180", "", true);
        add(4, "menu.mirror", "", true);
        add(5, "menu.flip", "", true);
        menu.AppendSeparator();
        add(7, "menu.delete", "", true);
        // Only for kinds whose metadata can be rewritten (a PNG only where the library can).
        add(8, "menu.exifdelete", "", m_model != nullptr && m_model->CanDeleteExif(selection));
        add(103, "menu.rename", "", single && listener != nullptr);
    }
    if (!extraMenuEntries.empty()) {
        menu.AppendSeparator();
        for (size_t i = 0; i < extraMenuEntries.size(); ++i) {
            menu.AppendItem(200 + int(i), extraMenuEntries[i].caption, true);
            any = true;
        }
    }
    // With no entry to show, the listener gets "itemmenu" in place of the menu.
    if (!any) {
        Send("itemmenu");
        return;
    }
    // An id that fits no branch of RunMenuCommand, such as 0, does nothing.
    RunMenuCommand(menu.TrackAtCursor(owner != nullptr ? owner : this, true), selection, clicked);
}

void CThumbListCtrl::RunMenuCommand(int command, const std::vector<int>& selection, int clicked) {
    // Indexed by the command, whose numbers start at 1, so slot 0 is not used. Command 3, the half
    // turn, takes code 14.
    static const int kTransforms[] = {0, 13, 15, 14, 16, 17};
    if (command >= 1 && command <= 5) {
        if (m_model == nullptr) return;
        {
            // The block ends the wait cursor before the listener hears of the change.
            CWaitCursor wait;
            m_model->RotateFiles(selection, kTransforms[command], true);
        }
        Send("imagechange");
    } else if (command == 6) {
        if (m_model != nullptr) m_model->CopyImageToClipboard(selection);
    } else if (command == 7) {
        // DeleteFiles asks the user itself and returns false if nothing was removed, in which case
        // no event is sent.
        if (m_model != nullptr && m_model->DeleteFiles(selection)) Send("selchange");
    } else if (command == 8) {
        if (m_model == nullptr ||
            AfxMessageBox(PoolText("query.exifdelete"), MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES)
            return;
        CWaitCursor wait;
        m_model->DeleteExif(selection, true);
    } else if (command >= 9 && command <= 12) {
        if (m_model == nullptr || AfxMessageBox(PoolText("query.wallpaper"), MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES)
            return;
        CWaitCursor wait;
        // Tile is style 1 and stretch style 2. Fill and centre share style 0 and differ in the
        // last argument, which is true just for fill.
        m_model->SetWallpaper(selection, command == 11 ? 1 : command == 12 ? 2 : 0, command == 9);
    } else if (command == 100) {
        Send("edit");
    } else if (command == 101) {
        Send("fullshow", std::to_string(clicked));
    } else if (command == 102) {
        Send("slideshow", std::to_string(clicked));
    } else if (command == 103) {
        Send("prop");
    } else if (command >= 200 && size_t(command - 200) < extraMenuEntries.size()) {
        // A copy: the listener may change the entries.
        const std::string event = extraMenuEntries[size_t(command - 200)].eventName;
        Send(event.c_str());
    }
}

// --- drag and drop

void CThumbListCtrl::EnableOleDrop(bool allowCopy, bool allowMove) {
    // Needs an existing window, and a second call changes nothing. Once registered, StartDrag also
    // switches from reordering inside the list to dragging files out.
    if (m_oleDropRegistered || GetSafeHwnd() == nullptr) return;
    m_allowCopy = allowCopy;
    m_allowMove = allowMove;
    if (!m_dropTarget.Register(this)) return;
    m_oleDropRegistered = true;
    // Reached after a successful registration, so a failure leaves plain file dropping as it was.
    DragAcceptFiles(FALSE);
}

void CThumbListCtrl::BeginInternalDrag() {
    // No insertion mark is drawn until a mouse move has found a place for it.
    m_insertCol = m_insertRow = -1;
    m_internalDrag = true;
    m_dragMoved = false;
    SetTimer(kScrollTimer, kScrollTimerMs);
    // With the capture, moves and the release still arrive when the pointer is outside the window,
    // which the scroll timer counts on.
    SetCapture();
}

// Leaves the order of the items and the selection as they are, and sends no event.
void CThumbListCtrl::CancelInternalDrag() {
    ReleaseCapture();
    KillTimer(kScrollTimer);
    m_internalDrag = false;
    Invalidate();
}

void CThumbListCtrl::EndInternalDrag(CPoint point) {
    ReleaseCapture();
    KillTimer(kScrollTimer);
    m_internalDrag = false;
    const CPoint content(point.x + m_scrollX, point.y + m_scrollY);
    // Catches a release away from the press point even if no move message came in between.
    if (content != m_press) m_dragMoved = true;
    if (m_dragMoved) {
        const bool moved = allowDrag && DropAt(content.x, content.y);
        Invalidate();
        if (moved) Send("selmove");
        return;
    }
    // The pointer never left the press point, so this was a click: the item under it becomes the
    // whole selection, and empty space clears it.
    m_selection.clear();
    if (m_model != nullptr)
        if (const int f = HitTest(content.x, content.y); f >= 0) m_selection.push_back(f);
    Invalidate();
    Send("selchange");
}

int CThumbListCtrl::DropPosition(int x, int y, int& col, int& row) const {
    col = row = -1;
    if (!HasItems()) return -1;
    // Works on a copy, because this const method must use the present item count without touching
    // m_grid.
    ThumbGrid grid = m_grid;
    grid.count = m_model->GetCount();
    return ThumbDropPosition(grid, m_selection, x, y, col, row);
}

bool CThumbListCtrl::DropAt(int x, int y) {
    int col = -1, row = -1;
    const int index = DropPosition(x, y, col, row);
    if (index < 0) return false;
    // Saved first, since MoveItemsTo overwrites m_selection with the new places. A listener told
    // of "selmove" can still read the old ones through GetMovedFrom.
    m_movedFrom = m_selection;
    m_lastDropIndex = index;
    return m_model->MoveItemsTo(m_selection, index);
}

int CThumbListCtrl::GetMovedFrom(std::vector<int>& out) const {
    out = m_movedFrom;
    std::sort(out.begin(), out.end());
    return int(out.size());
}

void CThumbListCtrl::DragOut() {
    if (m_selection.empty() || m_model == nullptr) return;
    std::vector<std::string> paths;
    for (int i : m_selection) paths.push_back(m_model->GetFilePath(i));
    HGLOBAL files = AfxMakeDropFiles(paths);
    if (files == nullptr) return;
    HGLOBAL stamp = GlobalAlloc(GHND, sizeof(uint32_t));
    void* bytes = stamp != nullptr ? GlobalLock(stamp) : nullptr;
    // Neither memory block has been handed over yet, so both are released here.
    if (bytes == nullptr) {
        if (stamp != nullptr) GlobalFree(stamp);
        GlobalFree(files);
        return;
    }
    // CanAcceptDrop compares this stamp with the one in the dragged data, and so refuses files
    // dragged from this list back onto it.
    m_dragStamp = NextDragStamp();
    std::memcpy(bytes, &m_dragStamp, sizeof(uint32_t));
    GlobalUnlock(stamp);
    TraceLog("CThumbList ole20uid make: %u\n", m_dragStamp);
    COleDataSource source;
    source.CacheGlobalData(CF_HDROP, files);
    source.CacheGlobalData(CLIPFORMAT(ThumbListDragFormat()), stamp);
    const DWORD allowed = GetDragOutEffects();
    // Set just before DoDragDrop and cleared right after it, so the record lasts no longer than
    // the drag.
    SetActiveThumbDrag(m_dragStamp, paths);
    const DROPEFFECT result = source.DoDragDrop(allowed);
    ClearActiveThumbDrag();
    // A move the target made itself may come back as no effect: what is gone tells.
    if (result == DROPEFFECT_COPY || result == DROPEFFECT_MOVE || result == DROPEFFECT_NONE) CheckSelectionGone();
}

bool CThumbListCtrl::CheckSelectionGone() {
    if (m_model == nullptr) return false;
    for (int i : m_selection) {
        const std::string path = m_model->GetFilePath(i);
        struct stat st;
        // Just a path that no longer exists counts. Another failure, such as a folder without
        // access, does not remove anything from the list.
        if (::stat(path.c_str(), &st) != 0 && errno == ENOENT) {
            // Removes all missing files at once and clears m_selection through the views, so the
            // loop must not go on afterwards.
            m_model->RemoveMissing();
            Send("selchange");
            return true;
        }
    }
    return false;
}

bool CThumbListCtrl::CanAcceptDrop(COleDataObject* data) {
    uint32_t stamp = 0;
    if (m_dragStamp != 0 && ReadDragStamp(data, stamp) && stamp == m_dragStamp) return false;
    const std::string folder = m_model != nullptr ? m_model->GetFolderPath() : std::string();
    // Without a model, or in list mode, there is no folder to receive the files.
    if (folder.empty()) return false;
    std::vector<std::string> files;
    switch (ReadDraggedFiles(data, files)) {
    case DraggedFiles::Known: return CanDropFilesInto(files, folder);
    case DraggedFiles::Unknown: return true;  // asked again at the drop, once the files are known
    default: return false;
    }
}

DROPEFFECT CThumbListCtrl::OnDragEnter(COleDataObject* data, DWORD keyState, CPoint) {
    if (data == nullptr || !data->IsDataAvailable(CF_HDROP) || !CanAcceptDrop(data)) return DROPEFFECT_NONE;
    return DropEffectForKeys(keyState);
}

DROPEFFECT CThumbListCtrl::OnDragOver(COleDataObject* data, DWORD keyState, CPoint point) {
    return OnDragEnter(data, keyState, point);
}

BOOL CThumbListCtrl::OnDrop(COleDataObject* data, DROPEFFECT effect, CPoint) {
    std::vector<std::string> files;
    // CanAcceptDrop also refuses if there is no model, which is why m_model is used below without
    // a test.
    if (ReadDraggedFiles(data, files) != DraggedFiles::Known || !CanAcceptDrop(data)) return FALSE;
    if (effect == DROPEFFECT_COPY) m_model->CopyFilesHere(files);
    else if (effect == DROPEFFECT_MOVE) m_model->MoveFilesHere(files);
    else return TRUE;
    m_selection.clear();
    const std::string folder = m_model->GetFolderPath();
    for (const std::string& file : files) {
        // Looks for each file under its name in this folder. One that is not listed there stays
        // out of the new selection.
        const int i = m_model->IndexOf(JoinPath(folder, GetFileName(file)));
        if (i < 0 || IsSelected(i)) continue;
        m_selection.push_back(i);
        if (singleSelect) break;
    }
    if (!m_selection.empty()) EnsureVisible(m_selection.back(), false);
    Invalidate();
    Send("selchange");
    return TRUE;
}

void CThumbListCtrl::OnDropFiles(HDROP drop) { DeliverDroppedFiles(this, dropListener, drop); }

void CThumbListCtrl::DrawInteraction(Graphics& g) {
    if (m_rubberBand) {
        Pen pen{Color(0xFF000000), 1};
        pen.SetDashStyle(DashStyleDot);
        // Both corners are in content coordinates, so the scroll offsets are taken off. The
        // smaller value of each pair makes the band work in whichever direction it is pulled.
        const int left = std::min(m_press.x, m_band.x) - m_scrollX, top = std::min(m_press.y, m_band.y) - m_scrollY;
        g.DrawRectangle(&pen, left, top, std::abs(m_band.x - m_press.x), std::abs(m_band.y - m_press.y));
    }
    if (m_internalDrag && m_insertCol >= 0 && m_insertRow >= 0) {
        SolidBrush black{Color(0xFF000000)};
        const int cw = m_grid.CellWidth(), ch = m_grid.CellHeight();
        // Side by side items get an upright bar in the gap before the column: for column 2 with
        // cells of 105 and a gap of 15 it starts at 210 + 7 - 1 = 216. In a single column the mark
        // lies across, in the gap above the row.
        if (horizontal || m_grid.visibleCols > 1)
            g.FillRectangle(&black, m_insertCol * cw + m_grid.gapX / 2 - m_scrollX - 1,
                            m_insertRow * ch + m_grid.gapY - m_scrollY, 2, thumbHeight);
        else
            g.FillRectangle(&black, m_insertCol * cw + m_grid.gapX - m_scrollX,
                            m_insertRow * ch + m_grid.gapY / 2 - m_scrollY - 1, thumbWidth, 2);
    }
}

// Asks a dialog to pass on all keys; otherwise it would use the arrow keys and Escape for itself.
UINT CThumbListCtrl::OnGetDlgCode() { return CWnd::OnGetDlgCode() | DLGC_WANTALLKEYS; }

LRESULT CThumbListCtrl::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // The ids are assigned at run time, so they are compared here and cannot be case labels. The
    // loader posts them, and they are handled on the window's own thread, where drawing is
    // allowed.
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
