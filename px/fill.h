// Fills of rectangles (a solid colour or a texture drawn in a mode) and the small colour operations
// that themes and colour schemes use.

#pragma once

#include <cstdint>

#include "core/geometry.h"

struct px_color_f {
    float r = 0, g = 0, b = 0, a = 0;
    bool operator==(const px_color_f&) const = default;
};

struct px_hsv {
    float h = 0, s = 0, v = 0, a = 0;  // hue in 0..1
    bool operator==(const px_hsv&) const = default;
};

px_color_f px_color_to_float(color c);
// Channels are clamped to 0..1 and rounded to the nearest byte.
color px_color_from_float(const px_color_f& f);

px_hsv rgb_to_hsv(const px_color_f& c);    // alpha becomes 1
px_color_f hsv_to_rgb(const px_hsv& hsv);  // alpha becomes 1; a negative hue gives black
// Multiplies the HSV value by the factor; the result is opaque.
color scale_brightness(color c, float factor);
// Each channel t * a + (1 - t) * b.
color blend_colours(float t, color a, color b);

struct px_fill {
    uint32_t colour = 0;  // red in the low byte
    int32_t texture = 0;  // 0: none
    int32_t mode = 0;     // read by the render contexts
    vec2 offset;
    vec2 size;  // of the texture

    // A solid fill.
    px_fill(color c) : colour(c.rgba) {}
    // An opaque-white fill of a texture of the given size.
    px_fill(int32_t texture_id, int32_t drawing_mode, vec2 texture_size)
        : colour(0xFFFFFFFF), texture(texture_id), mode(drawing_mode), size(texture_size) {}
};
