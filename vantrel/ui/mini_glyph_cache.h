// Tiny glyphs for text drawn at a small scale (the minimap): each code point rasterised once per
// glyph height by supersampling its full-size form in linear light, then blended into locked
// pixels with integer arithmetic at fractional x positions.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/arena.h"
#include "core/geometry.h"
#include "core/usubstring.h"

struct px_font;
class px_render_context;

struct mini_glyph {
    const uint8_t* pixels = nullptr;  // rows x width coverage bytes; null for blanks
    int32_t width = 0;
    float advance = 0;
};

// Blends a glyph's coverage into one row span of premultiplied pixels. The first pixel of each
// row is at column x0 of dest; fraction is the part of x beyond x0; columns at or beyond limit
// are left alone. colour: red in the low byte.
void blend_mini_glyph(uint32_t* dest, int32_t stride, int32_t x0, int32_t limit, const mini_glyph& glyph,
                      int32_t first_row, int32_t rows, double fraction, uint32_t colour);

class mini_glyph_cache {
public:
    explicit mini_glyph_cache(px_font* font);
    ~mini_glyph_cache();
    mini_glyph_cache(const mini_glyph_cache&) = delete;
    mini_glyph_cache& operator=(const mini_glyph_cache&) = delete;

    // Draws at a position in the context's units (already multiplied by the canvas's scale).
    void draw(px_render_context& context, vec2 position, usubstring text, uint32_t colour);
    // The glyph of a code point at a height of 2 or 4 device pixels, rasterised on a miss.
    const mini_glyph& glyph(uint32_t code_point, int32_t height);

    // Columns of a full-size glyph that are downsampled; wider glyphs are cut.
    static constexpr int32_t scratch_size = 128;

private:
    struct slot {
        uint32_t key = 0xFFFFFFFFu;
        mini_glyph glyph;
    };
    struct table {
        std::vector<slot> slots;
        uint32_t count = 0;
    };
    mini_glyph rasterise(uint32_t code_point, int32_t height);

    px_font* font_;
    table tables_[5];  // by glyph height
    arena pixels_;
};
