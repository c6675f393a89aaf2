// The small photo view of the filter dialogs that draw their looks off the canvas.
#pragma once

#include "lumidrafts/controls/bitmap_ex_ctrl.h"

// The view shows a copy of the photo fitted to it on background pattern 0; small becomes the
// photo reduced to the view's client size (aspect kept), the source of the view's looks.
void SetUpFilterView(BitmapExCtrl& view, const BitmapEx& photo, BitmapEx& small);

// The area shapes of the region dialogs, in tab order, with the shape number of the region blend
// (BitmapEx::BlendWithMask): a circle, a vertical or horizontal dividing line, a vertical or
// horizontal strip.
struct RegionShapeTab {
    const char* name;
    const char* titleKey;
    int shape;
};
extern const RegionShapeTab kRegionShapeTabs[5];
class FlatTabCtrl;
// Adds the five shape tabs (language titles) and selects the first.
void AddRegionShapeTabs(FlatTabCtrl& tabs);
// The shape of the tab at index, -1 outside the tabs.
inline int RegionShapeOfTab(int index) { return index >= 0 && index < 5 ? kRegionShapeTabs[index].shape : -1; }
// Whether a shape has a size (the dividing lines have none).
inline bool RegionShapeHasSize(int shape) { return shape != 0 && shape != 1; }
