// Tone and colour adjustments of BitmapEx: most build 256-entry tables for the table appliers,
// the threshold and colour enhance walk the locked pixels themselves.
#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/effects/colour_matrix.h"
#include "lumidrafts/effects/colour_space.h"
#include "lumidrafts/effects/locked_rows.h"
#include "lumidrafts/effects/row_progress.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace Gdiplus;

namespace {

// Clamped before the truncation, so that a huge or undefined value never reaches the integer
// conversion; NaN gives 0.
uint8_t ToByte(double v) {
    // Written as a negation because every ordered comparison with NaN is false; a test for v <= 0
    // would let NaN through to the conversion.
    if (!(v > 0)) return 0;
    if (v >= 255) return 255;
    return uint8_t(int(v));
}

int RoundHalfAway(double v) { return int(std::round(v)); }

uint8_t Channel(ARGB colour, int shift) { return uint8_t(colour >> shift & 0xFF); }

}  // namespace

bool BitmapEx::BrightnessContrast(int brightness, int contrast) {
    uint8_t table[256];
    BuildBrightnessContrastTable(brightness, contrast, table);
    return ApplyTable(table);
}

bool BitmapEx::AdjustSaturation(int brightness, int contrast) {
    uint8_t table[256];
    BuildBrightnessContrastTable(brightness, contrast, table);
    return ApplyHslTables(nullptr, table, nullptr);
}

bool BitmapEx::BlackAndWhite() { return GrayScale() && BrightnessContrast(0, 80); }

bool BitmapEx::Gamma(float gamma) {
    // Zero, negative and undefined gammas have no curve from 0 to 255.
    if (!(gamma > 0) || !std::isfinite(gamma)) return false;
    // Dividing by d scales the curve so that 255 stays the top. With gamma 2 the inverse is 0.5
    // and d about 0.0626, so level 64 becomes about 127.75, stored as 127.
    const double inverse = 1.0 / gamma, d = std::pow(255.0, inverse) / 255.0;
    uint8_t table[256];
    for (int i = 0; i < 256; ++i) table[i] = ToByte(std::pow(double(i), inverse) / d);
    return ApplyTable(table);
}

bool BitmapEx::Exposure(float exposure) {
    if (!std::isfinite(exposure)) return false;
    uint8_t table[256];
    for (int i = 0; i < 256; ++i) {
        // Exposure 1 takes level 255 to (1 - 0.368) * 255, stored as 161. Zero or a negative
        // exposure gives 0 for every level, since 1 - e is then never above 0.
        const float e = std::exp(-exposure * float(i) / 255.0f);
        table[i] = ToByte((1.0f - e) * 255.0f);
    }
    return ApplyTable(table);
}

bool BitmapEx::Levels(ARGB inputBlack, ARGB inputWhite, ARGB outputBlack, ARGB outputWhite, float gammaRed,
                      float gammaGreen, float gammaBlue) {
    const float gammas[3] = {gammaRed, gammaGreen, gammaBlue};
    const int shifts[3] = {16, 8, 0};
    // All three channels are checked before any table is built, so a call refused here leaves the
    // image as it was. Input black must lie strictly below input white to keep the divisor w - b
    // positive; equal output ends are allowed and give a flat channel.
    for (int c = 0; c < 3; ++c) {
        if (!(gammas[c] >= 0) || !std::isfinite(gammas[c])) return false;
        if (Channel(inputBlack, shifts[c]) >= Channel(inputWhite, shifts[c])) return false;
        if (Channel(outputWhite, shifts[c]) < Channel(outputBlack, shifts[c])) return false;
    }
    uint8_t tables[3][256];
    for (int c = 0; c < 3; ++c) {
        const int b = Channel(inputBlack, shifts[c]), w = Channel(inputWhite, shifts[c]);
        const float lo = Channel(outputBlack, shifts[c]), hi = Channel(outputWhite, shifts[c]);
        for (int i = 0; i < 256; ++i) {
            if (i < b) {
                tables[c][i] = uint8_t(lo);
            } else if (i >= w) {
                tables[c][i] = uint8_t(hi);
            } else {
                const float t = float(i - b) / float(w - b);
                // The gamma is the exponent itself, not its inverse as in Gamma: below 1
                // brightens, above 1 darkens.
                const float v = gammas[c] == 1.0f ? lo + t * (hi - lo) : lo + (hi - lo) * std::pow(t, gammas[c]);
                tables[c][i] = ToByte(v);
            }
        }
    }
    return ApplyChannelTables(tables[0], tables[1], tables[2]);
}

bool BitmapEx::Sepia() {
    // Grey makes the three channels equal, then the exponents pull them apart: grey 64 becomes red
    // 84, green 64 and blue 48.
    return GrayScale() && Levels(0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0.8f, 1.0f, 1.2f);
}

bool BitmapEx::AdjustRgb(int red, int green, int blue) {
    red = std::clamp(red, -255, 255);
    green = std::clamp(green, -255, 255);
    blue = std::clamp(blue, -255, 255);
    if (red == 0 && green == 0 && blue == 0) return true;
    // A positive shift raises the output black, a negative one lowers the output white: red 40
    // maps to 40..255, red -40 to 0..215. Only one end moves per channel, so black never passes
    // white and Levels accepts the pair.
    auto floor = [](int shift) { return uint32_t(std::max(shift, 0)); };
    auto ceiling = [](int shift) { return uint32_t(shift < 0 ? 255 + shift : 255); };
    const ARGB outBlack = 0xFF000000u | floor(red) << 16 | floor(green) << 8 | floor(blue);
    const ARGB outWhite = 0xFF000000u | ceiling(red) << 16 | ceiling(green) << 8 | ceiling(blue);
    return Levels(0xFF000000, 0xFFFFFFFF, outBlack, outWhite, 1.0f, 1.0f, 1.0f);
}

bool BitmapEx::AdjustHsl(int hue, int saturationBrightness, int lightnessBrightness, int saturationContrast,
                         int lightnessContrast) {
    uint8_t hues[256], saturation[256], lightness[256];
    // The mask wraps the hue round the circle: hue 20 takes entry 250 to 14, and hue -10 takes
    // entry 5 to 251.
    for (int i = 0; i < 256; ++i) hues[i] = uint8_t((hue + i) & 0xFF);
    BuildBrightnessContrastTable(saturationBrightness, saturationContrast, saturation);
    BuildBrightnessContrastTable(lightnessBrightness, lightnessContrast, lightness);
    return ApplyHslTables(hues, saturation, lightness);
}

bool BitmapEx::ColorTemperature(int kelvin) {
    const ARGB target = std::abs(kelvin - 6500) <= 9 ? 0xFFFFFFFF : ColourTemperatureToRgb(kelvin);
    const float r = Channel(target, 16) / 255.0f, g = Channel(target, 8) / 255.0f, b = Channel(target, 0) / 255.0f;
    const float fb = b / g, fr = r / g;
    // Changing red and blue relative to green would alter the brightness, so h scales all three to
    // offset it. For a target of 255, 204, 153, fr is 1.25, x about 0.074 and h about 0.926, which
    // gives gains of about 1.16, 0.93 and 0.69.
    const float x = r > g ? (fr - 1) * 0.213f / 0.715f : (fb - 1) * 0.072f / 0.715f;
    const float h = 1 - x;
    const float gains[3] = {fr * h, h, fb * h};
    uint8_t tables[3][256];
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 256; ++i) tables[c][i] = uint8_t(std::clamp(RoundHalfAway(i * double(gains[c])), 0, 255));
    return ApplyChannelTables(tables[0], tables[1], tables[2]);
}

bool BitmapEx::AutoLevel(float clip) { return StretchLuminance(clip); }

bool BitmapEx::AutoContrast(float clip) { return StretchChannels(clip); }

bool BitmapEx::TiltShift(int level, ARGB colour) {
    if (!IsValid()) return false;
    const Rect bounds = GetBounds();
    LockedRows rows(*this, bounds, true);
    if (!rows.Ok()) return false;
    // Only the low byte counts: 256 acts as 0, and -1 as 255, which no luma exceeds.
    const unsigned threshold = unsigned(level) & 0xFF;
    const int H = rows.Height(), every = std::max(H / 5, 1);
    RowProgress progress(*this, bounds);
    for (int y = 0; y < H; ++y) {
        progress.Step(y, every, H, y);
        auto* p = reinterpret_cast<uint32_t*>(rows.Row(y));
        const auto* bytes = rows.Row(y);
        for (int x = 0; x < rows.Width(); ++x, bytes += 4) {
            // Red 200, green 100, blue 50 give 124, so at a threshold of 124 or more the pixel
            // takes the given colour, and below that white. The bytes must be read before the same
            // pixel is overwritten through p.
            const unsigned luma = unsigned(299 * bytes[2] + 587 * bytes[1] + 114 * bytes[0]) / 1000;
            p[x] = luma > threshold ? 0xFFFFFFFFu : colour;
        }
    }
    return true;
}

namespace {

struct Cmyk {
    uint8_t k;
    uint8_t chroma[4];  // the blue, green, red roles of RgbToHsv: Y - K, M - K, C - K
};

Cmyk ToCmyk(const uint8_t* p) {
    // Red 200, green 100, blue 50 give c 55, m 155, y 205 and k 55, leaving chroma 150, 100, 0.
    // Taking out the smallest ink leaves at least one chroma at 0.
    const int c = 255 - p[2], m = 255 - p[1], y = 255 - p[0];
    const int k = std::min({c, m, y});
    return Cmyk{uint8_t(k), {uint8_t(y - k), uint8_t(m - k), uint8_t(c - k), 0}};
}

}  // namespace

bool BitmapEx::ColorEnhance() {
    if (!IsValid()) return false;
    const Rect bounds = GetBounds();
    LockedRows rows(*this, bounds, true);
    if (!rows.Ok()) return false;
    const int W = rows.Width(), H = rows.Height(), every = std::max(H / 5, 1);
    RowProgress progress(*this, bounds);
    double largest = 0, smallest = 1;
    for (int y = 0; y < H; ++y) {
        progress.Step(y, every, 2 * H, y);
        const uint8_t* p = rows.Row(y);
        for (int x = 0; x < W; ++x, p += 4) {
            const Cmyk cmyk = ToCmyk(p);
            double h, s, v;
            RgbToHsv(cmyk.chroma, &h, &s, &v);
            largest = std::max(largest, v);
            smallest = std::min(smallest, v);
        }
    }
    // Equal ends would make the divisor 0. Otherwise v is spread over 0 to 1: with ends of 0.2 and
    // 0.7, 0.45 becomes 0.5.
    const bool stretch = largest != smallest;
    for (int y = 0; y < H; ++y) {
        progress.Step(y, every, 2 * H, H + y);
        uint8_t* p = rows.Row(y);
        for (int x = 0; x < W; ++x, p += 4) {
            const Cmyk cmyk = ToCmyk(p);
            double h, s, v;
            RgbToHsv(cmyk.chroma, &h, &s, &v);
            if (stretch) v = (v - smallest) / (largest - smallest);
            const int packed = HsvToRgbPacked(h, s, v);
            // The chroma was passed with yellow in blue's place, so cyan comes back in the red
            // byte and yellow in the blue one. Black is added back with a cap at 255, because a
            // larger sum would wrap when stored. p[3] isn't written, so alpha stays.
            const int c = std::min((packed >> 16 & 0xFF) + cmyk.k, 255);
            const int m = std::min((packed >> 8 & 0xFF) + cmyk.k, 255);
            const int ye = std::min((packed & 0xFF) + cmyk.k, 255);
            p[2] = uint8_t(255 - c);
            p[1] = uint8_t(255 - m);
            p[0] = uint8_t(255 - ye);
        }
    }
    return true;
}
