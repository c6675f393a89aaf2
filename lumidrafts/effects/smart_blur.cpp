/*
 * Blurs an image in two one-dimensional passes that share one kernel and skip, channel by channel,
 * samples too different from the centre pixel. Filter copies the source into a packed buffer, and
 * each Pass blurs along rows and writes its result transposed, so the second pass covers the
 * columns and also restores the orientation. Pass divides the rows among threads and lets just the
 * caller's slice report progress. The target is written after both passes are done.
 */
#include "lumidrafts/effects/smart_blur.h"

#include "lumidrafts/common/system_info.h"
#include "lumidrafts/effects/kernels.h"
#include "lumidrafts/effects/parallel_slices.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

constexpr long long kSmartBlurProgressWork = 786432;

uint32_t ClampByte(int v) { return uint32_t(std::clamp(v, 0, 255)); }

// Dividing by the accepted weights keeps the brightness when taps drop out: with weights 0.25,
// 0.5, 0.25, centre 100, threshold 10 and neighbours 105 and 180, the 180 is left out and 76.25 /
// 0.75 rounds to 102.
void BlurRows(const uint32_t* input, uint32_t* output, int length, int rows, int first, int end, const float* kernel,
              int half, int threshold) {
    for (int y = first; y < end; ++y) {
        const uint32_t* row = input + size_t(y) * size_t(length);
        for (int x = 0; x < length; ++x) {
            const uint32_t centre = row[x];
            float sum[4] = {0, 0, 0, 0}, weight[4] = {0, 0, 0, 0};
            for (int j = -half; j <= half; ++j) {
                const float w = kernel[j + half];
                if (w == 0) continue;
                const int at = x + j;
                // Taps beyond either end repeat the centre value, so borders are not darkened.
                const uint32_t sample = (at < 0 || at >= length) ? centre : row[at];
                for (int c = 0; c < 4; ++c) {
                    const int cv = int(centre >> (8 * c) & 255), sv = int(sample >> (8 * c) & 255);
                    if (std::abs(cv - sv) <= threshold) {
                        sum[c] += w * float(sv);
                        weight[c] += w;
                    }
                }
            }
            uint32_t result = 0;
            for (int c = 0; c < 4; ++c) {
                // No tap counts when the threshold is negative, not even the centre; the channel
                // then keeps its value.
                const float value = weight[c] != 0 ? sum[c] / weight[c] : float(centre >> (8 * c) & 255);
                result |= ClampByte(int(value + 0.5f)) << (8 * c);
            }
            // Each y fills its own column, so slices never write the same element.
            output[size_t(x) * size_t(rows) + size_t(y)] = result;  // transposed
        }
    }
}

}  // namespace

int SmartBlurThreadCount(int rows, int processors) {
    int n = std::min(processors, 16);
    n = std::min(n, rows / 40);
    return std::max(n, 1);
}

void CSmartBlurFilter::Pass(const uint32_t* input, uint32_t* output, int length, int rows, const float* kernel,
                            int half, int pass) {
    const int k = SmartBlurThreadCount(rows, processors > 0 ? processors : GetProcessorCount());
    const bool progress = progressListener && (long long)length * half * rows > kSmartBlurProgressWork;
    const int every = std::max(1, std::max(1, rows / 5) / k);
    RunSlices(rows, k, [&](int first, int end, bool onCaller) {
        if (!onCaller || !progress) {
            BlurRows(input, output, length, rows, first, end, kernel, half, threshold);
            return;
        }
        for (int y = first; y < end; ++y) {
            const int done = y - first;
            // One slice stands for all: its count times k estimates the whole pass, and pass *
            // rows places the second pass in the upper half of the total.
            if (done % every == 0) progressListener->OnProgress(this, 2 * rows, pass * rows + done * k);
            BlurRows(input, output, length, rows, y, y + 1, kernel, half, threshold);
        }
    });
}

bool CSmartBlurFilter::Filter(LockedImageBuffer& source, LockedImageBuffer& target) {
    const int W = source.width, H = source.height;
    if (!source.pixels || !target.pixels || W <= 0 || H <= 0 || target.width != W || target.height != H) return false;
    std::vector<uint32_t> input(size_t(W) * size_t(H)), output(input.size());
    source.GetPixels(0, 0, W, H, input.data());
    const Kernel kernel(hRadius);
    const int half = kernel.kernelWidth / 2;
    const float reach = std::isfinite(hRadius) ? std::clamp(hRadius, 0.0f, kMaxKernelRadius) : 0.0f;
    const bool progress = progressListener && (long long)W * H * (long long)std::ceil(reach) > kSmartBlurProgressWork;
    if (progress) progressListener->OnProgress(this, -1, 0);
    Pass(input.data(), output.data(), W, H, kernel.data.data(), half, 0);
    // Length and rows swap because the first result is transposed; the final pixels land back in
    // input.
    Pass(output.data(), input.data(), H, W, kernel.data.data(), half, 1);
    if (progress) progressListener->OnProgress(this, -1, 1);
    target.SetPixels(0, 0, W, H, input.data());
    return true;
}
