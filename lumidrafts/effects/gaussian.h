// The blur engines over 4-byte-per-pixel buffers: the sampled-kernel Gaussian with its
// unsharp-mask merge, the small integer-weight Gaussian, and the recursive Gaussian with the
// edge-keeping level blur built on it.
#pragma once

#include "lumidrafts/effects/progress_listener.h"
#include "lumidrafts/platform/imaging/vector_unit.h"

#include <cstdint>
#include <vector>

// Radii beyond this are taken as this (the kernel and its value table grow with the radius).
constexpr double kMaxBlurRadius = 1000.0;
// Integer-kernel radii beyond this are taken as this (its weights grow exponentially).
constexpr int kMaxIntegerBlurRadius = 100;

// Threads of one engine call: the processor count, at most 16, at most one per 200 rows and
// per 200 columns, at least 1.
int BlurThreadCount(int width, int height, int processors);

// The sampled Gaussian of standard deviation |radius| + 1, normalised to sum 1; its length is
// 2 ceil(2s - 0.5) + 1. The radius must be finite; it is clamped to kMaxBlurRadius.
std::vector<double> MakeSampledGaussian(double radius);
// entry [i * 256 + v] = v * kernel[i].
std::vector<double> MakeKernelLookup(const std::vector<double>& kernel);
// The vector unit of the sampled-kernel blur: the widest the processor has unless set here.
// A unit the processor lacks gives the widest one below it; returns the unit taken. The bytes
// are the same on every unit, which the tests check.
VectorUnit UseBlurVectorUnit(VectorUnit unit);
// Blurs one packed line of length pixels (4 bytes each) with a kernel of odd length taps;
// with alphaOnly only byte 3 of each target pixel is written.
void BlurLine(const double* lookup, const double* kernel, int taps, const uint8_t* source, uint8_t* target, int length,
              bool alphaOnly);
// The integer-weight Gaussian of radius b (clamped to 0..kMaxIntegerBlurRadius); colours are
// blurred, alpha is copied from the source. Progress goes to listener (as owner) when not null.
void IntegerGaussianBlur(const uint8_t* source, uint8_t* target, int width, int height, int stride, int radius,
                         ProgressListener* listener, void* owner, int progressStep, int passCount);

struct BlurFilter {
    bool integerKernel = false;
    bool alphaOnly = false;
    ProgressListener* progressListener = nullptr;
    int processors = 0;  // 0 asks the machine

    // Source and target share their geometry and do not overlap. All three are false, with the
    // target untouched, for null buffers, sizes below 1, a stride under 4 x width, or a radius
    // or amount that is not finite.
    bool GaussianBlur(const uint8_t* source, uint8_t* target, int width, int height, int stride, double radius) {
        return Run(false, source, target, width, height, stride, radius, 1.0, 0);
    }
    bool UnsharpMask(const uint8_t* source, uint8_t* target, int width, int height, int stride, double radius,
                     double amount, int threshold) {
        return Run(true, source, target, width, height, stride, radius, amount, threshold);
    }
    bool Run(bool sharpen, const uint8_t* source, uint8_t* target, int width, int height, int stride, double radius,
             double amount, int threshold);
};

// Young and van Vliet's recursive Gaussian. The coefficients and the power table belong to one
// object, so that concurrent filterings each use their own.
class RecursiveGaussian {
public:
    // entry[0] = 0, entry[i] = (i / 255)^exponent, entry[255] = 1.
    void SetPowerTable(double exponent);
    // Recomputed only when sigma differs from the last one.
    void SetRecursiveGaussianSigma(double sigma);
    // Mode 0 smooths, mode 2 gives the gradient magnitude over a distance of the rounded sigma.
    // A null target filters the source in place. Sigmas round down to a half step; below 0.25
    // the line is copied unchanged.
    void RecursiveGaussianLine(int length, float* target, float* source, double sigma, int mode);

    double B = 1, b1 = 0, b2 = 0, b3 = 0;
    double sigma = -1;
    float powerTable[256] = {};
    double exponent = 1, inverseExponent = 1;
};

// The edge-keeping smoothing of the three-level blur: flat areas take a Gaussian of the given
// sigma, edges keep their detail. Reads copy, writes pixels (same geometry, 3 or 4 bytes per
// pixel, alpha kept); exponent shapes the luminance guide. False for bad sizes or arguments.
bool LevelBlur(uint8_t* pixels, const uint8_t* copy, int bytesPerPixel, double sigma, double exponent, int width,
               int height, int stride, ProgressListener* listener);
