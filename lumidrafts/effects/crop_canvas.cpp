// Crop, resample and canvas geometry of BitmapEx: operations that change the frame of the
// picture rather than its colours.
#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/effects/draw_helpers.h"
#include "lumidrafts/effects/image_io.h"
#include "lumidrafts/effects/pixel_lock.h"
#include "lumidrafts/effects/projective.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

using namespace Gdiplus;

namespace {

// A new 32-bit ARGB bitmap of that size, or null.
Bitmap* NewArgb(int width, int height) {
    // The product is formed in 64 bits so that two large sizes cannot wrap around to below the
    // cap. The Bitmap constructor returns no status; a bitmap that could not be made reports a
    // size of 0, which the comparison below catches. The caller owns the result.
    if (width <= 0 || height <= 0 || uint64_t(width) * uint64_t(height) > kMaxLoadPixels) return nullptr;
    auto* b = new (std::nothrow) Bitmap(width, height, PixelFormat32bppARGB);
    if (b && (int(b->GetWidth()) != width || int(b->GetHeight()) != height)) {
        delete b;
        return nullptr;
    }
    return b;
}

// The rectangle normalised and cut to the image's bounds (empty when they do not meet).
Rect Intersection(const RECT& r, int width, int height) {
    // Swapped edges are put in order before the cut: left 50 and right -10 on an image 40 wide
    // give 0..40.
    const int left = std::max(std::min(r.left, r.right), 0), right = std::min(std::max(r.left, r.right), width);
    const int top = std::max(std::min(r.top, r.bottom), 0), bottom = std::min(std::max(r.top, r.bottom), height);
    if (right <= left || bottom <= top) return Rect();
    return Rect(left, top, right - left, bottom - top);
}

void DrawPart(Bitmap* target, Bitmap* source, const Rect& part, int quality) {
    Graphics g(target);
    if (quality < 0) {
        g.SetSmoothingMode(SmoothingModeNone);
        g.SetInterpolationMode(InterpolationModeLowQuality);
    } else {
        SetGraphicsQuality(quality, &g);
    }
    // CropAndScale may hand in a bitmap that still holds an older picture. Source copy replaces
    // its pixels, alpha included, where blending would let the old ones show through transparent
    // areas.
    g.SetCompositingMode(CompositingModeSourceCopy);
    ImageAttributes attributes;
    // Mirrored tiling gives the interpolation picture colours beyond the edge; otherwise the
    // border would mix with emptiness and fade.
    attributes.SetWrapMode(WrapModeTileFlipXY, Color(0xFF000000));
    g.DrawImage(source, Rect(0, 0, int(target->GetWidth()), int(target->GetHeight())), part.X, part.Y, part.Width,
                part.Height, UnitPixel, &attributes);
}

}  // namespace

// ---- crops -------------------------------------------------------------------------------------

bool BitmapEx::Crop(const RECT* rect, BitmapEx* destination) {
    if (!IsValid() || !rect || !EnsureArgb32()) return false;
    const Rect part = Intersection(*rect, GetWidth(), GetHeight());
    // The rectangle covers the whole picture, so nothing is cut: in place the image stays as it
    // is, m_areaSet too, and a separate destination gets a full copy.
    if (part.Width == GetWidth() && part.Height == GetHeight()) {
        if (destination && destination != this) {
            *destination = *this;
            destination->m_areaSet = false;
        }
        return true;
    }
    // With a destination an empty part counts as success, so a caller that goes on has to test
    // IsValid first, as CropEllipse does.
    if (part.IsEmptyArea()) {
        if (!destination) return false;  // the image keeps its picture
        if (destination != this) destination->Clear();
        return true;
    }
    // A crop is an exact copy of the pixels, alpha included.
    Bitmap* cut = m_bitmap->Clone(part, PixelFormat32bppARGB);
    if (!cut || int(cut->GetWidth()) != part.Width) {
        delete cut;
        return false;
    }
    // A null destination means the image itself. Install takes over cut, so it must not be deleted
    // after this.
    BitmapEx* receiver = destination ? destination : this;
    receiver->Install(cut);
    receiver->m_areaSet = false;
    return true;
}

// Turns position and size into edges. A negative width gives swapped edges, which Crop puts in
// order: X 30 with width -10 selects 20..30.
bool BitmapEx::CopyRectTo(const Rect& r, BitmapEx* destination) {
    const RECT rect{r.X, r.Y, r.X + r.Width, r.Y + r.Height};
    return Crop(&rect, destination);
}

// Cuts rect and stretches it to width x height without keeping its proportions. Unlike Crop it has
// no shortcut for the full picture.
bool BitmapEx::CropAndScale(const RECT* rect, int width, int height, BitmapEx* destination, int quality) {
    if (!IsValid() || !rect || !EnsureArgb32()) return false;
    const Rect part = Intersection(*rect, GetWidth(), GetHeight());
    if (part.IsEmptyArea()) {
        if (!destination) return false;
        if (destination != this) destination->Clear();
        return true;
    }
    Bitmap* target = nullptr;
    // A destination that already has the wanted size is drawn into directly, without a new bitmap.
    // The image itself is excluded, since source and target would then be one bitmap.
    if (destination && destination != this && destination->IsValid() && destination->GetWidth() == width &&
        destination->GetHeight() == height && destination->EnsureArgb32())
        target = destination->m_bitmap;
    std::unique_ptr<Bitmap> made;
    if (!target) {
        made.reset(NewArgb(width, height));
        if (!made) return false;
        target = made.get();
    }
    DrawPart(target, m_bitmap, part, quality);
    BitmapEx* receiver = destination ? destination : this;
    if (made) receiver->Install(made.release());
    receiver->m_areaSet = false;
    return true;
}

// Crops first, then for shape 1 paints colour over what lies outside the inscribed ellipse. The
// picture keeps its rectangular size, and other shape values leave it a plain crop.
bool BitmapEx::CropEllipse(const RECT* rect, int shape, ARGB colour, BitmapEx* destination) {
    if (!Crop(rect, destination)) return false;
    BitmapEx* result = destination ? destination : this;
    if (shape != 1 || !result->IsValid()) return true;
    Graphics g(result->m_bitmap);
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    g.SetTextRenderingHint(TextRenderingHintAntiAlias);
    g.SetInterpolationMode(InterpolationModeHighQualityBicubic);
    const RectF oval(-1, -1, REAL(result->GetWidth() + 1), REAL(result->GetHeight() + 1));
    GraphicsPath path;
    path.AddEllipse(oval);
    Region outside(oval);
    outside.Exclude(&path);
    SolidBrush brush{Color(colour)};
    g.FillRegion(&brush, &outside);
    // GDI+ fills regions without antialiasing, which leaves a stepped edge; the antialiased
    // one-pixel line along the same oval smooths it.
    Pen pen{Color(colour), 1};
    pen.SetLineJoin(LineJoinRound);
    g.DrawEllipse(&pen, oval);
    return true;
}

// ---- area resampling ---------------------------------------------------------------------------

namespace {

constexpr int64_t kUnit = 10000;

// One line of n samples (step apart) into m samples by box averaging in 1/10000 pixel units.
void ResampleLine(const uint32_t* in, size_t inStep, int n, uint32_t* out, size_t outStep, int m) {
    // A source pixel is worth kUnit and an output pixel needs span. For 30, 60, 90 into two
    // samples span is 15000: the first takes 30 whole and half of 60, giving 40, the second the
    // other half and 90, giving 80.
    const int64_t span = int64_t(n) * kUnit / m;
    const float scale = (float(m) / float(n)) / float(kUnit);
    int64_t acc[4] = {0, 0, 0, 0};
    int64_t left = kUnit, need = span;
    int si = 0;
    auto emit = [&](int di, const int64_t* value) {
        uint32_t v = 0;
        for (int c = 0; c < 4; ++c)
            v |= uint32_t(std::clamp(int64_t(0.5f + scale * float(value[c])), int64_t(0), int64_t(255))) << (8 * c);
        out[size_t(di) * outStep] = v;
    };
    for (int di = 0; di < m;) {
        if (si >= n) {  // the source ran out: what was gathered makes the last value
            emit(di++, acc);
            std::fill_n(acc, 4, 0);
            continue;
        }
        const uint32_t p = in[size_t(si) * inStep];
        const int64_t part = std::min(need, left);
        int64_t value[4];
        for (int c = 0; c < 4; ++c) value[c] = acc[c] + part * int64_t((p >> (8 * c)) & 255);
        if (need <= left) {
            emit(di++, value);
            std::fill_n(acc, 4, 0);
            // What is left of this source pixel goes to the next output. When enlarging, one pixel
            // feeds several outputs this way.
            left -= need;
            need = span;
            if (left == 0) {
                ++si;
                left = kUnit;
            }
        } else {
            std::copy_n(value, 4, acc);
            need -= left;
            ++si;
            left = kUnit;
        }
    }
}

}  // namespace

// Resizes by averaging in two passes: the rows into temp, which is width x H, then the columns of
// temp into the result.
bool BitmapEx::ResampleArea(int width, int height, BitmapEx* destination) {
    if (width <= 0 || height <= 0 || !IsValid()) return false;
    if (width == GetWidth() && height == GetHeight()) {
        if (destination && destination != this) {
            *destination = *this;
            destination->m_areaSet = false;
        }
        return true;
    }
    if (!EnsureArgb32()) return false;
    const int W = GetWidth(), H = GetHeight();
    std::unique_ptr<Bitmap> result(NewArgb(width, height));
    // temp can be far larger than both source and result, so it is held to the cap as well: 10 x
    // 20000 to 10000 x 10 needs 200 million pixels in between.
    if (!result || uint64_t(width) * uint64_t(H) > kMaxLoadPixels) return false;
    std::vector<uint32_t> temp;
    try {
        temp.resize(size_t(width) * size_t(H));
    } catch (const std::bad_alloc&) {
        return false;
    }
    {
        // The locks end with this block, before Install puts the new bitmap in place.
        PixelLock source(m_bitmap, ImageLockModeRead);
        PixelLock target(result.get(), ImageLockModeWrite);
        if (!source.Ok() || !target.Ok()) return false;
        for (int y = 0; y < H; ++y) ResampleLine(source.Row(y), 1, W, temp.data() + size_t(y) * width, 1, width);
        for (int x = 0; x < width; ++x)
            ResampleLine(temp.data() + x, size_t(width), H, target.Row(0) + x, target.RowPixels(), height);
    }
    BitmapEx* receiver = destination ? destination : this;
    receiver->Install(result.release());
    receiver->m_areaSet = false;
    return true;
}

// ---- turns and warps ---------------------------------------------------------------------------

bool BitmapEx::RotatePrecise(float angle, int quality) {
    // Turns about the centre and enlarges so that no empty corners show. The condition is written
    // so that an angle that is not a number fails it too.
    if (!IsValid() || !(angle >= -15.0f && angle <= 15.0f)) return false;
    const int W = GetWidth(), H = GetHeight();
    const double t = -double(angle) * 3.14159265358979323846 / 180.0;
    const double S = std::sin(t), C = std::cos(t);
    const double L = std::max(W, H), M = std::min(W, H);
    // k is the enlargement at which the turned picture still covers its frame. With a positive
    // angle S is negative and k falls below 1, so it is mirrored about 1: 400 x 200 at 10 degrees
    // gives 0.638, then 1.362. At -10 degrees it is 1.332 directly.
    double k = L * S / M + C;
    if (k == 1) return true;
    if (k < 1) k = (1 - k) + 1;
    // The copy serves as the canvas while this picture is read, so a drawing never reads what it
    // has just written.
    BitmapEx copy(*this);
    if (!copy.IsValid() || !copy.EnsureArgb32()) return false;
    {
        Graphics g(copy.m_bitmap);
        SetGraphicsQuality(quality, &g);
        // With prepended transforms the last one applies first: the picture, drawn around the
        // origin, is turned and then moved to the centre.
        g.TranslateTransform(REAL(W / 2.0), REAL(H / 2.0), MatrixOrderPrepend);
        g.RotateTransform(angle, MatrixOrderPrepend);
        DrawStretched(&g, float(-W * k / 2), float(-H * k / 2), float(W * k), float(H * k));
    }
    Install(copy.m_bitmap);
    // The bitmap belongs to this image now, so the copy must let go of it.
    copy.m_bitmap = nullptr;
    m_areaSet = false;
    return true;
}

// Maps the picture onto a quadrilateral given in pixels as top left, top right, bottom right,
// bottom left. The new size is that of the mapped area, and the new picture is installed once the
// filter has succeeded.
bool BitmapEx::WarpToCorners(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3,
                             ARGB background) {
    if (!IsValid() || !EnsureArgb32()) return false;
    // Corners that are not finite become 0; the others are held within kMaxTransformExtent before
    // rounding.
    auto round = [](float v) {
        return std::isfinite(v) ? std::round(std::clamp(v, -kMaxTransformExtent, kMaxTransformExtent)) : 0.0f;
    };
    CPerspectiveFilter filter;
    filter.progressListener = m_progressListener;
    filter.edgeAction = CTransformFilter::EdgeBackground;
    filter.background = background;
    filter.SetCorners(round(x0), round(y0), round(x1), round(y1), round(x2), round(y2), round(x3), round(y3));
    Rect space(0, 0, GetWidth(), GetHeight());
    filter.TransformSpace(space);
    // Outside input can ask for any corners: a size beyond the pixel cap is refused.
    std::unique_ptr<Bitmap> result(NewArgb(std::max(space.Width, 1), std::max(space.Height, 1)));
    if (!result) return false;
    {
        LockedImageBuffer source, target;
        if (!source.Lock(m_bitmap) || !target.Lock(result.get()) || !filter.Filter(source, target)) return false;
    }
    Install(result.release());
    m_areaSet = false;
    return true;
}

// ---- outlines, corners, margins and canvases ---------------------------------------------------

bool BitmapEx::DrawOutline(int penWidth, int inset, int radiusX, int radiusY, ARGB colour, const float* dashes,
                           int dashCount) {
    if (!IsValid() || !EnsureArgb32()) return false;
    const int W = GetWidth(), H = GetHeight();
    int ix = std::clamp(inset, 0, W), iy = std::clamp(inset, 0, H);
    // The radii are limited to half of what the inset leaves, before the pen moves the rectangle
    // further in.
    const int rx = radiusX < 0 ? 0 : std::min(radiusX, std::max(W - 2 * ix, 1) / 2);
    const int ry = radiusY < 0 ? 0 : std::min(radiusY, std::max(H - 2 * iy, 1) / 2);
    // A pen is centred on its path, so the path moves in by half the pen width. Width 100, inset
    // 10 and pen 4 give x 12 and width 76, which the step for even pens widens to x 11 and width
    // 78.
    ix += penWidth / 2;
    iy += penWidth / 2;
    Rect r(ix, iy, std::max(W - 2 * ix, 1), std::max(H - 2 * iy, 1));
    if (penWidth % 2 == 0) r.Inflate(1, 1);
    Graphics g(m_bitmap);
    g.SetSmoothingMode(SmoothingModeHighQuality);
    g.SetInterpolationMode(InterpolationModeHighQualityBilinear);
    Pen pen{Color(colour), REAL(penWidth)};
    // GDI+ counts dash lengths in pen widths, not in pixels.
    if (dashCount > 0 && dashes) pen.SetDashPattern(dashes, dashCount);
    DrawRoundRect(&g, &pen, r, rx, ry, 1, false, 0);
    return true;
}

bool BitmapEx::RoundCorners(int radiusX, int radiusY, ARGB colour) {
    if (!IsValid() || !EnsureArgb32()) return false;
    const int W = GetWidth(), H = GetHeight();
    const int rx = std::clamp(radiusX, 0, W / 2), ry = std::clamp(radiusY, 0, H / 2);
    // The picture is redrawn from this copy over a ground of the given colour, so with an opaque
    // colour transparent parts take it even at radius 0. The corners are painted over last.
    BitmapEx copy(*this);
    if (!copy.IsValid()) return false;
    Graphics g(m_bitmap);
    g.SetSmoothingMode(SmoothingModeNone);
    g.SetInterpolationMode(InterpolationModeLowQuality);
    SolidBrush brush{Color(colour)};
    g.FillRectangle(&brush, 0, 0, W, H);
    g.SetSmoothingMode(SmoothingModeHighQuality);
    g.SetInterpolationMode(InterpolationModeHighQualityBilinear);
    copy.DrawAt(&g, 0, 0, float(W), float(H));
    FillOutsideRoundRect(&g, colour, Rect(0, 0, W, H), rx + 1, ry + 1);
    return true;
}

bool BitmapEx::AddMarginAndBorder(const RECT& margins, int radius, ARGB marginColour, int borderWidth,
                                  ARGB borderColour) {
    if (margins.left < 0 || margins.top < 0 || margins.right < 0 || margins.bottom < 0 || radius < 0 || borderWidth < 0)
        return false;
    if (!IsValid()) return false;
    if (margins.left == 0 && margins.top == 0 && margins.right == 0 && margins.bottom == 0 && radius == 0 &&
        borderWidth == 0)
        return true;
    if (!EnsureArgb32()) return false;
    // Done before the canvas is made, so that the cut corners carry the margin's colour and merge
    // with it. A border alone comes through here too, with radius 0.
    if (radius > 0 || borderWidth > 0) RoundCorners(radius, radius, marginColour);
    const int W = GetWidth(), H = GetHeight();
    // Margins can be near the int limit, so the sums are formed in 64 bits and checked before they
    // are narrowed.
    const int64_t nw = int64_t(W) + margins.left + margins.right, nh = int64_t(H) + margins.top + margins.bottom;
    if (nw > INT32_MAX || nh > INT32_MAX) return false;
    std::unique_ptr<Bitmap> canvas(NewArgb(int(nw), int(nh)));
    if (!canvas) return false;
    {
        Graphics g(canvas.get());
        SolidBrush brush{Color(marginColour)};
        g.FillRectangle(&brush, 0, 0, int(nw), int(nh));
        DrawAt(&g, float(margins.left), float(margins.top), float(W), float(H));
        if (borderWidth > 0) {
            g.SetSmoothingMode(SmoothingModeHighQuality);
            g.SetInterpolationMode(InterpolationModeHighQualityBilinear);
            Rect border(margins.left, margins.top, W, H);
            if (borderWidth % 2 == 0) border.Inflate(1, 1);
            Pen pen{Color(borderColour), REAL(borderWidth)};
            DrawRoundRect(&g, &pen, border, radius, radius, 3, false, 0);
        }
    }
    Install(canvas.release());
    m_areaSet = false;
    return true;
}

bool BitmapEx::FitIntoCanvas(int width, int height, ARGB colour) {
    if (!IsValid() || width <= 0 || height <= 0 || !EnsureArgb32()) return false;
    std::unique_ptr<Bitmap> canvas(NewArgb(width, height));
    if (!canvas) return false;
    const int W = GetWidth(), H = GetHeight();
    // The 1.0 keeps a small picture at its own size. 400 x 100 into 200 x 200 gives 0.5, drawn as
    // 200 x 50 at 0, 75; 50 x 50 stays unscaled at 75, 75.
    const double scale = std::min({double(width) / W, double(height) / H, 1.0});
    const int dw = int(scale * W), dh = int(scale * H);
    {
        Graphics g(canvas.get());
        g.SetSmoothingMode(SmoothingModeAntiAlias);
        g.SetInterpolationMode(InterpolationModeHighQualityBicubic);
        SolidBrush brush{Color(colour)};
        g.FillRectangle(&brush, 0, 0, width, height);
        ImageAttributes attributes;
        attributes.SetWrapMode(WrapModeTileFlipXY, Color(0xFF000000));
        g.DrawImage(m_bitmap, Rect((width - dw) / 2, (height - dh) / 2, dw, dh), 0, 0, W, H, UnitPixel, &attributes);
    }
    Install(canvas.release());
    m_areaSet = false;
    return true;
}
