/*
 * Measures through the full-size glyph cache and chooses the cache for drawing by the canvas's
 * draw scale at each call.
 */
#include "vantrel/ui/px_unicode_font.h"

#include <cmath>

#include "px/font.h"
#include "px/render_context.h"
#include "vantrel/ui/px_canvas.h"

// The base is initialised before the members, so the height comes from the parameter, not font_.
px_unicode_font::px_unicode_font(px_font* font, px_canvas* canvas)
    : UnicodeFont(std::ceil(px_font_height(font))), font_(font), canvas_(canvas), glyphs_(font), mini_glyphs_(font) {}

px_unicode_font::~px_unicode_font() { px_font_release(font_); }

float px_unicode_font::measure(usubstring text) { return glyphs_.measure(text); }

float px_unicode_font::advance(uint32_t code_point) { return glyphs_.charWidth(char32_t(code_point)); }

void px_unicode_font::draw(vec2 origin, double width, usubstring text, uint32_t colour, bool visible_white_space) {
    px_render_context* context = canvas_->render_context();
    if (!context || text.empty()) return;
    const float scale = canvas_->draw_scale();
    // Only the origin is scaled here; width and visible white space are not used for tiny glyphs.
    if (scale != 1.0f) mini_glyphs_.draw(*context, vec2{origin.x * scale, origin.y * scale}, text, colour);
    else glyphs_.draw(context, origin.x, origin.y, width, colour, text, visible_white_space);
}
