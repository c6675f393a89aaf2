/*
 * Mixes pictures in separate ways: numbered blend modes on single bytes and pixels,
 * position-weighted mixes of two pictures, shifted colour channels, and brush dabs laid through a
 * mask. The blend formulas are plain integer arithmetic, while the BitmapEx methods lock the
 * pictures involved and decide a weight or coverage for each pixel. Pictures are brought to 32-bit
 * ARGB before they are locked, and the checks come before the first write. Dabs share a coverage
 * buffer owned by the caller, which carries what has been laid down from one call to the next.
 */
#include "lumidrafts/effects/blend_modes.h"

#include "lumidrafts/common/geometry.h"
#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/effects/pixel_lock.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

using namespace Gdiplus;

namespace {

int Clamp255(int v) { return std::clamp(v, 0, 255); }

// One channel of the two-layer blend; -1 for modes that change nothing.
int BlendValue(int mode, int s, int d) {
    // Here s is the top channel and d the bottom one, both 0 to 255. The shifts stand in for a
    // division by 255, so Multiply of 255 by 255 gives 65025 >> 8 = 254.
    switch (mode) {
    case Average: return (d + s) >> 1;
    case Multiply: return (d * s) >> 8;
    case Screen: return 255 - (((255 - s) * (255 - d)) >> 8);
    // Overlay picks its half by the bottom value, HardLight by the top one. Shifting by 7 instead
    // of 8 doubles the product, which still fits a byte because one factor is at most 127: d = 127
    // and s = 255 give 32385 >> 7 = 253.
    case Overlay: return d >= 128 ? 255 - (((255 - s) * (255 - d)) >> 7) : (d * s) >> 7;
    case Darken: return std::min(d, s);
    case Lighten: return std::max(d, s);
    case Difference: return std::abs(d - s);
    case Negation: return 255 - std::abs(255 - d - s);
    case Exclusion: return uint8_t(d + s - (d * s) / 128);
    case HardLight: return s >= 128 ? 255 - (((255 - s) * (255 - d)) >> 7) : (d * s) >> 7;
    case Add: return std::min(d + s, 255);
    case Subtract: return d + s < 256 ? 0 : d + s - 256;
    // The test for 0 keeps the division defined. With d = 200 and s = 128, -14025 / 128 truncates
    // to -109 and the result is 146.
    case ColorBurn: return s == 0 ? 0 : std::max(0, 255 + ((d - 255) * 255) / s);
    case ColorDodge: return s == 255 ? 255 : std::min(255, (d * 255) / (255 - s));
    case LinearBurn: return std::max(0, d + s - 255);
    case LinearDodge: return std::min(255, d + s);
    case LinearLight: return Clamp255(d + 2 * s - 256);
    default: return -1;
    }
}

// These are the BlendValue formulas with s and d both set to c, so a change to one function has to
// be mirrored in the other. Unlike BlendValue, a mode without a case gives c back instead of -1.
int SelfValue(int mode, int c) {
    switch (mode) {
    case Multiply: return (c * c) >> 8;
    case Screen: return 255 - (((255 - c) * (255 - c)) >> 8);
    case Overlay:
    case HardLight: return c >= 128 ? 255 - (((255 - c) * (255 - c)) >> 7) : (c * c) >> 7;
    case Difference: return 0;
    case Negation: return c < 128 ? 2 * c : 510 - 2 * c;
    case Exclusion: return uint8_t(2 * c - ((c * c) >> 7));
    case Add:
    case LinearDodge: return std::min(2 * c, 255);
    case Subtract: return c >= 128 ? 2 * c - 256 : 0;
    // 65025 is 255 * 255, so the quotient is (c - 255) * 255 / c as in BlendValue. A c of 200
    // gives 255 - 70 = 185.
    case ColorBurn: return c == 0 ? 0 : std::max(0, 255 + (255 * c - 65025) / c);
    case ColorDodge: return c == 255 ? 255 : std::min(255, 255 * c / (255 - c));
    case LinearBurn: return c >= 128 ? 2 * c - 255 : 0;
    case LinearLight: return Clamp255(3 * c - 256);
    default: return c;  // Normal, Average, Darken, Lighten, Relief and unknown modes
    }
}

}  // namespace

uint8_t BlendChannel(uint8_t value, int mode, int opacity) {
    const int c = value, r = SelfValue(mode, c);
    if (opacity >= 100) return uint8_t(r);
    // The division truncates toward zero, so the result stops at or short of the exact mix.
    // Multiply turns 200 into 156, and at opacity 50 that gives 200 - 22 = 178.
    return uint8_t(c + (r - c) * opacity / 100);
}

void BlendPixel(int mode, const uint8_t* top, uint8_t* bottom, int opacity) {
    // Modes outside the enum leave here, so the modes that later reach BlendValue all have a case
    // there and its -1 cannot end up in a pixel.
    if (opacity <= 0 || mode < Normal || mode > Relief) return;
    if (mode == Relief) {
        // The top pixel acts as a height around a channel sum of 384, which gives k = 0. At
        // opacity 100 a white top gives 38100 / 765 = 49 and darkens the bottom by that much,
        // while a black one gives -50 and brightens it.
        const int k = std::min(opacity, 100) * (top[0] + top[1] + top[2] - 384) / 765;
        for (int i = 0; i < 3; ++i) bottom[i] = uint8_t(Clamp255(bottom[i] - k));
        return;
    }
    const uint8_t o[3] = {bottom[0], bottom[1], bottom[2]};
    int b[3];
    if (mode == Normal) {
        // The alpha is taken over whole even when the opacity mixes the colours only partly.
        bottom[3] = top[3];
        for (int i = 0; i < 3; ++i) b[i] = top[i];
    } else {
        // All three results are worked out before the first is stored, so writing the bottom
        // cannot disturb a later channel.
        for (int i = 0; i < 3; ++i) b[i] = BlendValue(mode, top[i], o[i]);
    }
    for (int i = 0; i < 3; ++i) bottom[i] = uint8_t(opacity >= 100 ? b[i] : o[i] + opacity * (b[i] - o[i]) / 100);
}

// ---- masked compositing ------------------------------------------------------------------------

namespace {

constexpr double kPi = 3.14159265358979323846;

// Rises smoothly from 0 at u = 0 to 1 at u = 1.
double Ease(double u) { return (std::sin(kPi * u - kPi / 2) + 1) / 2; }

// w of the other pixel: 1 takes it whole (alpha included), between 0 and 1 mixes the colours.
void Mix(uint32_t& pixel, uint32_t other, double w) {
    if (w >= 1) {
        pixel = other;
        return;
    }
    if (w <= 0) return;
    // A partial weight keeps the alpha of the pixel being changed and mixes only the three colour
    // bytes.
    uint32_t out = pixel & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const double a = double((other >> shift) & 255), b = double((pixel >> shift) & 255);
        out |= uint32_t(std::clamp(RoundToInt(w * a + (1 - w) * b), 0, 255)) << shift;
    }
    pixel = out;
}

// Weight of the other image across a split at edge L with a ramp of g pixels.
double SplitWeight(int p, int L, int g) {
    if (p <= L) return 1;
    // With L = 180 and g = 40, p = 200 is halfway and gets 0.5, and the weight reaches 0 at p =
    // 220. When g is 0 no p passes this test, so there is no division by zero.
    if (p < L + g) return Ease(double(L + g - p) / g);
    return 0;
}

// Weight across a band from c - g to c + g with edges o wide.
double BandWeight(int p, int c, int g, int o) {
    // The other image shows outside the band and this one inside it. With c = 200, g = 50 and o =
    // 10, p = 150 gives 1, 155 gives 0.5, and 160 to 240 give 0.
    if (p <= c - g || p >= c + g) return 1;
    if (o > 0 && p < c - g + o) return Ease(double(c - g + o - p) / o);
    if (o > 0 && p > c + g - o) return Ease(double(p - (c + g) + o) / o);
    return 0;
}

}  // namespace

bool BitmapEx::BlendWithMask(BitmapEx& other, int type, float centreX, float centreY, float size, float feather) {
    if (!IsValid() || !other.IsValid() || GetWidth() != other.GetWidth() || GetHeight() != other.GetHeight())
        return false;
    if (!EnsureArgb32() || !other.EnsureArgb32()) return false;
    // Returning here also avoids locking the same bitmap twice.
    if (&other == this) return true;  // mixing a picture with itself changes nothing
    PixelLock mine(m_bitmap, ImageLockModeRead | ImageLockModeWrite);
    PixelLock theirs(other.m_bitmap, ImageLockModeRead);
    if (!mine.Ok() || !theirs.Ok()) return false;
    const int W = GetWidth(), H = GetHeight();
    const int X = int(W * centreX), Y = int(H * centreY);
    // Types 3, 4 and 5 have no weight of their own: like numbers outside 0 to 7 they succeed and
    // leave the pixels as they are.
    if (type == 4 || type == 5) type = 3;
    if (type < 0 || type > 7 || type == 3) return true;

    const int gx = RoundToInt(W * double(feather)), gy = RoundToInt(H * double(feather));
    // The size is the full width of the band as a share of the picture, so half of it lies on
    // either side of the centre. The soft edges are a share of that half.
    const int bandX = RoundToInt(W * double(size) * 0.5), bandY = RoundToInt(H * double(size) * 0.5);
    const int edgeX = RoundToInt(bandX * double(feather)), edgeY = RoundToInt(bandY * double(feather));
    // A size of 1 gives half the diagonal, so a circle centred in the picture reaches its corners.
    const double R = size * std::sqrt((W / 2.0) * (W / 2.0) + (H / 2.0) * (H / 2.0));

    const bool progress = ReportsProgress(GetBounds());
    const int every = std::max(H / 10, 1);
    if (progress) m_progressListener->OnProgress(this, -1, 0);
    for (int y = 0; y < H; ++y) {
        if (progress && y % every == 0) m_progressListener->OnProgress(this, H, y);
        uint32_t* row = mine.Row(y);
        const uint32_t* from = theirs.Row(y);
        for (int x = 0; x < W; ++x) {
            double w = 0;
            switch (type) {
            // Starting half a ramp before X puts the halfway weight at the chosen centre.
            case 0: w = SplitWeight(x, X - gx / 2, gx); break;
            case 1: w = SplitWeight(y, Y - gy / 2, gy); break;
            case 2:
                if (R == 0) {
                    w = 1;
                } else {
                    const double d = std::hypot((x - X) / R, (y - Y) / R);
                    // Distances are in units of R. With a feather of 0.25 the ramp starts at 0.75,
                    // and d = 0.875 gets a weight of 0.5.
                    if (d > 1) w = 1;
                    else if (d + feather >= 1) w = feather > 0 ? Ease((d + feather - 1) / feather) : 1;
                }
                break;
            case 6: w = BandWeight(x, X, bandX, edgeX); break;
            case 7: w = BandWeight(y, Y, bandY, edgeY); break;
            }
            Mix(row[x], from[x], w);
        }
    }
    if (progress) m_progressListener->OnProgress(this, -1, 1);
    return true;
}

bool BitmapEx::ShiftChannels(int greenDx, int greenDy, int blueDx, int blueDy) {
    if (greenDx < 0 || greenDy < 0 || blueDx < 0 || blueDy < 0) return false;
    if (!IsValid() || !EnsureArgb32()) return false;
    const int W = GetWidth(), H = GetHeight();
    // Whole turns drop out here, so a position plus its offset stays below twice the size, the
    // range that fold expects.
    greenDx %= W, blueDx %= W, greenDy %= H, blueDy %= H;
    // Mirrored positions near the right and bottom edges point back at pixels already written, so
    // the channels are read from an unchanged copy.
    BitmapEx copy(*this);
    if (!copy.IsValid()) return false;
    PixelLock mine(m_bitmap, ImageLockModeRead | ImageLockModeWrite);
    PixelLock source(copy.m_bitmap, ImageLockModeRead);
    if (!mine.Ok() || !source.Ok()) return false;
    // Positions past the edge are mirrored back: with n = 100, 100 becomes 99 and 130 becomes 69.
    auto fold = [](int p, int n) { return p < n ? p : (2 * n - p - 1) % n; };
    const bool progress = ReportsProgress(GetBounds());
    const int every = std::max(H / 10, 1);
    if (progress) m_progressListener->OnProgress(this, -1, 0);
    for (int y = 0; y < H; ++y) {
        if (progress && y % every == 0) m_progressListener->OnProgress(this, H, y);
        uint8_t* out = mine.Pixel(0, y);
        const int gy = fold(y + greenDy, H), by = fold(y + blueDy, H);
        for (int x = 0; x < W; ++x, out += 4) {
            // Each channel is fetched from the right and below, so its content moves left and up.
            // Red and alpha stay in place.
            out[1] = source.Pixel(fold(x + greenDx, W), gy)[1];
            out[0] = source.Pixel(fold(x + blueDx, W), by)[0];
        }
    }
    if (progress) m_progressListener->OnProgress(this, -1, 1);
    return true;
}

namespace {

// One dab of a stroke (coverage rows coverageStride long): top(i, j) gives the pixel laid on at mask position (i, j);
// positions whose destination or top falls outside either image are skipped.
template <typename Top>
bool Stamp(const PixelLock& dest, const PixelLock& base, int W, int H, int coverageStride, int x0, int y0, int mw,
           int mh, uint8_t* coverage, const uint8_t* mask, int opacity, Top top) {
    bool written = false;
    for (int j = 0; j < mh; ++j) {
        const int y = y0 + j;
        if (y < 0 || y >= H) continue;
        for (int i = 0; i < mw; ++i) {
            const int x = x0 + i;
            if (x < 0 || x >= W) continue;
            uint32_t laid;
            if (!top(i, j, laid)) continue;
            int c = mask[size_t(j) * size_t(mw) + size_t(i)];
            if (opacity < 100) c = opacity * c / 100;
            uint8_t& held = coverage[size_t(y) * size_t(coverageStride) + size_t(x)];
            // Coverage holds the strongest dab so far at this pixel, and only a stronger one
            // writes. Overlapping dabs of equal strength therefore do not build up, and a strength
            // of 0 is skipped too. Nothing here clears the buffer, so the caller decides where a
            // new stroke begins.
            if (held >= c) continue;
            held = uint8_t(c);
            uint32_t& out = dest.Row(y)[x];
            if (c == 255) {
                // Full coverage replaces the whole pixel, alpha included, and is reached only when
                // the opacity is at least 100.
                out = laid;
            } else {
                // The mix starts from the base picture, not from the pixel as painted so far, so a
                // stronger dab replaces a weaker one instead of adding to it. A mask value of 200
                // at opacity 50 gives c = 100, or 100 parts laid to 155 parts base.
                const uint32_t was = base.Row(y)[x];
                uint32_t mixed = out & 0xFF000000u;
                for (int shift = 0; shift < 24; shift += 8)
                    mixed |=
                        ((((laid >> shift) & 255) * uint32_t(c) + ((was >> shift) & 255) * uint32_t(255 - c)) / 255)
                        << shift;
                out = mixed;
            }
            written = true;
        }
    }
    return written;
}

}  // namespace

bool BitmapEx::StampImageMasked(BitmapEx& source, int sourceX, int sourceY, int maskWidth, int maskHeight, int destX,
                                int destY, int maskWidth2, int maskHeight2, uint8_t* coverage, const uint8_t* mask,
                                int opacity) {
    if (opacity <= 0 || maskWidth <= 0 || maskHeight <= 0 || maskWidth != maskWidth2 || maskHeight != maskHeight2)
        return false;
    // The source must be a separate picture because it serves as the unpainted base while this one
    // is written.
    if (!coverage || !mask || &source == this) return false;
    if (!EnsureArgb32() || !source.EnsureArgb32()) return false;
    PixelLock dest(m_bitmap, ImageLockModeRead | ImageLockModeWrite);
    PixelLock from(source.m_bitmap, ImageLockModeRead);
    if (!dest.Ok() || !from.Ok()) return false;
    const int W = GetWidth(), H = GetHeight(), SW = source.GetWidth(), SH = source.GetHeight();
    // The base of a partial dab is the source at the destination, so both must lie in it too.
    return Stamp(dest, from, std::min(W, SW), std::min(H, SH), W, destX, destY, maskWidth, maskHeight, coverage, mask,
                 opacity, [&](int i, int j, uint32_t& laid) {
                     const int x = sourceX + i, y = sourceY + j;
                     if (x < 0 || y < 0 || x >= SW || y >= SH) return false;
                     laid = from.Row(y)[x];
                     return true;
                 });
}

bool BitmapEx::StampColourMasked(BitmapEx& source, int x, int y, int maskWidth, int maskHeight, uint8_t* coverage,
                                 const uint8_t* mask, ARGB colour, int opacity) {
    if (opacity <= 0 || maskWidth <= 0 || maskHeight <= 0 || !coverage || !mask || &source == this) return false;
    if (!EnsureArgb32() || !source.EnsureArgb32()) return false;
    PixelLock dest(m_bitmap, ImageLockModeRead | ImageLockModeWrite);
    PixelLock from(source.m_bitmap, ImageLockModeRead);
    if (!dest.Ok() || !from.Ok()) return false;
    // Drawing is clipped to the area both pictures share, but coverage rows remain as long as this
    // picture is wide, which is why its width is passed separately.
    const int W = std::min(GetWidth(), source.GetWidth()), H = std::min(GetHeight(), source.GetHeight());
    return Stamp(dest, from, W, H, GetWidth(), x, y, maskWidth, maskHeight, coverage, mask, opacity,
                 [&](int, int, uint32_t& laid) {
                     laid = colour;
                     return true;
                 });
}
