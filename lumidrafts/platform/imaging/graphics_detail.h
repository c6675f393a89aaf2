// What the drawing files of Graphics share: conversions to cairo and the pattern a brush paints.
#pragma once

#include "lumidrafts/platform/imaging/brush.h"
#include "lumidrafts/platform/imaging/gdiplus_types.h"
#include "lumidrafts/platform/imaging/graphics_path.h"
#include "lumidrafts/platform/imaging/matrix.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace Gdiplus::detail {

void EmitPathTo(cairo_t* cr, const GraphicsPath& path);

// A cairo matrix of six values in the order Matrix::Raw gives them.
inline cairo_matrix_t CairoMatrixOf(const double* r) {
    cairo_matrix_t cm;
    cairo_matrix_init(&cm, r[0], r[1], r[2], r[3], r[4], r[5]);
    return cm;
}

// The context's clip extents in the space the surface matrix gives (a Graphics' device space).
inline void ClipExtentsIn(cairo_t* cr, const double* surface, double* x0, double* y0, double* x1, double* y1) {
    cairo_save(cr);
    const cairo_matrix_t device = CairoMatrixOf(surface);
    cairo_set_matrix(cr, &device);
    cairo_clip_extents(cr, x0, y0, x1, y1);
    cairo_restore(cr);
}

inline void ToCairo(const Matrix& m, cairo_matrix_t* cm) {
    const double* r = m.Raw();
    cairo_matrix_init(cm, r[0], r[1], r[2], r[3], r[4], r[5]);
}

inline bool IsUnitScale(const cairo_matrix_t& m) {
    return std::fabs(std::fabs(m.xx) - 1) < 1e-9 && std::fabs(std::fabs(m.yy) - 1) < 1e-9 && std::fabs(m.xy) < 1e-9 &&
           std::fabs(m.yx) < 1e-9 && std::fabs(m.x0 - std::round(m.x0)) < 1e-6 &&
           std::fabs(m.y0 - std::round(m.y0)) < 1e-6;
}

inline cairo_filter_t FilterFor(InterpolationMode mode) {
    switch (mode) {
    case InterpolationModeNearestNeighbor: return CAIRO_FILTER_NEAREST;
    case InterpolationModeHighQuality:
    case InterpolationModeHighQualityBicubic: return CAIRO_FILTER_BEST;
    case InterpolationModeHighQualityBilinear: return CAIRO_FILTER_GOOD;
    default: return CAIRO_FILTER_BILINEAR;
    }
}

inline cairo_extend_t ExtendFor(WrapMode w) {
    switch (w) {
    case WrapModeTile: return CAIRO_EXTEND_REPEAT;
    case WrapModeClamp: return CAIRO_EXTEND_NONE;
    default: return CAIRO_EXTEND_REFLECT;
    }
}

// A pattern painting the brush, for a context whose matrix maps world to device.
cairo_pattern_t* MakePattern(cairo_t* cr, const Brush* brush, InterpolationMode interpolation,
                             const Matrix& userToWorld);

inline bool SolidColorOf(const Brush* b, ARGB& c) {
    if (!b || b->GetType() != BrushTypeSolidColor) return false;
    Color col;
    static_cast<const SolidBrush*>(b)->GetColor(&col);
    c = col.GetValue();
    return true;
}

inline RectF TransformedBounds(const RectF& r, const Matrix& m) {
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

}  // namespace Gdiplus::detail
