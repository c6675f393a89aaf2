#include "vantrel/ui/px_unicode_font.h"

#include <cmath>

#include "core/utf.h"
#include "px/font.h"
#include "px/render_context.h"
#include "vantrel/ui/px_canvas.h"

px_unicode_font::px_unicode_font(px_font* font, px_canvas* canvas)
    : UnicodeFont(std::ceil(px_font_height(font))), font_(font), canvas_(canvas), mini_glyphs_(font) {}

px_unicode_font::~px_unicode_font() { px_font_release(font_); }

float px_unicode_font::measure(usubstring text) {
    if (text.empty()) return 0.0f;
    return px_measure_text(font_, utf32_to_utf8(text));
}

float px_unicode_font::advance(uint32_t code_point) {
    const char32_t c = char32_t(code_point);
    return px_measure_text(font_, utf32_to_utf8(usubstring(&c, &c + 1)));
}

void px_unicode_font::draw(vec2 origin, double, usubstring text, uint32_t colour, bool visible_white_space) {
    px_render_context* context = canvas_->render_context();
    if (!context || text.empty()) return;
    const float scale = canvas_->draw_scale();
    if (scale != 1.0f) {
        mini_glyphs_.draw(*context, vec2{origin.x * scale, origin.y * scale}, text, colour);
        return;
    }
    std::u32string shown(text.begin(), text.end());
    // Visible blanks: a middle dot for a space; tabs stay as they are shaped.
    if (visible_white_space)
        for (char32_t& c : shown)
            if (c == U' ') c = U'\u00B7';
    // The top byte of a text colour is a flags word for the render context, not alpha.
    context->draw_text(font_, origin, colour & 0x00FFFFFFu, utf32_to_utf8(usubstring(shown)));
}
