// The option bits of the font_options setting: one word, one bit.
#pragma once

#include <cstdint>

#include "core/substring.h"

enum : int32_t {
    font_option_bold = 0x01,
    font_option_no_antialias = 0x02,
    font_option_gray_antialias = 0x04,
    font_option_subpixel_antialias = 0x08,
    font_option_italic = 0x10,
    font_option_directwrite = 0x20,
    font_option_gdi = 0x40,
    font_option_no_round = 0x80,
};

// The bit of one word, compared exactly; 0 for any other word ("no_bold" and "no_italic"
// included: the view style handles those itself).
int32_t parse_font_option(substring word);
