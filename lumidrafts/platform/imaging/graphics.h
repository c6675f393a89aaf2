// Drawing onto a bitmap (or onto a cairo surface of the framework): shapes, paths, images and
// text, with transforms, clipping and quality settings. Drawing on a bitmap runs on a
// premultiplied copy of the touched rectangle and converts back, so untouched pixels stay exact.
#pragma once

#include "lumidrafts/platform/imaging/brush.h"
#include "lumidrafts/platform/imaging/graphics_path.h"
#include "lumidrafts/platform/imaging/image.h"
#include "lumidrafts/platform/imaging/image_attributes.h"
#include "lumidrafts/platform/imaging/matrix.h"
#include "lumidrafts/platform/imaging/pen.h"
#include "lumidrafts/platform/imaging/region.h"
#include "lumidrafts/platform/imaging/text.h"

#include <functional>
#include <vector>

namespace Gdiplus {

// Declares a GDI+ style drawing object that keeps transforms, clip and quality settings and
// applies them to later calls. The public overloads funnel down: integer and struct versions
// forward to a floating-point one, shapes become a GraphicsPath, and StrokePath or FillPathWith
// passes a paint callback to Run. The settings are shared member state, so a setter has to come
// before the draws it is meant to affect. Failures come back as a Status and can also be read
// later through GetLastStatus. CachedBitmap holds a prepared copy that Graphics reaches as a
// friend.
class Graphics;

// A copy of a bitmap made for fast unscaled drawing.
class CachedBitmap {
public:
    // A constructor can't return a Status, so callers read the outcome from GetLastStatus before
    // they draw with the object.
    CachedBitmap(Bitmap* bitmap, Graphics* graphics);
    ~CachedBitmap();
    // A member-wise copy would duplicate the raw copy_ pointer and leave two objects holding the
    // same Bitmap, so copying is disabled.
    CachedBitmap(const CachedBitmap&) = delete;
    CachedBitmap& operator=(const CachedBitmap&) = delete;
    Status GetLastStatus() const { return status_; }

private:
    // copy_ has no accessor; friendship is what lets DrawCachedBitmap get at the pixels.
    friend class Graphics;
    Bitmap* copy_ = nullptr;
    Status status_ = Ok;
};

// Not meant for concurrent use: Clear and FillRegion change compositing_ and clip_ for the length
// of a draw and put them back afterwards, so a second thread using the same object could see the
// temporary values.
class Graphics {
public:
    // The image is held through the raw pointer image_, so it has to outlive this object.
    explicit Graphics(Image* image);
    // Draws onto a surface the caller owns (windows, printing); dpi gives the point and millimetre sizes.
    explicit Graphics(cairo_t* cr, REAL dpi = 96);
    ~Graphics();
    // A copied Graphics would share the image or context pointer but have its own clip, transform
    // and saved states, and the two would drift apart while drawing on one surface.
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;
    // The caller owns the result and must delete it. A plain new throws rather than returning
    // null, so a bad image shows up in GetLastStatus and not as a null pointer.
    static Graphics* FromImage(Image* image) { return new Graphics(image); }

    Status GetLastStatus() const;
    // Does no work and ignores its argument; it exists so that code written for the GDI+ interface
    // can call it.
    Status Flush(FlushIntention = FlushIntentionFlush) { return Ok; }

    Status SetSmoothingMode(SmoothingMode m);
    SmoothingMode GetSmoothingMode() const { return smoothing_; }
    Status SetInterpolationMode(InterpolationMode m);
    InterpolationMode GetInterpolationMode() const { return interpolation_; }
    Status SetCompositingMode(CompositingMode m);
    CompositingMode GetCompositingMode() const { return compositing_; }
    Status SetCompositingQuality(CompositingQuality q);
    CompositingQuality GetCompositingQuality() const { return compositingQuality_; }
    Status SetPixelOffsetMode(PixelOffsetMode m);
    PixelOffsetMode GetPixelOffsetMode() const { return pixelOffset_; }
    Status SetTextRenderingHint(TextRenderingHint h);
    TextRenderingHint GetTextRenderingHint() const { return textHint_; }
    Status SetTextContrast(uint32_t c) {
        textContrast_ = c;
        return Ok;
    }
    uint32_t GetTextContrast() const { return textContrast_; }
    Status SetRenderingOrigin(int32_t x, int32_t y) {
        originX_ = x;
        originY_ = y;
        return Ok;
    }
    Status SetPageUnit(Unit unit);
    Unit GetPageUnit() const { return pageUnit_; }
    Status SetPageScale(REAL scale);
    REAL GetPageScale() const { return pageScale_; }
    // One dpi_ serves both axes, so GetDpiX and GetDpiY cannot differ.
    REAL GetDpiX() const { return dpi_; }
    REAL GetDpiY() const { return dpi_; }

    Status SetTransform(const Matrix* m);
    Status GetTransform(Matrix* m) const;
    Status ResetTransform();
    // Prepend makes the new matrix act on coordinates before the existing transform, append makes
    // it act after. The default matters when calls are chained. After TranslateTransform(10, 0), a
    // prepended ScaleTransform(2, 2) takes x = 5 to 5 * 2 + 10 = 20, while an appended one gives
    // (5 + 10) * 2 = 30.
    Status MultiplyTransform(const Matrix* m, MatrixOrder order = MatrixOrderPrepend);
    Status TranslateTransform(REAL dx, REAL dy, MatrixOrder order = MatrixOrderPrepend);
    Status ScaleTransform(REAL sx, REAL sy, MatrixOrder order = MatrixOrderPrepend);
    Status RotateTransform(REAL angle, MatrixOrder order = MatrixOrderPrepend);

    // Clipping: given in world coordinates, kept in device coordinates.
    Status SetClip(const Graphics* g, CombineMode mode = CombineModeReplace);
    // The rectangle goes through the transform in force at the time of the call. As the result is
    // kept in device coordinates, changing the world transform later does not move a clip that is
    // already set.
    Status SetClip(const RectF& rect, CombineMode mode = CombineModeReplace);
    Status SetClip(const Rect& rect, CombineMode mode = CombineModeReplace);
    Status SetClip(const GraphicsPath* path, CombineMode mode = CombineModeReplace);
    Status SetClip(const Region* region, CombineMode mode = CombineModeReplace);
    // The Intersect and Exclude helpers only fix the combine mode, so they follow the same
    // coordinate rules as SetClip. Intersecting can only shrink the clip; growing it again takes
    // another mode, ResetClip or Restore.
    Status IntersectClip(const RectF& rect) { return SetClip(rect, CombineModeIntersect); }
    Status IntersectClip(const Rect& rect) { return SetClip(rect, CombineModeIntersect); }
    Status IntersectClip(const Region* region) { return SetClip(region, CombineModeIntersect); }
    Status ExcludeClip(const RectF& rect) { return SetClip(rect, CombineModeExclude); }
    Status ExcludeClip(const Rect& rect) { return SetClip(rect, CombineModeExclude); }
    Status ExcludeClip(const Region* region) { return SetClip(region, CombineModeExclude); }
    Status ResetClip();
    Status TranslateClip(REAL dx, REAL dy);
    Status GetClip(Region* region) const;
    Status GetClipBounds(RectF* rect) const;
    Status GetClipBounds(Rect* rect) const;
    Status GetVisibleClipBounds(RectF* rect) const;
    bool IsClipEmpty() const;
    bool IsVisible(REAL x, REAL y) const;
    bool IsVisible(int32_t x, int32_t y) const { return IsVisible(REAL(x), REAL(y)); }
    bool IsVisible(const PointF& p) const { return IsVisible(p.X, p.Y); }
    bool IsVisible(const RectF& rect) const;
    // RectF is built by hand so that the call reaches the RectF overload; passing r itself would
    // select this overload again.
    bool IsVisible(const Rect& r) const {
        return IsVisible(RectF(REAL(r.X), REAL(r.Y), REAL(r.Width), REAL(r.Height)));
    }

    // The returned id is the handle to pass to Restore. Text contrast and rendering origin have no
    // field in State, so a saved state carries no value for them.
    GraphicsState Save();
    Status Restore(GraphicsState state);

    Status Clear(const Color& color);

    Status DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2);
    Status DrawLine(const Pen* pen, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        // The REAL casts choose the floating-point overload. Without them the four integers would
        // match this overload again and the call would recurse without end. The same holds for the
        // other integer overloads below.
        return DrawLine(pen, REAL(x1), REAL(y1), REAL(x2), REAL(y2));
    }
    Status DrawLine(const Pen* pen, const PointF& a, const PointF& b) { return DrawLine(pen, a.X, a.Y, b.X, b.Y); }
    // Integer coordinates take two hops: this call resolves to the int32_t overload, which then
    // converts to REAL.
    Status DrawLine(const Pen* pen, const Point& a, const Point& b) { return DrawLine(pen, a.X, a.Y, b.X, b.Y); }
    Status DrawLines(const Pen* pen, const PointF* points, int count);
    Status DrawLines(const Pen* pen, const Point* points, int count);
    Status DrawRectangle(const Pen* pen, REAL x, REAL y, REAL w, REAL h);
    Status DrawRectangle(const Pen* pen, int32_t x, int32_t y, int32_t w, int32_t h) {
        return DrawRectangle(pen, REAL(x), REAL(y), REAL(w), REAL(h));
    }
    Status DrawRectangle(const Pen* pen, const RectF& r) { return DrawRectangle(pen, r.X, r.Y, r.Width, r.Height); }
    Status DrawRectangle(const Pen* pen, const Rect& r) { return DrawRectangle(pen, r.X, r.Y, r.Width, r.Height); }
    Status DrawEllipse(const Pen* pen, REAL x, REAL y, REAL w, REAL h);
    Status DrawEllipse(const Pen* pen, int32_t x, int32_t y, int32_t w, int32_t h) {
        return DrawEllipse(pen, REAL(x), REAL(y), REAL(w), REAL(h));
    }
    Status DrawEllipse(const Pen* pen, const RectF& r) { return DrawEllipse(pen, r.X, r.Y, r.Width, r.Height); }
    Status DrawEllipse(const Pen* pen, const Rect& r) { return DrawEllipse(pen, r.X, r.Y, r.Width, r.Height); }
    Status DrawArc(const Pen* pen, const RectF& r, REAL startAngle, REAL sweepAngle);
    Status DrawArc(const Pen* pen, REAL x, REAL y, REAL w, REAL h, REAL s, REAL sw) {
        return DrawArc(pen, RectF(x, y, w, h), s, sw);
    }
    Status DrawPie(const Pen* pen, const RectF& r, REAL startAngle, REAL sweepAngle);
    Status DrawPolygon(const Pen* pen, const PointF* points, int count);
    Status DrawPolygon(const Pen* pen, const Point* points, int count);
    Status DrawBezier(const Pen* pen, const PointF& p1, const PointF& p2, const PointF& p3, const PointF& p4);
    Status DrawPath(const Pen* pen, const GraphicsPath* path);

    Status FillRectangle(const Brush* brush, REAL x, REAL y, REAL w, REAL h);
    Status FillRectangle(const Brush* brush, int32_t x, int32_t y, int32_t w, int32_t h) {
        return FillRectangle(brush, REAL(x), REAL(y), REAL(w), REAL(h));
    }
    Status FillRectangle(const Brush* brush, const RectF& r) {
        return FillRectangle(brush, r.X, r.Y, r.Width, r.Height);
    }
    Status FillRectangle(const Brush* brush, const Rect& r) {
        return FillRectangle(brush, r.X, r.Y, r.Width, r.Height);
    }
    Status FillRectangles(const Brush* brush, const RectF* rects, int count);
    Status FillEllipse(const Brush* brush, REAL x, REAL y, REAL w, REAL h);
    Status FillEllipse(const Brush* brush, int32_t x, int32_t y, int32_t w, int32_t h) {
        return FillEllipse(brush, REAL(x), REAL(y), REAL(w), REAL(h));
    }
    Status FillEllipse(const Brush* brush, const RectF& r) { return FillEllipse(brush, r.X, r.Y, r.Width, r.Height); }
    Status FillEllipse(const Brush* brush, const Rect& r) { return FillEllipse(brush, r.X, r.Y, r.Width, r.Height); }
    Status FillPie(const Brush* brush, const RectF& r, REAL startAngle, REAL sweepAngle);
    // The mode matters once edges cross. For a five-pointed star drawn in one stroke, alternate
    // leaves the middle pentagon empty because it is enclosed twice, and winding fills it.
    Status FillPolygon(const Brush* brush, const PointF* points, int count, FillMode mode = FillModeAlternate);
    Status FillPolygon(const Brush* brush, const Point* points, int count, FillMode mode = FillModeAlternate);
    Status FillPath(const Brush* brush, const GraphicsPath* path);
    Status FillRegion(const Brush* brush, const Region* region);

    // Images: unscaled (pixel size), into a rectangle, onto a parallelogram (upper-left,
    // upper-right, lower-left) and from a source rectangle in pixels; a negative source width or
    // height mirrors.
    Status DrawImage(Image* image, REAL x, REAL y);
    Status DrawImage(Image* image, int32_t x, int32_t y) { return DrawImage(image, REAL(x), REAL(y)); }
    Status DrawImage(Image* image, REAL x, REAL y, REAL w, REAL h);
    Status DrawImage(Image* image, int32_t x, int32_t y, int32_t w, int32_t h) {
        return DrawImage(image, REAL(x), REAL(y), REAL(w), REAL(h));
    }
    Status DrawImage(Image* image, const RectF& r) { return DrawImage(image, r.X, r.Y, r.Width, r.Height); }
    Status DrawImage(Image* image, const Rect& r) { return DrawImage(image, r.X, r.Y, r.Width, r.Height); }
    // Three corners fix the parallelogram; the fourth is upper-right plus lower-left minus
    // upper-left. The points (0,0), (100,0), (0,50) give an upright 100 by 50 rectangle whose last
    // corner is (100,50), while moving the third point to (20,50) shears it and puts the last
    // corner at (120,50).
    Status DrawImage(Image* image, const PointF* points, int count);
    Status DrawImage(Image* image, const Point* points, int count);
    Status DrawImage(Image* image, REAL x, REAL y, REAL srcx, REAL srcy, REAL srcw, REAL srch, Unit srcUnit);
    Status DrawImage(Image* image, const RectF& dest, REAL srcx, REAL srcy, REAL srcw, REAL srch, Unit srcUnit,
                     const ImageAttributes* attributes = nullptr, void* callback = nullptr, void* data = nullptr);
    Status DrawImage(Image* image, const Rect& dest, int32_t srcx, int32_t srcy, int32_t srcw, int32_t srch,
                     Unit srcUnit, const ImageAttributes* attributes = nullptr, void* callback = nullptr,
                     void* data = nullptr);
    Status DrawImage(Image* image, const PointF* points, int count, REAL srcx, REAL srcy, REAL srcw, REAL srch,
                     Unit srcUnit, const ImageAttributes* attributes = nullptr, void* callback = nullptr,
                     void* data = nullptr);
    Status DrawImage(Image* image, const Point* points, int count, int32_t srcx, int32_t srcy, int32_t srcw,
                     int32_t srch, Unit srcUnit, const ImageAttributes* attributes = nullptr, void* callback = nullptr,
                     void* data = nullptr);
    Status DrawCachedBitmap(CachedBitmap* cached, int32_t x, int32_t y);

    Status DrawString(const wchar_t* text, int length, const Font* font, const RectF& layoutRect,
                      const StringFormat* format, const Brush* brush);
    Status DrawString(const wchar_t* text, int length, const Font* font, const PointF& origin,
                      const StringFormat* format, const Brush* brush);
    Status DrawString(const wchar_t* text, int length, const Font* font, const PointF& origin, const Brush* brush) {
        // The null format selects the overload that takes a StringFormat, so both forms share one
        // implementation.
        return DrawString(text, length, font, origin, nullptr, brush);
    }
    // The two counters are optional outputs and default to null, so a caller who only needs the
    // box can leave them out.
    Status MeasureString(const wchar_t* text, int length, const Font* font, const RectF& layoutRect,
                         const StringFormat* format, RectF* boundingBox, int* codepointsFitted = nullptr,
                         int* linesFilled = nullptr) const;
    Status MeasureString(const wchar_t* text, int length, const Font* font, const PointF& origin,
                         const StringFormat* format, RectF* boundingBox) const;
    Status MeasureString(const wchar_t* text, int length, const Font* font, const PointF& origin,
                         RectF* boundingBox) const {
        return MeasureString(text, length, font, origin, nullptr, boundingBox);
    }
    Status MeasureString(const wchar_t* text, int length, const Font* font, const SizeF& layoutSize,
                         const StringFormat* format, SizeF* size, int* codepointsFitted = nullptr,
                         int* linesFilled = nullptr) const;

private:
    // One snapshot made by Save. A new drawing setting that should survive a Save and Restore pair
    // needs a field here as well as a member in the class.
    struct State {
        Matrix world;
        Region clip;  // device coordinates
        SmoothingMode smoothing;
        InterpolationMode interpolation;
        CompositingMode compositing;
        CompositingQuality compositingQuality;
        PixelOffsetMode pixelOffset;
        TextRenderingHint textHint;
        Unit pageUnit;
        REAL pageScale;
        // Ties the snapshot to the handle the caller holds, so that an entry of saved_ can be
        // found by id instead of by position.
        GraphicsState id;
    };
    struct Target;

    // Passes the status through so callers can write return SetStatus(x). Only failures are
    // stored: after an InvalidParameter, an Ok going through here leaves the InvalidParameter in
    // place, so an error in the middle of a run of draws is not hidden by later successes. It is
    // const because measuring and query methods are const too.
    Status SetStatus(Status s) const {
        if (s != Ok) lastStatus_ = s;
        return s;
    }
    // The flag has to match the shapeOffset given to Run for the same step. PathDeviceBounds uses
    // this matrix to predict where the path lands, and a mismatch would put the bounds and the
    // painted pixels in slightly different places.
    Matrix DeviceMatrix(bool pixelOffset) const;  // world -> device
    // Brushes are anchored in world space while a step paints in its own user space. The path code
    // hands this matrix to MakePattern as userToWorld, so a texture or gradient stays in place
    // whatever shift the step applies to the shape.
    Matrix ShapeShift(bool pixelOffset) const;    // user space of a step -> world
    REAL UnitScale(Unit unit) const;
    // Runs one drawing step over the device rectangle it may touch. draw paints with the operator
    // it is given and may run twice (copy mode through a clip that is not a rectangle).
    Status Run(const RectF& deviceBounds, bool shapeOffset, ARGB knownColor, bool hasKnownColor,
               const std::function<void(cairo_t*)>& draw);
    // With a pen the box is grown for line width, miters and caps; with a null pen it is the plain
    // box of the path, as fills need it.
    RectF PathDeviceBounds(const GraphicsPath& path, const Pen* pen, bool shapeOffset) const;
    Status StrokePath(const Pen* pen, const GraphicsPath& path);
    Status FillPathWith(const Brush* brush, const GraphicsPath& path);
    bool BlitExact(Image* image, const PointF* dst, const RectF& src);
    // Draws the source pixels [cx0, cx1) x [cy0, cy1) scaled through the own resampler; false for a
    // case it does not serve.
    bool ResampleScaled(Image* image, const PointF* dst, const RectF& src, int cx0, int cy0, int cx1, int cy1);
    Status DrawImageOnto(Image* image, const PointF* dst, const RectF& src, const ImageAttributes* attributes);
    REAL FontWorldSize(const Font& font) const;

    Image* image_ = nullptr;
    // The context belongs to the caller and has to stay alive for as long as this object draws on
    // it.
    cairo_t* external_ = nullptr;
    // The external context's matrix when the Graphics was made: its user space there is this
    // Graphics' device space (a widget's context is moved to the widget's corner).
    double surfaceMatrix_[6] = {1, 0, 0, 1, 0, 0};
    bool fittingToPage_ = false;  // drawing the picture already resampled for a page
    REAL dpi_ = 96;
    // Clear tests width_ > 0 to choose between the exact device rectangle and a very large one for
    // a surface without limits.
    int width_ = 0, height_ = 0;  // device size; 0 for an unbounded surface
    Matrix world_;
    // FillRegion narrows this for one step and then restores it, because the clip itself is what
    // gives the region its shape there.
    Region clip_;
    SmoothingMode smoothing_ = SmoothingModeNone;
    InterpolationMode interpolation_ = InterpolationModeBilinear;
    // Clear switches this to source copy for one step and then restores it, so code reached from
    // Run must read the member and not a cached value.
    CompositingMode compositing_ = CompositingModeSourceOver;
    CompositingQuality compositingQuality_ = CompositingQualityDefault;
    PixelOffsetMode pixelOffset_ = PixelOffsetModeNone;
    TextRenderingHint textHint_ = TextRenderingHintSystemDefault;
    uint32_t textContrast_ = 4;
    int32_t originX_ = 0, originY_ = 0;
    Unit pageUnit_ = UnitDisplay;
    REAL pageScale_ = 1;
    std::vector<State> saved_;
    GraphicsState nextState_ = 1;
    // Mutable so that const methods such as MeasureString can record a failure through SetStatus.
    mutable Status lastStatus_ = Ok;
};

}  // namespace Gdiplus
