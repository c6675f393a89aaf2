/*
 * Changes colours and tones pixel by pixel, directly in the locked rows. Most adjustments first
 * reduce their settings to a matrix or a 256-entry table and then apply it to each pixel, while
 * the two stretches need a first pass to count values before a second one can map them. Colorize
 * is limited to the effect area, and the other methods cover the full bounds. An invalid picture
 * or a failed lock ends a method before any pixel changes.
 */
#include "lumidrafts/effects/colour_matrix.h"

#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/effects/colour_space.h"
#include "lumidrafts/effects/locked_rows.h"
#include "lumidrafts/effects/row_progress.h"
#include "lumidrafts/effects/white_balance.h"

#include <algorithm>
#include <cmath>

using namespace Gdiplus;

namespace {

int RoundHalfAway(double v) { return int(std::round(v)); }

// Takes bytes in blue, green, red order. The weights add up to 1000, so the result is a valid
// index into a 256-entry histogram.
int Luma(const uint8_t* p) { return (299 * p[2] + 587 * p[1] + 114 * p[0]) / 1000; }

}  // namespace

// ---- colour matrices ------------------------------------------------------------------------------

bool BitmapEx::ApplyColorMatrix(const ColorMatrix* matrix) {
    if (!matrix || !IsValid() || !EnsureArgb32()) return false;
    LockedRows rows(*this, GetBounds(), true);
    if (!rows.Ok()) return false;
    // Each pixel is mapped on its straight channels and replaces itself: a premultiplied trip
    // would lose the colours of translucent pixels, and composing over the picture would raise
    // their alpha.
    const auto& m = matrix->m;
    for (int y = 0; y < rows.Height(); ++y) {
        uint8_t* p = rows.Row(y);
        for (int x = 0; x < rows.Width(); ++x, p += 4) {
            // Pixels are stored blue first, but the matrix counts red first, so the order is
            // swapped here and swapped back when storing.
            const double in[4] = {p[2] / 255.0, p[1] / 255.0, p[0] / 255.0, p[3] / 255.0};  // R, G, B, A
            uint8_t out[4];
            for (int j = 0; j < 4; ++j) {
                // Rows of the matrix are input channels and columns are outputs, with row 4 adding
                // a constant. The fifth column is not read.
                const double v = in[0] * m[0][j] + in[1] * m[1][j] + in[2] * m[2][j] + in[3] * m[3][j] + m[4][j];
                // Limiting the value before scaling keeps it from wrapping in the byte. A value of
                // 0.5 becomes 127.5 and is stored as 128.
                out[j] = uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255));
            }
            p[2] = out[0], p[1] = out[1], p[0] = out[2], p[3] = out[3];
        }
    }
    return true;
}

bool BitmapEx::Negative() {
    ColorMatrix m{};
    // Each colour becomes 1 - value: the -1 flips it and the 1 in row 4 lifts it back into range,
    // so 200 becomes 55. Alpha passes through unchanged.
    m.m[0][0] = m.m[1][1] = m.m[2][2] = -1;
    m.m[3][3] = 1;
    m.m[4][0] = m.m[4][1] = m.m[4][2] = m.m[4][4] = 1;
    return ApplyColorMatrix(&m);
}

bool BitmapEx::GrayScale() {
    ColorMatrix m{};
    for (int j = 0; j < 3; ++j) {
        // All three output columns get the same weights, so red, green and blue come out equal.
        // Pure red gives 0.299 * 255, stored as 76.
        m.m[0][j] = 0.299f;
        m.m[1][j] = 0.587f;
        m.m[2][j] = 0.114f;
    }
    m.m[3][3] = 1;
    m.m[4][4] = 1;
    return ApplyColorMatrix(&m);
}

// ---- tone tables ----------------------------------------------------------------------------------

void BuildBrightnessContrastTable(int brightness, int contrast, uint8_t* table) {
    brightness = std::clamp(brightness, -255, 255);
    contrast = std::clamp(contrast, -100, 100);
    // Brightness squeezes the scale instead of shifting it, so light tones do not clip. A value of
    // 55 maps 0..255 to 55..255 and turns 51 into 95, while -55 maps the scale to 0..200.
    const int low = std::max(brightness, 0);
    const int range = (brightness < 0 ? brightness + 255 : 255) - low;
    for (int i = 0; i < 256; ++i) table[i] = uint8_t(RoundHalfAway(std::clamp(i / 255.0 * range + low, 0.0, 255.0)));
    if (contrast != 0) {
        // Contrast works on the table already brightened and spreads it around 128. A contrast of
        // 50 gives a factor of 1.5 and turns 100 into 86, and -100 turns every entry into 128.
        const float factor = (contrast + 100) / 100.0f;
        for (int i = 0; i < 256; ++i)
            table[i] = uint8_t(std::clamp(RoundHalfAway((table[i] - 128) * factor + 128), 0, 255));
    }
}

namespace {

// Handles the rows from first up to but not including end. A null table leaves its component as
// converted, but the pixel still goes to HSL and back. Alpha is not touched.
void HslRows(uint8_t* scan0, int stride, int width, int first, int end, const uint8_t* hue, const uint8_t* saturation,
             const uint8_t* lightness) {
    for (int y = first; y < end; ++y) {
        uint8_t* p = scan0 + size_t(y) * size_t(stride);
        for (int x = 0; x < width; ++x, p += 4) {
            uint8_t h, s, l;
            RgbToHsl(p[2], p[1], p[0], &h, &s, &l);
            if (hue) h = hue[h];
            if (saturation) s = saturation[s];
            if (lightness) l = lightness[l];
            HslToRgb(h, s, l, &p[2], &p[1], &p[0]);
        }
    }
}

}  // namespace

bool BitmapEx::ApplyHslTables(const uint8_t* hue, const uint8_t* saturation, const uint8_t* lightness, int processors) {
    if (!IsValid()) return false;
    LockedRows rows(*this, GetBounds(), true);
    if (!rows.Ok()) return false;
    // Each slice writes only its own rows and the tables are only read, so slices do not depend on
    // one another.
    ForEachRowSlice(*this, rows, processors, [&](int first, int end) {
        HslRows(rows.Scan0(), rows.Stride(), rows.Width(), first, end, hue, saturation, lightness);
    });
    return true;
}

// ---- per-pixel adjustments ------------------------------------------------------------------------

bool BitmapEx::Colorize(int hue, int saturation, float amount, bool keepSaturation) {
    if (!IsValid()) return false;
    const Rect area = GetArea();
    LockedRows rows(*this, area, true);
    if (!rows.Ok()) return false;
    amount = std::clamp(amount, 0.0f, 1.0f);
    const int a = int(amount * 255);
    const bool full = amount > 0.999f;
    // Only the low byte of hue and saturation is used, so 256 acts like 0.
    const uint8_t h = uint8_t(hue), s = uint8_t(saturation);
    RowProgress progress(*this, area);
    const int H = rows.Height(), every = std::max(H / 10, 1);
    for (int y = 0; y < H; ++y) {
        progress.Step(y, every, H, y);
        uint8_t* p = rows.Row(y);
        for (int x = 0; x < rows.Width(); ++x, p += 4) {
            uint8_t r, g, b;
            if (keepSaturation) {
                uint8_t oh, os, ol;
                RgbToHsl(p[2], p[1], p[0], &oh, &os, &ol);
                // Only the hue is replaced here, whereas the other branch sets hue and saturation
                // and takes the lightness from the pixel's brightness.
                HslToRgb(h, os, ol, &r, &g, &b);
            } else {
                HslToRgb(h, s, uint8_t(Luma(p)), &r, &g, &b);
            }
            // The mix below divides by 256, so even at full amount it would turn a 255 into 254.
            // Full strength therefore stores the colour directly.
            if (full) {
                p[2] = r, p[1] = g, p[0] = b;
            } else {
                // An amount of 0.5 gives a = 127, and mixing 200 with 100 yields 38300 >> 8 = 149.
                p[2] = uint8_t(((255 - a) * p[2] + a * r) >> 8);
                p[1] = uint8_t(((255 - a) * p[1] + a * g) >> 8);
                p[0] = uint8_t(((255 - a) * p[0] + a * b) >> 8);
            }
        }
    }
    return true;
}

bool BitmapEx::GraduatedTint(int /*unused*/, float position, float feather, float shade, int flag) {
    if (!IsValid()) return false;
    const float f = std::clamp(1.0f - shade, 0.0f, 1.0f);
    if (f == 1.0f && (flag & 0xFF) == 0) return true;
    const Rect bounds = GetBounds();
    LockedRows rows(*this, bounds, true);
    if (!rows.Ok()) return false;
    // The lower limit of 0.1 holds the exponent to at most 10 and keeps the division defined. A
    // shade of 0.5 gives g = 0.55 and an exponent of about 1.82, which darkens 128 to 72 while
    // black stays at 0.
    const float g = std::clamp(f * 0.9f + 0.1f, 0.1f, 1.0f);
    const double p = 1.0 / g, norm = std::pow(255.0, p) / 255.0;
    uint8_t table[256];
    for (int i = 0; i < 256; ++i) table[i] = uint8_t(std::clamp(int(std::pow(double(i), p) / norm), 0, 255));
    position = std::clamp(position, 0.0f, 1.0f);
    feather = std::clamp(feather, 0.0f, 1.0f);
    const int H = rows.Height();
    const int P = int(H * position), F = int(H * feather);
    // The feather is centred on the position. With 1000 rows, position 0.5 and feather 0.2, rows
    // above 400 get the full table, the effect fades from 400 to 600, and the rest stay as they
    // are.
    const int start = P - F / 2, end = start + F;
    RowProgress progress(*this, bounds);
    const int every = std::max(H / 10, 1);
    for (int y = 0; y < H && y < end; ++y) {
        progress.Step(y, every, H, y);
        uint8_t* px = rows.Row(y);
        const bool inFeather = y >= start;
        // Row 500 of that example gets a weight of 50. With F = 0 start equals end, so no row
        // counts as feathered and the division is not reached.
        const int w = inFeather ? (end - y) * 100 / F : 100;
        for (int x = 0; x < rows.Width(); ++x, px += 4)
            for (int c = 0; c < 3; ++c)
                px[c] = inFeather ? uint8_t(px[c] + (table[px[c]] - px[c]) * w / 100) : table[px[c]];
    }
    return true;
}

namespace {

// The clip is a percentage of the pixels. Negative values select 0.1, while 0 is kept and means no
// clipping.
float LimitClip(float clip) {
    if (clip >= 30) return 30;
    if (clip < 0) return 0.1f;
    return clip;
}

}  // namespace

bool BitmapEx::StretchLuminance(float clip) {
    if (!IsValid()) return false;
    const Rect bounds = GetBounds();
    LockedRows rows(*this, bounds, true);
    if (!rows.Ok()) return false;
    const int W = rows.Width(), H = rows.Height(), every = std::max(H / 10, 1);
    RowProgress progress(*this, bounds);
    uint32_t histogram[256] = {};
    for (int y = 0; y < H; ++y) {
        // Both passes report against 2 * H, so the second one continues where the first stopped.
        progress.Step(y, every, 2 * H, y);
        const uint8_t* p = rows.Row(y);
        for (int x = 0; x < W; ++x, p += 4) ++histogram[Luma(p)];
    }
    const int64_t clipCount = int64_t(double(W) * H * LimitClip(clip) / 100);
    int low, high;
    FindHistogramBounds(histogram, clipCount, &low, &high);
    // If clipping left a single level, the bounds are searched again without it. If they still
    // coincide there is no range to stretch, and the division below would be by zero.
    if (low == high) FindHistogramBounds(histogram, 0, &low, &high);
    if (low == high) return true;
    uint8_t table[256];
    for (int i = 0; i < 256; ++i)
        table[i] = i < low ? 0 : i > high ? 255 : uint8_t(unsigned(i - low) * 254u / unsigned(high - low));
    for (int y = 0; y < H; ++y) {
        progress.Step(y, every, 2 * H, H + y);
        uint8_t* p = rows.Row(y);
        for (int x = 0; x < W; ++x, p += 4) {
            uint8_t lum, cb, cr;
            RgbToYCbCr(p[2], p[1], p[0], &lum, &cb, &cr);
            // Only the brightness goes through the table, so the colour components Cb and Cr are
            // passed on as they were.
            YCbCrToRgb(table[lum], cb, cr, &p[2], &p[1], &p[0]);
        }
    }
    return true;
}

bool BitmapEx::StretchChannels(float clip) {
    if (!IsValid()) return false;
    const Rect bounds = GetBounds();
    LockedRows rows(*this, bounds, true);
    if (!rows.Ok()) return false;
    const int W = rows.Width(), H = rows.Height(), every = std::max(H / 5, 1);
    RowProgress progress(*this, bounds);
    uint32_t histograms[3][256] = {};  // blue, green, red
    for (int y = 0; y < H; ++y) {
        progress.Step(y, every, 2 * H, y);
        const uint8_t* p = rows.Row(y);
        for (int x = 0; x < W; ++x, p += 4)
            for (int c = 0; c < 3; ++c) ++histograms[c][p[c]];
    }
    const int64_t clipCount = int64_t(double(LimitClip(clip)) * W * H / 100);
    uint8_t tables[3][256];
    // Each channel gets its own bounds, so the balance between the colours can shift, unlike in
    // StretchLuminance. With bounds of 50 and 200, a value of 125 becomes 127.
    for (int c = 0; c < 3; ++c) {
        int low, high;
        FindHistogramBounds(histograms[c], clipCount, &low, &high);
        if (low == high) FindHistogramBounds(histograms[c], 0, &low, &high);
        for (int j = 0; j < 256; ++j) {
            // A channel with no range gets a constant table, which also avoids dividing by zero.
            if (low == high) tables[c][j] = uint8_t(low);
            else tables[c][j] = j < low ? 0 : j > high ? 255 : uint8_t((j - low) * 255 / (high - low));
        }
    }
    for (int y = 0; y < H; ++y) {
        progress.Step(y, every, 2 * H, H + y);
        uint8_t* p = rows.Row(y);
        for (int x = 0; x < W; ++x, p += 4)
            for (int c = 0; c < 3; ++c) p[c] = tables[c][p[c]];
    }
    return true;
}

float BitmapEx::AverageLuminance() {
    if (!IsValid()) return 0;
    LockedRows rows(*this, GetBounds(), false);
    // A failure returns 0, the same value as an entirely black picture.
    if (!rows.Ok()) return 0;
    // A single-precision sum stops growing by small values on large photos; the integer sum
    // is exact.
    uint64_t sum = 0;
    for (int y = 0; y < rows.Height(); ++y) {
        const uint8_t* p = rows.Row(y);
        for (int x = 0; x < rows.Width(); ++x, p += 4) sum += uint64_t(Luma(p));
    }
    return float(double(sum) / rows.Width() / rows.Height());
}

ARGB ColourTemperatureToRgb(int kelvin) {
    // The formulas work in hundreds of kelvin. The limits and the tests on t keep the arguments of
    // log and pow positive. 6600 gives white, and 1000 gives red 255, green 67 and blue 0.
    const double t = std::clamp(kelvin, 1000, 40000) / 100.0;
    const double red = t <= 66 ? 255 : 329.698727446 * std::pow(t - 60, -0.1332047592);
    const double green =
        t <= 66 ? 99.4708025861 * std::log(t) - 161.1195681661 : 288.1221695283 * std::pow(t - 60, -0.0755148492);
    const double blue = t >= 66 ? 255 : t <= 19 ? 0 : 138.5177312231 * std::log(t - 10) - 305.0447927307;
    auto channel = [](double v) { return uint32_t(ClampByte(int(v))); };
    return 0xFF000000u | channel(red) << 16 | channel(green) << 8 | channel(blue);
}

bool BitmapEx::WhiteBalanceFromColour(const ARGB* colour) {
    if (!colour || !IsValid()) return false;
    LockedRows rows(*this, GetBounds(), true);
    if (!rows.Ok()) return false;
    double kelvin, greenFactor;
    // The reference colour is turned into a temperature and a green factor, and its alpha is
    // ignored.
    TemperatureFromColour(int((*colour >> 16) & 0xFF), int((*colour >> 8) & 0xFF), int(*colour & 0xFF), &kelvin,
                          &greenFactor);
    WhiteBalanceEngine engine;
    engine.Create(false);
    // Run takes the temperature in thousands of kelvin. Its result is held in ok so that Destroy
    // is called after a failed run too.
    const bool ok = engine.Run(rows.Scan0(), rows.Width(), rows.Height(), false, 0, 0, kelvin / 1000, greenFactor, 0.5,
                               1, 1, rows.Stride());
    engine.Destroy();
    return ok;
}
