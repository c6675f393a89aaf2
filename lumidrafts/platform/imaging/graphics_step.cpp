/*
 * Runs one drawing step, given as a callback, on a bitmap or on an external cairo context, under
 * the current matrix, clip, smoothing and compositing mode. For a bitmap, the affected rectangle
 * is copied into a premultiplied scratch surface, drawn on there, and compared with the frame so
 * that only changed pixels get new values. An external context is drawn on directly. A rectangular
 * clip becomes a cairo clip, while any other region is painted into an alpha mask that the result
 * passes through. Copy mode with such a mask runs the callback twice, so a callback must paint the
 * same thing each time.
 */
#include "lumidrafts/platform/imaging/graphics.h"

#include "lumidrafts/platform/imaging/graphics_detail.h"
#include "lumidrafts/platform/imaging/surface_bridge.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace Gdiplus {

using detail::ImageAccess;

namespace {

// The step's matrix (world to device), then device to the surface's space.
void SetCairoMatrix(cairo_t* cr, const Matrix& m, const double* surface) {
    // cairo_matrix_multiply applies its first operand first. With a step that doubles and a
    // surface that shifts by 10, x = 3 goes to 6 and then 16; the other order would give 26.
    const cairo_matrix_t step = detail::CairoMatrixOf(m.Raw()), device = detail::CairoMatrixOf(surface);
    cairo_matrix_t both;
    cairo_matrix_multiply(&both, &step, &device);
    cairo_set_matrix(cr, &both);
}

constexpr double kIdentity[6] = {1, 0, 0, 1, 0, 0};

// cairo rounds colours its own way; a value this close to the brush colour is the brush colour.
bool NearlyEqual(uint32_t a, uint32_t b) {
    // Each channel may differ by one: 0xFF804020 matches 0xFF7F4121 but not 0xFF824020. The casts
    // to int come before the subtraction, which would otherwise wrap around below zero.
    for (int s = 0; s < 32; s += 8)
        if (std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)) > 1) return false;
    return true;
}

// Copy mode through a clip mask m: dst = dst * (1 - m * c) + m * S * c, where S is what the step
// paints and c where it paints. A group of the step alone cannot tell a transparent source from no
// paint at all, so c comes from a second run of the step that clears an opaque group.
void ReplaceThroughMask(cairo_t* cr, cairo_surface_t* mask, const std::function<void(cairo_operator_t)>& step) {
    // The group is filled opaque first, so clearing leaves 1 - c even where the step's own colour
    // is transparent. A pixel half covered by an edge ends with alpha 0.5.
    cairo_push_group_with_content(cr, CAIRO_CONTENT_ALPHA);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    cairo_paint(cr);
    step(CAIRO_OPERATOR_CLEAR);
    cairo_pattern_t* unpainted = cairo_pop_group(cr);  // 1 - c

    cairo_push_group_with_content(cr, CAIRO_CONTENT_ALPHA);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    cairo_mask_surface(cr, mask, 0, 0);
    // DEST_OUT keeps the part of the mask that lies outside the source's alpha: m * (1 - (1 - c))
    // = m * c. With m = 0.5 and c = 0.5 that leaves 0.25.
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
    cairo_set_source(cr, unpainted);
    cairo_paint(cr);
    cairo_pattern_t* replaced = cairo_pop_group(cr);  // m * c
    cairo_pattern_destroy(unpainted);

    // Popping a group restores the state saved when it was pushed, so the operator set inside is
    // gone and must be set again for the target.
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
    cairo_set_source(cr, replaced);
    cairo_paint(cr);
    cairo_pattern_destroy(replaced);

    cairo_push_group(cr);
    step(CAIRO_OPERATOR_SOURCE);
    cairo_pop_group_to_source(cr);  // S * c
    // The old content has already been reduced by m * c, so the new part is simply added. OVER
    // would reduce it a second time along soft edges.
    cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
    cairo_mask_surface(cr, mask, 0, 0);
}

}  // namespace

// The bounds are in device pixels and must cover all that draw paints, as anything outside may be
// cut off. draw gets a context with matrix, antialiasing and operator set, and may change clip,
// source or matrix freely because each run is wrapped in save and restore. A step that touches no
// pixel returns Ok without calling draw.
Status Graphics::Run(const RectF& bounds, bool shapeOffset, ARGB known, bool hasKnown,
                     const std::function<void(cairo_t*)>& draw) {
    if (!image_ && !external_) return SetStatus(InvalidParameter);
    Matrix dm = DeviceMatrix(shapeOffset);
    // A singular matrix would also put the cairo context into an error state, which on an external
    // context would stop later drawing too.
    if (!dm.IsInvertible()) return Ok;  // everything collapses to nothing
    // The device rectangle the step may change, a pixel of slack for antialiasing.
    double x0 = std::floor(bounds.X) - 2, y0 = std::floor(bounds.Y) - 2;
    // Bounds from 3.7 to 10.3 become 1 to 13.
    double x1 = std::ceil(bounds.GetRight()) + 2, y1 = std::ceil(bounds.GetBottom()) + 2;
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
        detail::ClipExtentsIn(external_, surfaceMatrix_, &cx0, &cy0, &cx1, &cy1);
        x0 = std::max(x0, std::floor(cx0));
        y0 = std::max(y0, std::floor(cy0));
        x1 = std::min(x1, std::ceil(cx1));
        y1 = std::min(y1, std::ceil(cy1));
    }
    // The negated form also stops NaN edges, for which every comparison is false, before they are
    // converted to int.
    if (!(x1 > x0 && y1 > y0)) return Ok;
    int X = int(x0), Y = int(y0), W = int(x1 - x0), H = int(y1 - y0);

    detail::Frame* frame = nullptr;
    cairo_surface_t* scratch = nullptr;
    cairo_t* cr = external_;
    if (image_) {
        if (ImageAccess::IsLocked(*image_)) return SetStatus(ObjectBusy);
        frame = ImageAccess::ActiveFrame(*image_);
        // The rectangle was clamped to width_ and height_, so a frame of another size could be
        // read or written outside its rows.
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
            detail::RowToArgb(*frame, Y + y, X, W, row);
            // cairo's ARGB32 holds premultiplied colour: half-transparent red 0x80FF0000 is stored
            // as 0x80800000.
            for (int x = 0; x < W; ++x) row[x] = detail::PremultiplyArgb(row[x]);
        }
        cairo_surface_mark_dirty(scratch);
        // Lets everything below use the bitmap's device coordinates: with X = 100, device column
        // 103 lands in scratch column 3.
        cairo_surface_set_device_offset(scratch, -X, -Y);
        cr = cairo_create(scratch);
    }

    // Clip and mask are in device pixels.
    const double* surface = image_ ? kIdentity : surfaceMatrix_;
    const cairo_matrix_t device = detail::CairoMatrixOf(surface);
    cairo_save(cr);
    cairo_set_matrix(cr, &device);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_surface_t* mask = nullptr;
    RectF clipRect;
    if (!clip_.IsInfinite()) {
        if (clip_.AsRectangle(&clipRect)) {
            // Without antialiasing the clip takes whole pixels, so its edges do not blend.
            cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
            cairo_rectangle(cr, clipRect.X, clipRect.Y, clipRect.Width, clipRect.Height);
            cairo_clip(cr);
        } else {
            mask = cairo_image_surface_create(CAIRO_FORMAT_A8, W, H);
            cairo_surface_set_device_offset(mask, -X, -Y);
            cairo_t* mc = cairo_create(mask);
            clip_.Paint(mc);
            cairo_destroy(mc);
        }
    }
    bool aa = smoothing_ == SmoothingModeAntiAlias || smoothing_ == SmoothingModeHighQuality ||
              smoothing_ == SmoothingModeAntiAlias8x8;
    bool copy = compositing_ == CompositingModeSourceCopy;
    auto step = [&](cairo_operator_t op) {
        cairo_save(cr);
        SetCairoMatrix(cr, dm, surface);
        cairo_set_antialias(cr, aa ? CAIRO_ANTIALIAS_GOOD : CAIRO_ANTIALIAS_NONE);
        cairo_set_operator(cr, op);
        draw(cr);
        cairo_restore(cr);
    };
    if (!mask) {
        step(copy ? CAIRO_OPERATOR_SOURCE : CAIRO_OPERATOR_OVER);
    } else if (!copy) {
        // The group collects the whole step first, so the mask is applied once to the result and
        // not to each shape draw paints.
        cairo_push_group(cr);
        step(CAIRO_OPERATOR_OVER);
        cairo_pop_group_to_source(cr);
        cairo_mask_surface(cr, mask, 0, 0);
    } else {
        ReplaceThroughMask(cr, mask, step);
    }
    if (mask) cairo_surface_destroy(mask);
    cairo_restore(cr);

    if (scratch) {
        cairo_destroy(cr);
        cairo_surface_flush(scratch);
        const uint8_t* data = cairo_image_surface_get_data(scratch);
        int stride = cairo_image_surface_get_stride(scratch);
        std::vector<uint32_t> row(static_cast<size_t>(W));
        uint32_t knownPremultiplied = detail::PremultiplyArgb(known);
        for (int y = 0; y < H; ++y) {
            // The frame is read again because the scratch surface no longer holds the exact
            // straight colours.
            detail::RowToArgb(*frame, Y + y, X, W, row.data());
            const auto* drawn = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
            bool changed = false;
            for (int x = 0; x < W; ++x) {
                uint32_t p = drawn[x];
                // Premultiplying loses colour at low alpha; 0x00123456 becomes 0 and could not be
                // recovered.
                if (p == detail::PremultiplyArgb(row[size_t(x)])) continue;  // untouched: keep the exact value
                // A solid brush colour is stored exactly, free of the rounding of a trip through
                // premultiplied form.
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

}  // namespace Gdiplus
