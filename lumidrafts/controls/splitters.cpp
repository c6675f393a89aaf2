/*
 * Implements a draggable bar that only previews its new place, and a grid preview that can cut a
 * photo into files. During a drag the bar's window stays put: m_offset holds the limited movement,
 * an inverted band shows it, and the listener receives it on release. The grid control keeps
 * requested values apart from effective ones, which are fitted to an image's size. ComputeCuts
 * turns the effective values into cut positions in image pixels, and both RenderPreview and
 * SaveTiles use it, so that preview and files follow the same rule.
 */
#include "lumidrafts/controls/splitters.h"

#include "lumidrafts/common/file_util.h"
#include "lumidrafts/controls/double_buffer.h"
#include "lumidrafts/controls/drop_targets.h"
#include "lumidrafts/platform/dc.h"
#include "lumidrafts/platform/sys_metrics.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

using namespace Gdiplus;

// ---- splitter bar

// The bar shows the button face; it paints nothing else.
CTavixSplitter::CTavixSplitter() { m_background = GetSysColor(COLOR_BTNFACE); }

// A vertical bar moves along x, between a left and a right pane; otherwise it moves along y. The
// minimums are the pixels that must remain on either side of the bar inside the container.
void CTavixSplitter::SetStyle(bool vertical, int minBefore, int minAfter) {
    m_vertical = vertical;
    m_minBefore = minBefore;
    m_minAfter = minAfter;
}

bool CTavixSplitter::TrackTo(int x, int y) {
    CWnd* container = Container();
    if (container == nullptr) return false;
    CRect bar, area;
    GetWindowRect(&bar);
    container->GetClientRect(&area);
    container->ClientToScreen(&area);
    int before = m_vertical ? bar.left - area.left : bar.top - area.top;
    int after = m_vertical ? area.right - bar.right : area.bottom - bar.bottom;
    int delta = m_vertical ? x - m_start.x : y - m_start.y;
    // An overshoot stops at the limit. With 200 before, 300 after and minimums of 100 and 120, a
    // movement of 250 becomes 180 and one of -150 becomes -100. A side already below its minimum
    // is not pulled to the limit; the test below then accepts only a movement that satisfies both
    // minimums.
    if (after >= m_minAfter && after - delta < m_minAfter) delta = after - m_minAfter;
    else if (before >= m_minBefore && before + delta < m_minBefore) delta = m_minBefore - before;
    if (after - delta < m_minAfter || before + delta < m_minBefore || delta == m_offset) return false;
    m_offset = delta;
    return true;
}

// Works in the container's coordinates, because the band leaves the bar's own window as soon as
// the offset grows.
void CTavixSplitter::DrawTracker() {
    CWnd* container = Container();
    if (container == nullptr) return;
    CRect bar;
    GetWindowRect(&bar);
    container->ScreenToClient(&bar);
    if (m_vertical) bar.OffsetRect(m_offset, 0);
    else bar.OffsetRect(0, m_offset);
    // Inverting twice restores the picture, which is how the band is erased.
    container->InvertOverlay(bar, GetSysColor(COLOR_BTNFACE));
}

// The start is kept in screen coordinates, as TrackTo expects. Focus lets OnKillFocus end the drag
// when it is lost, and capture keeps the mouse messages coming once the pointer leaves the narrow
// bar.
void CTavixSplitter::OnLButtonDown(UINT flags, CPoint point) {
    if (!m_dragging) {
        ClientToScreen(&point);
        m_start = point;
        m_dragging = true;
        m_offset = 0;
        DrawTracker();
        SetFocus();
        SetCapture();
    }
    CWnd::OnLButtonDown(flags, point);
}

void CTavixSplitter::OnMouseMove(UINT flags, CPoint point) {
    if (m_dragging) {
        // The first call erases the band at the old offset and the last one draws it at the new.
        // Changing m_offset outside such a pair would leave a stale band on the container.
        DrawTracker();
        ClientToScreen(&point);
        TrackTo(point.x, point.y);
        DrawTracker();
    }
    CWnd::OnMouseMove(flags, point);
}

// The band must be erased while m_offset still holds the place where it was drawn. The flag is
// cleared before the capture is released, so that a handler run by the release finds the drag over
// and does not invert again. The offset itself survives for OnLButtonUp to report.
void CTavixSplitter::EndDrag() {
    DrawTracker();
    m_dragging = false;
    if (GetCapture() == this) ReleaseCapture();
}

void CTavixSplitter::OnLButtonUp(UINT flags, CPoint point) {
    if (m_dragging) {
        EndDrag();
        // Only a release of the button reports the movement; Escape and loss of focus end the drag
        // without telling the listener.
        if (m_listener != nullptr && m_offset != 0) {
            char text[16];
            std::snprintf(text, sizeof text, "%d", m_offset);
            m_listener->OnAction(this, "splitter", text);
        }
    }
    CWnd::OnLButtonUp(flags, point);
}

void CTavixSplitter::OnKillFocus(CWnd* newWindow) {
    CWnd::OnKillFocus(newWindow);
    if (m_dragging) EndDrag();
}

BOOL CTavixSplitter::OnSetCursor(CWnd*, UINT, UINT) {
    SetCursor(LoadCursor(nullptr, m_vertical ? IDC_SIZEWE : IDC_SIZENS));
    return TRUE;
}

void CTavixSplitter::OnPaint() {
    CPaintDC dc(this);  // validates; the background is the window's colour
}

// Escape is consumed even when no drag is running, so it does not reach the base class from here.
BOOL CTavixSplitter::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) {
        if (m_dragging) EndDrag();
        return TRUE;
    }
    return CWnd::PreTranslateMessage(msg);
}

// ---- photo-splitting preview

CSplitterCtrl::CSplitterCtrl() { m_background = GetSysColor(COLOR_WINDOW); }

std::string TileFileName(const std::string& pattern, int number) {
    // The last placeholder is the number: a folder or photo title before it may hold "%d" too.
    for (size_t i = pattern.size(); i-- > 0;) {
        if (pattern[i] != '%') continue;
        // An even run of percent signs before this one consists of literal pairs, so "a%%%d" has a
        // placeholder while "a%%d" has none.
        size_t before = 0;
        while (before < i && pattern[i - before - 1] == '%') ++before;
        if (before % 2 == 1) continue;  // the second of a literal percent pair
        size_t j = i + 1;
        bool zero = j < pattern.size() && pattern[j] == '0';
        if (zero) ++j;
        // At most two width digits are read, which also keeps std::stoi within range. For number
        // 7, "%03d" gives "007" and "%3d" pads with two spaces; a number longer than the width is
        // kept whole.
        size_t widthStart = j;
        while (j < pattern.size() && j - widthStart < 2 && pattern[j] >= '0' && pattern[j] <= '9') ++j;
        if (j >= pattern.size() || pattern[j] != 'd') continue;
        int width = j > widthStart ? std::stoi(pattern.substr(widthStart, j - widthStart)) : 0;
        std::string digits = std::to_string(number);
        if (static_cast<int>(digits.size()) < width)
            digits.insert(0, static_cast<size_t>(width) - digits.size(), zero ? '0' : ' ');
        return pattern.substr(0, i) + digits + pattern.substr(j + 1);
    }
    // Without a placeholder, "tiles.jpg" and 7 give "tiles_7.jpg" in the same folder.
    std::filesystem::path p(pattern);
    std::string stem = p.stem().string(), ext = p.extension().string();
    return (p.parent_path() / (stem + "_" + std::to_string(number) + ext)).string();
}

// The old images go first, so a failed load leaves the control empty. It needs a window with a
// non-empty client area, because the preview is scaled to it.
bool CSplitterCtrl::LoadPhoto(const std::string& path) {
    m_path = path;
    m_photo.Clear();
    m_preview.Clear();
    m_lines.Clear();
    CRect client;
    if (GetSafeHwnd() != nullptr) GetClientRect(&client);
    if (client.Width() > 0 && client.Height() > 0 && m_photo.LoadFile(path) && m_photo.EnsureArgb32()) {
        int pw = m_photo.GetWidth(), ph = m_photo.GetHeight();
        if (client.Width() < pw || client.Height() < ph) {
            // The smaller ratio makes both sides fit: a 2000 x 1000 photo in a 500 x 400 client
            // area gets min(0.4, 0.25) = 0.25 and a 500 x 250 preview. Smaller photos are not
            // enlarged.
            m_scale = std::min(float(client.Height()) / float(ph), float(client.Width()) / float(pw));
            ResizeRequest request;
            request.width = std::max(1, int(float(pw) * m_scale));
            request.height = std::max(1, int(float(ph) * m_scale));
            request.destination = &m_preview;
            request.quality = 2;
            m_photo.Resize(request);
        } else {
            m_scale = 1;
            m_preview = m_photo;
        }
        // Fitting comes before rendering, because the cut lines are computed from the effective
        // values.
        FitToPhoto(pw, ph);
        RenderPreview();
    } else {
        m_photo.Clear();
    }
    if (GetSafeHwnd() != nullptr) Invalidate(FALSE);
    return m_photo.IsValid();
}

void CSplitterCtrl::Refresh() {
    RenderPreview();
    if (GetSafeHwnd() != nullptr) Invalidate(FALSE);
}

// The requested counts are stored beside the effective ones, so that a small photo reduces the
// grid only for itself and a larger one loaded later gets the full request.
void CSplitterCtrl::SetCounts(int columns, int rows) {
    m_bySize = false;
    m_requestedColumns = m_columns = std::clamp(columns, 1, 100);
    m_requestedRows = m_rows = std::clamp(rows, 1, 100);
    if (m_photo.IsValid()) FitCounts(m_photo.GetWidth(), m_photo.GetHeight());
    Refresh();
}

void CSplitterCtrl::SetTileSize(int width, int height) {
    m_bySize = true;
    // At least 1, because ComputeCuts steps by the tile size and would not end with 0.
    m_requestedTileWidth = m_tileWidth = std::max(width, 1);
    m_requestedTileHeight = m_tileHeight = std::max(height, 1);
    if (m_photo.IsValid()) FitTileSize(m_photo.GetWidth(), m_photo.GetHeight());
    Refresh();
}

// No fitting is needed here, since FitToPhoto fits the values of both modes.
void CSplitterCtrl::SetSplitBySize(bool bySize) {
    m_bySize = bySize;
    Refresh();
}

// Only the pointer is kept and OnPaint uses it, so the brush must outlive its use here; null
// returns to m_backgroundColor.
void CSplitterCtrl::SetBackgroundBrush(Brush* brush) {
    m_brush = brush;
    if (GetSafeHwnd() != nullptr) Invalidate(FALSE);
}

void CSplitterCtrl::EnableDropFiles(CDropListener* listener) {
    DragAcceptFiles(TRUE);
    m_dropListener = listener;
}

void CSplitterCtrl::OnDropFiles(HDROP drop) { DeliverDroppedFiles(this, m_dropListener, drop); }

// Rounds down, so tiles can be a pixel larger than this: 1000 pixels in 3 columns give 333, while
// the last tile is 334 wide.
int CSplitterCtrl::GetCountTileWidth() const { return m_photo.IsValid() ? m_photo.GetWidth() / m_columns : 0; }
int CSplitterCtrl::GetCountTileHeight() const { return m_photo.IsValid() ? m_photo.GetHeight() / m_rows : 0; }
// Rounds up to count a narrower last tile: 1000 pixels at 300 give 4 columns, the last 100 wide.
int CSplitterCtrl::GetSizeColumnCount() const {
    return m_photo.IsValid() ? (m_photo.GetWidth() + m_tileWidth - 1) / m_tileWidth : 0;
}
int CSplitterCtrl::GetSizeRowCount() const {
    return m_photo.IsValid() ? (m_photo.GetHeight() + m_tileHeight - 1) / m_tileHeight : 0;
}

void CSplitterCtrl::ComputeCuts(int width, int height, std::vector<int>& vertical, std::vector<int>& horizontal) const {
    vertical.clear();
    horizontal.clear();
    if (m_bySize) {
        // The image's far edge is not a cut: width 900 with tiles of 300 gives 300 and 600 only.
        for (int c = m_tileWidth; c < width; c += m_tileWidth) vertical.push_back(c);
        for (int c = m_tileHeight; c < height; c += m_tileHeight) horizontal.push_back(c);
    } else {
        // Each cut is computed from the whole width, so rounding does not add up: width 10 in 3
        // columns gives 3 and 6. The 64-bit product avoids overflow.
        for (int i = 1; i < m_columns; ++i) vertical.push_back(int(int64_t(i) * width / m_columns));
        for (int i = 1; i < m_rows; ++i) horizontal.push_back(int(int64_t(i) * height / m_rows));
    }
}

// There are no more columns or rows than pixels, so no tile is empty: 100 columns on a 60 pixel
// wide photo become 60.
void CSplitterCtrl::FitCounts(int width, int height) {
    m_columns = m_requestedColumns;
    m_rows = m_requestedRows;
    if (width < m_requestedColumns) m_columns = std::max(1, std::min(width, 100));
    if (height < m_requestedRows) m_rows = std::max(1, std::min(height, 100));
}

namespace {

int FitTile(int size, int requested) {
    int tile = requested;
    // A tile larger than the image shrinks to it, giving one tile in that direction.
    if (size < tile) tile = size;
    else if ((size + tile - 1) / tile > 100) tile = (size / 100 + size - 1) / 100;
    return std::max(tile, 1);
}

}  // namespace

void CSplitterCtrl::FitTileSize(int width, int height) {
    m_tileWidth = FitTile(width, m_requestedTileWidth);
    m_tileHeight = FitTile(height, m_requestedTileHeight);
}

void CSplitterCtrl::FitToPhoto(int width, int height) {
    FitCounts(width, height);
    FitTileSize(width, height);
}

void CSplitterCtrl::RenderPreview() {
    if (!m_photo.IsValid() || !m_preview.IsValid()) return;
    std::vector<int> vertical, horizontal;
    ComputeCuts(m_photo.GetWidth(), m_photo.GetHeight(), vertical, horizontal);
    // Starts again from the plain preview, so that the lines of an earlier grid do not remain.
    m_lines = m_preview;
    Graphics g(m_lines.GetGdiplusBitmap(true));
    const REAL dashes[] = {3, 2};
    Pen light(Color(0x80FFFFFF), 1), dark(Color(0x30000000), 1);
    light.SetDashPattern(dashes, 2);
    dark.SetDashPattern(dashes, 2);
    int pw = m_lines.GetWidth(), ph = m_lines.GetHeight();
    for (int c : horizontal) {
        // Cuts are in photo pixels and need the preview's scale: a cut at 500 with scale 0.25
        // draws the light line at 125 and the dark one at 126, which keeps the pair visible on
        // bright and dark areas.
        float p = float(c) * m_scale;
        g.DrawLine(&dark, 1, int(p + 1), pw, int(p + 1));
        g.DrawLine(&light, 0, int(p), pw, int(p));
    }
    for (int c : vertical) {
        float p = float(c) * m_scale;
        g.DrawLine(&dark, int(p + 1), 1, int(p + 1), ph);
        g.DrawLine(&light, int(p), 0, int(p), ph);
    }
}

void CSplitterCtrl::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    DoubleBuffer buffer;
    if (!buffer.Create(dc, client.Width(), client.Height())) return;
    {
        // The inner block ends the Graphics before the buffer is flushed to the window.
        Graphics g(buffer.GetCairo());
        if (m_brush != nullptr) {
            g.FillRectangle(m_brush, 0, 0, client.Width(), client.Height());
        } else {
            SolidBrush fill(
                Color(255, GetRValue(m_backgroundColor), GetGValue(m_backgroundColor), GetBValue(m_backgroundColor)));
            g.FillRectangle(&fill, 0, 0, client.Width(), client.Height());
        }
        if (m_lines.IsValid())
            m_lines.DrawAt(&g, float((client.Width() - m_lines.GetWidth()) / 2),
                           float((client.Height() - m_lines.GetHeight()) / 2));
    }
    buffer.Flush(dc, 0, 0);
}

bool CSplitterCtrl::SaveTiles(const BitmapEx* photo, const std::string& nameFormat, int quality) {
    m_failedTiles = 0;
    m_stopped = false;
    if (photo == nullptr || !photo->IsValid()) return false;
    // The photo given here may differ in size from the loaded one, so the grid is fitted to it for
    // the save and the preview's values are put back at the end.
    const int keptColumns = m_columns, keptRows = m_rows, keptTileWidth = m_tileWidth, keptTileHeight = m_tileHeight;
    int width = photo->GetWidth(), height = photo->GetHeight();
    FitToPhoto(width, height);
    std::vector<int> vertical, horizontal;
    ComputeCuts(width, height, vertical, horizontal);
    // The far edges close the last column and row. Width 1000 with tiles of 300 then gives right
    // edges 300, 600, 900 and 1000.
    vertical.push_back(width);
    horizontal.push_back(height);
    BitmapEx source(*photo);
    int number = 1;
    for (size_t i = 0; i < horizontal.size(); ++i) {
        // The number advances after a kept or failed tile too, so it always tells the tile's
        // place: in a grid of 2 columns, number 3 starts the second row.
        for (size_t j = 0; j < vertical.size(); ++j, ++number) {
            RECT r{j > 0 ? vertical[j - 1] : 0, i > 0 ? horizontal[i - 1] : 0, vertical[j], horizontal[i]};
            BitmapEx tile;
            if (!source.Crop(&r, &tile) || !tile.IsValid()) {
                ++m_failedTiles;
                continue;
            }
            // A file already there is the user's: replaced only when the question says so.
            const std::string path = TileFileName(nameFormat, number);
            if (FileExists(path)) {
                const TileReplace answer = m_askReplace ? m_askReplace(path) : TileReplace::Keep;
                if (answer == TileReplace::Stop) {
                    m_stopped = true;
                    break;
                }
                if (answer == TileReplace::Keep) continue;
            }
            // The save replaces a tile only once it is written whole.
            if (!tile.Save(path, false, quality, nullptr)) ++m_failedTiles;
        }
        // Leaves the outer loop without returning, so that the grid values below are still
        // restored.
        if (m_stopped) break;
    }
    m_columns = keptColumns;
    m_rows = keptRows;
    m_tileWidth = keptTileWidth;
    m_tileHeight = keptTileHeight;
    return true;
}
