/*
 * Converts between item indexes, grid cells and pixels for a list of equally sized thumbnails.
 * Layout derives the gaps and the number of rows and columns that fit; Position, the content sizes
 * and the hit tests build on these results, so it must run again after the thumbnail size,
 * captions or window size change. A cell is its leading gap plus the thumbnail and any caption,
 * and one extra gap closes the content at the far edge.
 */
#include "lumidrafts/browser/thumb_grid.h"

#include "lumidrafts/platform/win_defs.h"

#include <algorithm>

int ThumbGrid::Gap(int thumb) { return std::clamp(thumb / 6, 1, 24); }

void ThumbGrid::Layout(bool hasWindow, int usableWidth, int usableHeight) {
    gapX = Gap(thumbWidth);
    gapY = Gap(thumbHeight);
    if (!hasWindow) {
        visibleCols = visibleRows = 1;
        return;
    }
    visibleCols = std::max(1, usableWidth / CellWidth());
    visibleRows = std::max(1, usableHeight / CellHeight());
}

int ThumbGrid::CellWidth() const { return std::max(1, gapX + thumbWidth); }

int ThumbGrid::CellHeight() const { return std::max(1, gapY + thumbHeight + (showCaptions ? captionHeight : 0)); }

void ThumbGrid::Position(int i, int& col, int& row) const {
    if (horizontal) {
        col = i / visibleRows;
        row = i % visibleRows;
    } else {
        col = i % visibleCols;
        row = i / visibleCols;
    }
}

CRect ThumbGrid::ItemRect(int i, int scrollX, int scrollY) const {
    int col, row;
    Position(i, col, row);
    // The gap comes first in a cell: with 90 pixel thumbnails gapX is 15 and the cell 105, so
    // column 2 starts at 2 * 105 + 15 = 225 before scrolling.
    const int left = col * CellWidth() + gapX - scrollX, top = row * CellHeight() + gapY - scrollY;
    return CRect(left, top, left + thumbWidth, top + thumbHeight + (showCaptions ? captionHeight : 0));
}

int ThumbGrid::ContentWidth() const {
    // The division rounds up so that a partly filled column counts: 7 items in 3 rows give (7 + 2)
    // / 3 = 3 columns.
    const int cols = horizontal ? (count + visibleRows - 1) / visibleRows : std::min(count, visibleCols);
    return gapX + CellWidth() * cols;
}

int ThumbGrid::ContentHeight() const {
    const int rows = horizontal ? std::min(count, visibleRows) : (count + visibleCols - 1) / visibleCols;
    return gapY + CellHeight() * rows;
}

int ThumbGrid::IndexAt(int col, int row) const {
    if (col < 0 || row < 0) return -1;
    int i = -1;
    // A column past the last one is refused, as it would otherwise be taken for an item of the
    // next row.
    if (!horizontal && col < visibleCols) i = row * visibleCols + col;
    if (horizontal && row < visibleRows) i = col * visibleRows + row;
    return i < count ? i : -1;
}

int ThumbGrid::HitTest(int x, int y) const {
    // The remainder is the place inside the cell, where only the leading gaps miss, so a point on
    // the caption hits too.
    if (x < 0 || y < 0 || x % CellWidth() < gapX || y % CellHeight() < gapY) return -1;
    return IndexAt(x / CellWidth(), y / CellHeight());
}

int ThumbGrid::HitTestCaption(int x, int y) const {
    if (x < 0 || y < 0 || x % CellWidth() < gapX || y % CellHeight() < gapY + thumbHeight) return -1;
    return IndexAt(x / CellWidth(), y / CellHeight());
}

int ThumbGrid::HalfCell(int p, int cell, int gap, int thumb) {
    if (p < 1) p = 0;
    const int r = p % cell;
    // With a cell of 105, gap 15 and thumb 90, p = 130 leaves r = 25 and gives 3, while p = 205
    // leaves r = 100 and gives 4, the same code as the leading edge of cell 2.
    int code = 2 * (p / cell);
    if (r < gap + thumb / 10) return code;
    if (r >= gap + thumb - thumb / 10) return code + 2;
    return code + 1;
}

int ThumbScrollPosition(int code, int lines, int position, int cellSize, int clientExtent, int contentExtent,
                        int trackPosition) {
    lines = std::clamp(lines, 1, 32);
    const int maxScroll = std::max(0, contentExtent - clientExtent);
    switch (code) {
    case SB_LINEUP: return std::max(0, position - lines * cellSize);
    case SB_LINEDOWN: return std::min(maxScroll, position + lines * cellSize);
    case SB_PAGEUP: return std::max(0, position - clientExtent);
    case SB_PAGEDOWN: return std::min(maxScroll, position + clientExtent);
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: return std::clamp(trackPosition, 0, maxScroll);
    case SB_TOP: return 0;
    case SB_BOTTOM: return maxScroll;
    default: return position;
    }
}
