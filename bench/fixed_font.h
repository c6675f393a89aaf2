// A fixed-width font for benchmarks that lay text out without a platform font.
#pragma once

#include "vantrel/text/unicode_font.h"

class FixedFont : public UnicodeFont {
public:
    FixedFont() : UnicodeFont(17.0f) {}
    float measure(usubstring text) override { return 7.5f * float(text.size()); }
    void draw(vec2, double, usubstring, uint32_t, bool) override {}
    float advance(uint32_t) override { return 7.5f; }
};
