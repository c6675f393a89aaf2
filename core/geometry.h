// Plain geometry and colour types: vec2, rect, int_rect and an RGBA color.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <vector>

// The small geometric records that themes, settings, layouts and the platform layer pass by
// value, with the operations callers use by name. No operation normalises a rect: a rect covers
// left <= x < right and top <= y < bottom, and is empty when left >= right or top >= bottom.

struct vec2 {
    double x = 0, y = 0;
    bool operator==(const vec2&) const = default;
    double length() const;
};

// Writes "(x y)" with the stream's own formatting of doubles.
std::ostream& operator<<(std::ostream& out, const vec2& v);

struct rect {
    double left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const rect&) const = default;

    double width() const { return right - left; }
    double height() const { return bottom - top; }
    bool empty() const { return left >= right || top >= bottom; }
    // Each side differs by less than 1e-10.
    bool nearly_equal(const rect& o) const;
    // The smallest rect holding this one and the point.
    rect include_point(vec2 p) const;
    // Strict on every side, so rects that only share an edge do not intersect; an empty rect
    // intersects nothing.
    bool intersects(const rect& o) const;
};

// Integer point; also an integer size (x = width, y = height).
struct ipoint {
    int32_t x = 0, y = 0;
    bool operator==(const ipoint&) const = default;
};

struct irect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const irect&) const = default;

    int32_t width() const { return right - left; }
    int32_t height() const { return bottom - top; }
    bool empty() const { return left >= right || top >= bottom; }
    irect include_point(ipoint p) const;
    bool intersects(const irect& o) const;
};

// The largest lefts and tops with the smallest rights and bottoms, as they come out (may be empty
// with right < left).
rect rect_intersection(const rect& a, const rect& b);
irect irect_intersection(const irect& a, const irect& b);

// Pieces covering the part of a outside b, in the order top band, bottom band, left piece, right
// piece; a alone when they do not intersect, nothing when b covers a.
std::vector<rect> rect_subtract(const rect& a, const rect& b);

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
