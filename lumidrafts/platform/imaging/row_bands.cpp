#include "lumidrafts/platform/imaging/row_bands.h"

#include <algorithm>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace Gdiplus::detail {

int BandCount(int count, int minRows) {
    if (count <= 0) return 1;
    int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    int byRows = count / std::max(1, minRows);
    return std::clamp(byRows, 1, cores);
}

void ForEachBand(int count, int bands, const std::function<void(int, int, int)>& work) {
    if (count <= 0) return;
    bands = std::clamp(bands, 1, count);
    auto begin = [&](int band) { return int(int64_t(count) * band / bands); };
    // One slot per band, made before any thread starts; a band whose slot holds no thread runs here.
    std::vector<std::thread> threads;
    try {
        threads.resize(size_t(bands));
    } catch (const std::bad_alloc&) {
        bands = 1;
    }
    for (int b = 1; b < bands; ++b) {
        try {
            threads[size_t(b)] = std::thread(work, b, begin(b), begin(b + 1));
        } catch (const std::system_error&) {  // the system refused the thread
        } catch (const std::bad_alloc&) {     // no memory for the thread's state
        }
    }
    work(0, 0, begin(1));
    for (int b = 1; b < bands; ++b)
        if (!threads[size_t(b)].joinable()) work(b, begin(b), begin(b + 1));
    for (auto& t : threads)
        if (t.joinable()) t.join();
}

}  // namespace Gdiplus::detail
