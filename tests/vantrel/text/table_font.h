// A font of fixed table widths for layout tests: every code point has the width the test gives
// it (10 by default), and the calls that reach the "platform" are counted.
#pragma once

#include <cstdint>
#include <map>

#include "vantrel/text/unicode_font.h"

class TableFont : public UnicodeFont {
public:
    explicit TableFont(float line_height = 16.0f, float fallback = 10.0f)
        : UnicodeFont(line_height), fallback_(fallback) {}

    void setWidth(char32_t c, float w) { widths_[c] = w; }
    float advance(uint32_t c) override {
        ++advances;
        auto found = widths_.find(char32_t(c));
        return found != widths_.end() ? found->second : fallback_;
    }
    float measure(usubstring text) override {
        ++measures;
        measured += int64_t(text.size());
        float w = 0.0f;
        for (char32_t c : text) w += charWidth(c);
        return w;
    }
    void draw(vec2, double, usubstring, uint32_t, bool) override {}

    int advances = 0;
    int measures = 0;
    int64_t measured = 0;  // characters

private:
    std::map<char32_t, float> widths_;
    float fallback_;
};
