// How drawn images are recoloured and how their edges are sampled.
#pragma once

#include "lumidrafts/platform/imaging/gdiplus_types.h"

#include <optional>
#include <utility>

namespace Gdiplus {

class ImageAttributes {
public:
    ImageAttributes* Clone() const { return new ImageAttributes(*this); }
    Status SetColorMatrix(const ColorMatrix* matrix, ColorMatrixFlags flags = ColorMatrixFlagsDefault,
                          ColorAdjustType type = ColorAdjustTypeDefault);
    Status ClearColorMatrix(ColorAdjustType type = ColorAdjustTypeDefault);
    // Each colour channel c (0..1) becomes c to the power gamma.
    Status SetGamma(REAL gamma, ColorAdjustType type = ColorAdjustTypeDefault);
    Status ClearGamma(ColorAdjustType type = ColorAdjustTypeDefault);
    // Pixels whose channels all lie between the two colours become transparent.
    Status SetColorKey(const Color& low, const Color& high, ColorAdjustType type = ColorAdjustTypeDefault);
    Status ClearColorKey(ColorAdjustType type = ColorAdjustTypeDefault);
    Status SetWrapMode(WrapMode wrap, const Color& color = Color(), bool clamp = false);
    Status Reset(ColorAdjustType type = ColorAdjustTypeDefault);
    Status GetLastStatus() const { return Ok; }

    // For the drawing code: what applies to bitmaps.
    struct Adjust {
        std::optional<ColorMatrix> matrix;
        std::optional<REAL> gamma;
        std::optional<std::pair<ARGB, ARGB>> colorKey;
        bool Any() const { return matrix || gamma || colorKey; }
    };
    const Adjust& ForBitmaps() const { return adjust_[1].Any() ? adjust_[1] : adjust_[0]; }
    WrapMode GetWrap() const { return wrap_; }
    bool WrapSet() const { return wrapSet_; }

private:
    Adjust* Slot(ColorAdjustType type);
    Adjust adjust_[2];  // default, bitmap
    WrapMode wrap_ = WrapModeClamp;
    bool wrapSet_ = false;
};

}  // namespace Gdiplus
