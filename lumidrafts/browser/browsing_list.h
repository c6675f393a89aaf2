// The thumbnail list of a browsing window (the folder panel, the photo picker) with its size
// slider: 90 x 90 thumbnails shown at a cell size within 35..90, photos dropped in copied or
// moved into the folder, the selected ones dragged out, the full context menu.
#pragma once

#include "lumidrafts/browser/thumb_list.h"
#include "lumidrafts/browser/thumb_list_ctrl.h"
#include "lumidrafts/platform/slider_ctrl.h"

constexpr int kBrowsingMinThumbSize = 35, kBrowsingMaxThumbSize = 90;

// Attaches the list to the model and the slider to the size; the cell size used, which is the
// stored size kept within 35..90.
int SetUpBrowsingList(CThumbList& model, CThumbListCtrl& list, CSliderCtrl& slider, int storedSize,
                      CActionListener* listener);
