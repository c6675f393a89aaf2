#include "core/value_conversions.h"

#include <cmath>
#include <limits>

namespace {
// The numbers of v: one number, or an array of numbers. False for anything else.
bool numbers_of(const value& v, std::vector<const value*>& out) {
    out.clear();
    if (v.is_number()) {
        out.push_back(&v);
        return true;
    }
    if (!v.is_array()) return false;
    for (const value& e : v.as_array()) {
        if (!e.is_number()) return false;
        out.push_back(&e);
    }
    return true;
}

double as_real(const value& v) { return v.is_int() ? double(v.as_int()) : v.as_double(); }

// The low 8 bits of the number truncated to an integer. Reduced in double arithmetic so that
// doubles beyond the integer range stay defined; a non-finite double gives 0.
uint8_t low_byte(const value& v) {
    if (v.is_int()) return uint8_t(uint64_t(v.as_int()));
    double d = std::fmod(std::trunc(v.as_double()), 256.0);
    if (std::isnan(d)) return 0;
    if (d < 0) d += 256.0;
    return uint8_t(d);
}

// An int32 from an integer (its low 32 bits) or a double (truncated, saturating).
int32_t to_int32(const value& v) {
    if (v.is_int()) return int32_t(uint32_t(uint64_t(v.as_int())));
    double d = v.as_double();
    if (std::isnan(d)) return 0;
    if (d >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (d <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return int32_t(d);
}

// The one, two or four numbers of a rectangle as left, top, right, bottom.
template <typename T, typename Convert>
bool four_sides(const value& v, T (&sides)[4], Convert convert) {
    std::vector<const value*> n;
    if (!numbers_of(v, n)) return false;
    if (v.is_number()) {
        sides[0] = sides[1] = sides[2] = sides[3] = convert(*n[0]);
    } else if (n.size() == 2) {
        sides[0] = sides[2] = convert(*n[0]);
        sides[1] = sides[3] = convert(*n[1]);
    } else if (n.size() == 4) {
        for (int i = 0; i < 4; ++i) sides[i] = convert(*n[i]);
    } else {
        return false;
    }
    return true;
}
}  // namespace

bool from_value(const value& v, color& out) {
    std::vector<const value*> n;
    if (!v.is_array() || !numbers_of(v, n) || (n.size() != 3 && n.size() != 4)) return false;
    out = color::from_rgba(low_byte(*n[0]), low_byte(*n[1]), low_byte(*n[2]), n.size() == 4 ? low_byte(*n[3]) : 255);
    return true;
}

bool from_value(const value& v, rect& out) {
    double s[4];
    if (!four_sides(v, s, as_real)) return false;
    out = rect{s[0], s[1], s[2], s[3]};
    return true;
}

bool from_value(const value& v, int_rect& out) {
    int32_t s[4];
    if (!four_sides(v, s, to_int32)) return false;
    out = int_rect{s[0], s[1], s[2], s[3]};
    return true;
}

bool from_value(const value& v, vec2& out) {
    std::vector<const value*> n;
    if (!numbers_of(v, n)) return false;
    if (v.is_number()) out = vec2{as_real(*n[0]), as_real(*n[0])};
    else if (n.size() == 2) out = vec2{as_real(*n[0]), as_real(*n[1])};
    else return false;
    return true;
}

bool from_value(const value& v, path_pattern& out) {
    if (!v.is_string()) return false;
    out = path_pattern(v.as_string());
    return true;
}

value to_value(const color& c) { return value(value::array_t{c.r(), c.g(), c.b(), c.a()}); }
value to_value(const rect& r) { return value(value::array_t{r.left, r.top, r.right, r.bottom}); }
value to_value(const int_rect& r) { return value(value::array_t{r.x1, r.y1, r.x2, r.y2}); }
value to_value(const vec2& v) { return value(value::array_t{v.x, v.y}); }
