/*
 * Converts between byte colours, float channels and HSV, so that brightness scaling and blending
 * work in floats and return to bytes once at the end, where clamping and rounding happen. Hue,
 * saturation and value pass through without clamping, so a factor above 1 may push a value past 1
 * until to_byte cuts it off.
 */
#include "px/fill.h"

#include <algorithm>
#include <cmath>

px_color_f px_color_to_float(color c) { return {c.r() / 255.0f, c.g() / 255.0f, c.b() / 255.0f, c.a() / 255.0f}; }

namespace {
uint8_t to_byte(float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

color px_color_from_float(const px_color_f& f) {
    return color::from_rgba(to_byte(f.r), to_byte(f.g), to_byte(f.b), to_byte(f.a));
}

px_hsv rgb_to_hsv(const px_color_f& c) {
    float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
    px_hsv out;
    out.v = mx;
    out.s = mx == 0 ? 0 : (mx - mn) / mx;
    out.a = 1;
    if (mx == mn) return out;
    float d = mx - mn, h;
    if (c.r > c.g && c.r > c.b) {
        h = (c.g - c.b) / d;
        // Keeps the sector in 0..6: (1, 0, 0.5) gives -0.5, then 5.5, where a negative hue would
        // come back from hsv_to_rgb as black.
        if (c.g < c.b) h += 6;
    } else if (c.g > c.b) {
        h = (c.b - c.r) / d + 2;
    } else {
        h = (c.r - c.g) / d + 4;
    }
    out.h = h / 6;
    return out;
}

px_color_f hsv_to_rgb(const px_hsv& hsv) {
    float h6 = hsv.h * 6, v = hsv.v, s = hsv.s;
    float i = std::floor(h6), f = h6 - i;
    if (i < 0) return {0, 0, 0, 1};
    float p = v * (1 - s), q = v * (1 - f * s), t = v * (1 - (1 - f) * s);
    // The remainder makes a hue of 1 wrap round to sector 0, red.
    switch (int64_t(i) % 6) {
    case 0: return {v, t, p, 1};
    case 1: return {q, v, p, 1};
    case 2: return {p, v, t, 1};
    case 3: return {p, q, v, 1};
    case 4: return {t, p, v, 1};
    default: return {v, p, q, 1};
    }
}

color scale_brightness(color c, float factor) {
    px_hsv hsv = rgb_to_hsv(px_color_to_float(c));
    hsv.v *= factor;
    return px_color_from_float(hsv_to_rgb(hsv));
}

color blend_colours(float t, color a, color b) {
    px_color_f fa = px_color_to_float(a), fb = px_color_to_float(b);
    return px_color_from_float(
        {t * fa.r + (1 - t) * fb.r, t * fa.g + (1 - t) * fb.g, t * fa.b + (1 - t) * fb.b, t * fa.a + (1 - t) * fb.a});
}
