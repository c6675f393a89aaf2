/*
 * Keeps colour adjustments for drawn images in two slots, one for the default type and one for
 * bitmaps, plus a single wrap mode outside both. The setters and clearers go through Slot and
 * change one optional in the slot it returns. ForBitmaps later picks one slot whole: once anything
 * is set for bitmaps, the default slot is ignored rather than merged in.
 */
#include "lumidrafts/platform/imaging/image_attributes.h"

namespace Gdiplus {

ImageAttributes::Adjust* ImageAttributes::Slot(ColorAdjustType type) {
    if (type == ColorAdjustTypeDefault) return &adjust_[0];
    if (type == ColorAdjustTypeBitmap) return &adjust_[1];
    return nullptr;  // brushes, pens and text take no image adjustments here
}

Status ImageAttributes::SetColorMatrix(const ColorMatrix* m, ColorMatrixFlags, ColorAdjustType type) {
    if (!m || type < 0 || type >= ColorAdjustTypeCount) return InvalidParameter;
    // A valid type without a slot, such as pens, still gets Ok although nothing is stored.
    if (Adjust* a = Slot(type)) a->matrix = *m;
    return Ok;
}

Status ImageAttributes::ClearColorMatrix(ColorAdjustType type) {
    if (Adjust* a = Slot(type)) a->matrix.reset();
    return Ok;
}

Status ImageAttributes::SetGamma(REAL gamma, ColorAdjustType type) {
    // Written as a negation so that NaN fails too, along with zero and negatives.
    if (!(gamma > 0) || type < 0 || type >= ColorAdjustTypeCount) return InvalidParameter;
    if (Adjust* a = Slot(type)) a->gamma = gamma;
    return Ok;
}

Status ImageAttributes::ClearGamma(ColorAdjustType type) {
    if (Adjust* a = Slot(type)) a->gamma.reset();
    return Ok;
}

Status ImageAttributes::SetColorKey(const Color& low, const Color& high, ColorAdjustType type) {
    if (Adjust* a = Slot(type)) a->colorKey = std::make_pair(low.GetValue(), high.GetValue());
    return Ok;
}

Status ImageAttributes::ClearColorKey(ColorAdjustType type) {
    if (Adjust* a = Slot(type)) a->colorKey.reset();
    return Ok;
}

Status ImageAttributes::SetWrapMode(WrapMode wrap, const Color&, bool) {
    if (wrap < WrapModeTile || wrap > WrapModeClamp) return InvalidParameter;
    wrap_ = wrap;
    wrapSet_ = true;
    return Ok;
}

// The wrap mode belongs to no slot, so it survives a reset.
Status ImageAttributes::Reset(ColorAdjustType type) {
    if (Adjust* a = Slot(type)) {
        a->matrix.reset();
        a->gamma.reset();
        a->colorKey.reset();
    }
    return Ok;
}

}  // namespace Gdiplus
