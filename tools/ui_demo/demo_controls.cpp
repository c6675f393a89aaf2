/*
 * Builds the demo's controls and works out their places. Sizes travel upwards: size_hints reports
 * a control's minimum, and content_size adds these up per row. Positions travel downwards: layout
 * walks the same rows with the same rounded gaps and gives each control its frame. The two walks
 * have to stay in step, or the panel's reported size no longer fits what it lays out.
 */
#include "demo_controls.h"

#include <algorithm>
#include <cmath>

#include "px/fill.h"
#include "px/font.h"
#include "px/platform.h"
#include "px/render_context.h"
#include "px/texture.h"

// ---- text_line_control

text_line_control::text_line_control(std::string text, float size, bool bold, color colour)
    : text_(std::move(text)), colour_(colour) {
    font_.set_size(size);
    font_.set_bold(bold);
}

void text_line_control::paint(px_render_context* context, const rect&) {
    px_font* font = font_.font();
    if (!font) return;
    // Rounded down to a whole pixel: a frame 20 high and a font 15 high give 2.5, so the text
    // starts at 2.
    const double top = std::floor((frame.height() - px_font_height(font)) / 2);
    context->draw_text(font, {0, top}, colour_.rgba, text_);
}

::size_hints text_line_control::size_hints() {
    ::size_hints h;
    // Without a font the default hints go back unchanged.
    if (px_font* font = font_.font()) {
        h.min = {std::ceil(px_measure_text(font, text_)), std::ceil(px_font_height(font))};
        h.preferred = h.min;
    }
    return h;
}

// ---- buttons and icons

SP<themed_container_control> make_button(const char* caption) {
    SP<themed_container_control> b(new themed_container_control);
    control::set_theme_class(b.get(), "button_control");
    control::add_child(b.get(), new text_line_control(caption, 12, false, color::from_rgba(230, 232, 236)));
    return b;
}

SP<themed_control> make_icon(const char* theme_class) {
    SP<themed_control> icon(new themed_control);
    control::set_theme_class(icon.get(), theme_class);
    return icon;
}

// ---- demo_scroll_bar

demo_scroll_bar::demo_scroll_bar(double start, double end) : puck_(new themed_control), start_(start), end_(end) {
    control::set_theme_class(this, "scroll_bar_control");
    control::set_theme_class(puck_.get(), "puck_control");
    // The bar also keeps its own reference in puck_, which layout and puck() rely on.
    control::add_child(this, puck_.get());
}

void demo_scroll_bar::layout() {
    themed_control::layout();
    const rect m = content_margin();
    const double length = frame.width() - m.left - m.right;
    // Both edges are rounded separately from the bar's length. With a length of 396, a left margin
    // of 2 and the range 0.25 to 0.6, the puck runs from 101 to 240 (239.6 rounded).
    control::set_frame(puck_.get(), {std::round(m.left + start_ * length), m.top, std::round(m.left + end_ * length),
                                     frame.height() - m.bottom});
}

// ---- solid_themed_control

solid_themed_control::solid_themed_control(const char* theme_class) : texture_(px_texture_create(4, 4, true)) {
    if (px_render_context* c = texture_render_context_new(texture_, 1.0)) {
        c->fill_rect({0, 0, 4, 4}, px_fill(color::from_rgba(255, 255, 255)));
        delete c;  // hands its pixels to the texture
    }
    // Set even if no render context could be had; the texture is then merely left unfilled.
    layer(0).set_texture(texture_);
    control::set_theme_class(this, theme_class);
}

solid_themed_control::~solid_themed_control() { px_release_texture(texture_); }

bool solid_themed_control::is_property_themed(substring name) { return name != substring("layer0.texture"); }

// ---- demo_panel

void demo_panel::add_row(std::vector<control*> controls, bool stretch, double height) {
    // Has to come before the push_back, which moves the vector away. The rows hold bare pointers,
    // so a control must live as long as its row is laid out.
    for (control* c : controls) control::add_child(this, c);
    rows_.push_back({std::move(controls), stretch, height});
    control::set_needs_layout(this);
}

// Draws nothing itself; the screenshot steps compare the count to tell a new paint from an old
// one.
void demo_panel::paint(px_render_context*, const rect&) { ++paints; }

void demo_panel::layout() {
    const double pad = px_scale_round(padding_), row_gap = px_scale_round(row_gap_),
                 column_gap = px_scale_round(column_gap_);
    double y = pad;
    for (const row& r : rows_) {
        double height = px_scale_round(r.height);
        if (r.height == 0)
            for (control* c : r.controls) height = std::max(height, c->size_hints().min.y);
        double x = pad;
        for (control* c : r.controls) {
            const vec2 min = c->size_hints().min;
            // A stretched control takes all that is left up to the right padding: 444 - 12 - 12 =
            // 420 for the first one in a row.
            const double width = r.stretch ? frame.width() - pad - x : min.x;
            // Shorter controls sit in the middle of the row.
            const double h = r.stretch || min.y <= 0 ? height : std::min(min.y, height);
            const double top = y + std::floor((height - h) / 2);
            control::set_frame(c, {x, top, x + width, top + h});
            x += width + column_gap;
        }
        y += height + row_gap;
    }
}

vec2 demo_panel::content_size() {
    const double pad = px_scale_round(padding_), row_gap = px_scale_round(row_gap_),
                 column_gap = px_scale_round(column_gap_);
    double width = 0, height = pad;
    for (const row& r : rows_) {
        double row_height = px_scale_round(r.height), row_width = pad;
        for (control* c : r.controls) {
            const vec2 min = c->size_hints().min;
            if (r.height == 0) row_height = std::max(row_height, min.y);
            row_width += min.x + column_gap;
        }
        // Each control added a gap after itself, so the last one is taken off. Three controls 60
        // wide with padding 12 and gap 10 give 222 - 10 + 12 = 224.
        width = std::max(width, row_width - column_gap + pad);
        height += row_height + row_gap;
    }
    return {width, height - row_gap + pad};
}
