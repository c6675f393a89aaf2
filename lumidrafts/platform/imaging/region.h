// Regions: areas combined from rectangles and paths by union, intersection, exclusion and so on.
#pragma once

#include "lumidrafts/platform/imaging/graphics_path.h"

#include <vector>

typedef struct _cairo cairo_t;

namespace Gdiplus {

class Graphics;

// An area described by a base (everything, nothing or a path) and the operations applied to it
// since. It is a value: copying it copies its operands too. Intersect, Union, Xor, Exclude and
// Complement all go through Combine, which alone decides whether to simplify or to store the
// operation.
class Region {
public:
    Region();  // infinite
    explicit Region(const RectF& rect);
    explicit Region(const Rect& rect);
    explicit Region(const GraphicsPath* path);
    // The caller owns the new region and must delete it.
    Region* Clone() const { return new Region(*this); }

    Status MakeInfinite();
    Status MakeEmpty();
    Status Intersect(const RectF& r) { return Combine(CombineModeIntersect, Region(r)); }
    Status Intersect(const Rect& r) { return Combine(CombineModeIntersect, Region(r)); }
    // Null is refused here because a region built from a null path is empty, and intersecting with
    // that would wipe out the area. The other pointer overloads refuse null likewise and leave the
    // region unchanged.
    Status Intersect(const GraphicsPath* p) { return p ? Combine(CombineModeIntersect, Region(p)) : InvalidParameter; }
    Status Intersect(const Region* r) { return r ? Combine(CombineModeIntersect, *r) : InvalidParameter; }
    Status Union(const RectF& r) { return Combine(CombineModeUnion, Region(r)); }
    Status Union(const Rect& r) { return Combine(CombineModeUnion, Region(r)); }
    Status Union(const GraphicsPath* p) { return p ? Combine(CombineModeUnion, Region(p)) : InvalidParameter; }
    Status Union(const Region* r) { return r ? Combine(CombineModeUnion, *r) : InvalidParameter; }
    Status Xor(const RectF& r) { return Combine(CombineModeXor, Region(r)); }
    Status Xor(const Rect& r) { return Combine(CombineModeXor, Region(r)); }
    Status Xor(const GraphicsPath* p) { return p ? Combine(CombineModeXor, Region(p)) : InvalidParameter; }
    Status Xor(const Region* r) { return r ? Combine(CombineModeXor, *r) : InvalidParameter; }
    Status Exclude(const RectF& r) { return Combine(CombineModeExclude, Region(r)); }
    Status Exclude(const Rect& r) { return Combine(CombineModeExclude, Region(r)); }
    Status Exclude(const GraphicsPath* p) { return p ? Combine(CombineModeExclude, Region(p)) : InvalidParameter; }
    Status Exclude(const Region* r) { return r ? Combine(CombineModeExclude, *r) : InvalidParameter; }
    // Complement keeps what lies in the argument but not in this region, the reverse of Exclude.
    Status Complement(const RectF& r) { return Combine(CombineModeComplement, Region(r)); }
    Status Complement(const Rect& r) { return Combine(CombineModeComplement, Region(r)); }
    Status Complement(const GraphicsPath* p) {
        return p ? Combine(CombineModeComplement, Region(p)) : InvalidParameter;
    }
    Status Complement(const Region* r) { return r ? Combine(CombineModeComplement, *r) : InvalidParameter; }
    Status Combine(CombineMode mode, const Region& other);
    Status Translate(REAL dx, REAL dy);
    // Returns InvalidParameter for a null matrix and changes nothing then.
    Status Transform(const Matrix* matrix);

    // The Graphics argument of the queries has no influence on the result.
    Status GetBounds(RectF* rect, const Graphics* g = nullptr) const;
    Status GetBounds(Rect* rect, const Graphics* g = nullptr) const;
    bool IsEmpty(const Graphics* g = nullptr) const;
    // Looks only at how the region is stored: true for an infinite base with no operations on it.
    bool IsInfinite(const Graphics* g = nullptr) const;
    bool IsVisible(REAL x, REAL y, const Graphics* g = nullptr) const;
    bool IsVisible(const PointF& p, const Graphics* g = nullptr) const { return IsVisible(p.X, p.Y, g); }
    // Converts to REAL, so whole-number points follow the same test as the others.
    bool IsVisible(int32_t x, int32_t y, const Graphics* g = nullptr) const { return IsVisible(REAL(x), REAL(y), g); }
    // No status is stored; failures show only in what each call returns.
    Status GetLastStatus() const { return Ok; }

    // For the drawing code: the single rectangle the region is, when it is one.
    bool AsRectangle(RectF* rect) const;
    // Paints the region's coverage (1 inside, 0 outside) into an alpha-only cairo context.
    void Paint(cairo_t* cr) const;

private:
    // What the base is before any operation applies. Path is the only kind for which path_ counts.
    enum class Kind { Infinite, Empty, Path };
    Kind kind_ = Kind::Infinite;
    GraphicsPath path_;
    // Applied in order from the first, and order matters: excluding an area and then uniting it
    // puts it back, the other way round removes it. Replace is never stored, since Combine carries
    // it out at once.
    std::vector<std::pair<CombineMode, Region>> ops_;
};

}  // namespace Gdiplus
