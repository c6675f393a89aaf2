/*
 * Stores a vector path as two parallel arrays, points_ and types_, and offers building,
 * flattening, widening, measuring and hit testing on them. The flag newFigure_ links the building
 * calls: while it is clear, a new line or curve is joined to the previous point, and closing or
 * starting a figure sets it. Flatten and Widen replace the stored path with straight-edged
 * figures, both by way of Figures, while GetBounds flattens a copy. Hit tests replay the arrays
 * into a throwaway cairo context. Both arrays must keep the same length, as they are read by a
 * common index.
 */
#include "lumidrafts/platform/imaging/graphics_path.h"

#include "lumidrafts/platform/imaging/pen.h"
#include "lumidrafts/platform/imaging/text.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace Gdiplus {

// The fill mode also goes back to alternate, so a caller who wants winding must set it again.
Status GraphicsPath::Reset() {
    points_.clear();
    types_.clear();
    fillMode_ = FillModeAlternate;
    newFigure_ = true;
    return Ok;
}

Status GraphicsPath::SetFillMode(FillMode mode) {
    if (mode != FillModeAlternate && mode != FillModeWinding) return InvalidParameter;
    fillMode_ = mode;
    return Ok;
}

Status GraphicsPath::StartFigure() {
    // Nothing is stored until the next point arrives, and the figure before it stays open.
    newFigure_ = true;
    return Ok;
}

Status GraphicsPath::CloseFigure() {
    // Closing is a bit on the figure's last point, not an extra point. The newFigure_ test makes a
    // second call do nothing and keeps a figure that was ended by StartFigure open.
    if (!types_.empty() && !newFigure_) types_.back() |= PathPointTypeCloseSubpath;
    newFigure_ = true;
    return Ok;
}

Status GraphicsPath::CloseAllFigures() {
    // A figure ends where the next entry is a start or where the array ends; those entries get the
    // closing bit.
    for (size_t i = 0; i < types_.size(); ++i)
        if (i + 1 == types_.size() || (types_[i + 1] & PathPointTypePathTypeMask) == PathPointTypeStart)
            types_[i] |= PathPointTypeCloseSubpath;
    newFigure_ = true;
    return Ok;
}

// Stores the pair as given, so the caller must pass a start type for the first point of a figure.
// A closing bit makes the next point begin a new figure.
void GraphicsPath::AppendRaw(const PointF& p, uint8_t type) {
    points_.push_back(p);
    types_.push_back(type);
    newFigure_ = (type & PathPointTypeCloseSubpath) != 0;
}

// Begins a figure at p or connects the current one to it. After a line from (0,0) to (10,0), a
// line starting at (10,0) adds only its end point, while one starting at (12,0) first gets a
// connecting line.
void GraphicsPath::BeginFigureAt(const PointF& p) {
    if (newFigure_ || points_.empty()) {
        points_.push_back(p);
        types_.push_back(PathPointTypeStart);
        newFigure_ = false;
        return;
    }
    if (!points_.back().Equals(p)) {
        points_.push_back(p);
        types_.push_back(PathPointTypeLine);
    }
}

Status GraphicsPath::AddLine(REAL x1, REAL y1, REAL x2, REAL y2) {
    BeginFigureAt(PointF(x1, y1));
    points_.push_back(PointF(x2, y2));
    types_.push_back(PathPointTypeLine);
    return Ok;
}

Status GraphicsPath::AddLines(const PointF* p, int count) {
    if (!p || count < 1) return InvalidParameter;
    BeginFigureAt(p[0]);
    for (int i = 1; i < count; ++i) {
        points_.push_back(p[i]);
        types_.push_back(PathPointTypeLine);
    }
    return Ok;
}

Status GraphicsPath::AddLines(const Point* p, int count) {
    if (!p || count < 1) return InvalidParameter;
    std::vector<PointF> f;
    for (int i = 0; i < count; ++i) f.emplace_back(REAL(p[i].X), REAL(p[i].Y));
    return AddLines(f.data(), count);
}

// Appends an elliptical arc as Bezier curves. With connect it joins the open figure through
// BeginFigureAt; without, it starts its own figure. Angles are in degrees and the sweep is limited
// to one full turn either way.
void GraphicsPath::ArcBeziers(const RectF& r, REAL start, REAL sweep, bool connect) {
    double a = r.Width / 2.0, b = r.Height / 2.0, cx = r.X + a, cy = r.Y + b;
    if (sweep > 360) sweep = 360;
    if (sweep < -360) sweep = -360;
    // Angles are true angles on the ellipse; curves are made in its parameter.
    auto param = [&](double deg) {
        double t = deg * M_PI / 180.0;
        // The angle of a ray and the ellipse parameter differ unless a equals b. With a = 20 and b
        // = 10, a 45 degree ray gives atan2(20, 10), about 63.4 degrees, and the point (8.94,
        // 8.94), which does lie on that ray.
        return std::atan2(a * std::sin(t), b * std::cos(t));
    };
    double t0 = param(start);
    // atan2 stays within half a turn of zero, so on a circle an arc from 170 degrees by 20 ends at
    // -170; the loop below lifts that to 190.
    double t1 = param(double(start) + sweep);
    // Unwrap so that the parameter runs the same way and as far as the sweep.
    if (sweep > 0) {
        while (t1 <= t0) t1 += 2 * M_PI;
        // For a full turn both ends have the same parameter up to rounding, and the loop might
        // leave an arc of almost no length, so the end is set outright.
        if (std::fabs(sweep) >= 360) t1 = t0 + 2 * M_PI;
    } else if (sweep < 0) {
        while (t1 >= t0) t1 -= 2 * M_PI;
        if (std::fabs(sweep) >= 360) t1 = t0 - 2 * M_PI;
    }
    PointF p0(REAL(cx + a * std::cos(t0)), REAL(cy + b * std::sin(t0)));
    if (connect) BeginFigureAt(p0);
    else {
        points_.push_back(p0);
        types_.push_back(PathPointTypeStart);
        newFigure_ = false;
    }
    // An arc without sweep leaves just its starting point.
    if (sweep == 0) return;
    // One curve spans at most a quarter turn, which keeps the error small. The tiny subtraction
    // stops an exact quarter from being rounded up to two pieces; a sweep of 100 degrees on a
    // circle takes two curves of 50.
    int n = int(std::ceil(std::fabs(t1 - t0) / (M_PI / 2) - 1e-9));
    n = std::max(n, 1);
    double step = (t1 - t0) / n;
    // The usual handle length for a circular arc, about 0.5523 for a quarter turn. It turns
    // negative with a negative step, so the handles point the right way for both directions.
    double k = 4.0 / 3.0 * std::tan(step / 4);
    for (int i = 0; i < n; ++i) {
        double s = t0 + i * step, e = s + step;
        double x1 = cx + a * std::cos(s), y1 = cy + b * std::sin(s);
        double x2 = cx + a * std::cos(e), y2 = cy + b * std::sin(e);
        // The handles lie along the tangent (-a sin, b cos), forward from the start of the piece
        // and backward from its end.
        points_.emplace_back(REAL(x1 - k * a * std::sin(s)), REAL(y1 + k * b * std::cos(s)));
        points_.emplace_back(REAL(x2 + k * a * std::sin(e)), REAL(y2 - k * b * std::cos(e)));
        points_.emplace_back(REAL(x2), REAL(y2));
        types_.insert(types_.end(), 3, uint8_t(PathPointTypeBezier));
    }
}

Status GraphicsPath::AddArc(const RectF& r, REAL start, REAL sweep) {
    if (r.Width <= 0 || r.Height <= 0) return InvalidParameter;
    ArcBeziers(r, start, sweep, true);
    return Ok;
}

Status GraphicsPath::AddBezier(const PointF& p1, const PointF& p2, const PointF& p3, const PointF& p4) {
    BeginFigureAt(p1);
    points_.insert(points_.end(), {p2, p3, p4});
    types_.insert(types_.end(), 3, uint8_t(PathPointTypeBezier));
    return Ok;
}

Status GraphicsPath::AddBeziers(const PointF* p, int count) {
    // A chain is one start point plus three points per curve, so 4, 7 or 10 points are valid and 5
    // is not.
    if (!p || count < 4 || (count - 1) % 3 != 0) return InvalidParameter;
    BeginFigureAt(p[0]);
    for (int i = 1; i < count; ++i) {
        points_.push_back(p[i]);
        types_.push_back(PathPointTypeBezier);
    }
    return Ok;
}

Status GraphicsPath::AddRectangle(const RectF& r) {
    newFigure_ = true;
    AppendRaw(PointF(r.X, r.Y), PathPointTypeStart);
    AppendRaw(PointF(r.X + r.Width, r.Y), PathPointTypeLine);
    AppendRaw(PointF(r.X + r.Width, r.Y + r.Height), PathPointTypeLine);
    AppendRaw(PointF(r.X, r.Y + r.Height), PathPointTypeLine | PathPointTypeCloseSubpath);
    return Ok;
}

Status GraphicsPath::AddRectangles(const RectF* r, int count) {
    if (!r || count < 0) return InvalidParameter;
    for (int i = 0; i < count; ++i) AddRectangle(r[i]);
    return Ok;
}

Status GraphicsPath::AddEllipse(const RectF& r) {
    newFigure_ = true;
    // A full turn gives one start point and four curves, 13 points in all, with the last one on
    // the first.
    ArcBeziers(r, 0, 360, false);
    types_.back() |= PathPointTypeCloseSubpath;
    newFigure_ = true;
    return Ok;
}

Status GraphicsPath::AddPie(const RectF& r, REAL start, REAL sweep) {
    newFigure_ = true;
    AppendRaw(PointF(r.X + r.Width / 2, r.Y + r.Height / 2), PathPointTypeStart);
    // With the centre already open as a figure, connect draws the first edge from the centre to
    // the arc; the closing bit then supplies the edge back.
    ArcBeziers(r, start, sweep, true);
    types_.back() |= PathPointTypeCloseSubpath;
    newFigure_ = true;
    return Ok;
}

Status GraphicsPath::AddPolygon(const PointF* p, int count) {
    if (!p || count < 2) return InvalidParameter;
    // Setting the flag keeps the polygon apart from an open figure; the closing bit supplies the
    // last edge, so the first point need not be repeated.
    newFigure_ = true;
    for (int i = 0; i < count; ++i) AppendRaw(p[i], i == 0 ? PathPointTypeStart : PathPointTypeLine);
    types_.back() |= PathPointTypeCloseSubpath;
    newFigure_ = true;
    return Ok;
}

Status GraphicsPath::AddPolygon(const Point* p, int count) {
    if (!p || count < 2) return InvalidParameter;
    std::vector<PointF> f;
    for (int i = 0; i < count; ++i) f.emplace_back(REAL(p[i].X), REAL(p[i].Y));
    return AddPolygon(f.data(), count);
}

Status GraphicsPath::AddPath(const GraphicsPath* path, bool connect) {
    if (!path) return InvalidParameter;
    for (size_t i = 0; i < path->points_.size(); ++i) {
        uint8_t t = path->types_[i];
        // To connect, the first start entry becomes a line and keeps its other bits. Unlike
        // BeginFigureAt, this adds the point even if it equals the last one.
        if (i == 0 && connect && !newFigure_ && !points_.empty())
            t = (t & ~PathPointTypePathTypeMask) | PathPointTypeLine;
        else if (i == 0) newFigure_ = true;
        points_.push_back(path->points_[i]);
        types_.push_back(t);
    }
    // The last figure added stays open for more points unless it was closed; an empty path changes
    // nothing.
    newFigure_ = path->types_.empty() ? newFigure_ : (path->types_.back() & PathPointTypeCloseSubpath) != 0;
    return Ok;
}

Status GraphicsPath::AddString(const wchar_t* text, int length, const FontFamily* family, int style, REAL emSize,
                               const RectF& layout, const StringFormat* format) {
    if (!text || !family) return InvalidParameter;
    return detail::AppendTextPath(*this, text, length, *family, style, emSize, layout, false, format);
}

Status GraphicsPath::AddString(const wchar_t* text, int length, const FontFamily* family, int style, REAL emSize,
                               const PointF& origin, const StringFormat* format) {
    if (!text || !family) return InvalidParameter;
    // A point has no size, so an empty rectangle stands at the origin, and the true flag tells
    // this case from a real layout rectangle.
    return detail::AppendTextPath(*this, text, length, *family, style, emSize, RectF(origin.X, origin.Y, 0, 0), true,
                                  format);
}

Status GraphicsPath::AddString(const wchar_t* text, int length, const FontFamily* family, int style, REAL emSize,
                               const Rect& r, const StringFormat* format) {
    return AddString(text, length, family, style, emSize, RectF(REAL(r.X), REAL(r.Y), REAL(r.Width), REAL(r.Height)),
                     format);
}

Status GraphicsPath::Transform(const Matrix* m) {
    // A null matrix counts as the identity. Moving the control points along with the others is
    // enough, since an affine map of a Bezier curve is the curve of the mapped points.
    if (!m) return Ok;
    m->TransformPoints(points_.data(), int(points_.size()));
    return Ok;
}

namespace {

void FlattenBezier(std::vector<PointF>& out, PointF p0, PointF p1, PointF p2, PointF p3, REAL flatness) {
    double dd = std::hypot(p1.X - p0.X, p1.Y - p0.Y) + std::hypot(p2.X - p1.X, p2.Y - p1.Y) +
                std::hypot(p3.X - p2.X, p3.Y - p2.Y);
    // The number of steps grows with the square root of the control polygon's length over the
    // flatness: length 100 at 0.25 gives 20. The lower limit on flatness prevents a division by
    // zero, and 500 bounds the work for huge curves.
    int n = std::clamp(int(std::ceil(std::sqrt(dd / std::max(flatness, 0.01f)))), 1, 500);
    // Starts at 1 because p0 is already the last point in out.
    for (int i = 1; i <= n; ++i) {
        double t = double(i) / n, u = 1 - t;
        double x = u * u * u * p0.X + 3 * u * u * t * p1.X + 3 * u * t * t * p2.X + t * t * t * p3.X;
        double y = u * u * u * p0.Y + 3 * u * u * t * p1.Y + 3 * u * t * t * p2.Y + t * t * t * p3.Y;
        out.emplace_back(REAL(x), REAL(y));
    }
}

// One flattened subpath. When closed is set, the edge from the last point to the first is implied
// and may have no length.
struct Figure {
    std::vector<PointF> pts;
    bool closed = false;
};

std::vector<Figure> Figures(const std::vector<PointF>& pts, const std::vector<uint8_t>& types, REAL flatness) {
    std::vector<Figure> figs;
    for (size_t i = 0; i < pts.size(); ++i) {
        uint8_t kind = types[i] & PathPointTypePathTypeMask;
        // The second test lets a path that lacks a start entry still open a figure, so figs.back()
        // below exists.
        if (kind == PathPointTypeStart || figs.empty()) {
            figs.emplace_back();
            figs.back().pts.push_back(pts[i]);
        } else if (kind == PathPointTypeBezier && i + 2 < pts.size()) {
            // Taken by value, as the same vector grows during flattening and a reference into it
            // could dangle.
            PointF p0 = figs.back().pts.back();
            FlattenBezier(figs.back().pts, p0, pts[i], pts[i + 1], pts[i + 2], flatness);
            // Skips to the curve's last entry, so that the closing test below looks at the one
            // that carries the bit.
            i += 2;
        } else {
            figs.back().pts.push_back(pts[i]);
        }
        if (types[i] & PathPointTypeCloseSubpath) figs.back().closed = true;
    }
    return figs;
}

// Signed shoelace area: the sign gives the direction of travel. The square (0,0), (1,0), (1,1),
// (0,1) gives +1, which is clockwise with y pointing down.
double Area(const std::vector<PointF>& p) {
    double a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const PointF& q = p[i];
        const PointF& r = p[(i + 1) % p.size()];
        a += double(q.X) * r.Y - double(r.X) * q.Y;
    }
    return a / 2;
}

void AddPiece(GraphicsPath& out, std::vector<PointF> poly) {
    if (poly.size() < 3) return;
    // All pieces must run the same way. Under the winding rule, overlapping pieces then add up,
    // while opposite ones would cancel and leave holes.
    if (Area(poly) < 0) std::reverse(poly.begin(), poly.end());
    out.AddPolygon(poly.data(), int(poly.size()));
}

std::vector<PointF> Circle(PointF c, double r) {
    std::vector<PointF> p;
    // The number of sides follows the radius between fixed limits: a radius of 1 gives 8, 5 gives
    // 20, and from 16 upwards it is 64.
    int n = std::clamp(int(r * 4), 8, 64);
    for (int i = 0; i < n; ++i) {
        double t = 2 * M_PI * i / n;
        p.emplace_back(REAL(c.X + r * std::cos(t)), REAL(c.Y + r * std::sin(t)));
    }
    return p;
}

}  // namespace

Status GraphicsPath::Flatten(const Matrix* matrix, REAL flatness) {
    // The matrix comes first, so flatness is measured in the transformed units.
    if (matrix) Transform(matrix);
    std::vector<PointF> pts;
    std::vector<uint8_t> types;
    for (const Figure& f : Figures(points_, types_, flatness)) {
        for (size_t i = 0; i < f.pts.size(); ++i) {
            pts.push_back(f.pts[i]);
            types.push_back(i == 0 ? PathPointTypeStart : PathPointTypeLine);
        }
        // Figures puts at least one point into each figure, so there is an entry to mark.
        if (f.closed) types.back() |= PathPointTypeCloseSubpath;
    }
    points_ = std::move(pts);
    types_ = std::move(types);
    return Ok;
}

// Replaces the path by the area a pen would cover, built from overlapping pieces: a quad per
// segment, a piece per corner and the caps at open ends. The pieces are not merged; together they
// form one shape only under the winding fill mode of out. The path is transformed before the pen
// is applied, so the pen width is in transformed units.
Status GraphicsPath::Widen(const Pen* pen, const Matrix* matrix, REAL flatness) {
    if (!pen) return InvalidParameter;
    if (matrix) Transform(matrix);
    // A width of zero is raised to 0.01, so the quads do not collapse.
    double hw = std::max<double>(pen->GetWidth(), 0.01) / 2;
    LineJoin join = pen->GetLineJoin();
    double miter = std::max<double>(pen->GetMiterLimit(), 1.0);
    GraphicsPath out(FillModeWinding);
    for (Figure f : Figures(points_, types_, flatness)) {
        // Drop repeated points; they have no direction.
        std::vector<PointF> p;
        for (const PointF& q : f.pts)
            if (p.empty() || std::hypot(q.X - p.back().X, q.Y - p.back().Y) > 1e-6) p.push_back(q);
        // A closed figure that repeats its first point would have a last segment of no length, and
        // normal would divide by zero.
        if (f.closed && p.size() > 1 && p.front().Equals(p.back())) p.pop_back();
        if (p.size() == 1) {
            // A figure reduced to one point has no direction, so only a round start cap leaves a
            // mark, as a dot.
            if (pen->GetStartCap() == LineCapRound) AddPiece(out, Circle(p[0], hw));
            continue;
        }
        // A closed figure has one more segment, from the last point to the first, which the modulo
        // below provides.
        size_t segs = f.closed ? p.size() : p.size() - 1;
        auto normal = [&](size_t i) {
            const PointF& a = p[i];
            const PointF& b = p[(i + 1) % p.size()];
            double dx = b.X - a.X, dy = b.Y - a.Y, len = std::hypot(dx, dy);
            // The direction turned by a quarter: a segment running right, (1,0), gives (0,1),
            // which is down on a screen.
            return PointF(REAL(-dy / len), REAL(dx / len));
        };
        for (size_t i = 0; i < segs; ++i) {
            const PointF& a = p[i];
            const PointF& b = p[(i + 1) % p.size()];
            PointF n = normal(i);
            REAL nx = REAL(n.X * hw), ny = REAL(n.Y * hw);
            AddPiece(out, {PointF(a.X + nx, a.Y + ny), PointF(b.X + nx, b.Y + ny), PointF(b.X - nx, b.Y - ny),
                           PointF(a.X - nx, a.Y - ny)});
        }
        // Joins at inner corners (and all corners of a closed figure).
        size_t first = f.closed ? 0 : 1, last = f.closed ? p.size() : p.size() - 1;
        for (size_t v = first; v < last; ++v) {
            // The segment arriving at corner v; for v = 0 in a closed figure this wraps to the
            // last one.
            size_t prev = (v + p.size() - 1) % p.size();
            PointF n1 = normal(prev), n2 = normal(v);
            const PointF& c = p[v];
            if (join == LineJoinRound) {
                AddPiece(out, Circle(c, hw));
                continue;
            }
            double cross = double(n1.X) * n2.Y - double(n1.Y) * n2.X;
            // Running right and then down gives normals (0,1) and (-1,0) and a cross product of 1.
            // The side is then -1, which puts the join above and to the right, where the two quads
            // leave a gap.
            double side = cross > 0 ? -1 : 1;  // the outer side of the turn
            PointF o1(REAL(c.X + side * n1.X * hw), REAL(c.Y + side * n1.Y * hw));
            PointF o2(REAL(c.X + side * n2.X * hw), REAL(c.Y + side * n2.Y * hw));
            double mx = n1.X + n2.X, my = n1.Y + n2.Y, ml = std::hypot(mx, my);
            // Two unit normals add up to twice the cosine of half the turn. For a right angle ml
            // is 1.414 and cosHalf 0.707, so the tip lies 1.414 half widths from the corner.
            double cosHalf = ml / 2;
            // The value 1 / cosHalf is the miter ratio. Beyond the limit, or for a line that
            // doubles back, where cosHalf nears zero, the corner gets the bevel triangle. A
            // clipped miter is handled like a plain one.
            if ((join == LineJoinMiter || join == LineJoinMiterClipped) && cosHalf > 1e-6 && 1 / cosHalf <= miter) {
                double len = hw / cosHalf;
                PointF m(REAL(c.X + side * mx / ml * len), REAL(c.Y + side * my / ml * len));
                AddPiece(out, {c, o1, m, o2});
            } else {
                AddPiece(out, {c, o1, o2});
            }
        }
        if (!f.closed) {
            auto cap = [&](LineCap kind, const PointF& end, const PointF& towards) {
                // The direction points outwards, from the neighbouring point to the end, so square
                // and triangular caps extend beyond the line. Other kinds of cap add nothing.
                double dx = end.X - towards.X, dy = end.Y - towards.Y, len = std::hypot(dx, dy);
                dx /= len;
                dy /= len;
                double nx = -dy * hw, ny = dx * hw;
                if (kind == LineCapRound) {
                    AddPiece(out, Circle(end, hw));
                } else if (kind == LineCapSquare) {
                    AddPiece(out, {PointF(REAL(end.X + nx), REAL(end.Y + ny)),
                                   PointF(REAL(end.X + nx + dx * hw), REAL(end.Y + ny + dy * hw)),
                                   PointF(REAL(end.X - nx + dx * hw), REAL(end.Y - ny + dy * hw)),
                                   PointF(REAL(end.X - nx), REAL(end.Y - ny))});
                } else if (kind == LineCapTriangle) {
                    AddPiece(out, {PointF(REAL(end.X + nx), REAL(end.Y + ny)),
                                   PointF(REAL(end.X + dx * hw), REAL(end.Y + dy * hw)),
                                   PointF(REAL(end.X - nx), REAL(end.Y - ny))});
                }
            };
            // Single-point figures were dealt with above, so p has at least two points here and
            // both neighbours exist.
            cap(pen->GetStartCap(), p.front(), p[1]);
            cap(pen->GetEndCap(), p.back(), p[p.size() - 2]);
        }
    }
    *this = std::move(out);
    return Ok;
}

Status GraphicsPath::GetBounds(RectF* bounds, const Matrix* matrix, const Pen* pen) const {
    if (!bounds) return InvalidParameter;
    if (points_.empty()) {
        *bounds = RectF();
        return Ok;
    }
    GraphicsPath copy(*this);
    // Control points may lie outside their curve, so the box is taken from a flattened copy, which
    // also leaves this path unchanged.
    copy.Flatten(matrix, 0.25f);
    REAL l = copy.points_[0].X, t = copy.points_[0].Y, r = l, b = t;
    for (const PointF& p : copy.points_) {
        l = std::min(l, p.X);
        t = std::min(t, p.Y);
        r = std::max(r, p.X);
        b = std::max(b, p.Y);
    }
    // Half the pen width is added on each side, untouched by the matrix: a box 10 wide with a pen
    // of 4 becomes 14. Joins and caps that reach further are not counted.
    REAL grow = pen ? pen->GetWidth() / 2 : 0;
    *bounds = RectF(l - grow, t - grow, r - l + 2 * grow, b - t + 2 * grow);
    return Ok;
}

Status GraphicsPath::GetBounds(Rect* bounds, const Matrix* matrix, const Pen* pen) const {
    if (!bounds) return InvalidParameter;
    RectF f;
    GetBounds(&f, matrix, pen);
    // Rounds outwards so that the whole-number box contains the exact one: 1.2 to 4.5 becomes 1 to
    // 5, a width of 4.
    int32_t l = int32_t(std::floor(f.X)), t = int32_t(std::floor(f.Y));
    *bounds = Rect(l, t, int32_t(std::ceil(f.GetRight())) - l, int32_t(std::ceil(f.GetBottom())) - t);
    return Ok;
}

namespace {

// Adds to whatever path the context already holds, so a caller reusing a context must clear it
// first.
void EmitPath(cairo_t* cr, const std::vector<PointF>& pts, const std::vector<uint8_t>& types) {
    for (size_t i = 0; i < pts.size(); ++i) {
        uint8_t kind = types[i] & PathPointTypePathTypeMask;
        if (kind == PathPointTypeStart) cairo_move_to(cr, pts[i].X, pts[i].Y);
        else if (kind == PathPointTypeBezier && i + 2 < pts.size()) {
            cairo_curve_to(cr, pts[i].X, pts[i].Y, pts[i + 1].X, pts[i + 1].Y, pts[i + 2].X, pts[i + 2].Y);
            // A curve uses three entries; moving to the third makes the closing test below read
            // the right one.
            i += 2;
        } else {
            cairo_line_to(cr, pts[i].X, pts[i].Y);
        }
        if (types[i] & PathPointTypeCloseSubpath) cairo_close_path(cr);
    }
}

// The caller must destroy the context. It keeps its own reference to the surface, which can
// therefore be released here. One pixel is enough, since cairo's hit tests ignore the surface
// size.
cairo_t* ScratchContext() {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(s);
    cairo_surface_destroy(s);
    return cr;
}

}  // namespace

namespace detail {
// Gives code outside this anonymous namespace, such as the image drawing, access to EmitPath.
void EmitPathTo(cairo_t* cr, const GraphicsPath& path) { EmitPath(cr, path.Points(), path.Types()); }
}  // namespace detail

bool GraphicsPath::IsVisible(REAL x, REAL y, const Graphics*) const {
    cairo_t* cr = ScratchContext();
    EmitPath(cr, points_, types_);
    // The fill mode decides about overlaps: inside two nested rectangles drawn the same way, a
    // point is outside under the alternate rule and inside under winding.
    cairo_set_fill_rule(cr, fillMode_ == FillModeWinding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    bool in = cairo_in_fill(cr, x, y);
    cairo_destroy(cr);
    return in;
}

bool GraphicsPath::IsOutlineVisible(REAL x, REAL y, const Pen* pen, const Graphics*) const {
    if (!pen) return false;
    cairo_t* cr = ScratchContext();
    EmitPath(cr, points_, types_);
    // Lines thinner than one unit are tested as one unit wide. Only the width is taken from the
    // pen; its caps and joins have no influence.
    cairo_set_line_width(cr, std::max<double>(pen->GetWidth(), 1.0));
    bool in = cairo_in_stroke(cr, x, y);
    cairo_destroy(cr);
    return in;
}

Status GraphicsPath::GetPathPoints(PointF* points, int count) const {
    // The count is the room in the caller's array. If it is too small, nothing is copied, not even
    // a part.
    if (!points || count < int(points_.size())) return InvalidParameter;
    std::copy(points_.begin(), points_.end(), points);
    return Ok;
}

Status GraphicsPath::GetPathTypes(uint8_t* types, int count) const {
    if (!types || count < int(types_.size())) return InvalidParameter;
    std::copy(types_.begin(), types_.end(), types);
    return Ok;
}

Status GraphicsPath::GetLastPoint(PointF* p) const {
    if (!p || points_.empty()) return InvalidParameter;
    *p = points_.back();
    return Ok;
}

}  // namespace Gdiplus
