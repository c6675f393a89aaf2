// Axis-aligned resampling of frames with a separable cubic kernel, the colour weighted by alpha,
// drawn over the target's straight ARGB pixels; rows are worked on in parallel bands.
#pragma once

#include "lumidrafts/platform/imaging/pixel_store.h"
#include "lumidrafts/platform/imaging/vector_unit.h"

namespace Gdiplus::detail {

// Along one axis: the source coordinate of target coordinate t is scale * t + offset (both in
// pixel units, pixel i covering [i, i + 1)).
struct AxisMap {
    double scale = 1;
    double offset = 0;
};

struct ResampleJob {
    const Frame* source = nullptr;
    int srcX0 = 0, srcY0 = 0, srcX1 = 0, srcY1 = 0;  // the source pixels sampled; edges repeat beyond
    Frame* target = nullptr;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // the target pixels drawn
    AxisMap x, y;
};

// Whether the resampler serves a scale (source pixels per target pixel) along one axis.
bool ResamplerServes(double scale);

// Draws the source window, resampled with the high-quality cubic filter, over the target pixels
// ("source over" on straight values). False, with the target untouched, when memory runs out or a
// scale is not served.
bool ResampleOver(const ResampleJob& job);

// The vector unit of the resampler: the widest the processor has unless set here (AVX-512 works
// on four pixels at once, the others on two). A unit the processor lacks gives the widest one
// below it; returns the unit taken. The values are the same on every unit, which the tests check.
VectorUnit UseResampleVectorUnit(VectorUnit unit);

}  // namespace Gdiplus::detail
