// The colour-name table behind parse_color, generated at build time from the X11 colour list.
#pragma once

#include <cstddef>
#include <cstdint>

// name is lower case without blanks; value is 0xRRGGBB.
struct color_name {
    const char* name;
    uint32_t value;
};

// Sorted by the bytes of name, without duplicates.
extern const color_name color_names[];
extern const size_t color_name_count;
