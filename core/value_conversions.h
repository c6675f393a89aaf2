// Conversions between value and the geometry, colour and path pattern types.
#pragma once

#include "core/geometry.h"
#include "core/path_pattern.h"
#include "core/value.h"

// Conversions between values and the geometric records, with the shorthands of theme and
// settings data. Each from_value fills out and gives true for an accepted shape; otherwise it
// gives false and leaves out unchanged.

// [r, g, b] (alpha 255) or [r, g, b, a]; each number truncated and reduced to its low 8 bits.
bool from_value(const value& v, color& out);
// n for all sides, [h, v] for left = right = h and top = bottom = v, or [left, top, right, bottom].
bool from_value(const value& v, rect& out);
// As rect, doubles truncated toward zero.
bool from_value(const value& v, int_rect& out);
// n for both, or [x, y].
bool from_value(const value& v, vec2& out);
// A string, compiled into a pattern.
bool from_value(const value& v, path_pattern& out);

value to_value(const color& c);     // [r, g, b, a], integers
value to_value(const rect& r);      // [left, top, right, bottom], doubles
value to_value(const int_rect& r);  // [x1, y1, x2, y2], integers
value to_value(const vec2& v);      // [x, y], doubles
