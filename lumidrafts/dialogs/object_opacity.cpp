/*
 * Keeps a trackbar, an edit and the caller's alpha equal: the control the user changes is the
 * source, and the others are set from it.
 */
#include "lumidrafts/dialogs/object_opacity.h"

#include "lumidrafts/common/window_util.h"

void InitObjectOpacity(CSliderCtrl& slider, CEdit& edit, int alpha) {
    slider.SetRange(kObjectOpacityMin, kObjectOpacityMax);
    slider.SetPos(alpha);
    SetWindowInt(&edit, alpha);
}

bool TakeTypedOpacity(CEdit& edit, CSliderCtrl& slider, int& alpha) {
    const int value = GetWindowInt(&edit);
    // Typing 128 passes through 1 and 12, both below 64, so the alpha changes only at the third
    // digit.
    if (value < kObjectOpacityMin || value > kObjectOpacityMax) return false;
    alpha = value;
    slider.SetPos(value);
    return true;
}

bool TakeSliderOpacity(const NMHDR* header, CSliderCtrl& slider, CEdit& edit, int& alpha) {
    if (header == nullptr ||
        !(header->code == NM_RELEASEDCAPTURE || (header->code == NM_CUSTOMDRAW && HasFocus(&slider))))
        return false;
    alpha = slider.GetPos();
    SetWindowInt(&edit, alpha);
    return true;
}
