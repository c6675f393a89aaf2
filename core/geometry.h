// Plain geometry and colour types: vec2, rect, int_rect and an RGBA color.
#pragma once

#include <cstdint>

// The small geometric records that themes, settings and layouts give as numbers and arrays.

struct vec2 {
    double x = 0, y = 0;
    bool operator==(const vec2&) const = default;
};

struct rect {
    double left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const rect&) const = default;
};

// A cell range of the grid layout: column and row of the first and of the last cell.
struct int_rect {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool operator==(const int_rect&) const = default;
};

// 32 bits with the bytes red, green, blue, alpha from the lowest up (0xAABBGGRR); not premultiplied.
struct color {
    uint32_t rgba = 0;

    constexpr color() = default;
    constexpr explicit color(uint32_t v) : rgba(v) {}
    static constexpr color from_rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
        return color(uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24);
    }
    constexpr uint8_t r() const { return uint8_t(rgba); }
    constexpr uint8_t g() const { return uint8_t(rgba >> 8); }
    constexpr uint8_t b() const { return uint8_t(rgba >> 16); }
    constexpr uint8_t a() const { return uint8_t(rgba >> 24); }
    bool operator==(const color&) const = default;
};
