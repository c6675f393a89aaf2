/*
 * Measures, draws and stores the strokes whose path and pen ends a derived class supplies. Refit
 * and Draw measure the same path with the same 1-pixel pen, so the rectangle and the stretch
 * agree. A record is read in steps: SplitRecord checks its length, ReadStyle takes the pen, and
 * RestoreGeometry sets the rectangle and natural size.
 */
#include "lumidrafts/canvas/stroke_obj.h"

#include "lumidrafts/canvas/line_styles.h"
#include "lumidrafts/common/csv_line.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/trace_log.h"
#include "lumidrafts/effects/draw_helpers.h"

#include <algorithm>

// The right and bottom edges are outside: a rectangle from 10 to 20 is hit at 10 and 19 but not at
// 20.
bool CStrokeObj::HitTest(int x, int y) const {
    return x >= m_rect.left && x < m_rect.right && y >= m_rect.top && y < m_rect.bottom;
}

void CStrokeObj::Refit() {
    Gdiplus::GraphicsPath path(Gdiplus::FillModeWinding);
    BuildPath(path);
    Gdiplus::Pen measure(Gdiplus::Color(0xFF000000), 1.0f);
    Gdiplus::RectF bounds;
    path.GetBounds(&bounds, nullptr, &measure);
    // A dot or a straight line may have almost no extent in one direction, so each side is kept at
    // 1 or more.
    const int w = int(std::max(1.0f, bounds.Width)), h = int(std::max(1.0f, bounds.Height));
    const int x = int(bounds.X), y = int(bounds.Y);
    m_naturalSize = CSize(w, h);
    m_rect = CRect(x, y, x + w, y + h);
}

void CStrokeObj::Draw(Gdiplus::Graphics* graphics, int x, int y, int width, int height, float scale) {
    if (graphics == nullptr) return;
    Gdiplus::GraphicsPath path(Gdiplus::FillModeWinding);
    BuildPath(path);
    Gdiplus::Pen measure(Gdiplus::Color(0xFF000000), 1.0f);
    Gdiplus::RectF bounds;
    path.GetBounds(&bounds, nullptr, &measure);
    if (bounds.Width <= 0 || bounds.Height <= 0) return;
    Gdiplus::Matrix fit;
    // The steps apply in the order written: bounds to the origin, stretch, then move to the
    // target. With bounds of 100 x 50 at (10, 20) drawn 200 x 100 at (5, 5), the point (60, 45)
    // goes to (50, 25), (100, 50) and finally (105, 55).
    fit.Translate(-bounds.X, -bounds.Y, Gdiplus::MatrixOrderAppend);
    fit.Scale(Gdiplus::REAL(width) / bounds.Width, Gdiplus::REAL(height) / bounds.Height, Gdiplus::MatrixOrderAppend);
    fit.Translate(Gdiplus::REAL(x), Gdiplus::REAL(y), Gdiplus::MatrixOrderAppend);
    // The path is transformed rather than the graphics, so an uneven stretch does not distort the
    // pen; its width follows the zoom alone.
    path.Transform(&fit);

    const int a = m_style.alphaOn ? m_style.alpha : 255;
    Gdiplus::Pen pen(Gdiplus::Color(ColorRefToArgb(m_style.colour, a)), Gdiplus::REAL(m_style.width * scale));
    if (LineTypes* types = LineTypes::GetInstance(true)) {
        const int count = types->GetDashCount(m_style.dashStyle);
        // A dash style with no pattern leaves the pen solid.
        if (count > 0) pen.SetDashPattern(types->GetDashPattern(m_style.dashStyle), count);
    }
    SetPenEnds(pen);
    DrawPathWithOutline(graphics, &pen, &path, m_style.outline, ColorRefToArgb(m_style.outlineColour, a));
}

bool CStrokeObj::SplitRecord(const std::string& record, size_t minimum, const char* kind,
                             std::vector<std::string>& fields) {
    // An unreadable record leaves the list empty, while one that is merely too short leaves the
    // fields that were read.
    fields.clear();
    if (!ParseCsvLine(record, fields)) {
        TraceLog("%s record refused: unreadable\n", kind);
        fields.clear();
        return false;
    }
    if (fields.size() < minimum) {
        TraceLog("%s record refused: %d fields\n", kind, int(fields.size()));
        return false;
    }
    return true;
}

// Indexes without a range check, so the record must first have passed SplitRecord with a minimum
// of 7 fields, or 8 with a cap field. With capAt 3, style field 2 is read from f[2] and style
// field 3 from f[4].
StrokeStyle CStrokeObj::ReadStyle(const std::vector<std::string>& f, int capAt) {
    // Field i of the style, counting past the cap pair.
    auto at = [&](int i) { return StringToInt(f[size_t(capAt >= 0 && i >= capAt ? i + 1 : i)]); };
    StrokeStyle style;
    style.colour = COLORREF(at(0));
    style.width = at(1);
    style.dashStyle = at(2);
    style.outline = at(3) != 0;
    style.outlineColour = COLORREF(at(4));
    style.alphaOn = at(5) != 0;
    style.alpha = at(6);
    return style;
}

std::string CStrokeObj::FormatRecord(int cap) const {
    std::vector<std::string> f;
    f.push_back(IntToString(int(m_style.colour)));
    f.push_back(IntToString(m_style.width));
    f.push_back(IntToString(m_style.dashStyle));
    // The cap lands at index 3, so ReadStyle needs capAt 3 to read such a record back. The whole
    // record is 13 fields long without it and 14 with it.
    if (cap >= 0) f.push_back(IntToString(cap));
    f.push_back(IntToString(m_style.outline ? 1 : 0));
    f.push_back(IntToString(int(m_style.outlineColour)));
    f.push_back(IntToString(m_style.alphaOn ? 1 : 0));
    f.push_back(IntToString(m_style.alpha));
    for (int v : {int(m_rect.left), int(m_rect.top), int(m_rect.right), int(m_rect.bottom), int(m_naturalSize.cx),
                  int(m_naturalSize.cy)})
        f.push_back(IntToString(v));
    return JoinCsvLine(f);
}

void CStrokeObj::RestoreGeometry(const std::vector<std::string>& f, size_t fullCount, const CRect& rect,
                                 CSize natural) {
    m_rect = rect;
    m_naturalSize = natural;
    // Only a record of exactly the full length carries geometry. For 13 fields the last six start
    // at index 7.
    if (f.size() != fullCount) return;
    const size_t b = fullCount - 6;
    m_rect = CRect(StringToInt(f[b]), StringToInt(f[b + 1]), StringToInt(f[b + 2]), StringToInt(f[b + 3]));
    m_naturalSize = CSize(StringToInt(f[b + 4]), StringToInt(f[b + 5]));
}

void CStrokeObj::MoveClone(CPhoObj* clone) const {
    CRect moved = clone->GetRect();
    moved.OffsetRect(16, 16);
    clone->SetRect(moved);
}
