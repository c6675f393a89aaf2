// The text control's paint, its layer and its size hints. The view's passes draw the gutter and
// the text; the control orders them and sets their areas and clips, splits the background
// between gutter and text, draws the placeholder of an empty field, the progress line while the
// buffer loads, and the shadows at the horizontal scroll edges.
#include "vantrel/ui/text_control_paint.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/ui_post.h"
#include "px/fill.h"
#include "px/platform.h"
#include "px/render_context.h"
#include "ui/layer.h"
#include "ui/soft_shadow.h"
#include "vantrel/text/buffer_source.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/text/unicode_font.h"
#include "vantrel/ui/carets.h"
#include "vantrel/ui/px_canvas.h"
#include "vantrel/ui/vantrel_text_control.h"

namespace {

constexpr double kLoadLineDelay = 0.5;  // seconds of loading before the progress line shows
constexpr int32_t kLoadRepaintMs = 16;
constexpr int32_t kTileLines = 16;
constexpr double kWideTiles = 1024.0;

constexpr double kHuge = std::numeric_limits<double>::max();

// Per channel a × t + b × (1 − t), truncated.
color blend(double t, color a, color b) {
    auto mix = [t](uint8_t x, uint8_t y) { return uint8_t(double(x) * t + double(y) * (1.0 - t)); };
    return color::from_rgba(mix(a.r(), b.r()), mix(a.g(), b.g()), mix(a.b(), b.b()), mix(a.a(), b.a()));
}

color with_alpha(color c, uint8_t alpha) { return color((c.rgba & 0x00FFFFFFu) | uint32_t(alpha) << 24); }

}  // namespace

text_control_tiles text_control_tile_layout(double viewport_width, double viewport_height, double gutter_width,
                                            double line_height) {
    const double c = viewport_width + gutter_width;
    int32_t w = int32_t(std::floor(c));
    if (c > kWideTiles) {
        const int32_t quarter = w / 4;
        w = quarter + (c > 4.0 * quarter ? 1 : 0);
    }
    w = std::max(w, 1);
    const int32_t h = std::max(int32_t(line_height) * kTileLines, 1);
    const int32_t columns = int32_t(std::ceil(c / w));
    const int32_t rows = int32_t(std::ceil(viewport_height / h)) + 1;
    return text_control_tiles{ipoint{w, h}, ipoint{std::max(columns, 1), std::max(rows, 1)}};
}

std::unique_ptr<layer> vantrel_text_control::create_layer() {
    const text_control_tiles t = text_control_tile_layout(view_->viewport_size.x, view_->viewport_size.y,
                                                          view_->gutterWidth(), view_->lineHeight());
    return std::make_unique<tiled_layer>(control::px_window(this), t.tile_size, t.grid, z_order);
}

::size_hints vantrel_text_control::size_hints() {
    const ViewStyle& style = view_->style();
    const vec2 extent = view_->layoutExtent();
    const double line_height = view_->lineHeight();
    const double extra = style.layout.word_wrap || !style.layout.font ? 0.0 : 2.0 * style.layout.font->charWidth(U'M');
    const double d = std::max(0.0, extent.x + extra);
    double e = 0.0;
    if (style.scroll_past_end) e = std::max(0.0, extent.y - line_height + view_->viewport_size.y);
    else if (view_->viewport_size.y != 0.0) e = std::max(0.0, extent.y);
    ::size_hints hints;
    hints.min = vec2{0.0, std::ceil(float(line_height))};
    hints.preferred = vec2{std::ceil(view_->gutterWidth() + d), std::ceil(e)};
    return hints;
}

// Filled blocks of insert mode go under the text, so that the character stays readable on them.
void vantrel_text_control::paint_block_carets(px_render_context* r, const rect& text_area) {
    if (!view_->style().inverse_caret_state) return;
    const uint32_t rgb = view_->style().globals.selection.background.to_color().rgba & 0x00FFFFFFu;
    for (const caret_record& c : carets_) {
        if (!c.control || c.control->kind != caret_kind_block_empty) continue;
        const rect& f = c.control->frame;
        const rect block{f.left - (text_area.left + 1.0) + 1.0, f.top, f.right - (text_area.left + 1.0), f.bottom};
        r->fill_rect(block, px_fill(color{(c.control->colour.rgba & 0xFF000000u) | rgb}));
    }
}

void vantrel_text_control::paint(px_render_context* r, const rect& dirty) {
    const ViewStyle& style = view_->style();
    const SchemeGlobals& globals = style.globals;
    const double g = view_->gutterWidth();
    const color background = globals.background.to_color(), gutter = globals.gutter.to_color();

    // Background: one fill when gutter and text share the colour; otherwise without fold
    // buttons a one-pixel line of text background parts the gutter from the text.
    if (background == gutter) {
        r->fill_rect(rect{-kHuge, -kHuge, kHuge, kHuge}, px_fill(background));
    } else {
        const double s = px_scale_round(style.fold_buttons ? 0.0 : 1.0);
        const double x0 = g - frame.left - s;
        r->fill_rect(rect{x0, -kHuge, kHuge, kHuge}, px_fill(background));
        r->fill_rect(rect{-kHuge, -kHuge, x0, kHuge}, px_fill(gutter));
    }

    // While loading only the progress line, and the next paint in 16 ms.
    TextBuffer* b = buffer();
    if (b->isLoading()) {
        if (b->loadElapsed() > kLoadLineDelay) {
            const double width = frame.width(), height = frame.height();
            const double y = std::floor(height * 0.5 + frame.top);
            const double a = std::floor(width * 0.75);
            const double x0 = std::floor((width - a) * 0.5 + frame.left), x1 = x0 + a;
            const double progress = b->source() ? double(std::clamp(b->source()->progress(), 0.0f, 1.0f)) : 0.0;
            const double xp = progress * a + x0;
            const color done = globals.selection.background.to_color();
            const color rest = blend(0.2, done, background);
            r->draw_line(vec2{x0, y}, vec2{x1, y}, rest.rgba);
            r->draw_line(vec2{x0, y}, vec2{xp, y}, done.rgba);
            r->draw_line(vec2{x0, y + 1}, vec2{x1, y + 1}, rest.rgba);
            r->draw_line(vec2{x0, y + 1}, vec2{xp, y + 1}, done.rgba);
        }
        SP<vantrel_text_control> self(this);
        px_post_function([self] { control::invalidate(self.get()); }, kLoadRepaintMs);
        return;
    }

    // Measuring and drawing of this paint go through the render context.
    const bool focused = control::is_focused(this);
    px_canvas* canvas = dynamic_cast<px_canvas*>(canvas_);
    if (canvas) canvas->set_render_context(r);
    UnicodeFont* font = style.layout.font;
    const vec2 scroll = view_->displayedPosition();
    std::vector<LayoutRect> line_highlights;

    r->save();
    // The gutter stays at the left edge while the text scrolls.
    if (style.gutter && canvas_) {
        r->save();
        r->translate(scroll.x, 0.0);
        const LayoutRect clip{dirty.left, dirty.top, dirty.right + g + 2.0, dirty.bottom};
        const bool zoomed = view_->zoom() != 1.0f;
        if (font) font->begin_drawing(zoomed ? 1 : 0);
        view_->drawGutter(*canvas_, clip, style.line_numbers, focused, line_highlights);
        if (font) font->end_drawing();
        r->restore();
    }

    // The text right of the gutter, block carets beneath it, line highlights across its width.
    const rect t = view_->text_area_rect(rect{0.0, 0.0, frame.width(), frame.height()});
    r->intersect_clip(rect{scroll.x + g, -kHuge, kHuge, kHuge});
    r->translate(t.left + 1.0, 0.0);
    paint_block_carets(r, t);
    for (LayoutRect& h : line_highlights) {
        h.left -= t.left;
        h.right = t.right;
    }
    // The text, or the placeholder of an empty field.
    if (canvas_) {
        if (b->size() != 0 || placeholder_text.empty()) {
            view_->draw(*canvas_, focused, line_highlights);
        } else if (font) {
            font->draw(vec2{0.0, 0.0}, t.right - t.left, usubstring(placeholder_text),
                       globals.faint_foreground.to_color().rgba, false);
        }
    }
    r->restore();
    if (canvas) canvas->set_render_context(nullptr);

    // Shadows where text is scrolled out of view to the left and the right.
    const int32_t shadow = globals.shadow_width;
    if (shadow > 0) {
        const color faded = with_alpha(globals.shadow.to_color(), 0), dark = with_alpha(faded, 128);
        r->save();
        r->translate(scroll.x, 0.0);
        if (scroll.x > 0.0) draw_soft_shadow(r, rect{t.left, t.top, t.left + shadow, t.bottom}, dark, faded, shadow);
        if (!style.layout.word_wrap && scroll.x < view_->maxViewportPosition().x) {
            const double right = view_->viewport_size.x + t.left;
            draw_soft_shadow(r, rect{right - shadow, t.top, right, t.bottom}, faded, dark, shadow);
        }
        r->restore();
    }
}
