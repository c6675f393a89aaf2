/*
 * Works out the colour picker's screen area, hex text and three-place history from plain values,
 * with no state of its own.
 */
#include "lumidrafts/tools/color_pick.h"

#include "lumidrafts/common/string_format.h"

#include <algorithm>

RECT ColorPickArea(const POINT& pointer, int width, int height) {
    const int left = std::max(0, int(pointer.x) - width / 2);
    // A 41-wide area around x 100 runs from 80 to 121; around x 5 it is shifted to 0 to 41 and
    // keeps its width.
    const int top = std::max(0, int(pointer.y) - height / 2);
    return RECT{left, top, left + width, top + height};
}

std::string ColorHexText(COLORREF colour) {
    return FormatString("%02x%02x%02x", unsigned(GetRValue(colour)), unsigned(GetGValue(colour)),
                        unsigned(GetBValue(colour)));
}

void PushColorHistory(COLORREF history[3], COLORREF picked) {
    // Oldest place first, or a colour would be overwritten before it moved down.
    history[2] = history[1];
    history[1] = history[0];
    history[0] = picked;
}
