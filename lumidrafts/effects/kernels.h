// Kernel: a convolution kernel of floats; the radius constructor makes the normalised 1-row
// Gaussian the smart blur uses.
#pragma once

#include <vector>

// Radii beyond this are taken as this: the kernel would outgrow any photo's rows.
constexpr float kMaxKernelRadius = 1000.0f;

class Kernel {
public:
    // 2 ceil(r) + 1 taps for offsets -ceil(r) .. ceil(r), sigma r / 3, taps beyond r weigh 0,
    // weights summing to 1. A radius that is not positive and finite gives the single tap 1.
    explicit Kernel(float radius);

    int kernelWidth = 1;
    int kernelHeight = 1;
    std::vector<float> data;
};
