/*
 * Draws pictures, whole or in part, through a Graphics. The DrawImage overloads turn their
 * arguments into a source rectangle in pixels and three destination corners, and all end in
 * DrawImageOnto. That method tries its routes in a fixed order: a direct pixel copy, then
 * resampling, then a reduced bitmap for page files, and last a cairo pattern fill run through Run.
 * The first two need a backing bitmap in image_ and report false to pass the work on. The reduced
 * bitmap goes through DrawImageOnto a second time, with fittingToPage_ set to stop further
 * nesting.
 */
#include "lumidrafts/platform/imaging/graphics.h"

#include "lumidrafts/platform/imaging/graphics_detail.h"
#include "lumidrafts/platform/imaging/surface_bridge.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace Gdiplus {

using detail::ExtendFor;
using detail::FilterFor;
using detail::ImageAccess;
using detail::IsUnitScale;
using detail::ToCairo;

namespace {

// A premultiplied surface of the source rectangle with the colour adjustments applied.
cairo_surface_t* AdjustedSurface(const detail::Frame& f, int sx, int sy, int sw, int sh,
                                 const ImageAttributes::Adjust& adj) {
    // The caller owns the returned surface and must destroy it; null means that cairo could not
    // create it.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, sw, sh);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    // cairo requires a flush before its pixels are touched directly, and the matching mark_dirty
    // after the last write; without them it may work from stale contents.
    cairo_surface_flush(s);
    uint8_t* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    uint8_t gammaTable[256];
    // The table holds one entry per channel level, so pow runs 256 times and not once per pixel.
    // With a gamma of 2, level 128 becomes 255 * (128/255)^2 = 64.25, stored as 64; without a
    // gamma each level maps to itself.
    for (int i = 0; i < 256; ++i)
        gammaTable[i] = adj.gamma ? uint8_t(std::lround(255.0 * std::pow(i / 255.0, double(*adj.gamma)))) : uint8_t(i);
    for (int y = 0; y < sh; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * stride);
        detail::RowToArgb(f, sy + y, sx, sw, row);
        for (int x = 0; x < sw; ++x) {
            uint32_t c = row[x];
            // The order red, green, blue, alpha matches the row and column order of the colour
            // matrix below.
            double in[4] = {((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0,
                            (c >> 24) / 255.0};
            // The key is compared with the original colour, before matrix and gamma. Both bounds
            // are inclusive and alpha is not compared; a match turns fully transparent and skips
            // the later steps.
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
                    // The colour is a row vector, so column j makes output channel j, and row 4 is
                    // the constant part. It works on the 0 to 1 scale: 0.5 there adds about half
                    // of the full range.
                    v = in[0] * m[0][j] + in[1] * m[1][j] + in[2] * m[2][j] + in[3] * m[3][j] + m[4][j];
                }
                // The matrix can leave the 0 to 1 range, so the clamp comes before the conversion;
                // otherwise a negative value would wrap and an overlarge one would spill into the
                // neighbouring channel when packed.
                out[j] = uint32_t(std::lround(std::clamp(v, 0.0, 1.0) * 255));
            }
            // Gamma comes after the matrix and leaves alpha alone.
            for (int j = 0; j < 3; ++j) out[j] = gammaTable[out[j]];
            // The adjustments need straight colour values, while cairo's ARGB32 format holds
            // premultiplied ones, so this conversion has to be the last step.
            row[x] = detail::PremultiplyArgb(out[3] << 24 | out[0] << 16 | out[1] << 8 | out[2]);
        }
    }
    cairo_surface_mark_dirty(s);
    return s;
}

// A page description (a PDF, PostScript or SVG file) keeps every source pixel it is given.
bool KeepsSourcePixels(cairo_t* cr) {
    switch (cairo_surface_get_type(cairo_get_target(cr))) {
    case CAIRO_SURFACE_TYPE_PDF:
    case CAIRO_SURFACE_TYPE_PS:
    case CAIRO_SURFACE_TYPE_SVG: return true;
    default: return false;
    }
}

}  // namespace

// The three points in dst are where the top left, top right and bottom left corners of src land,
// so they can describe a rotated, sheared or mirrored picture. Null arguments, a picture without
// an active frame and a source of zero width or height are errors; a request that merely has
// nothing visible to draw returns Ok.
Status Graphics::DrawImageOnto(Image* image, const PointF* dst, const RectF& src, const ImageAttributes* attrs) {
    if (!image || !dst) return SetStatus(InvalidParameter);
    const detail::Frame* f = ImageAccess::ActiveFrame(*image);
    if (!f) return SetStatus(InvalidParameter);
    if (src.Width == 0 || src.Height == 0) return SetStatus(InvalidParameter);
    // The pixels the source rectangle covers, whichever way it runs.
    double l = std::min<double>(src.X, src.X + src.Width), r = std::max<double>(src.X, src.X + src.Width);
    double t = std::min<double>(src.Y, src.Y + src.Height), b = std::max<double>(src.Y, src.Y + src.Height);
    // The range is widened to whole pixels and then cut to the frame: a source from 1.5 to 3.5
    // covers columns 1 up to but not including 4.
    int cx0 = std::clamp(int(std::floor(l)), 0, f->width), cx1 = std::clamp(int(std::ceil(r)), 0, f->width);
    int cy0 = std::clamp(int(std::floor(t)), 0, f->height), cy1 = std::clamp(int(std::ceil(b)), 0, f->height);
    if (cx1 <= cx0 || cy1 <= cy0) return Ok;
    // A null adj stands for "no colour change" in the rest of the method; otherwise it points into
    // attrs, which must outlive the call.
    const ImageAttributes::Adjust* adj = attrs && attrs->ForBitmaps().Any() ? &attrs->ForBitmaps() : nullptr;
    if (!adj && image_ && BlitExact(image, dst, src)) return Ok;
    // Resampling is tried only with neither a colour change nor a wrap mode set, since it is
    // handed no attributes.
    bool defaultAttributes = !adj && !(attrs && attrs->WrapSet());
    if (defaultAttributes && image_ && ResampleScaled(image, dst, src, cx0, cy0, cx1, cy1)) return Ok;
    if (external_ && !fittingToPage_ && KeepsSourcePixels(external_)) {
        // A picture drawn smaller than it is, or cut by the clip, goes onto the page as the device
        // shows it: the visible part at the device's resolution, not the whole photo for the file
        // to carry.
        const Matrix toWorld(src, dst);
        // Appending the device matrix gives source to world to device. toWorld stays as it was
        // because the corners of the reduced bitmap are mapped through it further down.
        Matrix toDevice = toWorld;
        Matrix dm = DeviceMatrix(false);
        toDevice.Multiply(&dm, MatrixOrderAppend);
        const double* m = toDevice.Raw();
        // Only the source pixels that land inside the clip and the context's own clip.
        double vx0, vy0, vx1, vy1;
        detail::ClipExtentsIn(external_, surfaceMatrix_, &vx0, &vy0, &vx1, &vy1);
        if (!clip_.IsInfinite()) {
            RectF c;
            clip_.GetBounds(&c);
            vx0 = std::max<double>(vx0, c.X), vy0 = std::max<double>(vy0, c.Y);
            vx1 = std::min<double>(vx1, c.GetRight()), vy1 = std::min<double>(vy1, c.GetBottom());
        }
        // Written as a negation so that a NaN bound also counts as nothing visible.
        if (!(vx1 > vx0 && vy1 > vy0)) return Ok;
        Matrix toSource = toDevice;
        if (toSource.Invert() != Ok) return Ok;
        // All four corners are mapped back, because under rotation or shear any of them can be the
        // outermost one in the source.
        PointF seen[4] = {PointF(REAL(vx0), REAL(vy0)), PointF(REAL(vx1), REAL(vy0)), PointF(REAL(vx0), REAL(vy1)),
                          PointF(REAL(vx1), REAL(vy1))};
        toSource.TransformPoints(seen, 4);
        double sx0 = seen[0].X, sx1 = seen[0].X, sy0 = seen[0].Y, sy1 = seen[0].Y;
        for (const PointF& p : seen) {
            sx0 = std::min<double>(sx0, p.X), sx1 = std::max<double>(sx1, p.X);
            sy0 = std::min<double>(sy0, p.Y), sy1 = std::max<double>(sy1, p.Y);
        }
        const int nx0 = std::max(cx0, int(std::floor(sx0))), nx1 = std::min(cx1, int(std::ceil(sx1)));
        const int ny0 = std::max(cy0, int(std::floor(sy0))), ny1 = std::min(cy1, int(std::ceil(sy1)));
        if (nx1 <= nx0 || ny1 <= ny0) return Ok;
        const int sw = nx1 - nx0, sh = ny1 - ny0;
        // The length of the matrix row is the device size of one source pixel along that axis. A
        // run of 3000 pixels at a scale of 0.25 needs 750 columns. The upper limit sw means the
        // bitmap is never enlarged, and the lower limit keeps at least one column.
        const int w = std::clamp(int(std::ceil(std::hypot(m[0], m[1]) * sw)), 1, sw);
        const int h = std::clamp(int(std::ceil(std::hypot(m[2], m[3]) * sh)), 1, sh);
        // True when the picture is scaled down or partly hidden. Otherwise a copy would save
        // nothing and the original pixels are drawn below.
        if (w < cx1 - cx0 || h < cy1 - cy0) {
            Bitmap smaller(w, h, PixelFormat32bppARGB);
            {
                Graphics g(&smaller);
                // Source copy stores the picture's alpha as it is instead of blending it with the
                // new bitmap's contents.
                g.SetCompositingMode(CompositingModeSourceCopy);
                g.SetInterpolationMode(interpolation_);
                g.SetPixelOffsetMode(PixelOffsetModeHalf);
                // No attributes are passed here; they go with the second pass below, so the colour
                // changes are applied once and not twice.
                g.DrawImage(image, RectF(0, 0, REAL(w), REAL(h)), REAL(nx0), REAL(ny0), REAL(sw), REAL(sh), UnitPixel);
            }
            // Where the kept pixels lie in the world: their corners through the drawing's own map.
            PointF corners[3] = {PointF(REAL(nx0), REAL(ny0)), PointF(REAL(nx1), REAL(ny0)),
                                 PointF(REAL(nx0), REAL(ny1))};
            toWorld.TransformPoints(corners, 3);
            // The nested call meets the same external_ target and would enter this branch again
            // without the flag. It must be cleared afterwards, or later pictures would not be
            // reduced.
            fittingToPage_ = true;
            const Status drawn = DrawImageOnto(&smaller, corners, RectF(0, 0, REAL(w), REAL(h)), attrs);
            fittingToPage_ = false;
            return drawn;
        }
    }
    bool whole = cx0 == 0 && cy0 == 0 && cx1 == f->width && cy1 == f->height;
    cairo_surface_t* surface = nullptr;
    bool own = false;
    if (!adj && whole) {
        // This surface is not released here; own stays false. Only a surface made by
        // AdjustedSurface belongs to this method and is destroyed on the ways out below.
        surface = ImageAccess::SourceSurface(*image);
    } else {
        // With no adjustment set, AdjustedSurface serves as a plain crop to the covered block.
        static const ImageAttributes::Adjust kNone{};
        surface = AdjustedSurface(*f, cx0, cy0, cx1 - cx0, cy1 - cy0, adj ? *adj : kNone);
        own = true;
    }
    if (!surface) return SetStatus(OutOfMemory);
    // Source pixel space (relative to the copied block) to world.
    Matrix toWorld(src, dst);
    Matrix shift;
    // Pixel 0 of the copied block is source column cx0, so the shift has to act before the mapping
    // to the world, hence the prepend. With cx0 = 10, block column 3 is source column 13.
    shift.Translate(REAL(cx0), REAL(cy0));
    toWorld.Multiply(&shift, MatrixOrderPrepend);
    Matrix toPattern = toWorld;
    // A cairo pattern matrix runs from the drawing to the pattern, so the inverse is needed. A
    // destination collapsed to a line has none, and nothing is drawn.
    if (toPattern.Invert() != Ok) {
        if (own) cairo_surface_destroy(surface);
        return Ok;
    }
    GraphicsPath area;
    // The fourth corner completes the parallelogram: (0,0), (10,0) and (0,5) give (10,5). It
    // stands between dst[1] and dst[2] in the polygon; listed last, the outline would cross
    // itself.
    PointF corner4(dst[1].X + dst[2].X - dst[0].X, dst[1].Y + dst[2].Y - dst[0].Y);
    PointF poly[4] = {dst[0], dst[1], corner4, dst[2]};
    area.AddPolygon(poly, 4);
    Matrix dm = DeviceMatrix(false);
    RectF bounds;
    area.GetBounds(&bounds, &dm);
    // Padding repeats the edge pixels, so that filtering at the border does not mix in
    // transparency from outside the picture.
    cairo_extend_t extend = attrs && attrs->WrapSet() ? ExtendFor(attrs->GetWrap()) : CAIRO_EXTEND_PAD;
    InterpolationMode interp = interpolation_;
    // The callback captures locals by reference and reads surface, which is why the surface is
    // released only after Run has returned.
    Status s = Run(bounds, false, 0, false, [&](cairo_t* cr) {
        cairo_pattern_t* p = cairo_pattern_create_for_surface(surface);
        cairo_matrix_t pm, ctm, total;
        ToCairo(toPattern, &pm);
        cairo_pattern_set_matrix(p, &pm);
        cairo_pattern_set_extend(p, extend);
        cairo_get_matrix(cr, &ctm);
        ToCairo(toWorld, &total);
        // The result maps block pixels through the world to the context's device space, so the
        // tests below see the real scale on the target.
        cairo_matrix_multiply(&total, &total, &ctm);
        bool exact = IsUnitScale(total);
        cairo_pattern_set_filter(p, exact ? CAIRO_FILTER_NEAREST : FilterFor(interp));
        // Upright pictures get hard edges without partly covered border pixels. A quarter turn has
        // nonzero xy and yx and keeps the smoothing.
        bool axisAligned = std::fabs(total.xy) < 1e-9 && std::fabs(total.yx) < 1e-9;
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
    // False means that no pixel was touched and the caller must try another way; true means the
    // drawing is finished, even if nothing was visible.
    RectF clipRect;
    bool clipped = !clip_.IsInfinite();
    if (clipped && !clip_.AsRectangle(&clipRect)) return false;
    if (src.X != std::floor(src.X) || src.Y != std::floor(src.Y) || src.Width != std::floor(src.Width) ||
        src.Height != std::floor(src.Height))
        return false;
    Matrix m(src, dst);
    Matrix dm = DeviceMatrix(false);
    m.Multiply(&dm, MatrixOrderAppend);
    const double* r = m.Raw();
    auto whole = [](double v) { return std::fabs(v - std::round(v)) < 1e-6; };
    // A scale of -1 is accepted, so mirrored copies come this way too; rotation, shear, other
    // scales and fractional offsets do not.
    if (std::fabs(std::fabs(r[0]) - 1) > 1e-9 || std::fabs(std::fabs(r[3]) - 1) > 1e-9 || std::fabs(r[1]) > 1e-9 ||
        std::fabs(r[2]) > 1e-9 || !whole(r[4]) || !whole(r[5]))
        return false;
    if (ImageAccess::IsLocked(*image_)) return false;
    detail::Frame* target = ImageAccess::ActiveFrame(*image_);
    const detail::Frame* source = ImageAccess::ActiveFrame(*image);
    if (!target || !source) return false;
    detail::Frame selfCopy;
    // When a bitmap is drawn onto itself, rows already written could be read again as source, so
    // the source is copied first.
    if (source == target) {
        selfCopy = source->Copy();
        source = &selfCopy;
    }
    // Destination pixels covered: the image of the source rectangle.
    double xa = src.X * r[0] + r[4], xb = (src.X + src.Width) * r[0] + r[4];
    double ya = src.Y * r[3] + r[5], yb = (src.Y + src.Height) * r[3] + r[5];
    // Mirroring makes xa larger than xb, so the ends are sorted before rounding.
    int x0 = int(std::lround(std::min(xa, xb))), x1 = int(std::lround(std::max(xa, xb)));
    int y0 = int(std::lround(std::min(ya, yb))), y1 = int(std::lround(std::max(ya, yb)));
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, target->width);
    y1 = std::min(y1, target->height);
    if (clipped) {
        // A pixel counts as inside the clip when its centre is. A clip from 2.3 to 5.7 keeps
        // columns 2 to 5, whose centres run from 2.5 to 5.5.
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
        // Each destination row is mapped back from its centre, which also suits mirroring: with
        // r[3] = -1 and r[5] = 10, row 0 gives 9.5 and so source row 9. Rows outside the picture
        // leave the target as it was.
        int sy = int(std::floor(((y + 0.5) - r[5]) / r[3]));
        if (sy < 0 || sy >= source->height) continue;
        if (sy != lastSy) {
            detail::RowToArgb(*source, sy, 0, source->width, srcRow.data());
            lastSy = sy;
        }
        // The present pixels are read first, both for blending and because skipped columns are
        // written back with the rest of the row.
        detail::RowToArgb(*target, y, x0, x1 - x0, dstRow.data());
        for (int x = x0; x < x1; ++x) {
            int sx = int(std::floor(((x + 0.5) - r[4]) / r[0]));
            if (sx < 0 || sx >= source->width) continue;
            uint32_t s = srcRow[size_t(sx)], &d = dstRow[size_t(x - x0)];
            uint32_t sa = s >> 24, da = d >> 24;
            // In these cases the result is the source pixel itself, so it is stored without any
            // rounding. A fully transparent source outside copy mode leaves the target pixel
            // unchanged.
            if (copy || sa == 255 || da == 0) {
                d = s;
            } else if (sa != 0) {
                // Straight-alpha "over": out = s*sa + d*da*(1-sa), divided by the new alpha.
                uint32_t oa = sa * 255 + da * (255 - sa);  // alpha times 255
                uint32_t out = ((oa + 127) / 255) << 24;
                for (int sh = 0; sh < 24; sh += 8) {
                    uint32_t sc = (s >> sh) & 0xFF, dc = (d >> sh) & 0xFF;
                    // With sa 128 over an opaque pixel, oa is 65025; colour 200 over 100 gives
                    // 9766500 / 65025, rounded to 150. The sum is at most 255 * oa, which fits 32
                    // bits.
                    uint32_t num = sc * sa * 255 + dc * da * (255 - sa);
                    out |= std::min<uint32_t>(255, (num + oa / 2) / oa) << sh;
                }
                d = out;
            }
        }
        detail::RowFromArgb(*target, y, x0, x1 - x0, dstRow.data());
    }
    // The rows were written straight into the frame, so the image is told once, after the last of
    // them.
    ImageAccess::PixelsChanged(*image_);
    return true;
}

Status Graphics::DrawImage(Image* image, REAL x, REAL y) {
    if (!image) return SetStatus(InvalidParameter);
    // One source pixel becomes one world unit; the picture's resolution plays no part.
    return DrawImage(image, x, y, REAL(image->GetWidth()), REAL(image->GetHeight()));
}

Status Graphics::DrawImage(Image* image, REAL x, REAL y, REAL w, REAL h) {
    if (!image || image->GetWidth() == 0) return SetStatus(InvalidParameter);
    // A negative width or height puts the second or third corner on the other side and so mirrors
    // the picture.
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
    // The destination takes the size of the source without its sign. A source starting at 10 with
    // width -4 is thus read from 10 back to 6 and drawn mirrored, still to the right of x. The
    // unit is ignored; source values count as pixels.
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

// Holds its own clone of the bitmap, which the destructor deletes. The graphics is only checked
// for null.
CachedBitmap::CachedBitmap(Bitmap* bitmap, Graphics* graphics) {
    if (!bitmap || !graphics || bitmap->GetWidth() == 0) {
        status_ = InvalidParameter;
        return;
    }
    copy_ = static_cast<Bitmap*>(bitmap->Clone());
}

CachedBitmap::~CachedBitmap() { delete copy_; }

Status Graphics::DrawCachedBitmap(CachedBitmap* cached, int32_t x, int32_t y) {
    if (!cached || !cached->copy_) return SetStatus(InvalidParameter);
    // Drawing takes the ordinary image route, so the current transform and clip apply.
    return DrawImage(cached->copy_, REAL(x), REAL(y));
}

}  // namespace Gdiplus
