/*
 * Holds an area as a base shape and an ordered list of further areas, and answers questions by
 * applying that list to the base from first to last. Combine folds simple pairs at once and
 * otherwise appends a copy of the other region, so the operands form a tree. Hit tests, bounds and
 * painting each walk that tree by recursion and have a mode switch of their own, so a change to
 * what a mode means has to be made in all three.
 */
#include "lumidrafts/platform/imaging/region.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace Gdiplus {

namespace detail {
// Adds the path's outline to the context's current path; Paint sets the fill rule and fills it.
void EmitPathTo(cairo_t* cr, const GraphicsPath& path);
}

namespace {
// This is 2 to the power 22, so the box's corners and its width of 8388608 are exact in a float
// and fit an int32_t.
constexpr REAL kHuge = 4194304.0f;  // the bounds of an infinite region
}

Region::Region() = default;

Region::Region(const RectF& r) : kind_(Kind::Path) { path_.AddRectangle(r); }

Region::Region(const Rect& r) : Region(RectF(REAL(r.X), REAL(r.Y), REAL(r.Width), REAL(r.Height))) {}

// A null path gives an empty region, not the infinite one of the default constructor.
Region::Region(const GraphicsPath* p) : kind_(p ? Kind::Path : Kind::Empty) {
    if (p) path_ = *p;
}

Status Region::MakeInfinite() {
    *this = Region();
    return Ok;
}

Status Region::MakeEmpty() {
    *this = Region();
    // Set after the reset, as a default region is infinite.
    kind_ = Kind::Empty;
    return Ok;
}

// Replaces the area with the result of mode applied to it and other; for Complement that is other
// minus this area.
Status Region::Combine(CombineMode mode, const Region& other) {
    if (mode == CombineModeReplace) {
        // Copied first, since other may be this region or an operand inside ops_, which the
        // assignment destroys.
        Region copy(other);
        *this = std::move(copy);
        return Ok;
    }
    // Folding the common simple cases keeps regions small.
    if (ops_.empty() && other.ops_.empty()) {
        if (mode == CombineModeIntersect && kind_ == Kind::Infinite) return Combine(CombineModeReplace, other);
        if (mode == CombineModeIntersect && other.kind_ == Kind::Infinite) return Ok;
        if (mode == CombineModeUnion && kind_ == Kind::Empty) return Combine(CombineModeReplace, other);
        // Adding, removing or toggling nothing leaves the area as it is. Complement is not listed,
        // because nothing minus this area is empty.
        if ((mode == CombineModeUnion || mode == CombineModeExclude || mode == CombineModeXor) &&
            other.kind_ == Kind::Empty)
            return Ok;
        RectF a, b;
        // Two upright rectangles meet in a rectangle: (0, 0, 10, 10) and (5, 5, 10, 10) become (5,
        // 5, 5, 5) with no list entry.
        if (mode == CombineModeIntersect && AsRectangle(&a) && other.AsRectangle(&b)) {
            RectF c;
            RectF::Intersect(c, a, b);
            if (c.IsEmptyArea()) return MakeEmpty();
            *this = Region(c);
            return Ok;
        }
    }
    // Copied before the list grows, because other may be this region itself or live in ops_.
    Region copy(other);
    ops_.emplace_back(mode, std::move(copy));
    return Ok;
}

Status Region::Translate(REAL dx, REAL dy) {
    Matrix m;
    m.Translate(dx, dy);
    return Transform(&m);
}

Status Region::Transform(const Matrix* m) {
    if (!m) return InvalidParameter;
    path_.Transform(m);
    // Operands are moved along with the base, at every depth, so the whole tree stays in one
    // coordinate system.
    for (auto& op : ops_) op.second.Transform(m);
    return Ok;
}

// True only for a bare path of four straight-sided corners with upright sides; rect may be null
// and is left alone on false.
bool Region::AsRectangle(RectF* rect) const {
    if (kind_ != Kind::Path || !ops_.empty() || path_.GetPointCount() != 4) return false;
    const auto& p = path_.Points();
    const auto& t = path_.Types();
    // The mask drops flag bits such as the one that closes a figure, leaving the kind of point.
    if ((t[0] & PathPointTypePathTypeMask) != PathPointTypeStart) return false;
    for (int i = 1; i < 4; ++i)
        if ((t[size_t(i)] & PathPointTypePathTypeMask) != PathPointTypeLine) return false;
    // The outline may start along a horizontal side (a) or a vertical one (b), in either
    // direction.
    bool a = p[0].Y == p[1].Y && p[1].X == p[2].X && p[2].Y == p[3].Y && p[3].X == p[0].X;
    bool b = p[0].X == p[1].X && p[1].Y == p[2].Y && p[2].X == p[3].X && p[3].Y == p[0].Y;
    if (!a && !b) return false;
    // Points 0 and 2 are opposite corners, so three points already hold both extremes.
    REAL l = std::min({p[0].X, p[1].X, p[2].X}), r = std::max({p[0].X, p[1].X, p[2].X});
    REAL tp = std::min({p[0].Y, p[1].Y, p[2].Y}), bt = std::max({p[0].Y, p[1].Y, p[2].Y});
    if (rect) *rect = RectF(l, tp, r - l, bt - tp);
    return true;
}

bool Region::IsVisible(REAL x, REAL y, const Graphics*) const {
    // The base decides first, then each operand changes the answer: a point in the base, in an
    // excluded area and in a later united one goes true, false, true.
    bool in = kind_ == Kind::Infinite ? true : kind_ == Kind::Empty ? false : path_.IsVisible(x, y);
    for (const auto& [mode, r] : ops_) {
        bool o = r.IsVisible(x, y);
        switch (mode) {
        case CombineModeIntersect: in = in && o; break;
        case CombineModeUnion: in = in || o; break;
        case CombineModeXor: in = in != o; break;
        case CombineModeExclude: in = in && !o; break;
        case CombineModeComplement: in = !in && o; break;
        default: in = o; break;
        }
    }
    return in;
}

// Computes a box that holds the area, from the boxes of the base and operands alone, so it can be
// larger than the area itself.
Status Region::GetBounds(RectF* rect, const Graphics*) const {
    if (!rect) return InvalidParameter;
    RectF b = kind_ == Kind::Infinite ? RectF(-kHuge, -kHuge, 2 * kHuge, 2 * kHuge) : RectF();
    if (kind_ == Kind::Path) path_.GetBounds(&b);
    for (const auto& [mode, r] : ops_) {
        RectF o;
        r.GetBounds(&o);
        switch (mode) {
        case CombineModeIntersect:
            if (!RectF::Intersect(b, b, o)) b = RectF();
            break;
        case CombineModeUnion:
        case CombineModeXor:
            // An empty box sits at the origin and must not join in: with (10, 10, 5, 5) it would
            // stretch the result to (0, 0, 15, 15).
            if (b.IsEmptyArea()) b = o;
            else if (!o.IsEmptyArea()) RectF::Union(b, b, o);
            break;
        // Removing area cannot push it past the old box, so that box is kept.
        case CombineModeExclude: break;
        default: b = o; break;
        }
    }
    *rect = b;
    return Ok;
}

Status Region::GetBounds(Rect* rect, const Graphics* g) const {
    if (!rect) return InvalidParameter;
    RectF f;
    GetBounds(&f, g);
    // Rounded outwards so no part is cut off: left 1.2 and right 3.7 give X 1 and width 3.
    int32_t l = int32_t(std::floor(f.X)), t = int32_t(std::floor(f.Y));
    *rect = Rect(l, t, int32_t(std::ceil(f.GetRight())) - l, int32_t(std::ceil(f.GetBottom())) - t);
    return Ok;
}

bool Region::IsEmpty(const Graphics*) const {
    // With operations pending, an empty base may still have gained area, so the box decides.
    if (kind_ == Kind::Empty && ops_.empty()) return true;
    RectF b;
    GetBounds(&b);
    return b.IsEmptyArea();
}

bool Region::IsInfinite(const Graphics*) const { return kind_ == Kind::Infinite && ops_.empty(); }

void Region::Paint(cairo_t* cr) const {
    cairo_save(cr);
    // Without smoothing, each pixel's coverage is either 0 or 1.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    // An empty base draws nothing, which relies on the context starting out transparent.
    if (kind_ == Kind::Infinite) {
        cairo_paint(cr);
    } else if (kind_ == Kind::Path) {
        // Drops a path left over in the context, which would otherwise be filled too.
        cairo_new_path(cr);
        detail::EmitPathTo(cr, path_);
        cairo_set_fill_rule(cr, path_.GetFillMode() == FillModeWinding ? CAIRO_FILL_RULE_WINDING
                                                                       : CAIRO_FILL_RULE_EVEN_ODD);
        cairo_fill(cr);
    }
    for (const auto& [mode, r] : ops_) {
        // The operand is painted into a transparent group of its own, so its nested operations are
        // finished before it meets the area so far.
        cairo_push_group_with_content(cr, CAIRO_CONTENT_ALPHA);
        r.Paint(cr);
        cairo_pattern_t* p = cairo_pop_group(cr);
        // The operand is the source and the area so far the destination: DEST_OUT keeps the area
        // outside the operand, OUT the operand outside the area.
        cairo_operator_t op = mode == CombineModeIntersect    ? CAIRO_OPERATOR_IN
                              : mode == CombineModeUnion      ? CAIRO_OPERATOR_OVER
                              : mode == CombineModeXor        ? CAIRO_OPERATOR_XOR
                              : mode == CombineModeExclude    ? CAIRO_OPERATOR_DEST_OUT
                              : mode == CombineModeComplement ? CAIRO_OPERATOR_OUT
                                                              : CAIRO_OPERATOR_SOURCE;
        cairo_set_operator(cr, op);
        cairo_set_source(cr, p);
        cairo_paint(cr);
        cairo_pattern_destroy(p);
        // The next group inherits the operator, and the shapes painted in it need plain OVER.
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    }
    cairo_restore(cr);
}

}  // namespace Gdiplus
