// Neighbourhood filters of BitmapEx: dilate, erode, edge maps and integer convolution.
#include "lumidrafts/effects/argb_lock.h"
#include "lumidrafts/effects/bitmap_ex.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// c is 0 for blue, 1 for green and 2 for red.
int Channel(uint32_t p, int c) { return int(p >> (8 * c) & 255); }
// Clamping each channel keeps a value such as 300 from spilling into the next channel's bits.
uint32_t WithChannels(uint32_t alphaFrom, const int v[3]) {
    return (alphaFrom & 0xFF000000u) | uint32_t(std::clamp(v[2], 0, 255)) << 16 |
           uint32_t(std::clamp(v[1], 0, 255)) << 8 | uint32_t(std::clamp(v[0], 0, 255));
}

// Walks every pixel top to bottom against an unchanged copy, reporting progress every tenth of
// the rows for images above the threshold; fn(source, width, height, x, y) gives the new pixel.
template <class Fn>
bool FilterFromCopy(BitmapEx& image, Fn&& fn) {
    ArgbLock lock(image);
    if (!lock.ok()) return false;
    const int W = lock.width(), H = lock.height();
    // The filters read neighbours above and to the left, which the walk has already overwritten in
    // the locked rows. The copy is packed, so pixel (x, y) sits at y * W + x.
    std::vector<uint32_t> copy(size_t(W) * size_t(H));
    for (int y = 0; y < H; ++y) std::copy(lock.row(y), lock.row(y) + W, copy.begin() + ptrdiff_t(y) * W);
    ProgressListener* listener = image.GetProgressListener();
    const bool progress = listener && (long long)W * H > kProgressPixelThreshold;
    const int every = std::max(H / 10, 1);
    if (progress) listener->OnProgress(&image, -1, 0);
    for (int y = 0; y < H; ++y) {
        if (progress && y % every == 0) listener->OnProgress(&image, H, y);
        uint32_t* out = lock.row(y);
        for (int x = 0; x < W; ++x) out[x] = fn(copy.data(), W, H, x, y);
    }
    if (progress) listener->OnProgress(&image, -1, 1);
    return true;
}

// The window's range inside the image: [lo, hi] along one axis of length n around position p.
void WindowSpan(int p, int size, int n, int& lo, int& hi) {
    // Size 3 at position 0 gives 0..1. An even size reaches one further towards the start: size 4
    // at position 5 gives 3..6.
    lo = int(std::max<int64_t>(0, int64_t(p) - size / 2));
    hi = int(std::min<int64_t>(n - 1, int64_t(p) + size - size / 2 - 1));
}

// Per channel maximum and minimum over the window; false when no position lies inside.
bool WindowRange(const uint32_t* src, int W, int H, int x, int y, int size, int maxima[3], int minima[3]) {
    // Start values that the first pixel replaces or equals; a size below 1 returns with them
    // unchanged.
    for (int c = 0; c < 3; ++c) maxima[c] = 0, minima[c] = 255;
    if (size < 1) return false;
    int x0, x1, y0, y1;
    WindowSpan(x, size, W, x0, x1);
    WindowSpan(y, size, H, y0, y1);
    for (int yy = y0; yy <= y1; ++yy)
        for (int xx = x0; xx <= x1; ++xx) {
            const uint32_t p = src[size_t(yy) * size_t(W) + size_t(xx)];
            for (int c = 0; c < 3; ++c) {
                maxima[c] = std::max(maxima[c], Channel(p, c));
                minima[c] = std::min(minima[c], Channel(p, c));
            }
        }
    return x0 <= x1 && y0 <= y1;
}

}  // namespace

// Each channel takes its own maximum, so bright areas grow and new colours can appear: red beside
// blue gives magenta. Size 1 changes nothing.
bool BitmapEx::Dilate(int size) {
    return FilterFromCopy(*this, [size](const uint32_t* src, int W, int H, int x, int y) {
        int maxima[3], minima[3];
        WindowRange(src, W, H, x, y, size, maxima, minima);
        return WithChannels(src[size_t(y) * size_t(W) + size_t(x)], maxima);
    });
}

// Taking the minimum makes dark areas grow: red beside blue gives black.
bool BitmapEx::Erode(int size) {
    return FilterFromCopy(*this, [size](const uint32_t* src, int W, int H, int x, int y) {
        int maxima[3], minima[3];
        WindowRange(src, W, H, x, y, size, maxima, minima);
        return WithChannels(src[size_t(y) * size_t(W) + size_t(x)], minima);
    });
}

bool BitmapEx::FindEdges(int size) {
    return FilterFromCopy(*this, [size](const uint32_t* src, int W, int H, int x, int y) {
        int maxima[3], minima[3], v[3] = {0, 0, 0};
        // The range is inverted, so flat areas turn white and edges dark: 200 beside 50 gives 105.
        // Without a window the pixel becomes black.
        if (WindowRange(src, W, H, x, y, size, maxima, minima))
            for (int c = 0; c < 3; ++c) v[c] = 255 - (maxima[c] - minima[c]);
        return WithChannels(src[size_t(y) * size_t(W) + size_t(x)], v);
    });
}

bool BitmapEx::SobelEdges() {
    static constexpr int gy[3][3] = {{1, 2, 1}, {0, 0, 0}, {-1, -2, -1}};
    static constexpr int gx[3][3] = {{-1, 0, 1}, {-2, 0, 2}, {-1, 0, 1}};
    return FilterFromCopy(*this, [](const uint32_t* src, int W, int H, int x, int y) {
        int sx[3] = {0, 0, 0}, sy[3] = {0, 0, 0}, v[3];
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                // Border pixels are repeated outwards, so the frame of the photo does not show up
                // as an edge.
                const int xx = std::clamp(x + dx, 0, W - 1), yy = std::clamp(y + dy, 0, H - 1);
                const uint32_t p = src[size_t(yy) * size_t(W) + size_t(xx)];
                for (int c = 0; c < 3; ++c) {
                    sx[c] += gx[dy + 1][dx + 1] * Channel(p, c);
                    sy[c] += gy[dy + 1][dx + 1] * Channel(p, c);
                }
            }
        // Both kernels sum to 0, so flat areas give 255. An upright step from 0 to 50 gives 4 * 50
        // = 200 and so the value 55; steps of 64 and more reach 0.
        for (int c = 0; c < 3; ++c)
            v[c] = 255 - std::clamp(int(std::sqrt(double(sx[c]) * sx[c] + double(sy[c]) * sy[c])), 0, 255);
        return WithChannels(src[size_t(y) * size_t(W) + size_t(x)], v);
    });
}

// A null kernel or a size below 1 is refused before the photo is locked. The kernel must hold size
// * size entries.
bool BitmapEx::Convolve(const int32_t* kernel, int size, int divisor, int offset) {
    if (!kernel || size < 1) return false;
    const int half = size / 2;
    return FilterFromCopy(*this, [=](const uint32_t* src, int W, int H, int x, int y) {
        // Wider than 32 bits so that large kernels cannot overflow; kernels in use fit either way.
        int64_t sum[3] = {0, 0, 0};
        for (int dy = -half; dy <= size - half - 1; ++dy) {
            const int yy = int(std::clamp<int64_t>(int64_t(y) + dy, 0, H - 1));
            for (int dx = -half; dx <= size - half - 1; ++dx) {
                const int xx = int(std::clamp<int64_t>(int64_t(x) + dx, 0, W - 1));
                // The first index follows x, so each run of size entries is one column of the
                // window, from left to right. The kernels below are symmetric and read the same
                // either way.
                const int64_t k = kernel[size_t(dx + half) * size_t(size) + size_t(dy + half)];
                const uint32_t p = src[size_t(yy) * size_t(W) + size_t(xx)];
                for (int c = 0; c < 3; ++c) sum[c] += k * Channel(p, c);
            }
        }
        int v[3];
        // A divisor of 0 leaves the sum undivided; the division drops the fraction, and the offset
        // is added after it.
        for (int c = 0; c < 3; ++c)
            v[c] = int(std::clamp<int64_t>(offset + (divisor != 0 ? sum[c] / divisor : sum[c]), 0, 255));
        return WithChannels(src[size_t(y) * size_t(W) + size_t(x)], v);
    });
}

// Here and in the fixed kernels below the divisor equals the sum of the entries, so flat areas
// keep their value.
bool BitmapEx::Blur3x3() {
    static constexpr int32_t k[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    return Convolve(k, 3, 9, 0);
}

bool BitmapEx::Gaussian3x3() {
    static constexpr int32_t k[9] = {1, 2, 1, 2, 4, 2, 1, 2, 1};
    return Convolve(k, 3, 16, 0);
}

bool BitmapEx::Gaussian5x5() {
    static constexpr int32_t k[25] = {0, 1, 2, 1, 0, 1, 3, 4, 3, 1, 2, 4, 8, 4, 2, 1, 3, 4, 3, 1, 0, 1, 2, 1, 0};
    return Convolve(k, 5, 52, 0);
}

// Differences from the neighbours are enlarged: 100 among 93 becomes (1500 - 744) / 7 = 108.
bool BitmapEx::SharpenKernel() {
    static constexpr int32_t k[9] = {-1, -1, -1, -1, 15, -1, -1, -1, -1};
    return Convolve(k, 3, 7, 0);
}

// The centre carries 8 of the 16 parts: 100 among 60 becomes 80.
bool BitmapEx::SoftenKernel() {
    static constexpr int32_t k[9] = {1, 1, 1, 1, 8, 1, 1, 1, 1};
    return Convolve(k, 3, 16, 0);
}
