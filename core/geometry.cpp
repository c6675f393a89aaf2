/*
 * Measures, compares, grows, intersects and cuts rectangles, with doubles or 32-bit integers for
 * the sides. Results are built from the smaller or larger of two sides and returned by value,
 * leaving the inputs as they were. rect_subtract relies on rect::intersects to turn away empty and
 * disjoint input before it cuts.
 */
#include "core/geometry.h"

#include <algorithm>
#include <cmath>
#include <ostream>

double vec2::length() const { return std::sqrt(x * x + y * y); }

std::ostream& operator<<(std::ostream& out, const vec2& v) { return out << '(' << v.x << ' ' << v.y << ')'; }

bool rect::nearly_equal(const rect& o) const {
    constexpr double eps = 1e-10;
    // The tolerance is absolute, whatever the size of the coordinates, and a NaN side makes the
    // result false.
    return std::fabs(left - o.left) < eps && std::fabs(top - o.top) < eps && std::fabs(right - o.right) < eps &&
           std::fabs(bottom - o.bottom) < eps;
}

// The current corners always count, even in an empty rect: {0, 0, 0, 0} with the point (5, 7)
// gives {0, 0, 5, 7}.
rect rect::include_point(vec2 p) const {
    return {std::min(left, p.x), std::min(top, p.y), std::max(right, p.x), std::max(bottom, p.y)};
}

bool rect::intersects(const rect& o) const {
    // The strict comparisons alone would let an empty rect meet a rect around it.
    return !empty() && !o.empty() && left < o.right && o.left < right && top < o.bottom && o.top < bottom;
}

irect irect::include_point(ipoint p) const {
    return {std::min(left, p.x), std::min(top, p.y), std::max(right, p.x), std::max(bottom, p.y)};
}

bool irect::intersects(const irect& o) const {
    // The strict comparisons alone would let an empty rect meet a rect around it.
    return !empty() && !o.empty() && left < o.right && o.left < right && top < o.bottom && o.top < bottom;
}

rect rect_intersection(const rect& a, const rect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

irect irect_intersection(const irect& a, const irect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

std::vector<rect> rect_subtract(const rect& a, const rect& b) {
    if (!a.intersects(b)) return {a};
    std::vector<rect> out;
    if (a.top < b.top && b.top < a.bottom) out.push_back({a.left, a.top, a.right, b.top});
    if (a.top < b.bottom && b.bottom < a.bottom) out.push_back({a.left, b.bottom, a.right, a.bottom});
    // The bands took the full width of a, so the side pieces keep to the shared height and overlap
    // neither. With a = {0, 0, 10, 10} and b = {2, 3, 6, 7} the pieces are {0, 0, 10, 3}, {0, 7,
    // 10, 10}, {0, 3, 2, 7} and {6, 3, 10, 7}.
    double top = std::max(a.top, b.top), bottom = std::min(a.bottom, b.bottom);
    if (a.left < b.left && b.left < a.right) out.push_back({a.left, top, b.left, bottom});
    if (a.left < b.right && b.right < a.right) out.push_back({b.right, top, a.right, bottom});
    return out;
}
