// The cell grid of a thumbnail list window: gaps, cells, visible rows and columns, item
// rectangles, content size, hit tests and scrolling steps, apart from any window.
#pragma once

#include "lumidrafts/platform/afx_geometry.h"

struct ThumbGrid {
    int thumbWidth = 90, thumbHeight = 90;
    bool showCaptions = true;
    bool horizontal = false;
    int captionHeight = 0;
    int count = 0;
    int gapX = 15, gapY = 15;
    int visibleCols = 1, visibleRows = 1;

    // thumb / 6, clamped to 1..24.
    static int Gap(int thumb);
    // Gaps, then the rows and columns that fit the usable size (1 and 1 without a window).
    void Layout(bool hasWindow, int usableWidth, int usableHeight);
    int CellWidth() const;
    int CellHeight() const;
    void Position(int i, int& col, int& row) const;
    CRect ItemRect(int i, int scrollX, int scrollY) const;
    int ContentWidth() const;
    int ContentHeight() const;
    int IndexAt(int col, int row) const;
    // Content coordinates; -1 in a gap or past the items. The caption test counts only the
    // caption strip.
    int HitTest(int x, int y) const;
    int HitTestCaption(int x, int y) const;
    // 2 * cell, plus 0 in the gap or the outer tenth before, 2 in the outer tenth after, else 1.
    static int HalfCell(int p, int cell, int gap, int thumb);
};

// The scroll position after a scroll-bar code (SB_LINEUP ... SB_BOTTOM) along one axis, lines
// clamped to 1..32.
int ThumbScrollPosition(int code, int lines, int position, int cellSize, int clientExtent, int contentExtent,
                        int trackPosition);
