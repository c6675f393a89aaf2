/*
 * Draws shapes, images and text onto the pixels of an Image or onto a caller's cairo context.
 * Drawing calls build a path, pattern or text layout and give Run the device bounds and a painting
 * function; Run applies clip, matrix, antialiasing and compositing mode. For an image, Run paints
 * on a premultiplied copy of the touched rectangle and writes the changed pixels back, while
 * unscaled pictures can bypass it through BlitExact. The clip is kept in device pixels, so a later
 * change of transform does not move it.
 */
#include "lumidrafts/platform/graphics.h"

#include "lumidrafts/platform/surface_bridge.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace Gdiplus {

namespace detail {
void EmitPathTo(cairo_t* cr, const GraphicsPath& path);
}

namespace {

using detail::ImageAccess;

// Replaces the whole cairo matrix, including a base transform of an external context; the save and
// restore in Run bring that back. The six numbers are the images of the x and y axes, then the
// translation.
void SetCairoMatrix(cairo_t* cr, const Matrix& m) {
    const double* r = m.Raw();
    cairo_matrix_t cm;
    cairo_matrix_init(&cm, r[0], r[1], r[2], r[3], r[4], r[5]);
    cairo_set_matrix(cr, &cm);
}

void ToCairo(const Matrix& m, cairo_matrix_t* cm) {
    const double* r = m.Raw();
    cairo_matrix_init(cm, r[0], r[1], r[2], r[3], r[4], r[5]);
}

// Cairo takes straight colour and premultiplies by itself, so the channels are passed as they are:
// 0x80FF0000 is red 1.0 with alpha 0.502.
void SourceColor(cairo_t* cr, ARGB c) {
    cairo_set_source_rgba(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0,
                          (c >> 24) / 255.0);
}

// Mirroring counts as unit scale too, but the offset must be whole: a shift by 2 passes, one by
// 2.5 does not. Where it holds, the nearest filter gives back the source pixels themselves without
// blur.
bool IsUnitScale(const cairo_matrix_t& m) {
    return std::fabs(std::fabs(m.xx) - 1) < 1e-9 && std::fabs(std::fabs(m.yy) - 1) < 1e-9 && std::fabs(m.xy) < 1e-9 &&
           std::fabs(m.yx) < 1e-9 && std::fabs(m.x0 - std::round(m.x0)) < 1e-6 &&
           std::fabs(m.y0 - std::round(m.y0)) < 1e-6;
}

cairo_filter_t FilterFor(InterpolationMode mode) {
    switch (mode) {
    case InterpolationModeNearestNeighbor: return CAIRO_FILTER_NEAREST;
    case InterpolationModeHighQuality:
    case InterpolationModeHighQualityBicubic: return CAIRO_FILTER_BEST;
    case InterpolationModeHighQualityBilinear: return CAIRO_FILTER_GOOD;
    default: return CAIRO_FILTER_BILINEAR;
    }
}

// Cairo has a single extend mode for both axes, so a wrap mode that flips just one of them is
// reflected in both.
cairo_extend_t ExtendFor(WrapMode w) {
    switch (w) {
    case WrapModeTile: return CAIRO_EXTEND_REPEAT;
    case WrapModeClamp: return CAIRO_EXTEND_NONE;
    default: return CAIRO_EXTEND_REFLECT;
    }
}

// A pattern painting the brush, for a context whose matrix maps world to device.
cairo_pattern_t* MakePattern(cairo_t* cr, const Brush* brush, InterpolationMode interpolation,
                             const Matrix& userToWorld) {
    // The caller destroys the pattern; null means there is nothing to paint with. The userToWorld
    // matrix undoes the half-pixel offset of shapes, so that textures and gradients stay anchored
    // to world coordinates instead of moving with the outline.
    switch (brush->GetType()) {
    case BrushTypeSolidColor: {
        Color c;
        static_cast<const SolidBrush*>(brush)->GetColor(&c);
        ARGB v = c.GetValue();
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
        // Direct access to the pixels has to lie between a flush and a mark_dirty, otherwise cairo
        // may work from stale contents.
        cairo_surface_flush(s);
        uint8_t* data = cairo_image_surface_get_data(s);
        int stride = cairo_image_surface_get_stride(s);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                // Bit 7 of a row is its leftmost pixel: a row of 0x80 has the fore colour at x = 0
                // and the back colour in the other seven. ARGB32 surfaces hold premultiplied
                // values.
                uint32_t v = detail::PremultiplyArgb((rows[y] >> (7 - x)) & 1 ? fore.GetValue() : back.GetValue());
                std::memcpy(data + y * stride + x * 4, &v, 4);
            }
        cairo_surface_mark_dirty(s);
        cairo_pattern_t* p = cairo_pattern_create_for_surface(s);
        // The pattern holds its own reference, so the surface lives on until the pattern is
        // destroyed.
        cairo_surface_destroy(s);
        cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
        cairo_pattern_set_filter(p, CAIRO_FILTER_NEAREST);
        // Hatches stay aligned to device pixels whatever the transform.
        cairo_matrix_t m;
        cairo_get_matrix(cr, &m);
        // A pattern matrix leads from user space to pattern space. Setting it to the context's own
        // matrix makes pattern space equal to device space, one hatch pixel for one device pixel.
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
        if (inv.Invert() != Ok) {
            cairo_pattern_destroy(p);
            return nullptr;
        }
        // Prepending gives the order cairo needs: user space to world, then world to texture
        // pixels through the inverted brush transform.
        inv.Multiply(&userToWorld, MatrixOrderPrepend);
        cairo_matrix_t m, ctm, total;
        ToCairo(inv, &m);
        cairo_pattern_set_matrix(p, &m);
        Matrix worldToUser = userToWorld;
        worldToUser.Invert();
        cairo_get_matrix(cr, &ctm);
        // The opposite direction, from texture pixels to the device: brush transform, world to
        // user, then the context's matrix. It serves only to see whether texture pixels fall
        // exactly on device pixels, where interpolation would add nothing but blur.
        Matrix brushToUser = t->Transform();
        brushToUser.Multiply(&worldToUser, MatrixOrderAppend);
        ToCairo(brushToUser, &total);
        cairo_matrix_multiply(&total, &total, &ctm);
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
        cairo_pattern_set_extend(p, g->GetWrapMode() == WrapModeTile ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_REFLECT);
        Matrix inv = g->Transform();
        if (inv.Invert() == Ok) {
            // Same chain as for textures, user to world to brush space, so the gradient line is
            // given in the brush's own coordinates.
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

// Leaves c alone when the answer is false, so callers set it beforehand. The colour found lets Run
// write exact brush values back into the image.
bool SolidColorOf(const Brush* b, ARGB& c) {
    if (!b || b->GetType() != BrushTypeSolidColor) return false;
    Color col;
    static_cast<const SolidBrush*>(b)->GetColor(&col);
    c = col.GetValue();
    return true;
}

// All four corners are needed because a rotation can make any of them the extreme one: a 10 by 4
// rectangle at the origin turned by 90 degrees spans 4 by 10.
RectF TransformedBounds(const RectF& r, const Matrix& m) {
    double xs[4] = {r.X, r.X + r.Width, r.X, r.X + r.Width}, ys[4] = {r.Y, r.Y, r.Y + r.Height, r.Y + r.Height};
    double l = 1e18, t = 1e18, rr = -1e18, b = -1e18;
    for (int i = 0; i < 4; ++i) {
        m.Transform(xs[i], ys[i]);
        l = std::min(l, xs[i]);
        t = std::min(t, ys[i]);
        rr = std::max(rr, xs[i]);
        b = std::max(b, ys[i]);
    }
    return RectF(REAL(l), REAL(t), REAL(rr - l), REAL(b - t));
}

// cairo rounds colours its own way; a value this close to the brush colour is the brush colour.
bool NearlyEqual(uint32_t a, uint32_t b) {
    // Alpha is compared along with the three colours, one byte at a time: 0x80 matches 0x7F and
    // 0x81, but not 0x7E.
    for (int s = 0; s < 32; s += 8)
        if (std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)) > 1) return false;
    return true;
}

// The longer of the two transformed unit axes; a scale of 2 by 3 gives 3. PathDeviceBounds uses it
// to turn a pen width into device pixels.
double MatrixScale(const Matrix& m) {
    const double* r = m.Raw();
    return std::max(std::hypot(r[0], r[1]), std::hypot(r[2], r[3]));
}

// Copy mode through a clip mask m: dst = dst * (1 - m * c) + m * S * c, where S is what the step
// paints and c where it paints. A group of the step alone cannot tell a transparent source from no
// paint at all, so c comes from a second run of the step that clears an opaque group.
void ReplaceThroughMask(cairo_t* cr, cairo_surface_t* mask, const std::function<void(cairo_operator_t)>& step) {
    cairo_push_group_with_content(cr, CAIRO_CONTENT_ALPHA);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    cairo_paint(cr);
    // Where the step paints fully the opaque group becomes 0, where it paints half it becomes 0.5,
    // and elsewhere it stays 1.
    step(CAIRO_OPERATOR_CLEAR);
    cairo_pattern_t* unpainted = cairo_pop_group(cr);  // 1 - c

    cairo_push_group_with_content(cr, CAIRO_CONTENT_ALPHA);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    cairo_mask_surface(cr, mask, 0, 0);
    // Starting from the mask, DEST_OUT multiplies by one minus the source alpha: m * (1 - (1 - c))
    // = m * c.
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
    cairo_set_source(cr, unpainted);
    cairo_paint(cr);
    cairo_pattern_t* replaced = cairo_pop_group(cr);  // m * c
    cairo_pattern_destroy(unpainted);

    // The first half of the formula: the target keeps the share 1 - m * c. With m = 0.5 and c = 1,
    // a value of 0.8 drops to 0.4.
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
    cairo_set_source(cr, replaced);
    cairo_paint(cr);
    cairo_pattern_destroy(replaced);

    cairo_push_group(cr);
    step(CAIRO_OPERATOR_SOURCE);
    cairo_pop_group_to_source(cr);  // S * c
    // Adding is right here because the share removed above and the share added now are the same m
    // * c. Any other operator would blend the two halves with each other a second time.
    cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
    cairo_mask_surface(cr, mask, 0, 0);
}

}  // namespace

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
    // Remembered for clamping; Run compares them with the frame again before it touches pixels.
    width_ = f->width;
    height_ = f->height;
    dpi_ = ImageAccess::DpiX(*image);
}

// Takes a reference on the context, which the destructor gives back, so the caller may release its
// own earlier. A resolution that is not positive becomes 96.
Graphics::Graphics(cairo_t* cr, REAL dpi) : external_(cr), dpi_(dpi > 0 ? dpi : 96) {
    if (!cr) lastStatus_ = InvalidParameter;
    else cairo_reference(cr);
}

Graphics::~Graphics() {
    if (external_) cairo_destroy(external_);
}

// Reading clears the status: a second call gives Ok unless something failed in between.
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
    // Stored in a normalised form, so that drawing sees a concrete mode: default and low quality
    // become bilinear, high quality becomes high-quality bicubic.
    interpolation_ = m == InterpolationModeDefault || m == InterpolationModeLowQuality ? InterpolationModeBilinear
                     : m == InterpolationModeHighQuality ? InterpolationModeHighQualityBicubic
                                                         : m;
    return Ok;
}

Status Graphics::SetCompositingMode(CompositingMode m) {
    // Any value other than SourceCopy is taken as SourceOver instead of being refused.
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
    // Written as a negation so that NaN is refused as well as zero and negative scales.
    if (!(scale > 0)) return SetStatus(InvalidParameter);
    pageScale_ = scale;
    return Ok;
}

// Device pixels in one unit. At 96 dpi a point is 1.33, a document unit 0.32 and a millimetre
// about 3.78; world, display and pixel units count as 1.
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
    m.Scale(s, s, MatrixOrderAppend);
    bool half = pixelOffset_ == PixelOffsetModeHalf || pixelOffset_ == PixelOffsetModeHighQuality;
    // Shapes put integer coordinates on pixel centres unless half-pixel offsets are asked for.
    if (shapeOffset && !half) m.Translate(0.5f, 0.5f, MatrixOrderAppend);
    return m;
}

// Leads from the space a shape is drawn in to the world point that lands on the same device
// position. With a plain transform it moves by 0.5; with a world scale of 2 it moves by 0.25,
// which is still half a device pixel. MakePattern takes it as userToWorld.
Matrix Graphics::ShapeShift(bool shapeOffset) const {
    Matrix shift = DeviceMatrix(shapeOffset);
    Matrix inv = DeviceMatrix(false);
    // Without an inverse the identity will do, since Run draws nothing under such a matrix.
    if (inv.Invert() != Ok) return Matrix();
    shift.Multiply(&inv, MatrixOrderAppend);
    return shift;
}

Status Graphics::SetTransform(const Matrix* m) {
    if (!m) return SetStatus(InvalidParameter);
    // Only the world part is replaced. Page unit and scale are joined to it in DeviceMatrix at
    // each use, and the clip stays where it is on the device.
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
    // Works on a copy, so the caller's region keeps its world coordinates. The copy is converted
    // with the transform in force now and combined with a clip that is already in device pixels.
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

Status Graphics::SetClip(const Graphics* g, CombineMode mode) {
    if (!g) return SetStatus(InvalidParameter);
    // Both clips are in device pixels, so the other one is taken over as it stands, even if the
    // two objects have different transforms.
    if (mode == CombineModeReplace) clip_ = g->clip_;
    else clip_.Combine(mode, g->clip_);
    return Ok;
}

Status Graphics::ResetClip() { return clip_.MakeInfinite(); }

Status Graphics::TranslateClip(REAL dx, REAL dy) {
    REAL s = UnitScale(pageUnit_) * pageScale_;
    return clip_.Translate(dx * s, dy * s);
}

Status Graphics::GetClip(Region* region) const {
    if (!region) return SetStatus(InvalidParameter);
    *region = clip_;
    // Converting back to world coordinates reverses what SetClip did; an infinite region has
    // nothing to convert.
    if (clip_.IsInfinite()) return Ok;
    Matrix inv = DeviceMatrix(false);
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
    // The picture's size limits the clip before the conversion, while both are in device pixels. A
    // drawing object over an external context has no such size.
    if (width_ > 0) r.Intersect(RectF(0, 0, REAL(width_), REAL(height_)));
    Matrix inv = DeviceMatrix(false);
    if (inv.Invert() == Ok) r.Transform(&inv);
    return r.GetBounds(rect);
}

bool Graphics::IsClipEmpty() const { return clip_.IsEmpty(); }

// The right and bottom edges are outside: x = 100 is not visible on a picture 100 wide. Within the
// picture a point counts if it or the centre of its pixel is in the clip, so with a clip starting
// at 10.4 the point 10 is visible through 10.5.
bool Graphics::IsVisible(REAL x, REAL y) const {
    double dx = x, dy = y;
    DeviceMatrix(false).Transform(dx, dy);
    if (width_ > 0 && (dx < 0 || dy < 0 || dx >= width_ || dy >= height_)) return false;
    return clip_.IsVisible(REAL(dx) + 0.5f, REAL(dy) + 0.5f) || clip_.IsVisible(REAL(dx), REAL(dy));
}

// Compares bounding boxes only, so a rotated rectangle or an irregular clip can give true although
// the shapes themselves do not meet.
bool Graphics::IsVisible(const RectF& rect) const {
    RectF d = TransformedBounds(rect, DeviceMatrix(false));
    RectF c;
    clip_.GetBounds(&c);
    if (width_ > 0) RectF::Intersect(c, c, RectF(0, 0, REAL(width_), REAL(height_)));
    return d.IntersectsWith(c);
}

// Copies the complete drawing state under a new number. The number, not the position in the list,
// is what Restore looks for.
GraphicsState Graphics::Save() {
    State s{world_,       clip_,     smoothing_, interpolation_, compositing_, compositingQuality_,
            pixelOffset_, textHint_, pageUnit_,  pageScale_,     nextState_++};
    saved_.push_back(s);
    return s.id;
}

Status Graphics::Restore(GraphicsState id) {
    auto it = std::find_if(saved_.begin(), saved_.end(), [&](const State& s) { return s.id == id; });
    // An unknown number, such as one already restored, changes nothing and is not an error.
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
    // Drops the restored state and those saved after it: after saves A, B and C, restoring B also
    // ends C.
    saved_.erase(it, saved_.end());
    return Ok;
}

// ---- the drawing step -------------------------------------------------------------------------

Status Graphics::Run(const RectF& bounds, bool shapeOffset, ARGB known, bool hasKnown,
                     const std::function<void(cairo_t*)>& draw) {
    // The bounds come in device pixels, while draw works in world coordinates under the matrix set
    // by step. They have to cover everything draw may paint, because on an image whatever lies
    // outside them is lost.
    if (!image_ && !external_) return SetStatus(InvalidParameter);
    Matrix dm = DeviceMatrix(shapeOffset);
    if (!dm.IsInvertible()) return Ok;  // everything collapses to nothing
    // The device rectangle the step may change, a pixel of slack for antialiasing.
    double x0 = std::floor(bounds.X) - 2, y0 = std::floor(bounds.Y) - 2;
    double x1 = std::ceil(bounds.GetRight()) + 2, y1 = std::ceil(bounds.GetBottom()) + 2;
    // Narrowing by the clip's bounds only saves work here; the exact clip is applied further down.
    if (!clip_.IsInfinite()) {
        RectF c;
        clip_.GetBounds(&c);
        x0 = std::max<double>(x0, std::floor(c.X));
        y0 = std::max<double>(y0, std::floor(c.Y));
        x1 = std::min<double>(x1, std::ceil(c.GetRight()));
        y1 = std::min<double>(y1, std::ceil(c.GetBottom()));
    }
    if (image_) {
        x0 = std::max(x0, 0.0);
        y0 = std::max(y0, 0.0);
        x1 = std::min<double>(x1, width_);
        y1 = std::min<double>(y1, height_);
    } else {
        double cx0, cy0, cx1, cy1;
        cairo_save(external_);
        // Clip extents are given in user space, so the identity matrix is needed to read them in
        // device pixels.
        cairo_identity_matrix(external_);
        cairo_clip_extents(external_, &cx0, &cy0, &cx1, &cy1);
        cairo_restore(external_);
        x0 = std::max(x0, std::floor(cx0));
        y0 = std::max(y0, std::floor(cy0));
        x1 = std::min(x1, std::ceil(cx1));
        y1 = std::min(y1, std::ceil(cy1));
    }
    // The negated test also leaves for NaN bounds, before they are converted to integers. For an
    // image the limits are within its size by now, so the casts fit.
    if (!(x1 > x0 && y1 > y0)) return Ok;
    int X = int(x0), Y = int(y0), W = int(x1 - x0), H = int(y1 - y0);

    detail::Frame* frame = nullptr;
    cairo_surface_t* scratch = nullptr;
    cairo_t* cr = external_;
    if (image_) {
        // While the pixels are locked by a caller, a write here would collide with the caller's
        // copy, so the call is refused.
        if (ImageAccess::IsLocked(*image_)) return SetStatus(ObjectBusy);
        frame = ImageAccess::ActiveFrame(*image_);
        // The rectangle was clamped to the size seen by the constructor; a frame of another size
        // could be read or written past its rows.
        if (!frame || frame->width != width_ || frame->height != height_) return SetStatus(WrongState);
        scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
        if (cairo_surface_status(scratch) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(scratch);
            return SetStatus(OutOfMemory);
        }
        cairo_surface_flush(scratch);
        uint8_t* data = cairo_image_surface_get_data(scratch);
        int stride = cairo_image_surface_get_stride(scratch);
        for (int y = 0; y < H; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * stride);
            // The scratch surface starts with the current pixels, so that translucent and
            // antialiased painting blends with the picture. Rows come as straight ARGB and are
            // premultiplied for cairo.
            detail::RowToArgb(*frame, Y + y, X, W, row);
            for (int x = 0; x < W; ++x) row[x] = detail::PremultiplyArgb(row[x]);
        }
        cairo_surface_mark_dirty(scratch);
        // Puts picture pixel (X, Y) at the scratch origin, so the matrix, the clip and draw can go
        // on using coordinates of the whole picture.
        cairo_surface_set_device_offset(scratch, -X, -Y);
        cr = cairo_create(scratch);
    }

    cairo_save(cr);
    cairo_identity_matrix(cr);  // clip and mask are in device pixels
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_surface_t* mask = nullptr;
    RectF clipRect;
    if (!clip_.IsInfinite()) {
        // A rectangle can be a plain cairo clip with hard edges. Other shapes are painted into an
        // 8-bit mask that is applied to the finished step.
        if (clip_.AsRectangle(&clipRect)) {
            cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
            cairo_rectangle(cr, clipRect.X, clipRect.Y, clipRect.Width, clipRect.Height);
            cairo_clip(cr);
        } else {
            mask = cairo_image_surface_create(CAIRO_FORMAT_A8, W, H);
            // Same offset as the scratch surface, so that mask and drawing line up pixel for
            // pixel.
            cairo_surface_set_device_offset(mask, -X, -Y);
            cairo_t* mc = cairo_create(mask);
            clip_.Paint(mc);
            cairo_destroy(mc);
        }
    }
    bool aa = smoothing_ == SmoothingModeAntiAlias || smoothing_ == SmoothingModeHighQuality ||
              smoothing_ == SmoothingModeAntiAlias8x8;
    bool copy = compositing_ == CompositingModeSourceCopy;
    // May run twice for one call, once to clear and once to paint, when copy mode meets a mask. So
    // draw has to paint the same thing each time; matrix, clip and source it sets are undone by
    // the restore.
    auto step = [&](cairo_operator_t op) {
        cairo_save(cr);
        SetCairoMatrix(cr, dm);
        cairo_set_antialias(cr, aa ? CAIRO_ANTIALIAS_GOOD : CAIRO_ANTIALIAS_NONE);
        cairo_set_operator(cr, op);
        draw(cr);
        cairo_restore(cr);
    };
    if (!mask) {
        // SOURCE in cairo is limited to the painted shape, so copy mode replaces the pixels under
        // the shape and leaves those around it.
        step(copy ? CAIRO_OPERATOR_SOURCE : CAIRO_OPERATOR_OVER);
    } else if (!copy) {
        // The whole step is gathered first and laid down once through the mask. Masking each
        // stroke and cap separately would count the soft clip edge several times where they
        // overlap.
        cairo_push_group(cr);
        step(CAIRO_OPERATOR_OVER);
        cairo_pop_group_to_source(cr);
        cairo_mask_surface(cr, mask, 0, 0);
    } else {
        ReplaceThroughMask(cr, mask, step);
    }
    if (mask) cairo_surface_destroy(mask);
    // Gives an external context back its matrix, clip, operator and source.
    cairo_restore(cr);

    if (scratch) {
        cairo_destroy(cr);
        cairo_surface_flush(scratch);
        const uint8_t* data = cairo_image_surface_get_data(scratch);
        int stride = cairo_image_surface_get_stride(scratch);
        std::vector<uint32_t> row(static_cast<size_t>(W));
        uint32_t knownPremultiplied = detail::PremultiplyArgb(known);
        for (int y = 0; y < H; ++y) {
            // Read again from the frame, because the scratch surface holds premultiplied values
            // from which the straight ones cannot be fully recovered.
            detail::RowToArgb(*frame, Y + y, X, W, row.data());
            const auto* drawn = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
            bool changed = false;
            for (int x = 0; x < W; ++x) {
                uint32_t p = drawn[x];
                // Comparing in premultiplied form shows whether cairo changed the pixel. Writing
                // back an unchanged one would damage it: red 200 at alpha 10 is stored as 8, which
                // comes back as 204.
                if (p == detail::PremultiplyArgb(row[size_t(x)])) continue;  // untouched: keep the exact value
                // A pixel that ended up as the plain brush colour gets the exact brush value, for
                // the same reason. Others are converted back from what cairo left.
                row[size_t(x)] = hasKnown && NearlyEqual(p, knownPremultiplied) ? known : detail::UnpremultiplyArgb(p);
                changed = true;
            }
            if (changed) detail::RowFromArgb(*frame, Y + y, X, W, row.data());
        }
        cairo_surface_destroy(scratch);
        ImageAccess::PixelsChanged(*image_);
    }
    return Ok;
}

RectF Graphics::PathDeviceBounds(const GraphicsPath& path, const Pen* pen, bool shapeOffset) const {
    Matrix dm = DeviceMatrix(shapeOffset);
    RectF b;
    path.GetBounds(&b, &dm, nullptr);
    if (pen) {
        // Pens thinner than one unit are counted as 1 wide, which also covers the hairline of
        // width 0.
        double w = std::max<double>(pen->GetWidth(), 1.0) * MatrixScale(dm);
        bool bigCaps = pen->GetStartCap() >= LineCapNoAnchor || pen->GetEndCap() >= LineCapNoAnchor;
        // A miter reaches up to half the width times the limit, and anchors or custom caps reach
        // past the line end, hence the factor 4. Width 2 with miter limit 10 and flat caps grows
        // the box by 2 * 10 / 2 + 1 = 11 pixels on each side. Too large a box only costs time; too
        // small a one would cut the stroke.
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

// Gives the first and last point of each open figure with outward directions, for the caps cairo
// cannot draw. Closed figures have no ends, and figures whose points all coincide have no
// direction, so both are left out.
std::vector<std::pair<EndInfo, EndInfo>> OpenFigureEnds(const GraphicsPath& path) {
    std::vector<std::pair<EndInfo, EndInfo>> ends;
    const auto& pts = path.Points();
    const auto& types = path.Types();
    size_t i = 0;
    while (i < pts.size()) {
        // A figure runs up to the next point of type Start; the type is masked because flags such
        // as the closing one share the byte.
        size_t start = i++;
        while (i < pts.size() && (types[i] & PathPointTypePathTypeMask) != PathPointTypeStart) ++i;
        size_t end = i - 1;
        if (types[end] & PathPointTypeCloseSubpath) continue;
        // Walks inward from an end until a point differs from it, so doubled points do no harm:
        // for (0,0), (0,0), (10,0) the start points to (-1,0) and the end to (1,0). On a curve the
        // first differing point is normally a control point, which gives the tangent.
        auto dir = [&](size_t from, int step) -> std::pair<bool, EndInfo> {
            const PointF& p = pts[from];
            for (size_t k = from; k >= start && k <= end; k = size_t(int64_t(k) + step)) {
                double dx = p.X - pts[k].X, dy = p.Y - pts[k].Y, len = std::hypot(dx, dy);
                if (len > 1e-9) return {true, EndInfo{p, dx / len, dy / len}};
                // Leaves at index 0, before the unsigned index would be stepped below it.
                if (k == 0 && step < 0) break;
            }
            return {false, {}};
        };
        auto a = dir(start, 1), b = dir(end, -1);
        if (a.first && b.first) ends.emplace_back(a.second, b.second);
    }
    return ends;
}

// Fills one cap with the source already set by StrokePath, in world units, with w as the line
// width. The line itself ends flat at e.at, and the cap is painted over that end.
void CapShape(cairo_t* cr, LineCap kind, const CustomLineCap* custom, const EndInfo& e, double w) {
    // The normal is the direction turned by 90 degrees. For an end at (10,0) pointing to (1,0)
    // with width 4, the square cap has the corners (10,2), (12,2), (12,-2) and (10,-2).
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
    case LineCapRoundAnchor: cairo_arc(cr, x, y, w, 0, 2 * M_PI); break;
    case LineCapDiamondAnchor:
        cairo_move_to(cr, x + e.dx * w * 1.5, y + e.dy * w * 1.5);
        cairo_line_to(cr, x + nx * w * 1.5, y + ny * w * 1.5);
        cairo_line_to(cr, x - e.dx * w * 1.5, y - e.dy * w * 1.5);
        cairo_line_to(cr, x - nx * w * 1.5, y - ny * w * 1.5);
        break;
    case LineCapArrowAnchor:
        // The tip lies one width beyond the end and the base one width behind it, three widths
        // across, so the arrow head covers the flat end of the line.
        cairo_move_to(cr, x + e.dx * w, y + e.dy * w);
        cairo_line_to(cr, x + nx * w * 1.5 - e.dx * w, y + ny * w * 1.5 - e.dy * w);
        cairo_line_to(cr, x - nx * w * 1.5 - e.dx * w, y - ny * w * 1.5 - e.dy * w);
        break;
    case LineCapCustom:
        if (custom) {
            // Cap space: x across the line, y along it with the tip outward; scaled by the width.
            double s = w * custom->GetWidthScale();
            GraphicsPath shape = custom->FillPath();
            // Cap x goes along the normal, cap y along the direction, and the cap origin to the
            // line end. With width 4 and scale 1, cap point (0,1) at an end (10,0) pointing right
            // lands on (14,0).
            Matrix m(REAL(nx * s), REAL(ny * s), REAL(e.dx * s), REAL(e.dy * s), REAL(x), REAL(y));
            shape.Transform(&m);
            detail::EmitPathTo(cr, shape);
        }
        break;
    // Flat ends and kinds not listed paint nothing.
    default: return;
    }
    cairo_close_path(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr);
}

cairo_line_cap_t CairoCap(LineCap c) {
    return c == LineCapRound ? CAIRO_LINE_CAP_ROUND : c == LineCapSquare ? CAIRO_LINE_CAP_SQUARE : CAIRO_LINE_CAP_BUTT;
}

}  // namespace

Status Graphics::StrokePath(const Pen* pen, const GraphicsPath& path) {
    if (!pen) return SetStatus(InvalidParameter);
    if (path.GetPointCount() == 0) return Ok;
    const Brush* brush = pen->GetBrush();
    ARGB known = 0;
    bool hasKnown = SolidColorOf(brush, known);
    RectF bounds = PathDeviceBounds(path, pen, true);
    InterpolationMode interp = interpolation_;
    // Taken before Run together with the interpolation mode, so the pattern uses the same offset
    // as the outline.
    Matrix shift = ShapeShift(true);
    return Run(bounds, true, known, hasKnown, [&](cairo_t* cr) {
        cairo_pattern_t* p = MakePattern(cr, brush, interp, shift);
        if (!p) return;
        cairo_set_source(cr, p);
        double w = pen->GetWidth();
        // A pen without width is one device pixel wide at any scale: the length of a device pixel
        // in user space, so 0.5 under a scale of 2.
        if (w <= 0) {
            double dx = 1, dy = 0;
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
        // Cairo has one cap style for both ends and applies it to each dash as well. So it gets
        // the caps only for a solid line with two equal plain ends; otherwise CapShape paints them
        // afterwards.
        bool simpleCaps = s == e && (s == LineCapFlat || s == LineCapSquare || s == LineCapRound) && !dashed;
        if (dashed) {
            std::vector<REAL> d(static_cast<size_t>(dashCount));
            pen->GetDashPattern(d.data(), dashCount);
            std::vector<double> dd;
            // Dash lengths count in pen widths: the pattern 3, 1 with width 2 becomes 6, 2. The
            // lower limit keeps very thin pens from giving lengths near zero, and cairo rejects a
            // pattern made of zeros.
            double unit = std::max(w, 1e-3);
            for (REAL v : d) dd.push_back(v * unit);
            cairo_set_dash(cr, dd.data(), int(dd.size()), pen->GetDashOffset() * unit);
            cairo_set_line_cap(cr, pen->GetDashCap() == DashCapRound ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
        } else {
            cairo_set_line_cap(cr, simpleCaps ? CairoCap(s) : CAIRO_LINE_CAP_BUTT);
        }
        cairo_new_path(cr);
        detail::EmitPathTo(cr, path);
        cairo_stroke(cr);
        if (!simpleCaps) {
            // Start and end caps are painted for each open figure of the path, not just for the
            // path's first and last point.
            for (const auto& [first, last] : OpenFigureEnds(path)) {
                CapShape(cr, s, pen->GetCustomStartCap(), first, w);
                CapShape(cr, e, pen->GetCustomEndCap(), last, w);
            }
        }
        cairo_pattern_destroy(p);
    });
}

// The fills of paths end here. No pen is passed for the bounds, so they are just the transformed
// outline, and Run adds its own slack.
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
        // Decides about overlaps: with the alternate rule an area enclosed twice is left empty,
        // with winding it is filled when both outlines run the same way.
        cairo_set_fill_rule(cr,
                            path.GetFillMode() == FillModeWinding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    });
}

Status Graphics::Clear(const Color& color) {
    ARGB c = color.GetValue();
    // Without a known size a very large rectangle stands for everything; Run cuts it down to the
    // clip of the external context.
    RectF all = width_ > 0 ? RectF(0, 0, REAL(width_), REAL(height_)) : RectF(-1e6f, -1e6f, 2e6f, 2e6f);
    CompositingMode saved = compositing_;
    // Clearing has to replace: painting a transparent colour over the picture would change
    // nothing. Run reads the mode from the member, so it is switched for this call and put back
    // below. The clip still applies.
    compositing_ = CompositingModeSourceCopy;
    Status s = Run(all, true, c, true, [&](cairo_t* cr) {
        // Painting fills the entire clip, so the world transform plays no part in the colour's
        // extent.
        cairo_identity_matrix(cr);
        SourceColor(cr, c);
        cairo_paint(cr);
    });
    compositing_ = saved;
    return s;
}

Status Graphics::DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2) {
    GraphicsPath p;
    p.AddLine(x1, y1, x2, y2);
    return StrokePath(pen, p);
}

Status Graphics::DrawLines(const Pen* pen, const PointF* points, int count) {
    // One point makes no line, so fewer than two are refused before a path is built.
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
    if (w < 0 || h < 0) return SetStatus(InvalidParameter);
    GraphicsPath p;
    p.AddRectangle(RectF(x, y, w, h));
    return FillPathWith(brush, p);
}

Status Graphics::FillRectangles(const Brush* brush, const RectF* rects, int count) {
    if (!rects || count < 0) return SetStatus(InvalidParameter);
    // Winding keeps the overlap of two rectangles filled; the alternate rule would leave a hole
    // there.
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
    // SetClip converts the region from world coordinates and intersects it with the present clip,
    // so the clip's bounds are in device pixels, as Run wants them.
    SetClip(region, CombineModeIntersect);
    RectF b;
    clip_.GetBounds(&b);
    ARGB known = 0;
    bool hasKnown = SolidColorOf(brush, known);
    InterpolationMode interp = interpolation_;
    Matrix shift = ShapeShift(true);
    Status s = Run(b, true, known, hasKnown, [&](cairo_t* cr) {
        cairo_pattern_t* p = MakePattern(cr, brush, interp, shift);
        if (!p) return;
        cairo_set_source(cr, p);
        // Paints all that the clip lets through; the region's edge therefore comes from the clip
        // and not from an outline with the half-pixel shape offset. The offset matters only to the
        // pattern, which shift corrects.
        cairo_paint(cr);
        cairo_pattern_destroy(p);
    });
    // Put back whatever Run returned, so the caller's clip is not changed by the fill.
    clip_ = saved;
    return s;
}

// ---- images -----------------------------------------------------------------------------------

namespace {

// A premultiplied surface of the source rectangle with the colour adjustments applied.
cairo_surface_t* AdjustedSurface(const detail::Frame& f, int sx, int sy, int sw, int sh,
                                 const ImageAttributes::Adjust& adj) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, sw, sh);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    cairo_surface_flush(s);
    uint8_t* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    // One table for the whole picture saves a power for every pixel. With gamma 2 the value 128
    // becomes 64; without gamma the table changes nothing.
    uint8_t gammaTable[256];
    for (int i = 0; i < 256; ++i)
        gammaTable[i] = adj.gamma ? uint8_t(std::lround(255.0 * std::pow(i / 255.0, double(*adj.gamma)))) : uint8_t(i);
    for (int y = 0; y < sh; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * stride);
        detail::RowToArgb(f, sy + y, sx, sw, row);
        for (int x = 0; x < sw; ++x) {
            uint32_t c = row[x];
            double in[4] = {((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0,
                            (c >> 24) / 255.0};
            // The key is tested on the original colour, before matrix and gamma. All three
            // channels must lie within their limits, both ends included; alpha is not looked at,
            // and a match becomes fully transparent.
            if (adj.colorKey) {
                auto [lo, hi] = *adj.colorKey;
                bool inside = true;
                for (int sh2 = 0; sh2 < 24; sh2 += 8)
                    inside = inside && ((c >> sh2) & 0xFF) >= ((lo >> sh2) & 0xFF) &&
                             ((c >> sh2) & 0xFF) <= ((hi >> sh2) & 0xFF);
                if (inside) {
                    row[x] = 0;
                    continue;
                }
            }
            uint32_t out[4];
            for (int j = 0; j < 4; ++j) {
                double v = in[j];
                if (adj.matrix) {
                    const auto& m = adj.matrix->m;
                    // The colour is a row vector with a fifth element of 1, so row 4 is a plain
                    // offset. With an identity matrix and m[4][0] = 0.1, red 0.5 becomes 0.6 and
                    // is stored as 153.
                    v = in[0] * m[0][j] + in[1] * m[1][j] + in[2] * m[2][j] + in[3] * m[3][j] + m[4][j];
                }
                // Limited to 0..1 before the conversion, as the matrix can lead outside and the
                // value would spill into neighbouring channels when packed.
                out[j] = uint32_t(std::lround(std::clamp(v, 0.0, 1.0) * 255));
            }
            // Gamma comes after the matrix and covers red, green and blue; alpha stays linear.
            for (int j = 0; j < 3; ++j) out[j] = gammaTable[out[j]];
            row[x] = detail::PremultiplyArgb(out[3] << 24 | out[0] << 16 | out[1] << 8 | out[2]);
        }
    }
    cairo_surface_mark_dirty(s);
    return s;
}

}  // namespace

// The common end of the DrawImage calls. dst holds the top left, top right and bottom left corners
// of a parallelogram in world coordinates, and src is in image pixels. A negative source width or
// height mirrors the picture.
Status Graphics::DrawImageOnto(Image* image, const PointF* dst, const RectF& src, const ImageAttributes* attrs) {
    if (!image || !dst) return SetStatus(InvalidParameter);
    const detail::Frame* f = ImageAccess::ActiveFrame(*image);
    if (!f) return SetStatus(InvalidParameter);
    if (src.Width == 0 || src.Height == 0) return SetStatus(InvalidParameter);
    // The pixels the source rectangle covers, whichever way it runs.
    double l = std::min<double>(src.X, src.X + src.Width), r = std::max<double>(src.X, src.X + src.Width);
    double t = std::min<double>(src.Y, src.Y + src.Height), b = std::max<double>(src.Y, src.Y + src.Height);
    // Rounded outward to pixels that are touched, then held inside the picture: X = 2.5 with width
    // 4 takes columns 2 up to, but not including, 7. A source wholly outside draws nothing and is
    // no error.
    int cx0 = std::clamp(int(std::floor(l)), 0, f->width), cx1 = std::clamp(int(std::ceil(r)), 0, f->width);
    int cy0 = std::clamp(int(std::floor(t)), 0, f->height), cy1 = std::clamp(int(std::ceil(b)), 0, f->height);
    if (cx1 <= cx0 || cy1 <= cy0) return Ok;
    const ImageAttributes::Adjust* adj = attrs && attrs->ForBitmaps().Any() ? &attrs->ForBitmaps() : nullptr;
    // Tried first because it avoids premultiplying. It needs an image target and no colour
    // adjustments; when it declines, nothing has been drawn and cairo takes over.
    if (!adj && image_ && BlitExact(image, dst, src)) return Ok;
    bool whole = cx0 == 0 && cy0 == 0 && cx1 == f->width && cy1 == f->height;
    cairo_surface_t* surface = nullptr;
    bool own = false;
    if (!adj && whole) {
        // The picture's own surface is used and not destroyed here; the flag own marks the one
        // built below.
        surface = ImageAccess::SourceSurface(*image);
    } else {
        static const ImageAttributes::Adjust kNone{};
        // Part of a picture is copied out, so that smoothing at its edge cannot draw in neighbours
        // from outside the source rectangle.
        surface = AdjustedSurface(*f, cx0, cy0, cx1 - cx0, cy1 - cy0, adj ? *adj : kNone);
        own = true;
    }
    if (!surface) return SetStatus(OutOfMemory);
    // Source pixel space (relative to the copied block) to world.
    Matrix toWorld(src, dst);
    Matrix shift;
    shift.Translate(REAL(cx0), REAL(cy0));
    // Pixel (0,0) of the block is picture pixel (cx0, cy0), so that shift has to come first: with
    // cx0 = 2, block column 1 is picture column 3.
    toWorld.Multiply(&shift, MatrixOrderPrepend);
    Matrix toPattern = toWorld;
    // A destination without area has nothing to draw, but a surface built above must still be
    // released.
    if (toPattern.Invert() != Ok) {
        if (own) cairo_surface_destroy(surface);
        return Ok;
    }
    GraphicsPath area;
    // The fourth corner completes the parallelogram: (0,0), (10,0) and (2,5) give (12,5).
    PointF corner4(dst[1].X + dst[2].X - dst[0].X, dst[1].Y + dst[2].Y - dst[0].Y);
    PointF poly[4] = {dst[0], dst[1], corner4, dst[2]};
    area.AddPolygon(poly, 4);
    Matrix dm = DeviceMatrix(false);
    RectF bounds;
    area.GetBounds(&bounds, &dm);
    // Repeating the edge pixels keeps the border of an enlarged picture from fading into
    // transparency when the filter reaches past it.
    cairo_extend_t extend = attrs && attrs->WrapSet() ? ExtendFor(attrs->GetWrap()) : CAIRO_EXTEND_PAD;
    InterpolationMode interp = interpolation_;
    Status s = Run(bounds, false, 0, false, [&](cairo_t* cr) {
        cairo_pattern_t* p = cairo_pattern_create_for_surface(surface);
        cairo_matrix_t pm, ctm, total;
        ToCairo(toPattern, &pm);
        cairo_pattern_set_matrix(p, &pm);
        cairo_pattern_set_extend(p, extend);
        cairo_get_matrix(cr, &ctm);
        ToCairo(toWorld, &total);
        // From block pixels straight to the device, to tell an exact placement, which needs no
        // filter, from one that has to be interpolated.
        cairo_matrix_multiply(&total, &total, &ctm);
        bool exact = IsUnitScale(total);
        cairo_pattern_set_filter(p, exact ? CAIRO_FILTER_NEAREST : FilterFor(interp));
        bool axisAligned = std::fabs(total.xy) < 1e-9 && std::fabs(total.yx) < 1e-9;
        // Upright pictures get hard edges, so two placed side by side do not show a seam of
        // half-covered pixels. Turned or slanted ones keep the smoothing chosen in Run.
        if (axisAligned) cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        cairo_set_source(cr, p);
        cairo_new_path(cr);
        detail::EmitPathTo(cr, area);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    });
    if (own) cairo_surface_destroy(surface);
    return s;
}

// Unscaled drawing at whole pixels works on the straight values themselves, so that copying a
// picture with soft alpha into an empty bitmap gives back exactly its pixels.
bool Graphics::BlitExact(Image* image, const PointF* dst, const RectF& src) {
    // False means that the conditions do not hold and no pixel was touched; true means finished,
    // also when nothing was visible.
    RectF clipRect;
    bool clipped = !clip_.IsInfinite();
    if (clipped && !clip_.AsRectangle(&clipRect)) return false;
    if (src.X != std::floor(src.X) || src.Y != std::floor(src.Y) || src.Width != std::floor(src.Width) ||
        src.Height != std::floor(src.Height))
        return false;
    Matrix m(src, dst);
    Matrix dm = DeviceMatrix(false);
    // Source pixels to device pixels: the rectangle mapping followed by the world and page
    // transform.
    m.Multiply(&dm, MatrixOrderAppend);
    const double* r = m.Raw();
    auto whole = [](double v) { return std::fabs(v - std::round(v)) < 1e-6; };
    // Accepts whole-pixel shifts and mirroring, with no scaling and no rotation, so each target
    // pixel has exactly one source pixel.
    if (std::fabs(std::fabs(r[0]) - 1) > 1e-9 || std::fabs(std::fabs(r[3]) - 1) > 1e-9 || std::fabs(r[1]) > 1e-9 ||
        std::fabs(r[2]) > 1e-9 || !whole(r[4]) || !whole(r[5]))
        return false;
    // A locked target is left to the slower way, where Run reports ObjectBusy.
    if (ImageAccess::IsLocked(*image_)) return false;
    detail::Frame* target = ImageAccess::ActiveFrame(*image_);
    const detail::Frame* source = ImageAccess::ActiveFrame(*image);
    if (!target || !source) return false;
    detail::Frame selfCopy;
    // When a picture is drawn onto itself, rows are overwritten while later ones are still to be
    // read. Moving it down by one row would otherwise repeat the top row all the way.
    if (source == target) {
        selfCopy = source->Copy();
        source = &selfCopy;
    }
    // Destination pixels covered: the image of the source rectangle.
    double xa = src.X * r[0] + r[4], xb = (src.X + src.Width) * r[0] + r[4];
    double ya = src.Y * r[3] + r[5], yb = (src.Y + src.Height) * r[3] + r[5];
    int x0 = int(std::lround(std::min(xa, xb))), x1 = int(std::lround(std::max(xa, xb)));
    int y0 = int(std::lround(std::min(ya, yb))), y1 = int(std::lround(std::max(ya, yb)));
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, target->width);
    y1 = std::min(y1, target->height);
    if (clipped) {
        // A pixel belongs to the clip when its centre does. A left edge at 2.3 keeps column 2,
        // whose centre is 2.5, while an edge at 2.6 starts at column 3.
        x0 = std::max(x0, int(std::ceil(clipRect.X - 0.5)));
        y0 = std::max(y0, int(std::ceil(clipRect.Y - 0.5)));
        x1 = std::min(x1, int(std::ceil(clipRect.GetRight() - 0.5)));
        y1 = std::min(y1, int(std::ceil(clipRect.GetBottom() - 0.5)));
    }
    if (x1 <= x0 || y1 <= y0) return true;
    bool copy = compositing_ == CompositingModeSourceCopy;
    std::vector<uint32_t> srcRow(static_cast<size_t>(source->width)), dstRow(static_cast<size_t>(x1 - x0));
    int lastSy = -1;
    for (int y = y0; y < y1; ++y) {
        // Maps the pixel's centre back, which stays clear of pixel borders when mirrored: with
        // r[3] = -1 and r[5] = 4, row 0 gives 3.5 and so source row 3. Its upper edge would give
        // 4, one row too far.
        int sy = int(std::floor(((y + 0.5) - r[5]) / r[3]));
        // The source rectangle may reach beyond the picture; target pixels there keep their value.
        if (sy < 0 || sy >= source->height) continue;
        if (sy != lastSy) {
            detail::RowToArgb(*source, sy, 0, source->width, srcRow.data());
            lastSy = sy;
        }
        detail::RowToArgb(*target, y, x0, x1 - x0, dstRow.data());
        for (int x = x0; x < x1; ++x) {
            int sx = int(std::floor(((x + 0.5) - r[4]) / r[0]));
            if (sx < 0 || sx >= source->width) continue;
            uint32_t s = srcRow[size_t(sx)], &d = dstRow[size_t(x - x0)];
            uint32_t sa = s >> 24, da = d >> 24;
            // In these cases the result is the source value itself, bit for bit, including the
            // colour of a translucent pixel laid on an empty one.
            if (copy || sa == 255 || da == 0) {
                d = s;
            } else if (sa != 0) {
                // Straight-alpha "over": out = s*sa + d*da*(1-sa), divided by the new alpha.
                uint32_t oa = sa * 255 + da * (255 - sa);  // alpha times 255
                uint32_t out = ((oa + 127) / 255) << 24;
                for (int sh = 0; sh < 24; sh += 8) {
                    uint32_t sc = (s >> sh) & 0xFF, dc = (d >> sh) & 0xFF;
                    uint32_t num = sc * sa * 255 + dc * da * (255 - sa);
                    out |= std::min<uint32_t>(255, (num + oa / 2) / oa) << sh;
                }
                d = out;
            }
        }
        detail::RowFromArgb(*target, y, x0, x1 - x0, dstRow.data());
    }
    ImageAccess::PixelsChanged(*image_);
    return true;
}

Status Graphics::DrawImage(Image* image, REAL x, REAL y) {
    if (!image) return SetStatus(InvalidParameter);
    // One picture pixel becomes one world unit; the picture's own resolution is not consulted.
    // Under a scale of 2 a picture 100 wide covers 200 pixels.
    return DrawImage(image, x, y, REAL(image->GetWidth()), REAL(image->GetHeight()));
}

Status Graphics::DrawImage(Image* image, REAL x, REAL y, REAL w, REAL h) {
    if (!image || image->GetWidth() == 0) return SetStatus(InvalidParameter);
    PointF dst[3] = {PointF(x, y), PointF(x + w, y), PointF(x, y + h)};
    return DrawImageOnto(image, dst, RectF(0, 0, REAL(image->GetWidth()), REAL(image->GetHeight())), nullptr);
}

Status Graphics::DrawImage(Image* image, const PointF* points, int count) {
    if (!image || !points || count != 3 || image->GetWidth() == 0) return SetStatus(InvalidParameter);
    return DrawImageOnto(image, points, RectF(0, 0, REAL(image->GetWidth()), REAL(image->GetHeight())), nullptr);
}

Status Graphics::DrawImage(Image* image, const Point* points, int count) {
    if (!points || count != 3) return SetStatus(InvalidParameter);
    PointF p[3];
    for (int i = 0; i < 3; ++i) p[i] = PointF(REAL(points[i].X), REAL(points[i].Y));
    return DrawImage(image, p, 3);
}

Status Graphics::DrawImage(Image* image, REAL x, REAL y, REAL sx, REAL sy, REAL sw, REAL sh, Unit) {
    // The part keeps its size, one source pixel to one world unit. Absolute values let a negative
    // source size mirror the content without moving the target.
    PointF dst[3] = {PointF(x, y), PointF(x + std::fabs(sw), y), PointF(x, y + std::fabs(sh))};
    return DrawImageOnto(image, dst, RectF(sx, sy, sw, sh), nullptr);
}

Status Graphics::DrawImage(Image* image, const RectF& d, REAL sx, REAL sy, REAL sw, REAL sh, Unit,
                           const ImageAttributes* attrs, void*, void*) {
    PointF dst[3] = {PointF(d.X, d.Y), PointF(d.X + d.Width, d.Y), PointF(d.X, d.Y + d.Height)};
    return DrawImageOnto(image, dst, RectF(sx, sy, sw, sh), attrs);
}

Status Graphics::DrawImage(Image* image, const Rect& d, int32_t sx, int32_t sy, int32_t sw, int32_t sh, Unit unit,
                           const ImageAttributes* attrs, void* cb, void* data) {
    return DrawImage(image, RectF(REAL(d.X), REAL(d.Y), REAL(d.Width), REAL(d.Height)), REAL(sx), REAL(sy), REAL(sw),
                     REAL(sh), unit, attrs, cb, data);
}

Status Graphics::DrawImage(Image* image, const PointF* points, int count, REAL sx, REAL sy, REAL sw, REAL sh, Unit,
                           const ImageAttributes* attrs, void*, void*) {
    // Three corners define the parallelogram; other counts are refused.
    if (!points || count != 3) return SetStatus(InvalidParameter);
    return DrawImageOnto(image, points, RectF(sx, sy, sw, sh), attrs);
}

Status Graphics::DrawImage(Image* image, const Point* points, int count, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                           Unit unit, const ImageAttributes* attrs, void* cb, void* data) {
    if (!points || count != 3) return SetStatus(InvalidParameter);
    PointF p[3];
    for (int i = 0; i < 3; ++i) p[i] = PointF(REAL(points[i].X), REAL(points[i].Y));
    return DrawImage(image, p, 3, REAL(sx), REAL(sy), REAL(sw), REAL(sh), unit, attrs, cb, data);
}

CachedBitmap::CachedBitmap(Bitmap* bitmap, Graphics* graphics) {
    if (!bitmap || !graphics || bitmap->GetWidth() == 0) {
        status_ = InvalidParameter;
        return;
    }
    // Owns a clone, so later drawing on the original does not show in the cached picture. The
    // graphics object is only checked for null.
    copy_ = static_cast<Bitmap*>(bitmap->Clone());
}

CachedBitmap::~CachedBitmap() { delete copy_; }

Status Graphics::DrawCachedBitmap(CachedBitmap* cached, int32_t x, int32_t y) {
    if (!cached || !cached->copy_) return SetStatus(InvalidParameter);
    // Goes through the ordinary image drawing, so the transform, clip and compositing mode of the
    // moment apply.
    return DrawImage(cached->copy_, REAL(x), REAL(y));
}

// ---- text -------------------------------------------------------------------------------------

REAL Graphics::FontWorldSize(const Font& font) const {
    if (font.GetUnit() == UnitWorld) return font.GetSize();
    REAL pixels = font.GetUnit() == UnitPixel || font.GetUnit() == UnitDisplay
                      ? font.GetSize()
                      : font.GetSize() * UnitScale(font.GetUnit());
    return pixels / (UnitScale(pageUnit_) * pageScale_);
}

namespace {

// Text can be laid out without a target, so a surface of one pixel is enough. The context keeps
// the surface alive, and the caller destroys the context.
cairo_t* MeasureContext() {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(s);
    cairo_surface_destroy(s);
    return cr;
}

bool TextAntialias(TextRenderingHint h) {
    return h != TextRenderingHintSingleBitPerPixel && h != TextRenderingHintSingleBitPerPixelGridFit;
}

}  // namespace

Status Graphics::DrawString(const wchar_t* text, int length, const Font* font, const RectF& layout,
                            const StringFormat* format, const Brush* brush) {
    if (!text || !font || !brush) return SetStatus(InvalidParameter);
    if (!font->IsAvailable()) return SetStatus(font->GetLastStatus());
    FontFamily family;
    font->GetFamily(&family);
    REAL em = FontWorldSize(*font);
    // A layout of zero size means a mere position, with no box to clip the text to.
    bool atPoint = layout.Width == 0 && layout.Height == 0;
    bool aa = TextAntialias(textHint_);
    cairo_t* mc = MeasureContext();
    detail::TextLayout tl;
    bool ok =
        detail::LayOutText(mc, text, length, family.Utf8Name(), font->GetStyle(), em, layout, atPoint, format, aa, tl);
    // The measuring context is finished with; the layout in tl is fitted to the real one inside
    // the drawing step.
    cairo_destroy(mc);
    if (!ok) return SetStatus(InvalidParameter);
    // Clips only when the box has both a width and a height, so a box that limits just one of them
    // lets text run on in the other.
    bool clipToBox = !atPoint && !(format && (format->GetFormatFlags() & StringFormatFlagsNoClip)) &&
                     layout.Width > 0 && layout.Height > 0;
    // Slanted or ornate glyphs may reach outside their measured box, so it is widened by one em on
    // each side to keep Run from cutting them.
    RectF ink(tl.offsetX + tl.left - em, tl.offsetY + tl.top - em, tl.width + 2 * em, tl.height + 2 * em);
    if (tl.vertical) ink = RectF(layout.X - em, layout.Y - em, layout.Width + tl.height + 2 * em, tl.width + 2 * em);
    RectF bounds = TransformedBounds(ink, DeviceMatrix(false));
    ARGB known = 0;
    bool hasKnown = SolidColorOf(brush, known);
    InterpolationMode interp = interpolation_;
    // Text is drawn without the shape offset, so user space is world space and the identity is
    // right for the brush.
    Matrix shift;
    return Run(bounds, false, known, hasKnown, [&](cairo_t* cr) {
        if (clipToBox) {
            cairo_rectangle(cr, layout.X, layout.Y, layout.Width, layout.Height);
            // This clip applies in world coordinates on top of the one set by Run, and step's
            // restore removes it.
            cairo_clip(cr);
        }
        cairo_pattern_t* p = MakePattern(cr, brush, interp, shift);
        if (!p) return;
        cairo_set_source(cr, p);
        if (tl.vertical) {
            // From the top right corner of the box, a turn by 90 degrees makes text run downward
            // and places following lines to the left.
            cairo_translate(cr, layout.X + layout.Width, layout.Y);
            cairo_rotate(cr, M_PI / 2);
        }
        cairo_move_to(cr, tl.offsetX, tl.offsetY);
        // The layout was made for the measuring context; it must be updated to this one's matrix
        // and surface before it is shown.
        pango_cairo_update_layout(cr, tl.layout);
        pango_cairo_show_layout(cr, tl.layout);
        cairo_pattern_destroy(p);
    });
}

Status Graphics::DrawString(const wchar_t* text, int length, const Font* font, const PointF& origin,
                            const StringFormat* format, const Brush* brush) {
    return DrawString(text, length, font, RectF(origin.X, origin.Y, 0, 0), format, brush);
}

Status Graphics::MeasureString(const wchar_t* text, int length, const Font* font, const RectF& layout,
                               const StringFormat* format, RectF* box, int* fitted, int* lines) const {
    if (!text || !font || !box) return SetStatus(InvalidParameter);
    if (!font->IsAvailable()) return SetStatus(font->GetLastStatus());
    FontFamily family;
    font->GetFamily(&family);
    bool atPoint = layout.Width == 0 && layout.Height == 0;
    cairo_t* mc = MeasureContext();
    detail::TextLayout tl;
    bool ok = detail::LayOutText(mc, text, length, family.Utf8Name(), font->GetStyle(), FontWorldSize(*font), layout,
                                 atPoint, format, TextAntialias(textHint_), tl);
    cairo_destroy(mc);
    if (!ok) return SetStatus(InvalidParameter);
    REAL w = tl.width, h = tl.height;
    // A box limits what is reported: text 120 wide in a box of 100 gives 100. A side of zero sets
    // no limit.
    if (!atPoint && layout.Width > 0) w = std::min(w, layout.Width);
    if (!atPoint && layout.Height > 0) h = std::min(h, layout.Height);
    *box = tl.vertical ? RectF(layout.X, layout.Y, h, w) : RectF(tl.offsetX + tl.left, tl.offsetY + tl.top, w, h);
    if (fitted) *fitted = length < 0 ? int(std::wcslen(text)) : length;
    if (lines) *lines = pango_layout_get_line_count(tl.layout);
    return Ok;
}

Status Graphics::MeasureString(const wchar_t* text, int length, const Font* font, const PointF& origin,
                               const StringFormat* format, RectF* box) const {
    return MeasureString(text, length, font, RectF(origin.X, origin.Y, 0, 0), format, box);
}

Status Graphics::MeasureString(const wchar_t* text, int length, const Font* font, const SizeF& size,
                               const StringFormat* format, SizeF* out, int* fitted, int* lines) const {
    if (!out) return SetStatus(InvalidParameter);
    RectF box;
    Status s = MeasureString(text, length, font, RectF(0, 0, size.Width, size.Height), format, &box, fitted, lines);
    // The caller's size is written only on success, so it keeps its old value after a failure.
    if (s == Ok) *out = SizeF(box.Width, box.Height);
    return s;
}

}  // namespace Gdiplus
