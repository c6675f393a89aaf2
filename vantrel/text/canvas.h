// What the text engine measures and draws through. The platform canvas forwards to a render
// context; the mock canvas draws nothing and serves buffers without a window.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/geometry.h"
#include "core/substring.h"
#include "vantrel/text/color_f.h"

class UnicodeFont;

class Canvas {
public:
    virtual ~Canvas() = default;
    virtual void fill_rect(double left, double top, double right, double bottom, ColorF colour, uint32_t flags) = 0;
    virtual void fill_rect_exact(double left, double top, double right, double bottom, ColorF colour,
                                 uint32_t flags) = 0;
    virtual void draw_line(vec2 from, vec2 to, ColorF colour) = 0;
    virtual void draw_dotted_line(vec2 from, vec2 to, ColorF colour) = 0;
    virtual void draw_polyline(const vec2* points, int32_t count, ColorF colour) = 0;
    // Not owned by the caller.
    virtual UnicodeFont* make_font(substring face, float size, int32_t options) = 0;
    virtual double scale() = 0;
    // The platform's texture id for a resource path ("Packages/..."), loaded on first use and
    // kept by the canvas; 0 when there is none.
    virtual int32_t load_texture(std::string_view resource_path) = 0;
    // Fills the rectangle with the texture stretched over it, tinted by the colour (opaque white
    // leaves it as it is). Nothing for texture 0.
    virtual void fill_rect_texture(double left, double top, double right, double bottom, int32_t texture,
                                   ColorF tint) = 0;
};
