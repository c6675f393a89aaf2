// Per-font cache of glyph coverage images at six sub-pixel phases and scales 1 and 2, drawn
// into locked pixels in linear light through a gamma table pair; and those gamma tables.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "core/arena.h"
#include "core/ref_counted.h"
#include "core/usubstring.h"
#include "px/render_context.h"
#include "ui/cached_render_context.h"

struct px_font;

struct gamma_tables {
    uint8_t table[256];    // T[i] = 255 (i/255)^γ
    uint8_t inverse[256];  // I[i] = 255 (i/255)^(1/γ)
    double gamma = 0;
};

void build_gamma_tables(double gamma, gamma_tables& out);
// The γ of a font-smoothing contrast value: value / 1000 within 1000..2200, else 1.4.
double gamma_from_contrast(std::optional<int32_t> contrast);
// The calibrated pair for px_font_direct fonts, the contrast pair for the others.
const gamma_tables& gamma_tables_for(int32_t font_flags);
// Chooses the γ (1.0 to 2.4 in tenths) whose cached glyphs come closest to the platform's text.
double calibrate_gamma();

// The sub-pixel phase of a device x position: int(fraction × 6).
int glyph_phase(double x);

// Each byte int(b (1 - w) + a w).
uint32_t blend_colors(double w, uint32_t a, uint32_t b);

struct glyph_image {
    uint32_t* pixels = nullptr;  // blue, green, red, alpha 255; the channels are coverage
    uint8_t width = 0, height = 0, x_offset = 0, y_offset = 0;
};

struct glyph_entry {
    glyph_image phases[6];  // phase k: fractional x in [k/6, (k+1)/6)
    float advance = 0;
    bool rendered = false;  // false: measured only
};

class glyph_cache {
public:
    explicit glyph_cache(px_font* font);  // not owned
    ~glyph_cache();
    glyph_cache(const glyph_cache&) = delete;
    glyph_cache& operator=(const glyph_cache&) = delete;

    float measure(usubstring text);
    float charWidth(char32_t code_point);
    float clusterWidth(usubstring cluster);
    const glyph_entry& glyph(char32_t code_point, bool twice);
    const glyph_entry& clusterGlyph(usubstring cluster, bool twice);

    // x, y, width in the context's units; colour 0xAABBGGRR.
    void draw(px_render_context* context, double x, double y, double width, uint32_t colour, usubstring text,
              bool draw_spaces);
    float drawGlyph(px_render_context* context, double x, double y, uint32_t colour, char32_t code_point);

    int32_t line_height() const { return line_height_; }
    int32_t cell_size() const { return cell_; }
    const gamma_tables& gamma() const { return *gamma_; }
    const cached_render_context& target(bool twice) const { return twice ? *target_2x_ : *target_1x_; }
    size_t code_point_entries() const { return glyphs_1x_.size() + glyphs_2x_.size(); }
    size_t cluster_entries() const { return clusters_1x_.size() + clusters_2x_.size(); }

private:
    glyph_entry& entry(usubstring text, bool twice);
    void rasterise(usubstring text, bool twice, bool measure_only, glyph_entry& out);

    px_font* font_;
    std::unordered_map<char32_t, glyph_entry> glyphs_1x_, glyphs_2x_;
    std::unordered_map<std::u32string, glyph_entry> clusters_1x_, clusters_2x_;
    arena pixel_arena_;
    SP<cached_render_context> target_1x_, target_2x_;
    int32_t line_height_;
    int32_t cell_;
    const gamma_tables* gamma_;
};
