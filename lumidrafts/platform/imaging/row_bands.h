// Row-parallel work for the imaging layer: a run of rows split into contiguous bands, each band
// on a thread of its own, as many as the machine has cores.
#pragma once

#include <functional>

namespace Gdiplus::detail {

// How many bands count rows make with at least minRows rows in each, never more than the
// machine's hardware threads and never fewer than one.
int BandCount(int count, int minRows);

// Calls work(band, begin, end) for each of bands contiguous bands of the rows [0, count): the first
// on the calling thread, the others on threads started for the call. Returns when every band is
// done. A band whose thread cannot be started runs on the calling thread after the first, so
// the call never fails for want of threads. work must not throw.
void ForEachBand(int count, int bands, const std::function<void(int band, int begin, int end)>& work);

}  // namespace Gdiplus::detail
