// The per-photo steps the batch run and the batch tab's preview share: the photo's own turn and
// mirror marks, sharpening, brightness and contrast, saturation, the vignetting overlay, the
// scratch texture, the frame and the margin. Each changes the photo in place and answers true
// when it applied (callers then test their stop flag).
#pragma once

#include "lumidrafts/effects/bitmap_ex.h"

#include <string>

class CBatchSetting;

// One photo of the batch list: rotation in quarter turns counter-clockwise, mirror and flip marks.
struct BatchPhotoRecord {
    std::string path;
    int rotation = 0;
    bool mirror = false;
    bool flip = false;
};

// The overlay and texture the tab keeps between photos, reloaded only when the recipe's value or
// name changes. Not locked: only one of the preview worker and the run may be in the steps.
struct BatchStepCache {
    int vignettingValue = -1;
    BitmapEx vignettingOverlay;
    std::string scratchName;
    BitmapEx scratchTexture;
    // How often each was (re)loaded, tried or not.
    int vignettingLoads = 0;
    int scratchLoads = 0;

    void Clear();
};

// The record's marks and turns; nothing for a missing record or an empty photo.
void ApplyPhotoOrientation(const BatchPhotoRecord* record, BitmapEx& photo);

bool ApplyBatchSharpen(const CBatchSetting& setting, BitmapEx& photo);
bool ApplyBatchBrightnessContrast(const CBatchSetting& setting, BitmapEx& photo);
bool ApplyBatchSaturation(const CBatchSetting& setting, BitmapEx& photo);
// True whenever "vignetting" is 1 or more, also when the overlay does not load (photo unchanged).
bool ApplyBatchVignetting(const CBatchSetting& setting, BitmapEx& photo, BatchStepCache& cache);
// True whenever "scratch" is set, also when the texture does not load (photo unchanged). Only a
// texture the scratch folder lists is read.
bool ApplyBatchScratch(const CBatchSetting& setting, BitmapEx& photo, BatchStepCache& cache);
// The photo inside the recipe's frame over opaque white; false without a frame.
bool ApplyBatchFrame(const CBatchSetting& setting, BitmapEx& photo);
// Margin, round corners and border line; true whenever "marginOn" is set.
bool ApplyBatchMargin(const CBatchSetting& setting, BitmapEx& photo);

// The pipeline's steps by number, as the run and the tab's preview take them in order: 3 resize,
// 4 to 21 the filters (taken only while the recipe's filters are on), 22 the frame, 23 the margin.
constexpr int kBatchFirstStep = 3, kBatchFirstFilterStep = 4, kBatchLastFilterStep = 21, kBatchLastStep = 23;
// True when the step did work on the photo (callers look at their stop flag then).
bool ApplyBatchStep(const CBatchSetting& setting, int step, BitmapEx& photo, BatchStepCache& cache);
