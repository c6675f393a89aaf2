/*
 * Builds a one-row Gaussian and divides it by its own sum, so a blur keeps the overall brightness.
 */
#include "lumidrafts/effects/kernels.h"

#include <algorithm>
#include <cmath>

Kernel::Kernel(float radius) {
    if (!std::isfinite(radius) || radius <= 0) {
        data.assign(1, 1.0f);
        return;
    }
    const float r = std::min(radius, kMaxKernelRadius);
    const int n = int(std::ceil(r));
    kernelWidth = 2 * n + 1;
    data.assign(size_t(kernelWidth), 0.0f);
    const float sigma = r / 3;
    const float twoSigma2 = 2 * sigma * sigma;
    float total = 0;
    for (int i = -n; i <= n; ++i) {
        const float d2 = float(i) * float(i);
        // Radius 1.5 makes five taps, but offsets -2 and 2 stay 0 because 4 exceeds 2.25.
        if (d2 > r * r) continue;
        const float w = std::exp(-d2 / twoSigma2);
        data[size_t(i + n)] = w;
        total += w;
    }
    for (float& w : data) w /= total;
}
