/*
 * Paints one of five shapes, filled or as a line, and keeps its state in a record of 18 fields
 * separated by spaces. Draw leaves the rotation to DrawRotated and hands the resulting box to
 * DrawShape, which builds brush and pen anew each time. SetData stores most numbers as they come,
 * so DrawShape is where the shape, roundness and point count are held to usable ranges.
 */
#include "lumidrafts/canvas/box_obj.h"

#include "lumidrafts/canvas/line_styles.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/string_util.h"
#include "lumidrafts/common/trace_log.h"
#include "lumidrafts/effects/draw_helpers.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// Corners are placed at whole degrees, so more than 360 would coincide; a count from a record
// beyond that must not size the outline.
constexpr int kMaxPointCount = 360;
}  // namespace

// The alpha flag is no parameter and the natural size follows the rectangle, so a copy made by
// this constructor alone can lose both; Clone adds them through SetData.
CBoxObj::CBoxObj(const CRect& rect, float angle, int shape, COLORREF colour, int lineWidth, int dashStyle, int alpha,
                 bool outline, COLORREF outlineColour, bool filled, int roundness, int pointCount)
    : m_shape(shape), m_colour(colour), m_alpha(alpha), m_lineWidth(lineWidth), m_dashStyle(dashStyle),
      m_outline(outline), m_outlineColour(outlineColour), m_filled(filled), m_roundness(roundness),
      m_pointCount(pointCount) {
    m_rect = rect;
    m_angle = angle;
    m_naturalSize = rect.Size();
}

// A line width of 4 gives 14 on each axis, or 18 with an outline, which needs room outside the
// line.
CSize CBoxObj::GetPaintMargins() const {
    const int margin = m_lineWidth + 10 + (m_outline ? m_lineWidth : 0);
    return CSize(margin, margin);
}

void CBoxObj::Draw(Gdiplus::Graphics* graphics, int x, int y, int width, int height, float scale) {
    if (graphics == nullptr) return;
    DrawRotated(graphics, x, y, width, height,
                [&](int left, int top, int w, int h) { DrawShape(graphics, left, top, w, h, scale); });
}

void CBoxObj::DrawShape(Gdiplus::Graphics* graphics, int x, int y, int w, int h, float scale) const {
    const int a = m_alphaOn ? m_alpha : 255;
    Gdiplus::SolidBrush brush{Gdiplus::Color(ColorRefToArgb(m_colour, a))};
    Gdiplus::Pen pen(Gdiplus::Color(ColorRefToArgb(m_colour, a)), Gdiplus::REAL(m_lineWidth * scale));
    // The pen stays solid when there are no line types or the style has no dashes, since a dash
    // pattern must have at least one element.
    if (LineTypes* types = LineTypes::GetInstance(true)) {
        const int count = types->GetDashCount(m_dashStyle);
        if (count > 0) pen.SetDashPattern(types->GetDashPattern(m_dashStyle), count);
    }
    pen.SetLineCap(Gdiplus::LineCapRound, Gdiplus::LineCapRound, Gdiplus::DashCapRound);
    pen.SetLineJoin(Gdiplus::LineJoinRound);
    const Gdiplus::ARGB outline = ColorRefToArgb(m_outlineColour, a);
    // Unfilled rectangles and ellipses stay one pixel in, so their right and bottom lines fall
    // on the object's last column and row rather than just past them.
    const int innerW = w > 1 ? w - 1 : w, innerH = h > 1 ? h - 1 : h;
    switch (m_shape) {
    case kRectangle:
        if (m_filled) graphics->FillRectangle(&brush, x, y, w, h);
        else DrawRectangleWithOutline(graphics, &pen, Gdiplus::Rect(x, y, innerW, innerH), m_outline, outline);
        break;
    case kRoundRect: {
        // The radius grows with the zoom but stops at half of each side: roundness 30 at scale 2
        // is 60, which a 100 x 80 box cuts to 50 across and 40 down. The inner max keeps the upper
        // limit from falling below 0, since std::clamp needs its limits in order.
        const int r = int(std::lround(double(m_roundness) * scale));
        const int rx = std::clamp(r, 0, std::max(0, w / 2)), ry = std::clamp(r, 0, std::max(0, h / 2));
        if (m_filled) FillRoundRect(graphics, &brush, Gdiplus::Rect(x, y, w, h), rx, ry, 4);
        else DrawRoundRect(graphics, &pen, Gdiplus::Rect(x, y, w, h), rx, ry, 0, m_outline, outline);
        break;
    }
    case kEllipse:
        if (m_filled) graphics->FillEllipse(&brush, x, y, w, h);
        else DrawEllipseWithOutline(graphics, &pen, Gdiplus::Rect(x, y, innerW, innerH), m_outline, outline);
        break;
    case kPolygon:
        // A count outside 1 to 360 draws nothing, and the record keeps it unchanged.
        if (m_pointCount < 1 || m_pointCount > kMaxPointCount) break;
        if (m_filled) FillPolygon(graphics, &brush, Gdiplus::Rect(x, y, w, h), m_pointCount);
        else DrawPolygonWithOutline(graphics, &pen, Gdiplus::Rect(x, y, w, h), m_pointCount, m_outline, outline);
        break;
    case kStar:
        // A star has an outer and an inner corner for each point, so the limit on corners allows
        // at most 180 points.
        if (m_pointCount < 1 || 2 * m_pointCount > kMaxPointCount) break;
        if (m_filled) FillStar(graphics, &brush, Gdiplus::Rect(x, y, w, h), m_pointCount);
        else DrawStarWithOutline(graphics, &pen, Gdiplus::Rect(x, y, w, h), m_pointCount, m_outline, outline);
        break;
    default: break;
    }
}

std::string CBoxObj::GetData() const {
    return FormatString("%d %d %d %d %d %d %s %d %d %d %d %d %d %d %d %d %d %d", m_rect.left, m_rect.top, m_rect.right,
                        m_rect.bottom, m_naturalSize.cx, m_naturalSize.cy, FloatToString(m_angle).c_str(), m_shape,
                        int(m_colour), m_alphaOn ? 1 : 0, m_alpha, m_lineWidth, m_dashStyle, m_outline ? 1 : 0,
                        int(m_outlineColour), m_filled ? 1 : 0, m_roundness, m_pointCount);
}

// The field count is checked before any member changes, so a refused record leaves the shape
// whole. The fields are read by position and must stay in the order GetData writes them; a new
// field also changes the count of 18.
void CBoxObj::SetData(const std::string& record) {
    if (record == GetData()) return;
    std::vector<std::string> f;
    SplitString(record, f, " \t\r\n");
    if (f.size() != 18) {
        TraceLog("shape record refused: %d fields\n", int(f.size()));
        return;
    }
    const CRect rect(StringToInt(f[0]), StringToInt(f[1]), StringToInt(f[2]), StringToInt(f[3]));
    m_naturalSize = CSize(StringToInt(f[4]), StringToInt(f[5]));
    m_angle = float(StringToDouble(f[6].c_str()));
    m_shape = StringToInt(f[7]);
    m_colour = COLORREF(StringToInt(f[8]));
    m_alphaOn = StringToInt(f[9]) != 0;
    m_alpha = StringToInt(f[10]);
    m_lineWidth = StringToInt(f[11]);
    m_dashStyle = StringToInt(f[12]);
    m_outline = StringToInt(f[13]) != 0;
    m_outlineColour = COLORREF(StringToInt(f[14]));
    m_filled = StringToInt(f[15]) != 0;
    m_roundness = StringToInt(f[16]);
    m_pointCount = StringToInt(f[17]);
    // Comes last, so that SetRect runs with the other members already holding their new values.
    if (rect != m_rect) SetRect(rect);
}

// SetData brings over the alpha flag and a natural size that differs from the current rectangle
// after a resize. It must run before the shift, since it would put the rectangle back. The caller
// owns the copy.
CPhoObj* CBoxObj::Clone() const {
    CBoxObj* clone = new CBoxObj(m_rect, m_angle, m_shape, m_colour, m_lineWidth, m_dashStyle, m_alpha, m_outline,
                                 m_outlineColour, m_filled, m_roundness, m_pointCount);
    clone->SetData(GetData());
    CRect moved = clone->GetRect();
    moved.OffsetRect(16, 16);
    clone->SetRect(moved);
    return clone;
}
