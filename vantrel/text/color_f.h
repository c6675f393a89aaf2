// ColorF, a colour as four floats.
#pragma once

#include <cstdint>

#include "core/geometry.h"

// A colour as four floats in 0..1.
struct ColorF {
    float r = 0, g = 0, b = 0, a = 0;

    static ColorF from_color(color c) { return ColorF{c.r() / 255.0f, c.g() / 255.0f, c.b() / 255.0f, c.a() / 255.0f}; }
    // Each channel times 255, truncated.
    color to_color() const {
        auto byte = [](float v) { return uint8_t(v <= 0 ? 0 : v >= 1 ? 255 : int(v * 255)); };
        return color::from_rgba(byte(r), byte(g), byte(b), byte(a));
    }
    bool operator==(const ColorF&) const = default;
};
