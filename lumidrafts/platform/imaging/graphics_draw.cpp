/*
 * Turns shape calls into cairo strokes and fills. The Draw and Fill methods check their arguments,
 * build a GraphicsPath and pass it to StrokePath or FillPathWith, which work out the device
 * rectangle that may be touched and give Run a callback. Inside the callback MakePattern turns the
 * brush into a cairo source; this has to happen there because hatches and textures read the
 * context's current matrix. Line ends that cairo cannot draw are added after the stroke by
 * OpenFigureEnds and CapShape. Clear and FillRegion build no path and paint the whole clip.
 */
#include "lumidrafts/platform/imaging/graphics.h"

#include "lumidrafts/platform/imaging/graphics_detail.h"
#include "lumidrafts/platform/imaging/surface_bridge.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace Gdiplus {

using detail::ImageAccess;
using detail::MakePattern;
using detail::SolidColorOf;

namespace detail {

// The caller owns the returned pattern and must destroy it. Null means there is nothing to paint:
// a brush type not handled here, a texture without a source surface or a texture transform that
// has no inverse. A cairo pattern matrix maps user space to pattern space, the opposite of a brush
// transform, which is why the transforms below are inverted.
cairo_pattern_t* MakePattern(cairo_t* cr, const Brush* brush, InterpolationMode interpolation,
                             const Matrix& userToWorld) {
    switch (brush->GetType()) {
    case BrushTypeSolidColor: {
        Color c;
        static_cast<const SolidBrush*>(brush)->GetColor(&c);
        ARGB v = c.GetValue();
        // ARGB keeps alpha in the top byte, so 0x80FF0000 becomes red 1, green 0, blue 0 and alpha
        // 128/255, about 0.5. cairo takes these values without premultiplication, unlike the hatch
        // tile below.
        return cairo_pattern_create_rgba(((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0,
                                         (v >> 24) / 255.0);
    }
    case BrushTypeHatchFill: {
        auto* h = static_cast<const HatchBrush*>(brush);
        Color fore, back;
        h->GetForegroundColor(&fore);
        h->GetBackgroundColor(&back);
        uint8_t rows[8];
        h->PatternRows(rows);
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
        // cairo requires a flush before the pixels are touched directly and mark_dirty afterwards;
        // without the pair it may work from stale contents.
        cairo_surface_flush(s);
        uint8_t* data = cairo_image_surface_get_data(s);
        int stride = cairo_image_surface_get_stride(s);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                // The top bit of a row is its leftmost pixel. For a row of 0x80, x = 0 shifts by 7
                // and gives 1, the foreground, while x = 1 shifts by 6 and gives 2, whose low bit
                // is 0, the background. ARGB32 surfaces store premultiplied colour, hence the
                // conversion.
                uint32_t v = detail::PremultiplyArgb((rows[y] >> (7 - x)) & 1 ? fore.GetValue() : back.GetValue());
                std::memcpy(data + y * stride + x * 4, &v, 4);
            }
        cairo_surface_mark_dirty(s);
        cairo_pattern_t* p = cairo_pattern_create_for_surface(s);
        // The pattern holds its own reference, so this only drops the local one.
        cairo_surface_destroy(s);
        cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
        cairo_pattern_set_filter(p, CAIRO_FILTER_NEAREST);
        // Hatches stay aligned to device pixels whatever the transform.
        cairo_matrix_t m;
        // Using the context matrix itself as the pattern matrix makes tile coordinates equal
        // device coordinates. Under a scale of 2, user x = 3 is device x = 6 and reads tile column
        // 6, so one tile pixel covers one device pixel.
        cairo_get_matrix(cr, &m);
        cairo_pattern_set_matrix(p, &m);
        return p;
    }
    case BrushTypeTextureFill: {
        auto* t = static_cast<const TextureBrush*>(brush);
        cairo_surface_t* s = t->GetImage() ? ImageAccess::SourceSurface(*t->GetImage()) : nullptr;
        if (!s) return nullptr;
        cairo_pattern_t* p = cairo_pattern_create_for_surface(s);
        cairo_pattern_set_extend(p, ExtendFor(t->GetWrapMode()));
        Matrix inv = t->Transform();
        // A singular transform squeezes the texture to a line or point and cannot be inverted. The
        // pattern already exists here and must be released before leaving.
        if (inv.Invert() != Ok) {
            cairo_pattern_destroy(p);
            return nullptr;
        }
        // Prepending gives the order user, world, texture. With a brush moved by 10 and a
        // userToWorld shift of 0.5, user x = 12 becomes world 12.5 and texture 2.5.
        inv.Multiply(&userToWorld, MatrixOrderPrepend);
        cairo_matrix_t m, ctm, total;
        ToCairo(inv, &m);
        cairo_pattern_set_matrix(p, &m);
        // Choosing the filter needs the opposite direction, texture to device, so the chain is
        // built again forwards: brush transform, world to user, then the context matrix.
        Matrix worldToUser = userToWorld;
        worldToUser.Invert();
        cairo_get_matrix(cr, &ctm);
        Matrix brushToUser = t->Transform();
        brushToUser.Multiply(&worldToUser, MatrixOrderAppend);
        ToCairo(brushToUser, &total);
        cairo_matrix_multiply(&total, &total, &ctm);
        // At unit scale and a whole-pixel offset each texel falls on one device pixel, so nearest
        // copies it exactly and no blur can creep in. A shift of 3 qualifies, a shift of 3.5 goes
        // to the filter of the interpolation mode. Mirroring, a scale of -1, also counts as unit
        // scale.
        cairo_pattern_set_filter(p, IsUnitScale(total) ? CAIRO_FILTER_NEAREST : FilterFor(interpolation));
        return p;
    }
    case BrushTypeLinearGradient: {
        auto* g = static_cast<const LinearGradientBrush*>(brush);
        PointF a = g->Start(), b = g->End();
        cairo_pattern_t* p = cairo_pattern_create_linear(a.X, a.Y, b.X, b.Y);
        for (const auto& [pos, c] : g->Stops())
            cairo_pattern_add_color_stop_rgba(p, pos, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                                              (c & 0xFF) / 255.0, (c >> 24) / 255.0);
        // Tile restarts the ramp and the other modes run it back and forth. ExtendFor would turn
        // clamp into no extension, leaving the area beyond the end points transparent.
        cairo_pattern_set_extend(p, g->GetWrapMode() == WrapModeTile ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_REFLECT);
        Matrix inv = g->Transform();
        // Without an inverse the pattern keeps cairo's identity matrix, so the gradient still
        // paints, with its end points read in user space.
        if (inv.Invert() == Ok) {
            inv.Multiply(&userToWorld, MatrixOrderPrepend);
            cairo_matrix_t m;
            ToCairo(inv, &m);
            cairo_pattern_set_matrix(p, &m);
        }
        return p;
    }
    default: return nullptr;
    }
}

}  // namespace detail

namespace {

void SourceColor(cairo_t* cr, ARGB c) {
    cairo_set_source_rgba(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0,
                          (c >> 24) / 255.0);
}

// Takes the longer of the transformed unit x and unit y vectors, so rotation does not disturb it.
// For a 90 degree turn with scales 2 and 3 the raw values 0, 2, -3, 0 give lengths 2 and 3, and
// the result is 3.
double MatrixScale(const Matrix& m) {
    const double* r = m.Raw();
    return std::max(std::hypot(r[0], r[1]), std::hypot(r[2], r[3]));
}

}  // namespace

// The box must cover all that the step paints, since Run works on just this rectangle. GetBounds
// is given no pen, so the widening for strokes is done here.
RectF Graphics::PathDeviceBounds(const GraphicsPath& path, const Pen* pen, bool shapeOffset) const {
    Matrix dm = DeviceMatrix(shapeOffset);
    RectF b;
    path.GetBounds(&b, &dm, nullptr);
    if (pen) {
        // Pens thinner than 1, including the zero-width hairline, count as width 1, which keeps
        // the margin from collapsing.
        double w = std::max<double>(pen->GetWidth(), 1.0) * MatrixScale(dm);
        bool bigCaps = pen->GetStartCap() >= LineCapNoAnchor || pen->GetEndCap() >= LineCapNoAnchor;
        // A pen of width 4 under scale 2 with plain caps and miter limit 10 gives w = 8 and a
        // margin of 8 * 10 / 2 + 1 = 41. Anchors use factor 4, or 2w each way even at miter limit
        // 1; the farthest built-in one, the arrow's rear corner, reaches about 1.8w. Raise the
        // factor if CapShape gains larger shapes.
        double grow = w * (bigCaps ? 4 : 1) * std::max<double>(pen->GetMiterLimit(), 1.0) / 2 + 1;
        b.Inflate(REAL(grow), REAL(grow));
    }
    return b;
}

// ---- strokes and fills ------------------------------------------------------------------------

namespace {

struct EndInfo {
    PointF at;
    double dx, dy;  // unit direction pointing out of the line
};

// Gives one pair, start and finish, for an open figure. Closed figures are skipped as they have no
// ends, and so are figures whose points all coincide, since they have no direction to aim a cap
// along.
std::vector<std::pair<EndInfo, EndInfo>> OpenFigureEnds(const GraphicsPath& path) {
    std::vector<std::pair<EndInfo, EndInfo>> ends;
    const auto& pts = path.Points();
    const auto& types = path.Types();
    size_t i = 0;
    while (i < pts.size()) {
        size_t start = i++;
        while (i < pts.size() && (types[i] & PathPointTypePathTypeMask) != PathPointTypeStart) ++i;
        // i now stands on the next figure's start point or past the last point. Types start, line,
        // line, start, line split into 0 to 2 and 3 to 4.
        size_t end = i - 1;
        if (types[end] & PathPointTypeCloseSubpath) continue;
        // Walks from an end into the figure until a point differs, so doubled points don't spoil
        // the direction. For (0,0), (0,0), (3,4) the start skips the twin, finds a distance of 5
        // and gets (-0.6, -0.8), pointing away from the line. On a curve the nearest distinct
        // control point supplies the tangent.
        auto dir = [&](size_t from, int step) -> std::pair<bool, EndInfo> {
            const PointF& p = pts[from];
            for (size_t k = from; k >= start && k <= end; k = size_t(int64_t(k) + step)) {
                double dx = p.X - pts[k].X, dy = p.Y - pts[k].Y, len = std::hypot(dx, dy);
                if (len > 1e-9) return {true, EndInfo{p, dx / len, dy / len}};
                // k is unsigned, so stepping back from index 0 would wrap to a huge value; the
                // loop ends before that.
                if (k == 0 && step < 0) break;
            }
            return {false, {}};
        };
        auto a = dir(start, 1), b = dir(end, -1);
        if (a.first && b.first) ends.emplace_back(a.second, b.second);
    }
    return ends;
}

// Fills one cap with the source already set on the context, so StrokePath has to set the pattern
// first. w is the pen width in user units. Flat and other kinds without a case return with nothing
// painted.
void CapShape(cairo_t* cr, LineCap kind, const CustomLineCap* custom, const EndInfo& e, double w) {
    // The normal is the direction turned by 90 degrees, and has unit length because the direction
    // does. A line ending at (10,0) heading right has direction (1,0) and normal (0,1), so a
    // square cap of width 4 spans x 10 to 12 and y -2 to 2.
    double hw = w / 2, nx = -e.dy, ny = e.dx;
    double x = e.at.X, y = e.at.Y;
    cairo_new_path(cr);
    switch (kind) {
    case LineCapSquare:
        cairo_move_to(cr, x + nx * hw, y + ny * hw);
        cairo_line_to(cr, x + nx * hw + e.dx * hw, y + ny * hw + e.dy * hw);
        cairo_line_to(cr, x - nx * hw + e.dx * hw, y - ny * hw + e.dy * hw);
        cairo_line_to(cr, x - nx * hw, y - ny * hw);
        break;
    case LineCapRound: cairo_arc(cr, x, y, hw, 0, 2 * M_PI); break;
    case LineCapTriangle:
        cairo_move_to(cr, x + nx * hw, y + ny * hw);
        cairo_line_to(cr, x + e.dx * hw, y + e.dy * hw);
        cairo_line_to(cr, x - nx * hw, y - ny * hw);
        break;
    case LineCapSquareAnchor: cairo_rectangle(cr, x - w, y - w, 2 * w, 2 * w); break;
    // Anchors are sized from the full width and not the half: on a pen of width 4 this disc is 8
    // across, while the round cap is 4.
    case LineCapRoundAnchor: cairo_arc(cr, x, y, w, 0, 2 * M_PI); break;
    case LineCapDiamondAnchor:
        cairo_move_to(cr, x + e.dx * w * 1.5, y + e.dy * w * 1.5);
        cairo_line_to(cr, x + nx * w * 1.5, y + ny * w * 1.5);
        cairo_line_to(cr, x - e.dx * w * 1.5, y - e.dy * w * 1.5);
        cairo_line_to(cr, x - nx * w * 1.5, y - ny * w * 1.5);
        break;
    case LineCapArrowAnchor:
        // The tip lies one width beyond the end and the rear corners one width behind it, 1.5
        // widths to each side. With w = 2 at (10,0) heading right they are (12,0), (8,3) and
        // (8,-3).
        cairo_move_to(cr, x + e.dx * w, y + e.dy * w);
        cairo_line_to(cr, x + nx * w * 1.5 - e.dx * w, y + ny * w * 1.5 - e.dy * w);
        cairo_line_to(cr, x - nx * w * 1.5 - e.dx * w, y - ny * w * 1.5 - e.dy * w);
        break;
    case LineCapCustom:
        if (custom) {
            // Cap space: x across the line, y along it with the tip outward; scaled by the width.
            double s = w * custom->GetWidthScale();
            // A local copy, so the transform below leaves the pen's cap unchanged for its next
            // use.
            GraphicsPath shape = custom->FillPath();
            Matrix m(REAL(nx * s), REAL(ny * s), REAL(e.dx * s), REAL(e.dy * s), REAL(x), REAL(y));
            shape.Transform(&m);
            detail::EmitPathTo(cr, shape);
        }
        break;
    default: return;
    }
    // Outlines above may be left open, as the triangle and the arrow are, and are closed here. A
    // custom kind without a cap object arrives with an empty path and fills nothing.
    cairo_close_path(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr);
}

// Kinds cairo doesn't have fall back to butt, which adds nothing beyond the end.
cairo_line_cap_t CairoCap(LineCap c) {
    return c == LineCapRound ? CAIRO_LINE_CAP_ROUND : c == LineCapSquare ? CAIRO_LINE_CAP_SQUARE : CAIRO_LINE_CAP_BUTT;
}

}  // namespace

// Strokes in user space, so the context matrix scales the line width too. An empty path counts as
// success, while a missing pen is an error.
Status Graphics::StrokePath(const Pen* pen, const GraphicsPath& path) {
    if (!pen) return SetStatus(InvalidParameter);
    if (path.GetPointCount() == 0) return Ok;
    const Brush* brush = pen->GetBrush();
    ARGB known = 0;
    bool hasKnown = SolidColorOf(brush, known);
    RectF bounds = PathDeviceBounds(path, pen, true);
    InterpolationMode interp = interpolation_;
    Matrix shift = ShapeShift(true);
    // Run may call this twice, so it creates and releases its own pattern and sets up the context
    // from scratch each time.
    return Run(bounds, true, known, hasKnown, [&](cairo_t* cr) {
        cairo_pattern_t* p = MakePattern(cr, brush, interp, shift);
        if (!p) return;
        cairo_set_source(cr, p);
        double w = pen->GetWidth();
        if (w <= 0) {
            double dx = 1, dy = 0;
            // A width of zero or less means a hairline: one device pixel converted back to user
            // units. Under a scale of 4 this gives w = 0.25, which lands as 1 pixel again.
            cairo_device_to_user_distance(cr, &dx, &dy);
            w = std::hypot(dx, dy);
        }
        cairo_set_line_width(cr, w);
        LineJoin j = pen->GetLineJoin();
        cairo_set_line_join(cr, j == LineJoinRound   ? CAIRO_LINE_JOIN_ROUND
                                : j == LineJoinBevel ? CAIRO_LINE_JOIN_BEVEL
                                                     : CAIRO_LINE_JOIN_MITER);
        cairo_set_miter_limit(cr, pen->GetMiterLimit());
        int dashCount = pen->GetDashPatternCount();
        bool dashed = pen->GetDashStyle() != DashStyleSolid && dashCount > 0;
        LineCap s = pen->GetStartCap(), e = pen->GetEndCap();
        // cairo has a single cap setting for both ends and applies it to every dash too. It can
        // serve only when the ends match, cairo knows the kind and the line isn't dashed.
        bool simpleCaps = s == e && (s == LineCapFlat || s == LineCapSquare || s == LineCapRound) && !dashed;
        if (dashed) {
            std::vector<REAL> d(static_cast<size_t>(dashCount));
            pen->GetDashPattern(d.data(), dashCount);
            std::vector<double> dd;
            // Dash lengths count in pen widths: the pattern 3, 1 on a pen of width 3 becomes 9 on
            // and 3 off. The floor of 0.001 keeps tiny widths from shrinking the lengths to zero,
            // as cairo puts the context into an error state when all dashes are zero.
            double unit = std::max(w, 1e-3);
            for (REAL v : d) dd.push_back(v * unit);
            cairo_set_dash(cr, dd.data(), int(dd.size()), pen->GetDashOffset() * unit);
            cairo_set_line_cap(cr, pen->GetDashCap() == DashCapRound ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
        } else {
            // When the caps are drawn separately the stroke must end flush, or cairo's cap would
            // show under them.
            cairo_set_line_cap(cr, simpleCaps ? CairoCap(s) : CAIRO_LINE_CAP_BUTT);
        }
        cairo_new_path(cr);
        detail::EmitPathTo(cr, path);
        cairo_stroke(cr);
        // The caps follow the stroke because cairo_stroke consumes the current path and CapShape
        // starts one of its own; they reuse the same source.
        if (!simpleCaps) {
            for (const auto& [first, last] : OpenFigureEnds(path)) {
                CapShape(cr, s, pen->GetCustomStartCap(), first, w);
                CapShape(cr, e, pen->GetCustomEndCap(), last, w);
            }
        }
        cairo_pattern_destroy(p);
    });
}

// The filling counterpart of StrokePath, with bounds that need no pen margin. The path's own fill
// mode decides how overlapping parts count.
Status Graphics::FillPathWith(const Brush* brush, const GraphicsPath& path) {
    if (!brush) return SetStatus(InvalidParameter);
    if (path.GetPointCount() == 0) return Ok;
    ARGB known = 0;
    bool hasKnown = SolidColorOf(brush, known);
    InterpolationMode interp = interpolation_;
    Matrix shift = ShapeShift(true);
    return Run(PathDeviceBounds(path, nullptr, true), true, known, hasKnown, [&](cairo_t* cr) {
        cairo_pattern_t* p = MakePattern(cr, brush, interp, shift);
        if (!p) return;
        cairo_set_source(cr, p);
        cairo_new_path(cr);
        detail::EmitPathTo(cr, path);
        cairo_set_fill_rule(cr,
                            path.GetFillMode() == FillModeWinding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    });
}

Status Graphics::Clear(const Color& color) {
    ARGB c = color.GetValue();
    // A surface without a known size gets a square from -1e6 to 1e6 on both axes, large enough to
    // act as everything.
    RectF all = width_ > 0 ? RectF(0, 0, REAL(width_), REAL(height_)) : RectF(-1e6f, -1e6f, 2e6f, 2e6f);
    CompositingMode saved = compositing_;
    // Copy mode makes the colour replace pixels together with their alpha. Clearing to a fully
    // transparent colour would change nothing under source over.
    compositing_ = CompositingModeSourceCopy;
    Status s = Run(all, true, c, true, [&](cairo_t* cr) {
        cairo_identity_matrix(cr);
        SourceColor(cr, c);
        cairo_paint(cr);
    });
    // Put back whatever the status was, so a failed clear doesn't leave later draws in copy mode.
    compositing_ = saved;
    return s;
}

Status Graphics::DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2) {
    GraphicsPath p;
    p.AddLine(x1, y1, x2, y2);
    return StrokePath(pen, p);
}

Status Graphics::DrawLines(const Pen* pen, const PointF* points, int count) {
    // Checked here as a line needs two points; the null pen is left to StrokePath.
    if (!points || count < 2) return SetStatus(InvalidParameter);
    GraphicsPath p;
    p.AddLines(points, count);
    return StrokePath(pen, p);
}

Status Graphics::DrawLines(const Pen* pen, const Point* points, int count) {
    if (!points || count < 2) return SetStatus(InvalidParameter);
    GraphicsPath p;
    p.AddLines(points, count);
    return StrokePath(pen, p);
}

Status Graphics::DrawRectangle(const Pen* pen, REAL x, REAL y, REAL w, REAL h) {
    GraphicsPath p;
    p.AddRectangle(RectF(x, y, w, h));
    return StrokePath(pen, p);
}

Status Graphics::DrawEllipse(const Pen* pen, REAL x, REAL y, REAL w, REAL h) {
    GraphicsPath p;
    p.AddEllipse(RectF(x, y, w, h));
    return StrokePath(pen, p);
}

Status Graphics::DrawArc(const Pen* pen, const RectF& r, REAL start, REAL sweep) {
    GraphicsPath p;
    // Turns a refusal by the path into InvalidParameter and draws nothing.
    if (p.AddArc(r, start, sweep) != Ok) return SetStatus(InvalidParameter);
    return StrokePath(pen, p);
}

Status Graphics::DrawPie(const Pen* pen, const RectF& r, REAL start, REAL sweep) {
    GraphicsPath p;
    p.AddPie(r, start, sweep);
    return StrokePath(pen, p);
}

Status Graphics::DrawPolygon(const Pen* pen, const PointF* points, int count) {
    GraphicsPath p;
    if (p.AddPolygon(points, count) != Ok) return SetStatus(InvalidParameter);
    return StrokePath(pen, p);
}

Status Graphics::DrawPolygon(const Pen* pen, const Point* points, int count) {
    GraphicsPath p;
    if (p.AddPolygon(points, count) != Ok) return SetStatus(InvalidParameter);
    return StrokePath(pen, p);
}

Status Graphics::DrawBezier(const Pen* pen, const PointF& a, const PointF& b, const PointF& c, const PointF& d) {
    GraphicsPath p;
    p.AddBezier(a, b, c, d);
    return StrokePath(pen, p);
}

Status Graphics::DrawPath(const Pen* pen, const GraphicsPath* path) {
    if (!path) return SetStatus(InvalidParameter);
    return StrokePath(pen, *path);
}

Status Graphics::FillRectangle(const Brush* brush, REAL x, REAL y, REAL w, REAL h) {
    // Negative sizes are refused here, though DrawRectangle passes them on to the path. A zero
    // size goes through.
    if (w < 0 || h < 0) return SetStatus(InvalidParameter);
    GraphicsPath p;
    p.AddRectangle(RectF(x, y, w, h));
    return FillPathWith(brush, p);
}

Status Graphics::FillRectangles(const Brush* brush, const RectF* rects, int count) {
    if (!rects || count < 0) return SetStatus(InvalidParameter);
    // Winding keeps overlaps painted. Under alternate, an area covered by two rectangles would
    // count as even and stay empty.
    GraphicsPath p(FillModeWinding);
    p.AddRectangles(rects, count);
    return FillPathWith(brush, p);
}

Status Graphics::FillEllipse(const Brush* brush, REAL x, REAL y, REAL w, REAL h) {
    GraphicsPath p;
    p.AddEllipse(RectF(x, y, w, h));
    return FillPathWith(brush, p);
}

Status Graphics::FillPie(const Brush* brush, const RectF& r, REAL start, REAL sweep) {
    GraphicsPath p;
    p.AddPie(r, start, sweep);
    return FillPathWith(brush, p);
}

Status Graphics::FillPolygon(const Brush* brush, const PointF* points, int count, FillMode mode) {
    GraphicsPath p(mode);
    if (p.AddPolygon(points, count) != Ok) return SetStatus(InvalidParameter);
    return FillPathWith(brush, p);
}

Status Graphics::FillPolygon(const Brush* brush, const Point* points, int count, FillMode mode) {
    GraphicsPath p(mode);
    if (p.AddPolygon(points, count) != Ok) return SetStatus(InvalidParameter);
    return FillPathWith(brush, p);
}

Status Graphics::FillPath(const Brush* brush, const GraphicsPath* path) {
    if (!path) return SetStatus(InvalidParameter);
    return FillPathWith(brush, *path);
}

Status Graphics::FillRegion(const Brush* brush, const Region* region) {
    if (!brush || !region) return SetStatus(InvalidParameter);
    // Filling a region is drawing the whole clip intersected with it.
    Region saved = clip_;
    // Takes the region from world to device space and joins it with the existing clip, so the fill
    // can't spill outside what the caller had set.
    SetClip(region, CombineModeIntersect);
    RectF b;
    // Read after the intersection because Run wants device coordinates and the combined area is
    // all that can change.
    clip_.GetBounds(&b);
    ARGB known = 0;
    bool hasKnown = SolidColorOf(brush, known);
    InterpolationMode interp = interpolation_;
    Matrix shift = ShapeShift(true);
    Status s = Run(b, true, known, hasKnown, [&](cairo_t* cr) {
        cairo_pattern_t* p = MakePattern(cr, brush, interp, shift);
        if (!p) return;
        cairo_set_source(cr, p);
        // No path is needed: paint covers the whole clip, and the clip now has the region's shape.
        cairo_paint(cr);
        cairo_pattern_destroy(p);
    });
    // Restored before the status is returned, so a failed fill also leaves the caller's clip as it
    // was.
    clip_ = saved;
    return s;
}

}  // namespace Gdiplus
