// The vignetting overlays: ten built-in PNG images drawn over a photo to darken (or, inverted,
// lighten) its edges.
#pragma once

#include "lumidrafts/effects/bitmap_ex.h"

#include <vector>

// The highest vignetting overlay number (the overlays are 0 to 9).
int GetLastVignettingNumber();
// Overlay k, the built-in PNG "IDR_VIGNETTING_%02d_PNG", mirrored left-right; false above 9
// (negative numbers too) or when the resource is missing.
bool LoadVignettingOverlay(int number, BitmapEx& image);
// The alphas of the passes that draw an overlay at the strength (at most four, 255 for each
// whole hundred); none for a strength of 0 or less.
std::vector<int> VignettingPassAlphas(int strength);
// Draws the overlay stretched over the photo once per pass; inverted lightens the edges.
bool DrawVignettingOverlay(BitmapEx& photo, BitmapEx& overlay, int strength, bool inverted);
// Each listed overlay (numbers held to 0..9) drawn one after another.
bool ApplyVignettingList(BitmapEx& photo, const std::vector<int>& numbers, int strength, bool inverted);
bool ApplyVignetting(BitmapEx& photo, int number, int strength, bool inverted);
