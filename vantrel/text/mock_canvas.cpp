/*
 * Sums charWidth over the text; empty text measures 0.
 */
#include "vantrel/text/mock_canvas.h"

float MockUnicodeFont::measure(usubstring text) {
    float width = 0;
    for (char32_t c : text) width += charWidth(c);
    return width;
}
