/*
 * Fills the client area with one-pixel lines, each blended from the start and end components by
 * its position; the setters store values and ask for a repaint.
 */
#include "lumidrafts/controls/gradient_ctrl.h"

#include "lumidrafts/common/string_format.h"
#include "lumidrafts/controls/control_support.h"
#include "lumidrafts/effects/colour_space.h"
#include "lumidrafts/platform/dc.h"

void CGradientCtrl::Repaint() {
    // Lets the setters be called before the window exists.
    if (GetSafeHwnd() != nullptr) Invalidate(FALSE);
}

void CGradientCtrl::SetMode(int mode) {
    m_mode = mode;
    Repaint();
}

void CGradientCtrl::SetVertical(bool vertical) {
    m_vertical = vertical;
    Repaint();
}

void CGradientCtrl::SetColors(uint8_t s1, uint8_t s2, uint8_t s3, uint8_t e1, uint8_t e2, uint8_t e3) {
    m_start[0] = s1, m_start[1] = s2, m_start[2] = s3;
    m_end[0] = e1, m_end[1] = e2, m_end[2] = e3;
    Repaint();
}

void CGradientCtrl::LineComponents(int i, int n, uint8_t out[3]) const {
    for (int k = 0; k < 3; ++k) out[k] = static_cast<uint8_t>(m_start[k] + MulDiv(m_end[k] - m_start[k], i, n));
}

void CGradientCtrl::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    int width = client.Width(), height = client.Height();
    if (width <= 0 || height <= 0) return;
    int n = m_vertical ? height : width;
    for (int i = 0; i < n; ++i) {
        uint8_t c[3];
        LineComponents(i, n, c);
        if (m_mode == 1) HslToRgb(c[0], c[1], c[2], &c[0], &c[1], &c[2]);
        COLORREF colour = RGB(c[0], c[1], c[2]);
        if (m_vertical) dc.FillSolidRect(0, i, width, 1, colour);
        else dc.FillSolidRect(i, 0, 1, height, colour);
    }
}
