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
    std::vector<std::thread> threads;
    std::vector<int> inline_bands;
    try {
        threads.reserve(size_t(bands));
    } catch (const std::bad_alloc&) {
        bands = 1;
    }
    for (int b = 1; b < bands; ++b) {
        try {
            threads.emplace_back(work, b, begin(b), begin(b + 1));
        } catch (const std::system_error&) {
            inline_bands.push_back(b);
        }
    }
    work(0, 0, begin(1));
    for (int b : inline_bands) work(b, begin(b), begin(b + 1));
    for (auto& t : threads) t.join();
}

}  // namespace Gdiplus::detail
