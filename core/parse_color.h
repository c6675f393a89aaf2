// Colour texts: "#rgb", "#rgba", "#rrggbb", "#rrggbbaa" and the X11 colour names.
#pragma once

#include <string_view>

#include "core/geometry.h"

// Hexadecimal forms go by their whole length; their digits are read up to the first character
// that is not one, and what was read counts ("#12zz56" reads 0x12). Any other text is a colour
// name, matched without regard to ASCII case and ignoring spaces and tabs ("Alice Blue" is
// "aliceblue"); names give alpha 255. Returns false, leaving out unchanged, when no name matches.
bool parse_color(std::string_view text, color& out);
