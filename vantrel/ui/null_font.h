// The placeholder font, for the face "#Null" and until a view's settings are applied: every
// code point advances 10 and nothing is drawn.
#pragma once

#include "vantrel/text/unicode_font.h"

class NullFont : public UnicodeFont {
public:
    NullFont() : UnicodeFont(10.0f) {}
    // Any width will do for a stand-in; this one grows with the text.
    float measure(usubstring text) override { return float(text.size()) + 10.0f; }
    void draw(vec2, double, usubstring, uint32_t, bool) override {}
    float advance(uint32_t) override { return 10.0f; }
};
