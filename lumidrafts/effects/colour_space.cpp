/*
 * Converts colours between red, green and blue and three other models, and supplies numeric
 * helpers for histograms, rank matrices and angles. The packed HSL functions unpack three bytes,
 * call the byte version and pack its result again. Channels that come out of floating point are
 * truncated toward zero, so a round trip can lose a level. FindAngleSector and AngularInterpolate
 * share one helper for the direction of a point about a centre. The functions keep no state
 * between calls.
 */
#include "lumidrafts/effects/colour_space.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

int ClampByte(int value) { return value < 0 ? 0 : value > 255 ? 255 : value; }

// ---- HSL ------------------------------------------------------------------------------------------

void RgbToHsl(uint8_t red, uint8_t green, uint8_t blue, uint8_t* hue, uint8_t* saturation, uint8_t* lightness) {
    const int r = red, g = green, b = blue;
    const int mx = std::max({r, g, b}), mn = std::min({r, g, b});
    const int l = ((mx + mn) * 255 + 255) / 510;
    int s = 0, h = 170;
    if (mx != mn) {
        const int d = mx - mn, sum = mx + mn;
        // Both divisors are nonzero here: with mx != mn the sum is at least 1, and it reaches 510
        // only when both are 255. The added half divisor rounds to nearest.
        s = l <= 127 ? (d * 255 + sum / 2) / sum : (d * 255 + (510 - sum) / 2) / (510 - sum);
        // A sixth of the hue circle is 42 steps, and the three maxima start from 0, 85 and 170.
        // For 255, 0, 128 gd is 42 and bd is 21, so h is -21 and the byte becomes 235.
        const int rd = ((mx - r) * 42 + d / 2) / d;
        const int gd = ((mx - g) * 42 + d / 2) / d;
        const int bd = ((mx - b) * 42 + d / 2) / d;
        if (r == mx) h = bd - gd;
        else if (g == mx) h = 85 + rd - bd;
        else h = 170 + gd - rd;
    }
    // The hue is a byte: a negative value wraps by 256.
    *hue = uint8_t(h & 0xFF);
    *saturation = uint8_t(s);
    *lightness = uint8_t(l);
}

int RgbToHslPacked(int rgb) {
    uint8_t h, s, l;
    RgbToHsl(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), &h, &s, &l);
    return h << 16 | s << 8 | l;
}

float HueToChannel(float m1, float m2, float hue) {
    // HslToRgb adds or subtracts 120 from a hue of 0..360, so a single wrap is enough. Exactly 360
    // stays and falls through to m1, the same value as hue 0.
    if (hue > 360.0f) hue -= 360.0f;
    else if (hue < 0.0f) hue += 360.0f;
    if (hue < 60.0f) return m1 + (m2 - m1) * hue / 60.0f;
    if (hue < 180.0f) return m2;
    if (hue < 240.0f) return m1 + (m2 - m1) * (240.0f - hue) / 60.0f;
    return m1;
}

void HslToRgb(uint8_t hue, uint8_t saturation, uint8_t lightness, uint8_t* red, uint8_t* green, uint8_t* blue) {
    const float s = saturation / 255.0f, l = lightness / 255.0f, h = hue * 360.0f / 255.0f;
    if (s == 0.0f) {
        *red = *green = *blue = uint8_t(int(l * 255.0f));
        return;
    }
    const float m2 = l <= 0.5f ? l * (1.0f + s) : l + s - l * s;
    const float m1 = 2.0f * l - m2;
    *red = uint8_t(ClampByte(int(HueToChannel(m1, m2, h + 120.0f) * 255.0f)));
    *green = uint8_t(ClampByte(int(HueToChannel(m1, m2, h) * 255.0f)));
    *blue = uint8_t(ClampByte(int(HueToChannel(m1, m2, h - 120.0f) * 255.0f)));
}

int HslToRgbPacked(int hsl) {
    uint8_t r, g, b;
    HslToRgb(uint8_t(hsl >> 16), uint8_t(hsl >> 8), uint8_t(hsl), &r, &g, &b);
    return r << 16 | g << 8 | b;
}

// ---- YCbCr ----------------------------------------------------------------------------------------

void RgbToYCbCr(uint8_t red, uint8_t green, uint8_t blue, uint8_t* y, uint8_t* cb, uint8_t* cr) {
    // Both chroma values are taken from the truncated yy, not from the exact luma. Pure red gives
    // y 76, cb 85 and cr 255, which YCbCrToRgb turns into 254, 0, 0.
    const int yy = ClampByte(int(0.299 * red + 0.587 * green + 0.114 * blue));
    *y = uint8_t(yy);
    *cr = uint8_t(ClampByte(int((red - yy) * 0.713 + 128)));
    *cb = uint8_t(ClampByte(int((blue - yy) * 0.565 + 128)));
}

void YCbCrToRgb(uint8_t y, uint8_t cb, uint8_t cr, uint8_t* red, uint8_t* green, uint8_t* blue) {
    *red = uint8_t(ClampByte(int(y + 1.403 * (cr - 128))));
    *green = uint8_t(ClampByte(int(y - 0.344 * (cb - 128) - 0.714 * (cr - 128))));
    *blue = uint8_t(ClampByte(int(y + 1.77 * (cb - 128))));
}

// ---- HSV ------------------------------------------------------------------------------------------

void RgbToHsv(const uint8_t* pixel, double* hue, double* saturation, double* value) {
    const double b = pixel[0] / 255.0, g = pixel[1] / 255.0, r = pixel[2] / 255.0;
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    *value = mx;
    *saturation = mx == 0.0 ? 0.0 : (mx - mn) / mx;
    // Greys, black included, leave here with hue 0, since d would be zero in the divisions below.
    if (*saturation == 0.0) {
        *hue = 0.0;
        return;
    }
    const double d = mx - mn;
    double h;
    if (r == mx) h = (g - b) / d;
    else if (g == mx) h = (b - r) / d + 2.0;
    else h = (r - g) / d + 4.0;
    h /= 6.0;
    if (h < 0.0) h += 1.0;
    else if (h > 1.0) h -= 1.0;
    *hue = h;
}

int HsvToRgbPacked(double hue, double saturation, double value) {
    if (saturation == 0.0) {
        const int grey = ClampByte(int(value * 255));
        return grey << 16 | grey << 8 | grey;
    }
    double h6 = hue * 6.0;
    // Hue 1 is the same colour as hue 0; without this it would reach sector 6 and come out black.
    if (h6 == 6.0) h6 = 0.0;
    const int i = int(h6);
    const double f = h6 - i;
    const int v = ClampByte(int(value * 255));
    const int p = ClampByte(int(value * (1 - saturation) * 255));
    // Within a sector q falls from v toward p as f grows, while t rises from p toward v. Hue 0.25
    // at full saturation and value has i = 1 and f = 0.5, giving 127, 255, 0.
    const int q = ClampByte(int(value * (1 - saturation * f) * 255));
    const int t = ClampByte(int(value * (1 - saturation * (1 - f)) * 255));
    int r = 0, g = 0, b = 0;
    switch (i) {
    case 0: r = v, g = t, b = p; break;
    case 1: r = q, g = v, b = p; break;
    case 2: r = p, g = v, b = t; break;
    case 3: r = p, g = q, b = v; break;
    case 4: r = t, g = p, b = v; break;
    case 5: r = v, g = p, b = q; break;
    default: break;
    }
    return r << 16 | g << 8 | b;
}

int CompareByLuma(const void* a, const void* b) {
    const auto* x = static_cast<const uint8_t*>(a);
    const auto* y = static_cast<const uint8_t*>(b);
    // The weights add up to 1000, so both lumas stay in 0..255. Colours whose truncated luma
    // agrees compare equal, and qsort leaves their order open.
    const int lx = (x[2] * 299 + x[1] * 587 + x[0] * 114) / 1000;
    const int ly = (y[2] * 299 + y[1] * 587 + y[0] * 114) / 1000;
    return lx - ly;
}

// ---- shared routines ------------------------------------------------------------------------------

bool FindHistogramBounds(const uint32_t* histogram, int64_t clip, int* low, int* high) {
    int64_t sum = 0;
    int lo = 0;
    // histogram must hold 256 counts. The scan stops at the last level even if clip was not
    // exceeded, so an empty histogram gives low 255, high 0 and false. With counts 4, 4, 5 at the
    // start and clip 10, low is 2.
    for (;; ++lo) {
        sum += histogram[lo];
        if (sum > clip || lo == 255) break;
    }
    sum = 0;
    int hi = 255;
    for (;; --hi) {
        sum += histogram[hi];
        if (sum > clip || hi == 0) break;
    }
    *low = lo;
    *high = hi;
    return hi >= lo;
}

uint8_t* MakeRadialRankMatrix(int n) {
    // n - 1 is a divisor below, hence the minimum of 2. The upper bound also keeps k * 255 within
    // 32 bits: 4096 * 4096 * 255 is just under 2^32.
    if (n < 2 || n > kMaxRadialRankSize) return nullptr;
    const size_t cells = size_t(n) * size_t(n);
    auto* out = static_cast<uint8_t*>(std::malloc(cells));
    if (!out) return nullptr;
    std::vector<std::pair<double, size_t>> order(cells);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const double y = (double(i) / (n - 1) - 0.5) * 2, x = (double(j) / (n - 1) - 0.5) * 2;
            const double d = std::clamp(1 - (x * x + y * y), -1.0, 1.0);
            const size_t cell = size_t(i) * size_t(n) + size_t(j);
            order[cell] = {d, cell};
        }
    }
    // Equal distances keep their row-major order.
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t k = 0; k < cells; ++k) out[order[k].second] = uint8_t(k * 255 / cells);
    return out;
}

namespace {

double AngleAbout(const POINT& point, const POINT& centre) {
    double a = std::atan2(double(point.y) - centre.y, double(point.x) - centre.x);
    if (a < 0) a += 2 * std::numbers::pi;
    return a;
}

}  // namespace

int FindAngleSector(const POINT& point, const POINT& centre, const double* boundaries, int count) {
    if (count <= 0) return -1;
    const double a = AngleAbout(point, centre);
    // boundaries must ascend. A boundary belongs to the sector before it, and the last sector
    // wraps through 0 to the first boundary. With 1, 2, 4 an angle of 3 gives 1, while 0.5 and 5
    // both give 2.
    for (int i = 0; i < count; ++i)
        if (boundaries[i] >= a) return i == 0 ? count - 1 : i - 1;
    return count - 1;
}

double AngularInterpolate(const POINT& point, const POINT& centre, double startAngle, double endAngle,
                          double startValue, double endValue) {
    const double twoPi = 2 * std::numbers::pi;
    double a = AngleAbout(point, centre);
    // The arc may pass through 0: from 5.5 to 1, a point at 0.5 counts as 6.78 and lies 0.72 of
    // the way along. A point outside the arc is extrapolated, not held at an end value.
    if (a < startAngle) a += twoPi;
    double span = endAngle;
    if (span < startAngle) span += twoPi;
    span -= startAngle;
    if (span == 0) return startValue;
    return startValue + (a - startAngle) / span * (endValue - startValue);
}

double LineFalloff(const POINT& point, const POINT& centre, double angle, double width) {
    const double dx = double(point.x) - centre.x, dy = double(point.y) - centre.y;
    const double distance = std::fabs(dx * std::sin(angle) - dy * std::cos(angle));
    // A line without width covers only its own points.
    if (!(width > 0)) return distance == 0 ? 1.0 : 0.0;
    return 1.0 - std::min(distance / width, 1.0);
}
