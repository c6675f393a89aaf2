// The small photo view of the filter dialogs that draw their looks off the canvas.
#pragma once

#include "lumidrafts/controls/bitmap_ex_ctrl.h"

// The view shows a copy of the photo fitted to it on background pattern 0; small becomes the
// photo reduced to the view's client size (aspect kept), the source of the view's looks.
void SetUpFilterView(BitmapExCtrl& view, const BitmapEx& photo, BitmapEx& small);
