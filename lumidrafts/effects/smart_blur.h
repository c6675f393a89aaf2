// CSmartBlurFilter: the edge-preserving separable blur (clear skin, the blur brush): each tap
// takes part only in the channels where it is within the threshold of the centre pixel.
#pragma once

#include "lumidrafts/effects/filters.h"
#include "lumidrafts/effects/progress_listener.h"

#include <cstdint>

// Threads of one pass over that many rows: the processor count, at most 16, at most one per
// 40 rows, at least 1.
int SmartBlurThreadCount(int rows, int processors);

class CSmartBlurFilter : public CAbstractImageFilter {
public:
    ProgressListener* progressListener = nullptr;
    float hRadius = 0;  // used for both directions
    float vRadius = 0;  // kept equal to hRadius; not read
    int32_t threshold = 0;
    int processors = 0;  // 0 asks the machine

    // False when either view has no pixels or their sizes differ; true otherwise.
    bool Filter(LockedImageBuffer& source, LockedImageBuffer& target) override;

private:
    void Pass(const uint32_t* input, uint32_t* output, int length, int rows, const float* kernel, int half, int pass);
};
