/*
 * Blurs and sharpens 4-byte-per-pixel pictures and smooths single lines of floats. BlurFilter::Run
 * builds one kernel and shares the rows, then 64-pixel-wide column strips, among threads; SumTaps
 * adds up the inner values with the vector unit kept in UnitWanted, and values near an end go
 * through EdgeValue. A picture smaller than the kernel takes BlurByLines and BlurLine instead, and
 * integerKernel sends the work to IntegerGaussianBlur. Sharpening reads the source again after the
 * blur, so the source must stay unchanged for the whole run. RecursiveGaussian is separate and
 * keeps its coefficients in the object from line to line.
 */
#include "lumidrafts/effects/gaussian.h"

#include "lumidrafts/common/system_info.h"
#include "lumidrafts/effects/parallel_slices.h"
#include "lumidrafts/platform/imaging/vector_unit.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace {

// Pictures with fewer pixels than this report no progress: 320 x 200 is 64000 and stays silent,
// 321 x 200 is 64200 and reports.
constexpr long long kBlurProgressPixels = 64001;

// Drops the fraction, so callers that want rounding add 0.5 first: 99.6 gives 99, 99.6 + 0.5 gives
// 100. The clamp has to come before the conversion, because a double outside the range of uint8_t
// has no defined result.
uint8_t ToByte(double v) { return uint8_t(std::clamp(v, 0.0, 255.0)); }

// The row size is taken in 64 bits because width * 4 overflows an int for widths above 536870911.
bool ValidGeometry(const uint8_t* source, const uint8_t* target, int width, int height, int stride) {
    return source && target && width > 0 && height > 0 && int64_t(stride) >= int64_t(width) * 4;
}

}  // namespace

// For 1000 x 700 pixels and 8 processors the limits are 8, then 700 / 200 = 3, then 1000 / 200 =
// 5, so 3 threads run. A side under 200 divides to 0, which the last line lifts to 1; Run divides
// by this count.
int BlurThreadCount(int width, int height, int processors) {
    int n = std::min(processors, 16);
    n = std::min(n, height / 200);
    n = std::min(n, width / 200);
    return std::max(n, 1);
}

// ---- sampled kernel ----------------------------------------------------------------------------

std::vector<double> MakeSampledGaussian(double radius) {
    // The added 1 keeps s above zero, so even radius 0 blurs: s = 1, reach = 2, ceil(1.5) = 2 taps
    // on each side, length 5. The clamp bounds the kernel at 4005 taps, for s = 1001.
    const double s = std::min(std::fabs(radius), kMaxBlurRadius) + 1;
    const double reach = 2 * s;
    const int length = std::max(1, 2 * int(std::ceil(reach - 0.5)) + 1);
    const int c = length / 2;
    auto f = [&](double x) { return std::exp(-x * x / (2 * s * s)); };
    std::vector<double> kernel(size_t(length), 0.0);
    // Each tap beside the centre is the mean of 50 samples across its own pixel, from base to base
    // + 1, mirrored to the other side. Samples past reach add nothing but still count in the 50,
    // so the last tap fades: at s = 1 the second tap spans 1.5 to 2.5 and about half of its
    // samples count.
    for (int i = c + 1; i < length; ++i) {
        const double base = i - c - 0.5;
        double sum = 0;
        for (int j = 1; j <= 50; ++j) {
            const double x = base + 0.02 * j;
            if (x <= reach) sum += f(x);
        }
        kernel[size_t(i)] = sum / 50;
        kernel[size_t(2 * c - i)] = kernel[size_t(i)];
    }
    double centre = 0;
    for (int j = 0; j <= 50; ++j) centre += f(0.5 + 0.02 * j);
    kernel[size_t(c)] = centre / 51;
    // The full-kernel sums in BlurLine and SumTaps are not divided by anything, so the weights
    // must add up to 1 here or flat areas would change brightness.
    double total = 0;
    for (double w : kernel) total += w;
    for (double& w : kernel) w /= total;
    return kernel;
}

// One run of 256 products per tap, so that BlurLine's inner loop adds without multiplying. For the
// longest kernel that is 4005 x 256 doubles, about 8 MB.
std::vector<double> MakeKernelLookup(const std::vector<double>& kernel) {
    std::vector<double> lookup(kernel.size() * 256);
    for (size_t i = 0; i < kernel.size(); ++i)
        for (int v = 0; v < 256; ++v) lookup[i * 256 + size_t(v)] = v * kernel[i];
    return lookup;
}

// Source and target must be different buffers, since later positions still read source values at
// places already written. With taps = 5 and length = 8, c is 2: positions 0 and 1 go through
// partial, 2 to 5 take the full kernel through lookup, and 6 and 7 go through partial again.
void BlurLine(const double* lookup, const double* kernel, int taps, const uint8_t* source, uint8_t* target, int length,
              bool alphaOnly) {
    const int c = taps / 2;
    const int firstChannel = alphaOnly ? 3 : 0;
    // Taps [j0, j1) over the values from position from, renormalised by their kernel sum.
    auto partial = [&](int p, int j0, int j1, int from) {
        // Dividing by the sum of the taps used keeps a flat line flat up to its ends. The centre
        // tap is in every range passed here, so scale is not zero.
        double scale = 0;
        for (int j = j0; j < j1; ++j) scale += kernel[j];
        for (int ch = firstChannel; ch < 4; ++ch) {
            double sum = 0;
            for (int j = j0; j < j1; ++j) sum += source[size_t(from + j - j0) * 4 + size_t(ch)] * kernel[j];
            target[size_t(p) * 4 + size_t(ch)] = ToByte(sum / scale + 0.5);
        }
    };
    if (taps > length) {
        // Each position takes the taps that land inside the line.
        for (int p = 0; p < length; ++p) {
            // Tap j reads position p - c + j. With taps = 5 and length = 3, position 0 takes taps
            // 2 to 4 and position 2 takes taps 0 to 2, both over values 0 to 2.
            const int j0 = std::max(0, c - p), j1 = std::min(taps, length + c - p);
            partial(p, j0, j1, p - c + j0);
        }
        return;
    }
    // With taps <= length the right half of the kernel fits at these positions and only the left
    // is cut: position 0 starts at tap c, on value 0.
    for (int p = 0; p < c; ++p) partial(p, c - p, taps, 0);
    for (int p = c; p < length - c; ++p) {
        const uint8_t* at = source + size_t(p - c) * 4;
        for (int ch = firstChannel; ch < 4; ++ch) {
            double sum = 0;
            for (int j = 0; j < taps; ++j) sum += lookup[size_t(j) * 256 + at[size_t(j) * 4 + size_t(ch)]];
            target[size_t(p) * 4 + size_t(ch)] = ToByte(sum + 0.5);
        }
    }
    for (int p = std::max(c, length - c); p < length; ++p) partial(p, 0, length - p + c, p - c);
}

// ---- integer kernel ----------------------------------------------------------------------------

void IntegerGaussianBlur(const uint8_t* source, uint8_t* target, int width, int height, int stride, int radius,
                         ProgressListener* listener, void* owner, int progressStep, int passCount) {
    const int b = std::clamp(radius, 0, kMaxIntegerBlurRadius);
    const int f = 2 * b + 1;
    const double sigma = std::exp(0.11325 * f - 0.5447);
    const double scale = std::exp(0.15404 * f + 2.7081);
    std::vector<int64_t> weight(static_cast<size_t>(f));
    // The weights are whole numbers with the fraction dropped: radius 1 gives 5, 11, 5. Radius 0
    // gives a single weight of 10, which divides out again and leaves the colours as they are.
    for (int k = 0; k < f; ++k) {
        const double o = std::abs(k - b) / sigma;
        weight[size_t(k)] = int64_t(std::exp(-0.5 * o * o) * scale / (sigma * std::sqrt(2 * M_PI)));
    }
    // A step of 0 would make y % step divide by zero.
    const int step = std::max(1, progressStep);
    // Holds the rows after the horizontal pass, without stride padding. Its alpha bytes are never
    // filled or read; the second pass takes alpha from the source, which is why the target must
    // not overlap it.
    std::vector<uint8_t> scratch(size_t(width) * size_t(height) * 4);
    const size_t packed = size_t(width) * 4;
    for (int y = 0; y < height; ++y) {
        if (listener && y % step == 0) listener->OnProgress(owner, height * passCount, y);
        const uint8_t* in = source + size_t(y) * size_t(stride);
        uint8_t* out = scratch.data() + size_t(y) * packed;
        for (int x = 0; x < width; ++x) {
            int64_t sum[3] = {0, 0, 0}, total = 0;
            // k starts where x + k - b reaches 0 and stops at the last pixel. At x = 0 with radius
            // 1 only the weights 11 and 5 count, so total is 16; dividing by that and not by the
            // full 21 keeps the borders from darkening.
            for (int k = std::max(0, b - x); k < f && x + k - b < width; ++k) {
                const uint8_t* p = in + size_t(x + k - b) * 4;
                for (int ch = 0; ch < 3; ++ch) sum[ch] += p[ch] * weight[size_t(k)];
                total += weight[size_t(k)];
            }
            if (total == 0) total = 1;
            for (int ch = 0; ch < 3; ++ch)
                out[size_t(x) * 4 + size_t(ch)] = uint8_t(std::min<int64_t>(255, sum[ch] / total));
        }
    }
    // A row here needs rows of scratch up to b below it, so this pass can start only when the
    // first has finished. Progress goes on from height.
    for (int y = 0; y < height; ++y) {
        if (listener && y % step == 0) listener->OnProgress(owner, height * passCount, height + y);
        uint8_t* out = target + size_t(y) * size_t(stride);
        const uint8_t* in = source + size_t(y) * size_t(stride);
        for (int x = 0; x < width; ++x) {
            int64_t sum[3] = {0, 0, 0}, total = 0;
            for (int k = std::max(0, b - y); k < f && y + k - b < height; ++k) {
                const uint8_t* p = scratch.data() + size_t(y + k - b) * packed + size_t(x) * 4;
                for (int ch = 0; ch < 3; ++ch) sum[ch] += p[ch] * weight[size_t(k)];
                total += weight[size_t(k)];
            }
            if (total == 0) total = 1;
            for (int ch = 0; ch < 3; ++ch)
                out[size_t(x) * 4 + size_t(ch)] = uint8_t(std::min<int64_t>(255, sum[ch] / total));
            out[size_t(x) * 4 + 3] = in[size_t(x) * 4 + 3];
        }
    }
}

// ---- the sampled kernel over whole rows ---------------------------------------------------------

namespace {

// Two, four or eight values side by side: the width of the plain unit's registers, AVX2's and
// AVX-512's. Each unit's copy works on its own width only, so that its sums stay in its
// registers; a vector wider than the unit's registers is split and passed through memory. The
// helpers on them are always inlined into each unit's copy, so their vector values never cross a
// call and the ABI note on them does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"
typedef double Doubles2 __attribute__((vector_size(16)));
typedef double Doubles4 __attribute__((vector_size(32)));
typedef double Doubles8 __attribute__((vector_size(64)));

// BlurRow's tap pointers lie 4 doubles apart, so an address need not be a multiple of the vector's
// size; memcpy loads it without assuming alignment.
template <class V>
__attribute__((always_inline)) inline V Load(const double* p) {
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The whole numbers of as many lanes as V has, and their low bytes side by side.
template <class V>
struct LanesOf;
// A lane is a 4-byte integer stored lowest byte first, so bytes 0 and 4 are the low bytes of the
// two lanes. Lanes 200 and 7 give 0x07C8, which lies in memory as 200, 7. The wider versions go on
// in steps of 4.
template <>
struct LanesOf<Doubles2> {
    typedef int32_t Ints __attribute__((vector_size(8)));
    typedef uint8_t Bytes __attribute__((vector_size(8)));
    __attribute__((always_inline)) static uint16_t Low(Bytes b) {
        const auto low = __builtin_shufflevector(b, b, 0, 4);
        uint16_t v;
        std::memcpy(&v, &low, 2);
        return v;
    }
};
template <>
struct LanesOf<Doubles4> {
    typedef int32_t Ints __attribute__((vector_size(16)));
    typedef uint8_t Bytes __attribute__((vector_size(16)));
    __attribute__((always_inline)) static uint32_t Low(Bytes b) {
        const auto low = __builtin_shufflevector(b, b, 0, 4, 8, 12);
        uint32_t v;
        std::memcpy(&v, &low, 4);
        return v;
    }
};
template <>
struct LanesOf<Doubles8> {
    typedef int32_t Ints __attribute__((vector_size(32)));
    typedef uint8_t Bytes __attribute__((vector_size(32)));
    __attribute__((always_inline)) static uint64_t Low(Bytes b) {
        const auto low = __builtin_shufflevector(b, b, 0, 4, 8, 12, 16, 20, 24, 28);
        uint64_t v;
        std::memcpy(&v, &low, 8);
        return v;
    }
};

// ToByte(v + 0.5) of each value, in the registers (the values are finite), lane k in byte k.
template <class V>
__attribute__((always_inline)) inline auto ToBytes(V v) {
    typedef LanesOf<V> Lanes;
    const V zero = {}, most = zero + 255.0;
    // Matches ToByte(v + 0.5) lane by lane: -3 becomes -2.5 and is raised to 0, 254.7 becomes
    // 255.2 and is cut to 255. The limits come before the conversion, which is undefined for
    // values an int cannot hold.
    v += 0.5;
    v = v < zero ? zero : v;
    v = most < v ? most : v;
    // Each lane is 0..255 now, so its low byte is the whole value.
    const typename Lanes::Ints q = __builtin_convertvector(v, typename Lanes::Ints);
    typename Lanes::Bytes b;
    std::memcpy(&b, &q, sizeof b);
    return Lanes::Low(b);
}

// out[i] = the sum over j of at[j][i] * kernel[j] as a byte, for i in [0, n) (only every fourth
// from the fourth with alphaOnly). Each value's sum is taken tap by tap in the kernel's order from
// zero, as BlurLine takes it, without fused multiply-adds, so the bytes come out the same on any
// unit; the sums of a block of G vectors V are kept in registers over all the taps.
template <class V, int G>
__attribute__((always_inline)) inline void SumTapsBody(const double* const* at, const double* kernel, int taps,
                                                       size_t n, uint8_t* out, bool alphaOnly) {
    // A block is 16 values for the plain unit and 32 for the other two. With n = 40 on AVX2 one
    // block covers 32 values and the loop at the end takes the other 8.
    constexpr size_t L = sizeof(V) / sizeof(double), B = L * G;
    static_assert(B % 4 == 0, "blocks of whole pixels");
    size_t i = 0;
    for (; i + B <= n; i += B) {
        V a[G] = {};
        for (int j = 0; j < taps; ++j) {
            const double* p = at[j] + i;
            const V k = V{} + kernel[j];
#pragma GCC unroll 16
            for (int g = 0; g < G; ++g) a[g] += Load<V>(p + size_t(g) * L) * k;
        }
#pragma GCC unroll 16
        for (int g = 0; g < G; ++g) {
            const auto b = ToBytes(a[g]);
            uint8_t* to = out + i + size_t(g) * L;
            // b has exactly one byte per lane, so L bytes are stored. With alphaOnly the colour
            // bytes in out already hold their final values, so only every fourth byte may be
            // written.
            if (!alphaOnly) std::memcpy(to, &b, L);
            else
                for (size_t e = 0; e < L; ++e)  // the blocks start on pixels
                    if ((size_t(g) * L + e) % 4 == 3) to[e] = uint8_t(b >> (8 * e));
        }
    }
    // Fewer than B values are left; they are summed in the same tap order and rounded the same way
    // as the blocks.
    for (; i < n; ++i) {
        if (alphaOnly && i % 4 != 3) continue;
        double sum = 0;
        for (int j = 0; j < taps; ++j) sum += at[j][i] * kernel[j];
        out[i] = ToByte(sum + 0.5);
    }
}

void SumTapsPlain(const double* const* at, const double* kernel, int taps, size_t n, uint8_t* out, bool alphaOnly) {
    SumTapsBody<Doubles2, 8>(at, kernel, taps, n, out, alphaOnly);
}

// The attribute lets this one function use AVX2, with the body inlined into it. A processor
// without AVX2 would fault here, so calls go through SumTaps, which follows the stored unit.
__attribute__((target("avx2"))) void SumTapsAvx2(const double* const* at, const double* kernel, int taps, size_t n,
                                                 uint8_t* out, bool alphaOnly) {
    SumTapsBody<Doubles4, 8>(at, kernel, taps, n, out, alphaOnly);
}

__attribute__((target("avx512f"))) void SumTapsAvx512(const double* const* at, const double* kernel, int taps, size_t n,
                                                      uint8_t* out, bool alphaOnly) {
    SumTapsBody<Doubles8, 4>(at, kernel, taps, n, out, alphaOnly);
}

// Threads inside a blur read this while UseBlurVectorUnit may write it, hence the atomic. Relaxed
// loads are enough, because no other data depends on seeing the change. The widest unit is looked
// up once, on first use.
std::atomic<VectorUnit>& UnitWanted() {
    static std::atomic<VectorUnit> wanted{WidestVectorUnit()};
    return wanted;
}

// Chosen on each call through the switch rather than by a loader-time resolver, which runs before
// a sanitizer's run time is set up.
void SumTaps(const double* const* at, const double* kernel, int taps, size_t n, uint8_t* out, bool alphaOnly) {
    switch (UnitWanted().load(std::memory_order_relaxed)) {
    case VectorUnit::Avx512: SumTapsAvx512(at, kernel, taps, n, out, alphaOnly); break;
    case VectorUnit::Avx2: SumTapsAvx2(at, kernel, taps, n, out, alphaOnly); break;
    case VectorUnit::Plain: SumTapsPlain(at, kernel, taps, n, out, alphaOnly); break;
    }
}

// A value near an end: the taps that land inside, renormalised by their kernel sum, as BlurLine.
template <class At>
uint8_t EdgeValue(const double* kernel, int j0, int j1, At at) {
    // at(j) hides where a tap's value lies: BlurRow steps along the row, BlurColumns steps through
    // the rows kept in its ring.
    double scale = 0;
    for (int j = j0; j < j1; ++j) scale += kernel[j];
    double sum = 0;
    for (int j = j0; j < j1; ++j) sum += at(j) * kernel[j];
    return ToByte(sum / scale + 0.5);
}

// One row of width pixels from in to out (taps <= width); values holds width x 4 doubles, at
// holds taps pointers.
void BlurRow(const double* kernel, int taps, const uint8_t* in, uint8_t* out, int width, bool alphaOnly, double* values,
             const double** at) {
    const int c = taps / 2;
    const int firstChannel = alphaOnly ? 3 : 0;
    // With width 10 and taps 5, c is 2: SumTaps fills pixels 2 to 7 (count 24, starting at byte 8)
    // and the edge loops fill 0, 1, 8 and 9. A width below taps would make the loops overlap and
    // could turn count negative.
    const size_t all = size_t(width) * 4, first = size_t(c) * 4, count = size_t(width - 2 * c) * 4;
    for (size_t i = 0; i < all; ++i) values[i] = in[i];  // each byte made a double once
    // at[0] starts at pixel 0 while the output starts at pixel c, so at[j][i] is tap j's value for
    // output i: pixel c sees pixels 0 to 2c.
    for (int j = 0; j < taps; ++j) at[j] = values + size_t(j) * 4;
    SumTaps(at, kernel, taps, count, out + first, alphaOnly);
    auto edge = [&](int p) {
        const int j0 = std::max(0, c - p), j1 = std::min(taps, width + c - p);
        for (int ch = firstChannel; ch < 4; ++ch)
            out[size_t(p) * 4 + size_t(ch)] =
                EdgeValue(kernel, j0, j1, [&](int j) { return values[size_t(p - c + j) * 4 + size_t(ch)]; });
    };
    for (int p = 0; p < c; ++p) edge(p);
    for (int p = width - c; p < width; ++p) edge(p);
}

// The columns [x0, x1) of the picture in place, going down the rows with the last taps rows of the
// strip kept aside as doubles, so that every row is read once and in order (taps <= height).
void BlurColumns(const double* kernel, int taps, uint8_t* picture, int height, size_t stride, int x0, int x1,
                 bool alphaOnly, std::vector<double>& ring, std::vector<const double*>& at) {
    const int c = taps / 2;
    const int firstChannel = alphaOnly ? 3 : 0;
    const size_t n = size_t(x1 - x0) * 4, offset = size_t(x0) * 4;
    // The ring is reused from strip to strip, and the last strip may be narrower. Old contents do
    // no harm, since a row is loaded before it is read.
    ring.resize(n * size_t(taps));
    at.resize(size_t(taps));
    // Row y lives in slot y % taps. With taps = 5, loading row 12 into slot 2 replaces row 7,
    // which output row 10 no longer needs, as it reads rows 8 to 12.
    auto kept = [&](int y) { return ring.data() + size_t(y % taps) * n; };
    int loaded = 0;
    for (int y = 0; y < height; ++y) {
        // Rows down to y + c are loaded before row y is written. As the blur is in place, the rows
        // above exist unblurred only in the ring.
        for (; loaded <= std::min(height - 1, y + c); ++loaded) {
            const uint8_t* from = picture + size_t(loaded) * stride + offset;
            double* to = kept(loaded);
            for (size_t i = 0; i < n; ++i) to[i] = from[i];
        }
        uint8_t* out = picture + size_t(y) * stride + offset;
        if (y >= c && y < height - c) {
            // The pointers are set anew for each row, because the kernel's order follows the rows
            // while the slots wrap around.
            for (int j = 0; j < taps; ++j) at[size_t(j)] = kept(y - c + j);
            SumTaps(at.data(), kernel, taps, n, out, alphaOnly);
            continue;
        }
        const int j0 = std::max(0, c - y), j1 = std::min(taps, height + c - y);
        for (size_t i = 0; i < n; ++i) {
            if (int(i % 4) < firstChannel) continue;
            out[i] = EdgeValue(kernel, j0, j1, [&](int j) { return kept(y - c + j)[i]; });
        }
    }
}

// A full strip is 256 doubles or 2 KiB per kept row, so a 45-tap kernel (radius 10) needs a ring
// of 90 KiB whatever the picture's width. 256 is also a whole number of SumTapsBody blocks.
constexpr int kStripPixels = 64;

// Line by line, each copied out, blurred and put back: for pictures shorter than the kernel.
void BlurByLines(BlurFilter* self, const double* lookup, const double* kernel, int taps, uint8_t* target, int W, int H,
                 int stride, int n, bool progress, int passes, int everyRow, int everyColumn) {
    auto row = [&](uint8_t* base, int y) { return base + size_t(y) * size_t(stride); };
    const bool alphaOnly = self->alphaOnly;
    ProgressListener* progressListener = self->progressListener;
    RunSlices(H, n, [&](int first, int end, bool onCaller) {
        std::vector<uint8_t> line(size_t(W) * 4), result(size_t(W) * 4);
        for (int y = first, k = 0; y < end; ++y, ++k) {
            // Only the slice flagged onCaller reports, so the listener hears from one thread. It
            // takes the other slices to be equally far along: 50 rows done with 4 threads is
            // reported as 200.
            if (onCaller && progress && k % everyRow == 0) progressListener->OnProgress(self, H * passes, k * n);
            std::memcpy(line.data(), row(target, y), line.size());
            // BlurLine then writes only byte 3, but whole pixels are copied back, so result needs
            // the colours first.
            if (alphaOnly) result = line;
            BlurLine(lookup, kernel, taps, line.data(), result.data(), W, alphaOnly);
            std::memcpy(row(target, y), result.data(), result.size());
        }
    });

    // A column reads all rows, so this pass relies on the first RunSlices returning only after
    // every slice is done.
    RunSlices(W, n, [&](int first, int end, bool onCaller) {
        std::vector<uint8_t> line(size_t(H) * 4), result(size_t(H) * 4);
        for (int x = first, k = 0; x < end; ++x, ++k) {
            // The total changes from rows to columns here; starting at W out of W * passes keeps
            // the fraction going on from the end of the first pass.
            if (onCaller && progress && k % everyColumn == 0) progressListener->OnProgress(self, W * passes, W + k * n);
            for (int y = 0; y < H; ++y) std::memcpy(&line[size_t(y) * 4], row(target, y) + size_t(x) * 4, 4);
            if (alphaOnly) result = line;
            BlurLine(lookup, kernel, taps, line.data(), result.data(), H, alphaOnly);
            for (int y = 0; y < H; ++y) std::memcpy(row(target, y) + size_t(x) * 4, &result[size_t(y) * 4], 4);
        }
    });
}

}  // namespace

// The unit is narrowed first and only the result is stored, so SumTaps is not sent to instructions
// the processor lacks.
VectorUnit UseBlurVectorUnit(VectorUnit unit) {
    unit = AvailableVectorUnitUpTo(unit);
    UnitWanted() = unit;
    return unit;
}

// ---- the engine --------------------------------------------------------------------------------

bool BlurFilter::Run(bool sharpen, const uint8_t* source, uint8_t* target, int width, int height, int stride,
                     double radius, double amount, int threshold) {
    // A NaN would pass through the clamps further down and end in a conversion to int, so it is
    // turned away here, before the listener hears anything.
    if (!ValidGeometry(source, target, width, height, stride) || !std::isfinite(radius) || !std::isfinite(amount))
        return false;
    const int W = width, H = height;
    const bool progress = progressListener && (long long)W * H >= kBlurProgressPixels;
    const int rowStep = std::max(1, H / 5), columnStep = std::max(1, W / 5);
    const int passes = sharpen ? 3 : 2;
    // A total of -1 marks the start (0) and the end (1) of a run and is no count.
    if (progress) progressListener->OnProgress(this, -1, 0);

    if (integerKernel) {
        // Rounded half away from zero; a negative radius blurs as 0.
        const int b = int(std::clamp(std::round(radius), 0.0, double(kMaxIntegerBlurRadius)));
        // The listener is passed as null for small pictures, so the threshold holds for this path
        // too.
        IntegerGaussianBlur(source, target, W, H, stride, b, progress ? progressListener : nullptr, this, rowStep,
                            passes);
        if (progress) progressListener->OnProgress(this, -1, 1);
        return true;
    }

    const std::vector<double> kernel = MakeSampledGaussian(radius);
    const int taps = int(kernel.size());
    const int n = BlurThreadCount(W, H, processors > 0 ? processors : GetProcessorCount());
    auto row = [&](uint8_t* base, int y) { return base + size_t(y) * size_t(stride); };
    // k counts rows within one slice, so the step is divided by the threads: with H = 1000 and 4
    // threads, 50 rows of a slice stand for 200 of the picture.
    const int everyRow = std::max(1, rowStep / n);
    const int everyColumn = std::max(1, columnStep / n);

    // BlurRow and BlurColumns both need room for a full kernel; even radius 0 asks for at least 5
    // x 5 pixels.
    if (taps <= W && taps <= H) {
        // Rows from the source into the target, then the target's columns in strips, in place.
        RunSlices(H, n, [&](int first, int end, bool onCaller) {
            std::vector<double> values(size_t(W) * 4);
            std::vector<const double*> at(static_cast<size_t>(taps));
            for (int y = first, k = 0; y < end; ++y, ++k) {
                if (onCaller && progress && k % everyRow == 0) progressListener->OnProgress(this, H * passes, k * n);
                const uint8_t* in = row(const_cast<uint8_t*>(source), y);
                // BlurRow writes only byte 3 in this mode, so the colours have to be in the target
                // beforehand.
                if (alphaOnly) std::memcpy(row(target, y), in, size_t(W) * 4);
                BlurRow(kernel.data(), taps, in, row(target, y), W, alphaOnly, values.data(), at.data());
            }
        });
        // Rounded up: 1000 columns make 16 strips, the last from 960 to 1000. A strip reads and
        // writes only its own columns, so the strips can run in any order.
        const int strips = (W + kStripPixels - 1) / kStripPixels;
        RunSlices(strips, n, [&](int first, int end, bool onCaller) {
            std::vector<double> ring;
            std::vector<const double*> at;
            for (int s = first; s < end; ++s) {
                const int x0 = s * kStripPixels, x1 = std::min(W, x0 + kStripPixels);
                const int k = x0 - first * kStripPixels;
                // k is in columns, so the interval is turned into strips; under 64 columns it
                // becomes 1, a report for every strip.
                if (onCaller && progress && (k / kStripPixels) % std::max(1, everyColumn / kStripPixels) == 0)
                    progressListener->OnProgress(this, W * passes, W + k * n);
                BlurColumns(kernel.data(), taps, target, H, size_t(stride), x0, x1, alphaOnly, ring, at);
            }
        });
    } else {
        // Pictures narrower or lower than the kernel: every value takes only the taps inside.
        const std::vector<double> lookup = MakeKernelLookup(kernel);
        // BlurByLines works in place, so the target starts as a copy of the source.
        for (int y = 0; y < H; ++y) std::memcpy(row(target, y), row(const_cast<uint8_t*>(source), y), size_t(W) * 4);
        BlurByLines(this, lookup.data(), kernel.data(), taps, target, W, H, stride, n, progress, passes, everyRow,
                    everyColumn);
    }

    // The target holds the blurred picture and is merged with the source byte by byte, alpha
    // included. With alphaOnly the colours equal the source's, so d is 0 and they stay.
    if (sharpen) {
        RunSlices(H, n, [&](int first, int end, bool onCaller) {
            for (int y = first, k = 0; y < end; ++y, ++k) {
                if (onCaller && progress && k % everyRow == 0)
                    progressListener->OnProgress(this, H * passes, k * n + 2 * H);
                const uint8_t* in = row(const_cast<uint8_t*>(source), y);
                uint8_t* out = row(target, y);
                for (size_t i = 0; i < size_t(W) * 4; ++i) {
                    const int d = int(in[i]) - int(out[i]);
                    // The test is on twice the difference: threshold 10 keeps the source byte up
                    // to a difference of 4 and sharpens from 5 on. With amount 0.5, source 120
                    // over blurred 100 gives 120 + 0.5 * 20 = 130.
                    if (threshold != 0 && std::abs(2 * d) < threshold) out[i] = in[i];
                    else out[i] = ToByte(in[i] + amount * d);
                }
            }
        });
    }
    if (progress) progressListener->OnProgress(this, -1, 1);
    return true;
}

// ---- recursive Gaussian ------------------------------------------------------------------------

void RecursiveGaussian::SetPowerTable(double e) {
    exponent = e;
    inverseExponent = e != 0 ? 1 / e : 0;
    // The two ends are set directly: pow(0, e) would be 1 for an exponent of 0 and infinite for a
    // negative one. Exponent 2 gives entry 128 about 0.252.
    powerTable[0] = 0;
    for (int i = 1; i < 255; ++i) powerTable[i] = float(std::pow(i / 255.0, e));
    powerTable[255] = 1;
}

void RecursiveGaussian::SetRecursiveGaussianSigma(double s) {
    // sigma starts at -1, which no filtered line asks for, so the first line computes the
    // coefficients and later lines of the same sigma reuse them.
    if (s == sigma) return;
    sigma = s;
    // The square root needs s below about 3.7; the branch uses it only under 2.5. At s = 2, q is
    // about 1.153.
    const double q = s >= 2.5 ? 0.98711 * s - 0.96330 : 3.97156 - 4.14554 * std::sqrt(1 - 0.26891 * s);
    const double q2 = q * q, q3 = q2 * q;
    const double b0 = 1.57825 + 2.44413 * q + 1.4281 * q2 + 0.422205 * q3;
    b1 = (2.44413 * q + 2.85619 * q2 + 1.26661 * q3) / b0;
    b2 = -(1.4281 * q2 + 1.26661 * q3) / b0;
    b3 = 0.422205 * q3 / b0;
    // Makes B + b1 + b2 + b3 equal 1, so a constant line passes through unchanged.
    B = 1 - (b1 + b2 + b3);
}

void RecursiveGaussian::RecursiveGaussianLine(int length, float* target, float* source, double sigmaIn, int mode) {
    if (length <= 0 || !source) return;
    if (!target) target = source;
    const double clamped = std::isfinite(sigmaIn) ? std::clamp(sigmaIn, 0.0, kMaxBlurRadius) : 0.0;
    // Gives steps of 0.5 with 0.1 of slack: 1.45 becomes 1.5, 1.3 becomes 1.0.
    const double s = std::floor((clamped + 0.1) * 2) / 2;
    const int d = std::max(1, int(s));
    // s is a multiple of 0.5 here, so this is met only at 0, for sigmas under about 0.4 or not
    // finite.
    if (s < 0.25) {
        if (target != source) std::memcpy(target, source, size_t(length) * sizeof(float));
        return;
    }
    SetRecursiveGaussianSigma(s);
    const size_t L = size_t(length);
    std::vector<double> y(L);
    if (mode == 2) {
        std::vector<double> x(L);
        // The difference to the value d further on, with the end repeated: for 0, 0, 10, 10 and d
        // = 2 it is 10, 10, 0, 0. It has its own buffer, as target may be source.
        for (size_t n = 0; n < L; ++n) x[n] = double(source[std::min(n + size_t(d), L - 1)]) - source[n];
        double y1 = 0, y2 = 0, y3 = 0;
        for (size_t n = 0; n < L; ++n) {
            y[n] = B * x[n] + b1 * y1 + b2 * y2 + b3 * y3;
            y3 = y2, y2 = y1, y1 = y[n];
        }
        double z1 = 0, z2 = 0, z3 = 0;
        // The second run goes backwards over the first run's output, which cancels the shift that
        // a one-way filter leaves.
        for (size_t n = L; n-- > 0;) {
            const double z = B * y[n] + b1 * z1 + b2 * z2 + b3 * z3;
            z3 = z2, z2 = z1, z1 = z;
            target[n] = float(std::fabs(z));
        }
        return;
    }
    if (target != source) std::memcpy(target, source, L * sizeof(float));
    // The history starts at the first value, as if the line went on with it before its start;
    // zeros would pull the beginning towards 0. The way back starts from the last result likewise.
    double y1 = target[0], y2 = y1, y3 = y1;
    for (size_t n = 0; n < L; ++n) {
        y[n] = B * target[n] + b1 * y1 + b2 * y2 + b3 * y3;
        y3 = y2, y2 = y1, y1 = y[n];
    }
    double z1 = y[L - 1], z2 = z1, z3 = z1;
    for (size_t n = L; n-- > 0;) {
        const double z = B * y[n] + b1 * z1 + b2 * z2 + b3 * z3;
        z3 = z2, z2 = z1, z1 = z;
        target[n] = float(z);
    }
}
