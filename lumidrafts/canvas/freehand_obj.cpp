/*
 * Keeps all strokes in one flat list of points, with a second list giving the index where each
 * stroke starts. Changes to either list end in Refit. SetData replaces the style and geometry and
 * leaves the strokes alone, so the constructor and Clone pass those separately.
 */
#include "lumidrafts/canvas/freehand_obj.h"

#include "lumidrafts/platform/imaging/gdiplus.h"

#include <algorithm>

namespace {
constexpr size_t kStyleFields = 7;
constexpr size_t kRecordFields = 13;
}  // namespace

CFreehandObj::CFreehandObj(const std::string& record, const std::vector<CPoint>& points,
                           const std::vector<int>& strokeStarts) {
    std::vector<std::string> f;
    // A record that does not split falls back to the default style, and the strokes are kept all
    // the same.
    const StrokeStyle style = SplitRecord(record, kStyleFields, "freehand", f) ? ReadStyle(f, -1) : StrokeStyle();
    SetStyleAndStrokes(style, points, strokeStarts);
}

void CFreehandObj::SetStyleAndStrokes(const StrokeStyle& style, const std::vector<CPoint>& points,
                                      const std::vector<int>& strokeStarts) {
    m_style = style;
    // SetData passes the object's own lists, which need no copying onto themselves.
    if (&points != &m_points) m_points = points;
    if (&strokeStarts != &m_strokeStarts) m_strokeStarts = strokeStarts;
    Refit();
}

bool CFreehandObj::AddStroke(const std::vector<CPoint>& points) {
    if (points.empty()) return false;
    // Taken before the points are appended: with 5 points held, a stroke of 3 starts at 5 and
    // fills 5 to 7.
    m_strokeStarts.push_back(int(m_points.size()));
    m_points.insert(m_points.end(), points.begin(), points.end());
    Refit();
    return true;
}

CSize CFreehandObj::GetPaintMargins() const {
    const int margin = m_style.width + 10 + (m_style.outline ? m_style.width : 0);
    return CSize(margin, margin);
}

void CFreehandObj::BuildPath(Gdiplus::GraphicsPath& path) const {
    const int count = int(m_points.size());
    for (size_t s = 0; s < m_strokeStarts.size(); ++s) {
        // Stroke starts come from the canvas; one out of order or range draws nothing.
        const int begin = std::max(0, m_strokeStarts[s]);
        // Each stroke ends where the next one starts and the last at the end of the list: starts 0
        // and 5 with 8 points give 0 to 4 and 5 to 7.
        const int end = s + 1 < m_strokeStarts.size() ? std::min(count, m_strokeStarts[s + 1]) : count;
        if (begin >= end) continue;
        path.StartFigure();
        std::vector<Gdiplus::Point> run;
        for (int i = begin; i < end; ++i) run.emplace_back(m_points[size_t(i)].x, m_points[size_t(i)].y);
        // AddLines needs at least two points, so a single one is doubled.
        if (run.size() == 1) run.push_back(run.front());
        path.AddLines(run.data(), int(run.size()));
    }
}

void CFreehandObj::SetPenEnds(Gdiplus::Pen& pen) const {
    pen.SetLineJoin(Gdiplus::LineJoinRound);
    pen.SetLineCap(Gdiplus::LineCapRound, Gdiplus::LineCapRound, Gdiplus::DashCapRound);
}

std::string CFreehandObj::GetData() const { return FormatRecord(-1); }

void CFreehandObj::SetData(const std::string& record) {
    if (record == GetData()) return;
    std::vector<std::string> f;
    if (!SplitRecord(record, kStyleFields, "freehand", f)) return;
    // Saved before SetStyleAndStrokes, whose Refit works on the geometry, so that RestoreGeometry
    // has the earlier values at hand.
    const CRect rect = m_rect;
    const CSize natural = m_naturalSize;
    SetStyleAndStrokes(ReadStyle(f, -1), m_points, m_strokeStarts);
    RestoreGeometry(f, kRecordFields, rect, natural);
}

CPhoObj* CFreehandObj::Clone() const {
    const std::string record = GetData();
    CFreehandObj* clone = new CFreehandObj(record, m_points, m_strokeStarts);
    clone->SetData(record);
    MoveClone(clone);
    return clone;
}
