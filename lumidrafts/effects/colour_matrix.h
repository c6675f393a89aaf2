// Tone tables and colours of the colour adjustments that need no image: the brightness and
// contrast table and the colour of a black-body temperature. The image operations of this group
// (colour matrices, HSL tables, colorize, graduated tint, histogram stretches, white balance) are
// members of BitmapEx, defined in colour_matrix.cpp.
#pragma once

#include "lumidrafts/platform/imaging/gdiplus.h"

#include <cstdint>

// brightness in -255..255 moves the output range, then contrast in -100..100 scales around 128.
void BuildBrightnessContrastTable(int brightness, int contrast, uint8_t* table);

// The opaque colour of a black body of that temperature (clamped to 1000..40000 K).
Gdiplus::ARGB ColourTemperatureToRgb(int kelvin);
