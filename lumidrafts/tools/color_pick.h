// The colour picker's rules that need no window system: the screen area the magnifier shows
// around the pointer, a colour's texts and the history of picked colours.
#pragma once

#include "lumidrafts/platform/win_types.h"

#include <string>

// The area of width x height screen pixels centred on the pointer, kept from reaching left of
// or above 0 (the right and bottom are not held back).
RECT ColorPickArea(const POINT& pointer, int width, int height);
// "rrggbb" in lower-case hexadecimal.
std::string ColorHexText(COLORREF colour);
// The picked colour goes first, the older ones move down and the oldest drops out.
void PushColorHistory(COLORREF history[3], COLORREF picked);
