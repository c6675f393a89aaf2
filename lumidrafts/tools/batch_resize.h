// The resize step of the batch editor: a photo resized by the recipe's mode (or the portrait set
// for photos taller than wide), with target sizes that include the recipe's frame.
#pragma once

#include "lumidrafts/platform/win_types.h"

class BitmapEx;
class CBatchSetting;

// What the step does to a photo of a size: nothing, a resample to width x height, or the source
// rectangle cut and scaled to width x height.
struct BatchResizePlan {
    enum Kind { kNone = 0, kResample = 1, kCropResample = 2 };
    int kind = kNone;
    int width = 0;
    int height = 0;
    RECT source{};          // kCropResample only
    int quality = 5;        // BitmapEx resize quality: 3 nearest, 4 bilinear, 5 bicubic
    bool stepwise = false;  // "resize.multiOn"; not used by the crop
};

// The plan for a photo of width x height; stepwise is the multi-step option.
BatchResizePlan PlanBatchResize(const CBatchSetting& setting, int width, int height, bool stepwise);
// Resizes the photo in place by the plan for its size and the options' "resize.multiOn"; true when
// it was resampled, false when there was nothing to do (not an error).
bool ApplyBatchResize(const CBatchSetting& setting, BitmapEx& photo);

// The resize quality code of an interpolation value (0 -> 3, 1 -> 4, anything else 5).
int GetBatchResizeQuality(int interpolation);
// The language keys of the mode and interpolation combo boxes; null outside their lists.
const char* GetResizeModeLabelKey(int mode);
const char* GetInterpolationLabelKey(int interpolation);
