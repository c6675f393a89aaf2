// Runs a range of rows or columns in slices over the imaging layer's row bands: the last slice
// on the calling thread, which alone may report progress, the others on threads of their own.
// A slice whose thread cannot start runs on the calling thread after the last; all are done
// before return.
#pragma once

#include "lumidrafts/platform/imaging/row_bands.h"

#include <algorithm>
#include <cstdint>

// fn(first, end, onCaller) processes [first, end); it runs on several threads at once.
template <class Fn>
void RunSlices(int count, int slices, Fn&& fn) {
    slices = std::max(slices, 1);
    auto first = [&](int slice) { return int(int64_t(slice) * count / slices); };
    // One band per slice, counted from the last, so that band 0, the calling thread's, does the
    // last slice. Only band 0 may span several slices (all of them, when there was no memory to
    // start threads with); its first is still the last slice.
    Gdiplus::detail::ForEachBand(slices, slices, [&](int, int begin, int end) {
        for (int i = begin; i < end; ++i) {
            const int slice = slices - 1 - i;
            fn(first(slice), first(slice + 1), i == 0);
        }
    });
}
