// The numbered blend modes and the two blend primitives over them: a channel blended with
// itself (for tone tables) and a top pixel laid over a bottom pixel. The masked mixes and stamps
// that use them are BitmapEx members (blend_modes.cpp).
#pragma once

#include <cstdint>

// Stored in the settings and batch files by number.
enum BlendMode {
    Normal = 0,
    Average = 1,
    Multiply = 2,
    Screen = 3,
    Overlay = 4,
    Darken = 5,
    Lighten = 6,
    Difference = 7,
    Negation = 8,
    Exclusion = 9,
    HardLight = 10,
    Add = 11,
    Subtract = 12,
    ColorBurn = 13,
    ColorDodge = 14,
    LinearBurn = 15,
    LinearDodge = 16,
    LinearLight = 17,
    Relief = 18,
};

// The value blended with itself by the mode, moved toward that result by the opacity
// (100 or more: the whole result). Unknown modes give the value back.
uint8_t BlendChannel(uint8_t value, int mode, int opacity);

// Lays the top pixel over the bottom one (both blue, green, red, alpha bytes). Opacity 0 or
// less changes nothing, below 100 mixes the colour channels from the bottom as it was. Mode 0
// copies the top's alpha; every other mode keeps the bottom's. Relief takes the opacity into its
// own formula (at most 100). Unknown modes change nothing.
void BlendPixel(int mode, const uint8_t* top, uint8_t* bottom, int opacity);
