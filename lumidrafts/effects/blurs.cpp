// Blurs, sharpening and painterly smoothing of BitmapEx: motion, zoom and radial blur, the
// Gaussian, level and smart blurs, median, oil and water painting.
#include "lumidrafts/effects/argb_lock.h"
#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/effects/filters.h"
#include "lumidrafts/effects/gaussian.h"
#include "lumidrafts/effects/row_progress.h"
#include "lumidrafts/effects/smart_blur.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

using namespace Gdiplus;

namespace {

// Median and OilPainting give RowProgress this pixel count, where the zoom and radial blurs give
// it kProgressPixelThreshold.
constexpr long long kSmallProgressPixels = 64000;

// Channel 0 is blue, 1 green, 2 red and 3 alpha, counted from the lowest byte.
int Channel(uint32_t p, int c) { return int(p >> (8 * c) & 255); }
// The weights add up to 1000, so the result stays within 0 to 255. OilPainting relies on that when
// it uses the result as an index into its 256 counters.
int Luma(uint32_t p) { return (299 * Channel(p, 2) + 587 * Channel(p, 1) + 114 * Channel(p, 0)) / 1000; }
// Builds a pixel from separate averages, limiting each to a byte so that it cannot spill into its
// neighbour, and takes the alpha from an existing pixel.
uint32_t Colour(uint32_t alphaFrom, int64_t b, int64_t g, int64_t r) {
    return (alphaFrom & 0xFF000000u) | uint32_t(std::clamp<int64_t>(r, 0, 255)) << 16 |
           uint32_t(std::clamp<int64_t>(g, 0, 255)) << 8 | uint32_t(std::clamp<int64_t>(b, 0, 255));
}

// The copy has no padding between rows, so pixel (x, y) is at y * width + x whatever the stride of
// the lock. That is why it is filled row by row.
std::vector<uint32_t> PackedCopy(const ArgbLock& lock) {
    std::vector<uint32_t> copy(size_t(lock.width()) * size_t(lock.height()));
    for (int y = 0; y < lock.height(); ++y)
        std::memcpy(&copy[size_t(y) * size_t(lock.width())], lock.row(y), size_t(lock.width()) * 4);
    return copy;
}

// The effect area within the locked image; false when it is empty.
bool EffectArea(const BitmapEx& image, const ArgbLock& lock, Rect& area) {
    area = image.GetArea();
    area.Intersect(Rect(0, 0, lock.width(), lock.height()));
    return area.Width > 0 && area.Height > 0;
}

}  // namespace

// Replaces each pixel by the mean of itself and the n - 1 pixels after it, using a running sum so
// that the cost per pixel does not grow with the length. Areas of 3 pixels or fewer in either
// direction are refused, which keeps the window limits below valid.
bool BitmapEx::MotionBlur(int length, bool reverse) {
    if (length <= 1) return false;
    ArgbLock lock(*this);
    Rect area;
    if (!lock.ok() || !EffectArea(*this, lock, area) || area.Width <= 3 || area.Height <= 3) return false;
    const int w = area.Width;
    // The window has at least 2 pixels and at most the width less 2: a length of 50 in an area 10
    // wide becomes 8.
    const int n = std::max(2, std::min(length, w - 2));
    RowProgress progress(*this, area);
    const int every = std::max(1, area.Height / 10);
    for (int r = 0; r < area.Height; ++r) {
        progress.Step(r, every, area.Height, r);
        uint32_t* row = lock.row(area.Y + r) + area.X;
        // Reverse counts k from the right end, so the same loop smears the other way.
        auto at = [&](int k) -> uint32_t& { return row[reverse ? w - 1 - k : k]; };
        int64_t sum[3] = {0, 0, 0};
        for (int k = 0; k < n; ++k)
            for (int c = 0; c < 3; ++c) sum[c] += Channel(at(k), c);
        // The last two pixels are left as they are, so at(w - 1) still has its original colour
        // when it is used below as padding.
        for (int k = 0; k < w - 2; ++k) {
            const uint32_t leaving = at(k);  // its colour before it is written
            at(k) = Colour(leaving, sum[0] / n, sum[1] / n, sum[2] / n);
            // Past the end the last pixel is repeated. With w = 10 and n = 4, k = 5 brings in
            // pixel 9, and so does k = 6.
            const uint32_t entering = k >= w - n ? at(w - 1) : at(k + n);
            for (int c = 0; c < 3; ++c) sum[c] += Channel(entering, c) - Channel(leaving, c);
        }
    }
    return true;
}

// Averages samples along the ray from the centre outward through each pixel, each step 2 percent
// of the pixel's distance further out. The blur therefore grows toward the edges. It covers the
// whole picture, not just the effect area.
bool BitmapEx::ZoomBlur(int samples) {
    if (samples < 1) return false;
    ArgbLock lock(*this);
    if (!lock.ok()) return false;
    const int W = lock.width(), H = lock.height();
    const std::vector<uint32_t> copy = PackedCopy(lock);
    const int cx = W / 2, cy = H / 2;
    RowProgress progress(*this, (long long)W * H, kProgressPixelThreshold);
    const int every = std::max(1, H / 20);
    for (int y = 0; y < H; ++y) {
        progress.Step(y, every, H, y);
        uint32_t* out = lock.row(y);
        for (int x = 0; x < W; ++x) {
            const int dx = x - cx, dy = y - cy;
            const uint32_t self = copy[size_t(y) * size_t(W) + size_t(x)];
            if (dx == 0 && dy == 0) continue;  // every sample is the pixel itself
            int64_t sum[3] = {0, 0, 0}, count = 0;
            for (int k = 0; k < samples; ++k) {
                // With the centre at 100, a pixel at 150 has its sample k = 10 at 100 + 50 * 1.2 =
                // 160.
                const double u = 1 + 0.02 * k;
                const double fx = cx + dx * u, fy = cy + dy * u;
                // The test is made on the doubles because a far sample may not fit an int. Values
                // between -1 and 0 pass since the conversion truncates them to 0. The first sample
                // is the pixel itself and always passes, so count is at least 1 at the division.
                if (!(fx > -1 && fx < W && fy > -1 && fy < H)) break;
                const int sx = int(fx), sy = int(fy);
                if (sx < 0 || sx >= W || sy < 0 || sy >= H) break;
                const uint32_t p = copy[size_t(sy) * size_t(W) + size_t(sx)];
                for (int c = 0; c < 3; ++c) sum[c] += Channel(p, c);
                ++count;
            }
            out[x] = Colour(self, sum[0] / count, sum[1] / count, sum[2] / count);
        }
    }
    return true;
}

// Averages each pixel with those on an arc around the centre, half the angle to either side. The
// sign of the angle has no effect and whole turns drop out, so 0 and 360 both leave the picture as
// it was.
bool BitmapEx::RadialBlur(int angle) {
    ArgbLock lock(*this);
    if (!lock.ok()) return false;
    const int W = lock.width(), H = lock.height();
    const std::vector<uint32_t> copy = PackedCopy(lock);
    const int hx = W / 2, hy = H / 2;
    const double mx = std::max(hx, W - hx), my = std::max(hy, H - hy);
    // R is the distance from the centre to the farthest corner, the longest arc radius that has to
    // be covered.
    const int R = int(std::sqrt(mx * mx + my * my));
    const double u = double(std::llabs((long long)angle) % 360) * M_PI / 180;
    // The sample count grows with the angle and the root of the radius: 90 degrees with R = 400
    // gives int(127.66) = 127. It is at least 2, so the division by n - 1 is defined.
    const int n = int(4 * u * std::sqrt(double(R)) + 2);
    const float A = float(u / (n - 1));
    std::vector<float> cosines(static_cast<size_t>(n)), sines(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        // The angles run from -u / 2 to u / 2, which keeps the blur centred on the pixel.
        const float theta = A * float(i) - float(n - 1) * A / 2;
        cosines[size_t(i)] = std::cos(theta);
        sines[size_t(i)] = std::sin(theta);
    }
    RowProgress progress(*this, (long long)W * H, kProgressPixelThreshold);
    const int every = std::max(1, H / 30);
    for (int y = 0; y < H; ++y) {
        progress.Step(y, every, H, y);
        uint32_t* out = lock.row(y);
        for (int x = 0; x < W; ++x) {
            const int ex = x - hx, ey = y - hy;
            const int F = int(std::sqrt(double(ex) * ex + double(ey) * ey));
            // Arcs near the centre are shorter and need fewer samples. With R = 400, a pixel at
            // distance 100 uses every fourth angle.
            const int s = std::clamp(F > 0 ? R / F : 1, 1, std::max(1, n - 1));
            int64_t sum[3] = {0, 0, 0}, count = 0;
            for (int i = 0; i < n; i += s) {
                const float c = cosines[size_t(i)], sn = sines[size_t(i)];
                const int row = int(float(ey) * c + float(ex) * sn + float(hy));
                const int col = int(float(ex) * c + float(hx) - sn * float(ey));
                if (row < 0 || row >= H || col < 0 || col >= W) continue;
                const uint32_t p = copy[size_t(row) * size_t(W) + size_t(col)];
                for (int ch = 0; ch < 3; ++ch) sum[ch] += Channel(p, ch);
                ++count;
            }
            // Samples outside the picture are left out of the mean, and a pixel with none left
            // keeps its colour.
            if (count) out[x] = Colour(out[x], sum[0] / count, sum[1] / count, sum[2] / count);
        }
    }
    return true;
}

bool BitmapEx::GaussianBlur(float radius, bool integerKernel, int processors) {
    ArgbLock lock(*this);
    if (!lock.ok()) return false;
    std::vector<uint8_t> buffer(size_t(lock.stride()) * size_t(lock.height()));
    BlurFilter filter;
    filter.integerKernel = integerKernel;
    filter.progressListener = GetProgressListener();
    filter.processors = processors;
    if (!filter.GaussianBlur(lock.bytes(), buffer.data(), lock.width(), lock.height(), lock.stride(), radius))
        return false;
    // The filter writes to a separate buffer, and the result is copied back only once it has
    // succeeded. Both blocks are stride * height bytes, row padding included.
    std::memcpy(lock.bytes(), buffer.data(), buffer.size());
    return true;
}

bool BitmapEx::Sharpen(float radius, float amount, float /*unused*/, int processors) {
    ArgbLock lock(*this);
    if (!lock.ok()) return false;
    std::vector<uint8_t> buffer(size_t(lock.stride()) * size_t(lock.height()));
    BlurFilter filter;
    filter.progressListener = GetProgressListener();
    filter.processors = processors;
    // The last argument is fixed at 0, and the third parameter of this method has no effect.
    if (!filter.UnsharpMask(lock.bytes(), buffer.data(), lock.width(), lock.height(), lock.stride(), radius, amount, 0))
        return false;
    std::memcpy(lock.bytes(), buffer.data(), buffer.size());
    return true;
}

bool BitmapEx::Blur(int level) {
    static constexpr double kSigmas[3] = {1.5, 3.0, 6.0};
    // A negative level selects the middle sigma of 3.0, not the weakest, while levels above 2 use
    // the strongest.
    if (level < 0) level = 1;
    if (level > 2) level = 2;
    ArgbLock lock(*this);
    if (!lock.ok()) return false;
    const size_t bytes = size_t(lock.stride()) * size_t(lock.height());
    std::vector<uint8_t> copy(lock.bytes(), lock.bytes() + bytes);
    return LevelBlur(lock.bytes(), copy.data(), 4, kSigmas[level], 1.0, lock.width(), lock.height(), lock.stride(),
                     GetProgressListener());
}

bool BitmapEx::SmartBlur(float radius, int threshold, int processors) {
    CSmartBlurFilter filter;
    filter.hRadius = filter.vRadius = radius;
    filter.threshold = threshold;
    filter.progressListener = GetProgressListener();
    filter.processors = processors;
    return ApplyFilterToCopy(filter);
}

// Runs a filter from this picture into a new bitmap of the same size and swaps that in on success.
// On failure the new bitmap is deleted and the current one stays installed.
bool BitmapEx::ApplyFilterToCopy(CAbstractImageFilter& filter) {
    if (!IsValid() || !EnsureArgb32()) return false;
    auto* result = new (std::nothrow) Bitmap(GetWidth(), GetHeight(), PixelFormat32bppARGB);
    // A GDI+ bitmap that could not be created reports no size, so comparing the sizes catches what
    // the null test misses.
    if (!result || int(result->GetWidth()) != GetWidth() || int(result->GetHeight()) != GetHeight()) {
        delete result;
        return false;
    }
    bool ok;
    {
        // Both buffers end with this block, before the result is deleted or installed.
        LockedImageBuffer source, target;
        ok = source.Lock(m_bitmap) && target.Lock(result) && filter.Filter(source, target);
    }
    if (!ok) {
        delete result;
        return false;
    }
    Install(result);
    return true;
}

bool BitmapEx::Median(int size) {
    ArgbLock lock(*this);
    if (!lock.ok()) return false;
    const int W = lock.width(), H = lock.height();
    if (size < 1) return true;  // an empty window changes nothing
    // Neighbours already replaced must not feed into later windows, so all reading is done from a
    // copy.
    const std::vector<uint32_t> copy = PackedCopy(lock);
    const int64_t span = std::min<int64_t>(size, std::max(W, H));
    std::vector<std::pair<int, uint32_t>> window;
    window.reserve(size_t(std::min<int64_t>(span, W) * std::min<int64_t>(span, H)));
    RowProgress progress(*this, (long long)W * H, kSmallProgressPixels);
    const int every = std::max(1, H / 10);
    for (int y = 0; y < H; ++y) {
        progress.Step(y, every, H, y);
        uint32_t* out = lock.row(y);
        const int y0 = int(std::max<int64_t>(0, int64_t(y) - size / 2));
        // An even size reaches one pixel further back than forward: 3 covers -1 to +1, 4 covers -2
        // to +1. The 64-bit sums keep a very large size from overflowing.
        const int y1 = int(std::min<int64_t>(H - 1, int64_t(y) + size - size / 2 - 1));
        for (int x = 0; x < W; ++x) {
            const int x0 = int(std::max<int64_t>(0, int64_t(x) - size / 2));
            const int x1 = int(std::min<int64_t>(W - 1, int64_t(x) + size - size / 2 - 1));
            window.clear();
            for (int yy = y0; yy <= y1; ++yy)
                for (int xx = x0; xx <= x1; ++xx) {
                    const uint32_t p = copy[size_t(yy) * size_t(W) + size_t(xx)];
                    window.emplace_back(Luma(p), p);
                }
            auto middle = window.begin() + ptrdiff_t(window.size() / 2);
            // Only the middle element by brightness is needed, so a full sort is avoided. The
            // whole pixel is taken, alpha included, so no new colours appear. Windows cut by the
            // border have fewer entries, 4 in a corner for size 3, and the upper middle one is
            // used.
            std::nth_element(window.begin(), middle, window.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            out[x] = middle->second;
        }
    }
    return true;
}

bool BitmapEx::OilPainting(int size) {
    if (size <= 0) return false;
    ArgbLock lock(*this);
    Rect area;
    if (!lock.ok() || !EffectArea(*this, lock, area)) return false;
    const int right = area.X + area.Width, bottom = area.Y + area.Height;
    RowProgress progress(*this, (long long)area.Width * area.Height, kSmallProgressPixels);
    const int every = std::max(1, area.Height / 20);
    int counts[256];
    for (int y = area.Y; y < bottom; ++y) {
        progress.Step(y - area.Y, every, area.Height, y - area.Y);
        const int yEnd = int(std::min<int64_t>(bottom, int64_t(y) + size));
        for (int x = area.X; x < right; ++x) {
            const int xEnd = int(std::min<int64_t>(right, int64_t(x) + size));
            std::fill(std::begin(counts), std::end(counts), 0);
            int best = 0;
            uint32_t candidate = lock.row(y)[x];
            // The window reaches right and down only, over pixels not yet written.
            for (int yy = y; yy < yEnd; ++yy) {
                const uint32_t* row = lock.row(yy);
                for (int xx = x; xx < xEnd; ++xx) {
                    const int count = ++counts[Luma(row[xx])];
                    // Finds the most frequent brightness in the window and keeps the pixel that
                    // brought it to that count. The strict comparison lets the first level to
                    // reach a count win: brightnesses 10, 200, 200, 10 give the second 200.
                    if (count > best) best = count, candidate = row[xx];
                }
            }
            lock.row(y)[x] = candidate;
        }
    }
    return true;
}

bool BitmapEx::WaterPainting(int level) {
    static constexpr int kWindows[10] = {3, 3, 3, 3, 3, 5, 5, 5, 7, 7};
    static constexpr int kRepeats[10] = {1, 2, 3, 4, 5, 1, 2, 3, 1, 2};
    if (!IsValid()) return false;
    // Level 8 becomes index 7, which means a window of 5 applied three times. Each pass works on
    // the result of the one before, so if a later pass fails the earlier ones remain.
    const int i = std::clamp(level, 1, 10) - 1;
    for (int r = 0; r < kRepeats[i]; ++r)
        if (!Median(kWindows[i])) return false;
    return Sharpen(2, 0.7f);
}
