// The platform font of the text engine: measures and draws code-point text through the glyph
// cache of a Pango font of the platform layer, at full size into the canvas's render context,
// or as tiny glyphs when the canvas draws scaled down.
#pragma once

#include "ui/glyph_cache.h"
#include "vantrel/text/unicode_font.h"
#include "vantrel/ui/mini_glyph_cache.h"

struct px_font;
class px_canvas;

class px_unicode_font : public UnicodeFont {
public:
    // Takes over one reference to the font.
    px_unicode_font(px_font* font, px_canvas* canvas);
    ~px_unicode_font() override;

    float measure(usubstring text) override;
    // Nothing while the canvas has no render context.
    void draw(vec2 origin, double width, usubstring text, uint32_t colour, bool visible_white_space) override;
    float advance(uint32_t code_point) override;

    px_font* font() const { return font_; }

private:
    px_font* font_;
    px_canvas* canvas_;
    glyph_cache glyphs_;
    mini_glyph_cache mini_glyphs_;
};
