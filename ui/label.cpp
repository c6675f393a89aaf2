/*
 * Measures and draws one line of text and keeps the parent's layout informed of its size. Changes
 * that can alter the size (text, shadow offset, font) zero cached_size_, ask for a repaint and
 * notify the parent, while colour changes only repaint. size_hints measures again when it finds
 * the zero size, and paint draws from the current fields. A bound string_source feeds its strings
 * through set_text.
 */
#include "ui/label.h"

#include <cmath>

#include "core/ui_post.h"
#include "px/font.h"
#include "px/render_context.h"
#include "ui/tooltip.h"

namespace {

constexpr const char* monospace_face = "Consolas";

int32_t ui_style(int32_t style) { return (style & (px_font_bold | px_font_italic)) | px_font_skia; }

}  // namespace

px_font* medium_ui_font(int32_t style) { return ui_font(14, style); }
px_font* large_ui_font(int32_t style) { return ui_font(24, style); }
px_font* monospace_ui_font(int32_t style) { return px_create_font(monospace_face, 14, ui_style(style)); }
px_font* small_monospace_ui_font(int32_t style) { return px_create_font(monospace_face, 10, ui_style(style)); }

label_control::label_control(std::string text) : text_(std::move(text)) {}

label_control::~label_control() = default;

const property_class& label_control::class_properties() {
    // The leading :: is needed because inside the class the plain name means the member function.
    static ::property_class d = [] {
        ::property_class c;
        property_map* m = property_map::create();
        add_compound_properties<label_control, font_descriptor>(m, "font", font_descriptor::class_properties(),
                                                                &label_control::font, &label_control::mutable_font);
        add_property<label_control, color, color>(m, "color", &label_control::text_color, &label_control::set_color,
                                                  color::from_rgba(0, 0, 0, 255));
        add_property<label_control, color, color>(m, "shadow_color", &label_control::shadow_color,
                                                  &label_control::set_shadow_color, color::from_rgba(0, 0, 0, 255));
        add_property<label_control, vec2, vec2>(m, "shadow_offset", &label_control::shadow_offset,
                                                &label_control::set_shadow_offset, vec2{});
        ::property_class::init(c, "label_control", m, &control::class_properties());
        return c;
    }();
    return d;
}

const property_class& label_control::property_class() const { return class_properties(); }

bool label_control::has_tooltip() { return !tooltip_text_.empty(); }

SP<control> label_control::tooltip() { return make_tool_tip_control(theme_, tooltip_text_); }

void label_control::set_text(const std::string& text) {
    // Also keeps a bound source that repeats its string from causing a repaint and a new layout.
    if (text == text_) return;
    text_ = text;
    // Cleared before the parent is told, since the parent may ask for size_hints at once.
    cached_size_ = {};
    invalidate(this);
    if (parent) parent->child_size_hints_changed(this);
}

void label_control::set_color(color c) {
    if (c.rgba == color_.rgba) return;
    color_ = c;
    invalidate(this);
}

void label_control::set_shadow_color(color c) {
    if (c.rgba == shadow_color_.rgba) return;
    shadow_color_ = c;
    invalidate(this);
}

void label_control::set_shadow_offset(vec2 offset) {
    if (offset == shadow_offset_) return;
    shadow_offset_ = offset;
    cached_size_ = {};
    invalidate(this);
    if (parent) parent->child_size_hints_changed(this);
}

font_descriptor& label_control::mutable_font() {
    invalidate(this);
    cached_size_ = {};
    if (parent) {
        // The change is made after this returns; the parent hears of it once it is.
        SP<label_control> self(this);
        px_post_function(
            [self] {
                if (self->parent) self->parent->child_size_hints_changed(self.get());
            },
            0);
    }
    return font_;
}

void label_control::bind_text(string_source* source) {
    // The previous listener goes first, for a null source too; the text last shown stays.
    listener_.reset();
    if (!source) return;
    listener_ = std::make_unique<observer>();
    // The label does not own the source: the callback holds a bare pointer to it.
    listener_->set_callback([this, source] { set_text(source->current()); });
    source->add_listener(listener_.get());
    set_text(source->current());
}

::size_hints label_control::size_hints() {
    if (cached_size_.x == 0 && cached_size_.y == 0) {
        px_font* f = font_.font();
        vec2 size{std::ceil(px_measure_text(f, text_)), std::ceil(px_font_height(f))};
        // Only a positive offset adds to the size, by its distance from 1: a text 40.2 wide with a
        // shadow x of 3 gives 41 + 2 = 43.
        if (shadow_offset_.x > 0) size.x += std::fabs(shadow_offset_.x - 1);
        if (shadow_offset_.y > 0) size.y += std::fabs(shadow_offset_.y - 1);
        cached_size_ = size;
    }
    ::size_hints h;
    h.min = h.max = h.preferred = cached_size_;
    return h;
}

void label_control::paint(px_render_context* context, const rect&) {
    px_font* f = font_.font();
    // Drawn first so that the text covers it, and only when the top byte of its colour is 255; a
    // partly transparent shadow is left out.
    if (shadow_offset_ != vec2{} && (shadow_color_.rgba >> 24) == 255)
        context->draw_text(f, shadow_offset_, shadow_color_.rgba, text_);
    context->draw_text(f, {0, 0}, color_.rgba, text_);
}
