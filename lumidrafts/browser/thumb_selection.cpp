/*
 * Works on plain index lists and a ThumbGrid and keeps no state between calls. The front of a
 * selection is its anchor and the back the item added last, so keys walk on from the back while
 * ranges pivot on the front. The band and drag functions turn content pixels into half cells: 2k +
 * 1 lies on the inner part of thumbnail k, 2k between it and the one before. ThumbItemsInRect
 * finds the caught items that ThumbBandSelection then merges with the selection the band started
 * from.
 */
#include "lumidrafts/browser/thumb_selection.h"

#include "lumidrafts/platform/win_defs.h"

#include <algorithm>

// A range back from anchor 5 to 2 gives 5, 2, 3, 4, so the back is then 4, not i. With i equal to
// the anchor neither loop adds anything.
void ThumbSelectRange(std::vector<int>& selection, int i) {
    if (selection.empty()) {
        selection.push_back(i);
        return;
    }
    const int anchor = selection.front();
    selection.assign(1, anchor);
    if (i < anchor)
        for (int k = i; k < anchor; ++k) selection.push_back(k);
    else
        for (int k = anchor + 1; k <= i; ++k) selection.push_back(k);
}

int ThumbKeyTarget(const ThumbGrid& grid, unsigned key, int last) {
    const int count = grid.count;
    if (count <= 0) return -1;
    int col = 0, row = 0;
    grid.Position(last, col, row);
    switch (key) {
    case VK_PRIOR:
        if (grid.horizontal) col = std::max(0, col - grid.visibleCols);
        else row = std::max(0, row - grid.visibleRows);
        break;
    case VK_NEXT: {
        if (grid.horizontal) col += grid.visibleCols;
        else row += grid.visibleRows;
        // Paging past the end lands on the last item, while the other moves that leave the grid
        // stay on last.
        const int i = grid.IndexAt(col, row);
        return i >= 0 ? i : count - 1;
    }
    case VK_HOME: col = row = 0; break;
    case VK_END: return count - 1;
    case VK_LEFT:
        // Only a grid that scrolls vertically wraps: Left goes on at the end of the row above,
        // Right at the start of the next.
        if (!grid.horizontal && col == 0 && row > 0) {
            col = grid.visibleCols - 1;
            --row;
        } else {
            col = std::max(0, col - 1);
        }
        break;
    case VK_UP: row = std::max(0, row - 1); break;
    case VK_RIGHT:
        if (!grid.horizontal && col >= grid.visibleCols - 1) {
            col = 0;
            ++row;
        } else {
            ++col;
        }
        break;
    case VK_DOWN:
        if (grid.horizontal) row = std::min(grid.visibleRows - 1, row + 1);
        else ++row;
        break;
    default: return last;
    }
    const int i = grid.IndexAt(col, row);
    return i >= 0 ? i : last;
}

std::vector<int> ThumbKeySelection(const ThumbGrid& grid, unsigned key, const std::vector<int>& selection, bool shift,
                                   bool singleSelect) {
    if (selection.empty()) return selection;
    const int target = ThumbKeyTarget(grid, key, selection.back());
    if (target < 0) return selection;
    if (singleSelect || !shift) return {target};
    std::vector<int> out;
    const int anchor = selection.front();
    // Anchor 5 and target 3 give 5, 4, 3: the target ends up at the back, where the next key
    // continues.
    const int step = target >= anchor ? 1 : -1;
    for (int k = anchor;; k += step) {
        out.push_back(k);
        if (k == target) break;
    }
    return out;
}

std::vector<int> ThumbItemsInRect(const ThumbGrid& grid, int left, int top, int right, int bottom) {
    const int cw = grid.CellWidth(), ch = grid.CellHeight();
    const int xl = ThumbGrid::HalfCell(left, cw, grid.gapX, grid.thumbWidth);
    const int xr = ThumbGrid::HalfCell(right, cw, grid.gapX, grid.thumbWidth);
    const int yt = ThumbGrid::HalfCell(top, ch, grid.gapY, grid.thumbHeight);
    const int yb = ThumbGrid::HalfCell(bottom, ch, grid.gapY, grid.thumbHeight);
    std::vector<int> out;
    // Half rows 2 to 4 catch row 1 alone, 3 to 5 rows 1 and 2: the far edge counts a cell only
    // once it is on the thumbnail.
    for (int row = yt / 2; row <= (yb + 1) / 2 - 1; ++row)
        for (int col = xl / 2; col <= (xr + 1) / 2 - 1; ++col)
            if (const int i = grid.IndexAt(col, row); i >= 0) out.push_back(i);
    return out;
}

std::vector<int> ThumbBandSelection(const std::vector<int>& base, const std::vector<int>& caught, bool ctrl,
                                    bool shift) {
    if (!ctrl && !shift) return caught;
    std::vector<int> out = base;
    for (int i : caught) {
        auto it = std::find(out.begin(), out.end(), i);
        // From base 1, 2 and caught 2, 3, Ctrl gives 1, 3 and Shift 1, 2, 3; with both held Ctrl
        // decides.
        if (ctrl && it != out.end()) out.erase(it);
        else if (it == out.end()) out.push_back(i);
    }
    return out;
}

int ThumbDropPosition(const ThumbGrid& grid, const std::vector<int>& selection, int x, int y, int& col, int& row) {
    col = row = -1;
    const int count = grid.count;
    if (count <= 0 || selection.empty() || int(selection.size()) >= count) return -1;
    int xh = ThumbGrid::HalfCell(x, grid.CellWidth(), grid.gapX, grid.thumbWidth);
    int yh = ThumbGrid::HalfCell(y, grid.CellHeight(), grid.gapY, grid.thumbHeight);
    // Past the last column the point counts as column visibleCols of its own row. With 4 columns,
    // row 1 gives index 8 while the insertion mark stays at the end of row 1.
    if (grid.horizontal) yh = std::min(yh, 2 * grid.visibleRows + yh % 2);
    else xh = std::min(xh, 2 * grid.visibleCols + xh % 2);
    int c = xh / 2, r = yh / 2;
    int index = grid.horizontal ? c * grid.visibleRows + r : r * grid.visibleCols + c;
    const bool singleColumn = !grid.horizontal && grid.visibleCols <= 1;
    if (index > count) {
        grid.Position(count - 1, c, r);
        if (singleColumn) ++r;
        else ++c;
        index = count;
    }
    if (index < count && !singleColumn && yh % 2 == 0) return -1;
    std::vector<int> sorted = selection;
    std::sort(sorted.begin(), sorted.end());
    const int s = sorted.front();
    int e = s;
    // Finds the end of the unbroken run from the lowest selected item: for 2, 3, 4 the indexes 2
    // to 5 are refused.
    for (size_t k = 1; k < sorted.size() && sorted[k] == e + 1; ++k) e = sorted[k];
    if (index >= s && index <= e + 1) return -1;
    col = c;
    row = r;
    return index;
}
