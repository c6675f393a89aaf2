// Retouch tools of BitmapEx that work inside the effect area: red-eye correction, mole removal
// and mosaic. Their results depend only on the pixels and the arguments, so that the undo history
// can replay them.
#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/effects/colour_space.h"
#include "lumidrafts/effects/locked_rows.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

using namespace Gdiplus;

namespace {

int Luma(const uint8_t* p) { return (299 * p[2] + 587 * p[1] + 114 * p[0]) / 1000; }

// The block size a mosaic uses for the asked one: a missing width or height becomes 20, and a
// defaulted size makes square blocks.
void MosaicBlockSize(int& width, int& height) {
    // A missing width gives 50 by 50 with height 50 but 20 by 20 with height 8; width 30 without a
    // height gives 30 by 30. Two positive sizes stay as they are, so both end up at least 1, which
    // the loops of Mosaic need to advance.
    if (width < 1) {
        width = 20;
        if (height <= 0) height = 20;
        width = height = std::max(width, height);
    } else if (height <= 0) {
        width = height = std::max(width, 20);
    }
}

}  // namespace

bool BitmapEx::RemoveRedEye(int tolerance) {
    if (!IsValid()) return false;
    LockedRows rows(*this, GetArea(), true);
    if (!rows.Ok()) return false;
    // The margin is 0 at tolerance 50, and a higher tolerance lets more pixels pass. Doubling is
    // done in 64 bits because it could overflow an int.
    const int64_t v = 2 * int64_t(tolerance) - 100;
    for (int y = 0; y < rows.Height(); ++y) {
        uint8_t* p = rows.Row(y);
        for (int x = 0; x < rows.Width(); ++x, p += 4) {
            const int64_t w = int64_t(0.5133333 * p[2]), q = int64_t(0.1933333 * p[0]);
            // With margin 0, blue 40, green 60 and red 200 give w 102 and q 7, so the pixel passes
            // and its red becomes 67 / 1.0266666, cut to 65. The other channels stay.
            if (w >= p[1] - v && w >= q - v) p[2] = uint8_t(std::min<int64_t>(int64_t((q + p[1]) / 1.0266666), 255));
        }
    }
    return true;
}

bool BitmapEx::RemoveMole(bool hard) {
    if (!IsValid()) return false;
    LockedRows rows(*this, GetArea(), true);
    if (!rows.Ok()) return false;
    const int W = rows.Width(), H = rows.Height();
    uint32_t histogram[256] = {};
    for (int y = 0; y < H; ++y) {
        const uint8_t* p = rows.Row(y);
        for (int x = 0; x < W; ++x, p += 4) ++histogram[Luma(p)];
    }
    int lo, hi, unused;
    FindHistogramBounds(histogram, 0, &lo, &unused);
    FindHistogramBounds(histogram, int64_t(W) * H * 3 / 100, &unused, &hi);
    if (lo == hi) return true;
    // With lo 40 and hi 200, threshold is 120 and skinTop 160: lumas 120..159 supply the skin
    // colour, lumas below 120 are painted over, and brighter pixels do neither.
    const int threshold = (lo + hi) / 2, skinTop = (threshold + hi) / 2;
    int64_t sum[3] = {0, 0, 0}, count = 0;
    for (int y = 0; y < H; ++y) {
        const uint8_t* p = rows.Row(y);
        for (int x = 0; x < W; ++x, p += 4) {
            const int l = Luma(p);
            if (l < threshold || l >= skinTop) continue;
            for (int c = 0; c < 3; ++c) sum[c] += p[c];
            ++count;
        }
    }
    // With nothing to average the pixels stay unchanged, and the division below never sees a zero
    // count.
    if (count == 0) return true;
    const int skin[3] = {int(sum[0] / count), int(sum[1] / count), int(sum[2] / count)};
    const double halfW = W / 2.0, halfH = H / 2.0;
    for (int y = 0; y < H; ++y) {
        uint8_t* p = rows.Row(y);
        for (int x = 0; x < W; ++x, p += 4) {
            if (Luma(p) >= threshold) continue;
            if (hard) {
                for (int c = 0; c < 3; ++c) p[c] = uint8_t(skin[c]);
                continue;
            }
            const double ex = (x + 0.5 - halfW) / halfW, ey = (y + 0.5 - halfH) / halfH;
            const double rho = std::sqrt(ex * ex + ey * ey);
            // The weight falls in an S-curve from the centre of the area: 255 at rho 0, about half
            // at rho 2/3 and 2 at rho 1, so the patch fades out before the border of the area.
            const int weight = int(255 / (1 + std::exp(-(10 - 15 * rho))) + 0.5);
            for (int c = 0; c < 3; ++c) p[c] = uint8_t((weight * skin[c] + (255 - weight) * p[c]) >> 8);
        }
    }
    return true;
}

bool BitmapEx::Mosaic(int blockWidth, int blockHeight) {
    if (!IsValid()) return false;
    Rect area = GetArea();
    if (area.IsEmptyArea()) area = GetBounds();
    LockedRows rows(*this, area, true);
    if (!rows.Ok()) return false;
    MosaicBlockSize(blockWidth, blockHeight);
    const int W = rows.Width(), H = rows.Height();
    // The 64-bit sum keeps a huge block size from overflowing. Blocks at the right and bottom are
    // cut to fit and divided by their own pixel count: width 50 with blocks of 20 gives 20, 20 and
    // 10.
    for (int top = 0; top < H; top = int(std::min<int64_t>(int64_t(top) + blockHeight, H))) {
        const int bottom = int(std::min<int64_t>(int64_t(top) + blockHeight, H));
        for (int left = 0; left < W; left = int(std::min<int64_t>(int64_t(left) + blockWidth, W))) {
            const int right = int(std::min<int64_t>(int64_t(left) + blockWidth, W));
            int64_t sum[3] = {0, 0, 0};
            for (int y = top; y < bottom; ++y) {
                const uint8_t* p = rows.Row(y) + 4 * left;
                for (int x = left; x < right; ++x, p += 4)
                    for (int c = 0; c < 3; ++c) sum[c] += p[c];
            }
            const int64_t n = int64_t(bottom - top) * (right - left);
            for (int y = top; y < bottom; ++y) {
                uint8_t* p = rows.Row(y) + 4 * left;
                for (int x = left; x < right; ++x, p += 4)
                    for (int c = 0; c < 3; ++c) p[c] = uint8_t(sum[c] / n);
            }
        }
    }
    return true;
}
