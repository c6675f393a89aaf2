// Paths of lines and Bézier curves in figures, with the fill mode used to fill them.
#pragma once

#include "lumidrafts/platform/imaging/gdiplus_types.h"
#include "lumidrafts/platform/imaging/matrix.h"

#include <vector>

namespace Gdiplus {

class FontFamily;
class Pen;
class StringFormat;
class Graphics;

// Segments are stored as two parallel vectors, a point and its type byte for each entry. Code that
// adds to or cuts one vector has to do the same to the other, or later types would be read against
// the wrong points. Besides the stored segments the path carries only its fill mode and the flag
// for starting a figure.
class GraphicsPath {
public:
    explicit GraphicsPath(FillMode fillMode = FillModeAlternate) : fillMode_(fillMode) {}
    // Copies the points, types, fill mode and newFigure_, so segments added to the clone carry on
    // from the same state without touching this path. The copy is made with new, and the caller
    // must delete it.
    GraphicsPath* Clone() const { return new GraphicsPath(*this); }

    Status Reset();
    FillMode GetFillMode() const { return fillMode_; }
    Status SetFillMode(FillMode mode);
    Status StartFigure();
    Status CloseFigure();
    Status CloseAllFigures();

    Status AddLine(REAL x1, REAL y1, REAL x2, REAL y2);
    Status AddLine(const PointF& a, const PointF& b) { return AddLine(a.X, a.Y, b.X, b.Y); }
    // Arguments have to be all integers or all REAL: a call that mixes the two, such as AddLine(1,
    // 2.5f, 3, 4), matches neither overload better and does not compile.
    Status AddLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        return AddLine(REAL(x1), REAL(y1), REAL(x2), REAL(y2));
    }
    Status AddLines(const PointF* points, int count);
    Status AddLines(const Point* points, int count);
    Status AddArc(const RectF& rect, REAL startAngle, REAL sweepAngle);
    Status AddArc(REAL x, REAL y, REAL w, REAL h, REAL startAngle, REAL sweepAngle) {
        return AddArc(RectF(x, y, w, h), startAngle, sweepAngle);
    }
    Status AddArc(const Rect& r, REAL startAngle, REAL sweepAngle) {
        // The last two values are a size, not a far corner, and they are passed on as such:
        // Rect(10, 20, 30, 40) becomes a RectF that ends at x = 40 and y = 60.
        return AddArc(RectF(REAL(r.X), REAL(r.Y), REAL(r.Width), REAL(r.Height)), startAngle, sweepAngle);
    }
    Status AddBezier(const PointF& p1, const PointF& p2, const PointF& p3, const PointF& p4);
    Status AddBeziers(const PointF* points, int count);
    Status AddRectangle(const RectF& rect);
    Status AddRectangle(const Rect& r) {
        return AddRectangle(RectF(REAL(r.X), REAL(r.Y), REAL(r.Width), REAL(r.Height)));
    }
    Status AddRectangles(const RectF* rects, int count);
    Status AddEllipse(const RectF& rect);
    Status AddEllipse(REAL x, REAL y, REAL w, REAL h) { return AddEllipse(RectF(x, y, w, h)); }
    Status AddEllipse(const Rect& r) { return AddEllipse(RectF(REAL(r.X), REAL(r.Y), REAL(r.Width), REAL(r.Height))); }
    Status AddPie(const RectF& rect, REAL startAngle, REAL sweepAngle);
    Status AddPolygon(const PointF* points, int count);
    Status AddPolygon(const Point* points, int count);
    Status AddPath(const GraphicsPath* path, bool connect);
    // Text outlines through the layout of text drawing; emSize is in the path's units.
    Status AddString(const wchar_t* text, int length, const FontFamily* family, int style, REAL emSize,
                     const RectF& layoutRect, const StringFormat* format);
    Status AddString(const wchar_t* text, int length, const FontFamily* family, int style, REAL emSize,
                     const PointF& origin, const StringFormat* format);
    Status AddString(const wchar_t* text, int length, const FontFamily* family, int style, REAL emSize,
                     const Rect& layoutRect, const StringFormat* format);

    Status Transform(const Matrix* matrix);
    Status Flatten(const Matrix* matrix = nullptr, REAL flatness = 0.25f);
    // Replaces the path by the outline of the area the pen covers when it strokes the path.
    Status Widen(const Pen* pen, const Matrix* matrix = nullptr, REAL flatness = 0.25f);
    Status GetBounds(RectF* bounds, const Matrix* matrix = nullptr, const Pen* pen = nullptr) const;
    Status GetBounds(Rect* bounds, const Matrix* matrix = nullptr, const Pen* pen = nullptr) const;
    bool IsVisible(REAL x, REAL y, const Graphics* g = nullptr) const;
    bool IsVisible(const PointF& p, const Graphics* g = nullptr) const { return IsVisible(p.X, p.Y, g); }
    // Tests the exact point (x, y), not the centre of a pixel: (3, 4) is passed on as (3.0, 4.0),
    // with no half added.
    bool IsVisible(int32_t x, int32_t y, const Graphics* g = nullptr) const { return IsVisible(REAL(x), REAL(y), g); }
    bool IsOutlineVisible(REAL x, REAL y, const Pen* pen, const Graphics* g = nullptr) const;
    bool IsOutlineVisible(const PointF& p, const Pen* pen, const Graphics* g = nullptr) const {
        return IsOutlineVisible(p.X, p.Y, pen, g);
    }

    // Counts stored points, not segments, so a Bézier segment adds several. The arrays for
    // GetPathPoints and GetPathTypes can be sized from it.
    int GetPointCount() const { return int(points_.size()); }
    Status GetPathPoints(PointF* points, int count) const;
    Status GetPathTypes(uint8_t* types, int count) const;
    Status GetLastPoint(PointF* point) const;
    // Keeps no record of earlier calls, so the result of an Add or Transform call has to be taken
    // from that call's own return value.
    Status GetLastStatus() const { return Ok; }

    // For the drawing code.
    const std::vector<PointF>& Points() const { return points_; }
    // Refers to the live vector. Adding to the path may reallocate it, so iterators and element
    // pointers must not be kept across a change.
    const std::vector<uint8_t>& Types() const { return types_; }
    void AppendRaw(const PointF& p, uint8_t type);

private:
    void BeginFigureAt(const PointF& p);  // moves to p unless the open figure already ends there
    void ArcBeziers(const RectF& rect, REAL startAngle, REAL sweepAngle, bool connect);

    std::vector<PointF> points_;
    std::vector<uint8_t> types_;
    FillMode fillMode_;
    // Starts out true because an empty path has no open figure that a first segment could join.
    bool newFigure_ = true;
};

}  // namespace Gdiplus
