/*
 * Keeps the drawing state of a Graphics, built on an image frame or a cairo context. DeviceMatrix
 * combines the world transform with page unit and scale each time it is needed. The clip is stored
 * in device space: SetClip converts regions on the way in, GetClip on the way out. A transform
 * must therefore be set before the clip it should affect, and later changes leave the clip where
 * it is. Save and Restore copy this state to and from a stack.
 */
#include "lumidrafts/platform/imaging/graphics.h"

#include "lumidrafts/platform/imaging/graphics_detail.h"
#include "lumidrafts/platform/imaging/surface_bridge.h"

#include <cairo.h>

#include <algorithm>

namespace Gdiplus {

using detail::ImageAccess;
using detail::TransformedBounds;

// ---- construction and state -------------------------------------------------------------------

Graphics::Graphics(Image* image) : image_(image) {
    const detail::Frame* f = image ? ImageAccess::ActiveFrame(*image) : nullptr;
    if (!f) {
        lastStatus_ = InvalidParameter;
        image_ = nullptr;
        return;
    }
    if (IsIndexedPixelFormat(f->format)) {
        lastStatus_ = OutOfMemory;  // indexed images cannot be drawn on
        image_ = nullptr;
        return;
    }
    // A positive width_ marks a target of known size; the visibility tests below limit themselves
    // to it only then.
    width_ = f->width;
    height_ = f->height;
    dpi_ = ImageAccess::DpiX(*image);
}

// A dpi that is zero, negative or not a number falls back to 96.
Graphics::Graphics(cairo_t* cr, REAL dpi) : external_(cr), dpi_(dpi > 0 ? dpi : 96) {
    if (!cr) {
        lastStatus_ = InvalidParameter;
        return;
    }
    // Takes a reference of its own, which the destructor gives back, so the caller may release the
    // context first.
    cairo_reference(cr);
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    // Keeps the matrix the context arrived with, in cairo's own field order.
    const double values[6] = {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0};
    std::copy(values, values + 6, surfaceMatrix_);
}

Graphics::~Graphics() {
    if (external_) cairo_destroy(external_);
}

// Reading the status clears it, so a second call returns Ok until something fails again.
Status Graphics::GetLastStatus() const {
    Status s = lastStatus_;
    lastStatus_ = Ok;
    return s;
}

Status Graphics::SetSmoothingMode(SmoothingMode m) {
    if (m < SmoothingModeDefault || m > SmoothingModeAntiAlias8x8) return SetStatus(InvalidParameter);
    smoothing_ = m;
    return Ok;
}

Status Graphics::SetInterpolationMode(InterpolationMode m) {
    if (m < InterpolationModeDefault || m > InterpolationModeHighQualityBicubic) return SetStatus(InvalidParameter);
    // Stores a concrete filter: Default and LowQuality become Bilinear, HighQuality becomes
    // HighQualityBicubic, other modes stay.
    interpolation_ = m == InterpolationModeDefault || m == InterpolationModeLowQuality ? InterpolationModeBilinear
                     : m == InterpolationModeHighQuality ? InterpolationModeHighQualityBicubic
                                                         : m;
    return Ok;
}

Status Graphics::SetCompositingMode(CompositingMode m) {
    // Any value but SourceCopy is taken as SourceOver without an error.
    compositing_ = m == CompositingModeSourceCopy ? m : CompositingModeSourceOver;
    return Ok;
}

Status Graphics::SetCompositingQuality(CompositingQuality q) {
    compositingQuality_ = q;
    return Ok;
}

Status Graphics::SetPixelOffsetMode(PixelOffsetMode m) {
    if (m < PixelOffsetModeDefault || m > PixelOffsetModeHalf) return SetStatus(InvalidParameter);
    pixelOffset_ = m;
    return Ok;
}

Status Graphics::SetTextRenderingHint(TextRenderingHint h) {
    if (h < TextRenderingHintSystemDefault || h > TextRenderingHintClearTypeGridFit) return SetStatus(InvalidParameter);
    textHint_ = h;
    return Ok;
}

Status Graphics::SetPageUnit(Unit unit) {
    if (unit < UnitWorld || unit > UnitMillimeter || unit == UnitWorld) return SetStatus(InvalidParameter);
    pageUnit_ = unit;
    return Ok;
}

Status Graphics::SetPageScale(REAL scale) {
    // Written as a negation so that a NaN is refused too.
    if (!(scale > 0)) return SetStatus(InvalidParameter);
    pageScale_ = scale;
    return Ok;
}

// Device pixels per unit: at 96 dpi a point is 96 / 72 = 1.33 and an inch 96. Units not listed
// count as pixels.
REAL Graphics::UnitScale(Unit unit) const {
    switch (unit) {
    case UnitPoint: return dpi_ / 72;
    case UnitInch: return dpi_;
    case UnitDocument: return dpi_ / 300;
    case UnitMillimeter: return dpi_ / 25.4f;
    default: return 1;
    }
}

Matrix Graphics::DeviceMatrix(bool shapeOffset) const {
    Matrix m = world_;
    REAL s = UnitScale(pageUnit_) * pageScale_;
    // Appended, so the page scale also acts on the world translation: 10 units with UnitInch at 96
    // dpi become 960 pixels.
    m.Scale(s, s, MatrixOrderAppend);
    bool half = pixelOffset_ == PixelOffsetModeHalf || pixelOffset_ == PixelOffsetModeHighQuality;
    // Shapes put integer coordinates on pixel centres unless half-pixel offsets are asked for.
    if (shapeOffset && !half) m.Translate(0.5f, 0.5f, MatrixOrderAppend);
    return m;
}

// Expresses the half-pixel shift in world units by going to the device with it and back without
// it. At a world scale of 2, x becomes 2x + 0.5 and then x + 0.25. A matrix that cannot be
// inverted yields a default Matrix.
Matrix Graphics::ShapeShift(bool shapeOffset) const {
    Matrix shift = DeviceMatrix(shapeOffset);
    Matrix inv = DeviceMatrix(false);
    if (inv.Invert() != Ok) return Matrix();
    shift.Multiply(&inv, MatrixOrderAppend);
    return shift;
}

Status Graphics::SetTransform(const Matrix* m) {
    if (!m) return SetStatus(InvalidParameter);
    world_ = *m;
    return Ok;
}

Status Graphics::GetTransform(Matrix* m) const {
    if (!m) return SetStatus(InvalidParameter);
    *m = world_;
    return Ok;
}

Status Graphics::ResetTransform() { return world_.Reset(); }
Status Graphics::MultiplyTransform(const Matrix* m, MatrixOrder o) { return SetStatus(world_.Multiply(m, o)); }
Status Graphics::TranslateTransform(REAL dx, REAL dy, MatrixOrder o) { return world_.Translate(dx, dy, o); }
Status Graphics::ScaleTransform(REAL sx, REAL sy, MatrixOrder o) { return world_.Scale(sx, sy, o); }
Status Graphics::RotateTransform(REAL a, MatrixOrder o) { return world_.Rotate(a, o); }

// ---- clipping ---------------------------------------------------------------------------------

Status Graphics::SetClip(const Region* region, CombineMode mode) {
    if (!region) return SetStatus(InvalidParameter);
    // Works on a copy, so the caller's region stays in its own coordinates.
    Region device(*region);
    Matrix m = DeviceMatrix(false);
    device.Transform(&m);
    if (mode == CombineModeReplace) clip_ = device;
    else clip_.Combine(mode, device);
    return Ok;
}

Status Graphics::SetClip(const RectF& rect, CombineMode mode) {
    Region r(rect);
    return SetClip(&r, mode);
}

Status Graphics::SetClip(const Rect& rect, CombineMode mode) {
    Region r(rect);
    return SetClip(&r, mode);
}

Status Graphics::SetClip(const GraphicsPath* path, CombineMode mode) {
    if (!path) return SetStatus(InvalidParameter);
    Region r(path);
    return SetClip(&r, mode);
}

// The other clip is already in device space and is used as it is, with neither transform applied.
Status Graphics::SetClip(const Graphics* g, CombineMode mode) {
    if (!g) return SetStatus(InvalidParameter);
    if (mode == CombineModeReplace) clip_ = g->clip_;
    else clip_.Combine(mode, g->clip_);
    return Ok;
}

Status Graphics::ResetClip() { return clip_.MakeInfinite(); }

// The offset is in page units and ignores the world transform: dx = 2 with UnitInch at 96 dpi and
// scale 1 moves the clip 192 pixels.
Status Graphics::TranslateClip(REAL dx, REAL dy) {
    REAL s = UnitScale(pageUnit_) * pageScale_;
    return clip_.Translate(dx * s, dy * s);
}

Status Graphics::GetClip(Region* region) const {
    if (!region) return SetStatus(InvalidParameter);
    *region = clip_;
    if (clip_.IsInfinite()) return Ok;
    Matrix inv = DeviceMatrix(false);
    // Without an inverse the region stays in device coordinates.
    if (inv.Invert() == Ok) region->Transform(&inv);
    return Ok;
}

Status Graphics::GetClipBounds(RectF* rect) const {
    if (!rect) return SetStatus(InvalidParameter);
    Region r;
    GetClip(&r);
    return r.GetBounds(rect);
}

Status Graphics::GetClipBounds(Rect* rect) const {
    if (!rect) return SetStatus(InvalidParameter);
    Region r;
    GetClip(&r);
    return r.GetBounds(rect);
}

Status Graphics::GetVisibleClipBounds(RectF* rect) const {
    if (!rect) return SetStatus(InvalidParameter);
    Region r = clip_;
    // Cut to the target while still in device space, before the way back to world units.
    if (width_ > 0) r.Intersect(RectF(0, 0, REAL(width_), REAL(height_)));
    Matrix inv = DeviceMatrix(false);
    if (inv.Invert() == Ok) r.Transform(&inv);
    return r.GetBounds(rect);
}

bool Graphics::IsClipEmpty() const { return clip_.IsEmpty(); }

bool Graphics::IsVisible(REAL x, REAL y) const {
    double dx = x, dy = y;
    DeviceMatrix(false).Transform(dx, dy);
    if (width_ > 0 && (dx < 0 || dy < 0 || dx >= width_ || dy >= height_)) return false;
    // Either the point or the spot half a pixel further may lie in the clip.
    return clip_.IsVisible(REAL(dx) + 0.5f, REAL(dy) + 0.5f) || clip_.IsVisible(REAL(dx), REAL(dy));
}

bool Graphics::IsVisible(const RectF& rect) const {
    RectF d = TransformedBounds(rect, DeviceMatrix(false));
    RectF c;
    // Only the clip's bounding box is compared, so a rectangle inside a hole of the clip still
    // counts as visible.
    clip_.GetBounds(&c);
    if (width_ > 0) RectF::Intersect(c, c, RectF(0, 0, REAL(width_), REAL(height_)));
    return d.IntersectsWith(c);
}

GraphicsState Graphics::Save() {
    // The values must stand in the order of State's fields.
    State s{world_,       clip_,     smoothing_, interpolation_, compositing_, compositingQuality_,
            pixelOffset_, textHint_, pageUnit_,  pageScale_,     nextState_++};
    saved_.push_back(s);
    return s.id;
}

Status Graphics::Restore(GraphicsState id) {
    auto it = std::find_if(saved_.begin(), saved_.end(), [&](const State& s) { return s.id == id; });
    // An unknown or already restored id changes nothing and is no error.
    if (it == saved_.end()) return Ok;
    world_ = it->world;
    clip_ = it->clip;
    smoothing_ = it->smoothing;
    interpolation_ = it->interpolation;
    compositing_ = it->compositing;
    compositingQuality_ = it->compositingQuality;
    pixelOffset_ = it->pixelOffset;
    textHint_ = it->textHint;
    pageUnit_ = it->pageUnit;
    pageScale_ = it->pageScale;
    // Drops this state and those saved after it: after saves 1, 2 and 3, restoring 2 leaves only
    // 1. It comes last because it invalidates the iterator read above.
    saved_.erase(it, saved_.end());
    return Ok;
}

}  // namespace Gdiplus
