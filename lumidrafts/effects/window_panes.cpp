#include "lumidrafts/effects/window_panes.h"

#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/effects/draw_helpers.h"

#include <cmath>

using namespace Gdiplus;

std::vector<int> WindowPaneGrid(int size, int gap, int count) {
    std::vector<int> lines;
    if (count <= 0) return lines;
    const double span = double(size) + gap;
    for (int i = 0; i < count; ++i) lines.push_back(int(std::round(i * span / count)));
    lines.push_back(int(span - 1));
    return lines;
}

namespace {

class PanePainter {
public:
    PanePainter(Graphics& g, const WindowPanesParams& p, int width, int height)
        : m_g(g), m_p(p), m_w(width), m_h(height), m_x(WindowPaneGrid(width, p.gap, p.columns)),
          m_y(WindowPaneGrid(height, p.gap, p.rows)), m_brush(Color(p.colour)) {}

    // The bar above row line i, from the left edge or from the last column only.
    void BarAbove(int i, bool lastColumnOnly) {
        const int left = lastColumnOnly ? m_x[m_p.columns - 1] - 1 : -1;
        m_g.FillRectangle(&m_brush, Rect(left, m_y[i] - m_p.gap, m_w + 2, m_p.gap));
    }
    // The bar left of column line j, from the top edge or from the last row only.
    void BarLeftOf(int j, bool lastRowOnly) {
        const int top = lastRowOnly ? m_y[m_p.rows - 1] - 1 : -1;
        m_g.FillRectangle(&m_brush, Rect(m_x[j] - m_p.gap, top, m_p.gap, m_h + 2));
    }
    // Rounds the block of panes from (r0, c0) to (r1, c1); blocks that degenerate are skipped.
    void RoundBlock(int r0, int c0, int r1, int c1) {
        if (m_p.radius <= 0 || r0 < 0 || c0 < 0 || r1 < r0 || c1 < c0) return;
        const int right = m_x[c1 + 1] - m_p.gap + 1, bottom = m_y[r1 + 1] - m_p.gap + 1;
        const Rect r(m_x[c0], m_y[r0], right - m_x[c0], bottom - m_y[r0]);
        if (r.Width <= 0 || r.Height <= 0) return;
        FillOutsideRoundRect(&m_g, m_p.colour, r, m_p.radius, m_p.radius);
    }
    void RoundPane(int r, int c) { RoundBlock(r, c, r, c); }

private:
    Graphics& m_g;
    const WindowPanesParams& m_p;
    int m_w, m_h;
    std::vector<int> m_x, m_y;
    SolidBrush m_brush;
};

}  // namespace

bool BitmapEx::WindowPanes(const WindowPanesParams& p) {
    if (!IsValid() || p.columns <= 0 || p.rows <= 0) return false;
    const int W = GetWidth(), H = GetHeight();
    if (int64_t(W) + p.gap < int64_t(p.columns) * (int64_t(p.gap) + 2) ||
        int64_t(H) + p.gap < int64_t(p.rows) * (int64_t(p.gap) + 2))
        return false;
    if (!EnsureArgb32()) return false;
    Graphics g(m_bitmap);
    g.SetInterpolationMode(InterpolationModeHighQualityBicubic);
    g.SetSmoothingMode(SmoothingModeHighQuality);
    PanePainter paint(g, p, W, H);
    const int rows = p.rows, columns = p.columns;
    switch (p.style) {
    case 0:
        for (int i = 1; i < rows; ++i) paint.BarAbove(i, false);
        for (int j = 1; j < columns; ++j) paint.BarLeftOf(j, false);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) paint.RoundPane(r, c);
        break;
    case 1:
        for (int i = 1; i <= rows - 2; ++i) paint.BarAbove(i, true);
        if (rows > 1) paint.BarAbove(rows - 1, false);
        for (int j = 1; j <= columns - 2; ++j) paint.BarLeftOf(j, true);
        if (columns > 1) paint.BarLeftOf(columns - 1, false);
        for (int c = 0; c < columns; ++c) paint.RoundPane(rows - 1, c);
        for (int r = 0; r < rows; ++r) paint.RoundPane(r, columns - 1);
        if (rows > 1 || columns > 1) paint.RoundBlock(0, 0, rows - 2, columns - 2);
        break;
    case 2:
        if (rows > 1) {
            paint.BarAbove(rows - 1, false);
            paint.RoundBlock(0, columns - 1, rows - 2, columns - 1);
        }
        if (columns > 1) {
            paint.BarLeftOf(columns - 1, false);
            paint.RoundBlock(rows - 1, 0, rows - 1, columns - 2);
        }
        paint.RoundPane(rows - 1, columns - 1);
        if (rows > 1 || columns > 1) paint.RoundBlock(0, 0, rows - 2, columns - 2);
        break;
    default: break;
    }
    return true;
}
