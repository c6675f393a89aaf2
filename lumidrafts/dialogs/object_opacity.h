// The opacity pair of the object dialogs: a trackbar over 64-255 and an edit beside it.
#pragma once

#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/slider_ctrl.h"

enum : int { kObjectOpacityMin = 64, kObjectOpacityMax = 255 };

void InitObjectOpacity(CSliderCtrl& slider, CEdit& edit, int alpha);
// A typed value within the range moves the trackbar; true when it was taken (the caller
// previews). Other values leave both as they were.
bool TakeTypedOpacity(CEdit& edit, CSliderCtrl& slider, int& alpha);
// The trackbar let go, or painted while it has the focus: the edit shows its position. True
// when the notification was one of those.
bool TakeSliderOpacity(const NMHDR* header, CSliderCtrl& slider, CEdit& edit, int& alpha);
