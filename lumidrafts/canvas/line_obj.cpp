/*
 * Keeps a line or polyline as a point list plus a stroke style and a cap pair, and rebuilds it
 * from a text record. The constructor and SetData both go through SetStyleAndPoints, which refits
 * the object. Painting takes its path from BuildPath and its line ends from the shared LineCaps
 * table.
 */
#include "lumidrafts/canvas/line_obj.h"

#include "lumidrafts/canvas/line_styles.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/platform/imaging/gdiplus.h"

namespace {
constexpr size_t kStyleFields = 8;
constexpr size_t kRecordFields = 14;
constexpr int kCapField = 3;
}  // namespace

CLineObj::CLineObj(const std::string& record, const std::vector<CPoint>& points) {
    std::vector<std::string> f;
    if (SplitRecord(record, kStyleFields, "line", f))
        SetStyleAndPoints(ReadStyle(f, kCapField), StringToInt(f[kCapField]), points);
    else SetStyleAndPoints(StrokeStyle(), 0, points);
}

void CLineObj::SetStyleAndPoints(const StrokeStyle& style, int capPair, const std::vector<CPoint>& points) {
    m_style = style;
    m_capPair = capPair;
    if (&points != &m_points) m_points = points;
    Refit();
}

CPoint CLineObj::GetStartPoint() const { return m_points.empty() ? CPoint(0, 0) : m_points[0]; }

// The second point, even when a polyline has more; with a single point, start and end coincide.
CPoint CLineObj::GetEndPoint() const { return m_points.size() < 2 ? GetStartPoint() : m_points[1]; }

CSize CLineObj::GetPaintMargins() const {
    // Width 4 gives 18 on each side, or 22 with an outline.
    const int margin = 2 * m_style.width + 10 + (m_style.outline ? m_style.width : 0);
    return CSize(margin, margin);
}

void CLineObj::BuildPath(Gdiplus::GraphicsPath& path) const {
    if (m_points.empty()) return;
    std::vector<Gdiplus::Point> run;
    for (const CPoint& p : m_points) run.emplace_back(p.x, p.y);
    // Doubles a lone point, because a line needs two.
    if (run.size() == 1) run.push_back(run.front());
    path.StartFigure();
    path.AddLines(run.data(), int(run.size()));
}

void CLineObj::SetPenEnds(Gdiplus::Pen& pen) const {
    LineCaps* caps = LineCaps::GetInstance(true);
    SetPenCapKind(&pen, caps ? caps->GetStartCap(m_capPair) : 0, true);
    SetPenCapKind(&pen, caps ? caps->GetEndCap(m_capPair) : 0, false);
}

std::string CLineObj::GetData() const { return FormatRecord(m_capPair); }

void CLineObj::SetData(const std::string& record) {
    if (record == GetData()) return;
    std::vector<std::string> f;
    if (!SplitRecord(record, kStyleFields, "line", f)) return;
    // Saved before the refit, which may replace them, so RestoreGeometry gets the earlier values.
    const CRect rect = m_rect;
    const CSize natural = m_naturalSize;
    SetStyleAndPoints(ReadStyle(f, kCapField), StringToInt(f[kCapField]), m_points);
    RestoreGeometry(f, kRecordFields, rect, natural);
}

CPhoObj* CLineObj::Clone() const {
    const std::string record = GetData();
    CLineObj* clone = new CLineObj(record, m_points);
    // The constructor reads only style and caps; this second pass brings over the geometry fields.
    clone->SetData(record);
    MoveClone(clone);
    return clone;
}
