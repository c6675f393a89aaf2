// The gamma 1.8 tables tiny glyphs are downsampled through: coverage goes into linear light,
// is averaged there, and comes back.
#pragma once

#include <cstdint>

// Entry i: 255 * (i / 255)^1.8, rounded and capped at 255.
const uint8_t* gamma18_table();
// Entry i: 255 * (i / 255)^(1 / 1.8), rounded and capped at 255.
const uint8_t* inverse18_table();
