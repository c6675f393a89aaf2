// A canvas and a font that draw nothing and measure every code point 10 units wide.
#pragma once

#include "vantrel/text/canvas.h"
#include "vantrel/text/unicode_font.h"

class MockUnicodeFont : public UnicodeFont {
public:
    MockUnicodeFont() : UnicodeFont(10.0f) {}
    float measure(usubstring text) override;
    void draw(vec2, double, usubstring, uint32_t, bool) override {}
    float advance(uint32_t) override { return 10.0f; }
};

class MockCanvas : public Canvas {
public:
    void fill_rect(double, double, double, double, ColorF, uint32_t) override {}
    void fill_rect_exact(double, double, double, double, ColorF, uint32_t) override {}
    void draw_line(vec2, vec2, ColorF) override {}
    void draw_dotted_line(vec2, vec2, ColorF) override {}
    void draw_polyline(const vec2*, int32_t, ColorF) override {}
    // Every face and size is the one mock font.
    UnicodeFont* make_font(substring, float, int32_t) override { return &font_; }
    double scale() override { return 1.0; }
    int32_t load_texture(std::string_view) override { return 0; }
    void fill_rect_texture(double, double, double, double, int32_t, ColorF) override {}

private:
    MockUnicodeFont font_;
};
