// The plain text control: one line of text in a font and a colour with an optional drop shadow,
// sized to its text, with an optional tool tip, and optionally following a source of strings;
// and the default UI fonts beside the ones font descriptors fall back on.
#pragma once

#include <memory>
#include <string>

#include "core/geometry.h"
#include "core/stream_source.h"
#include "ui/control.h"
#include "ui/font_descriptor.h"

struct px_font;

// New references from px_create_font, the style's bold and italic bits with px_font_skia added.
px_font* medium_ui_font(int32_t style);           // the UI face at 14
px_font* large_ui_font(int32_t style);            // the UI face at 24
px_font* monospace_ui_font(int32_t style);        // the monospace face at 14
px_font* small_monospace_ui_font(int32_t style);  // the monospace face at 10

// A source of one string that tells its listeners when the string changes.
class string_source : public stream_source_base {
public:
    virtual std::string current() const = 0;
};

class label_control : public control {
public:
    explicit label_control(std::string text);
    ~label_control() override;

    // "font" (compound over font_descriptor: font.face, font.size, font.bold, font.italic),
    // "color", "shadow_color", "shadow_offset"; parent "control".
    static const ::property_class& class_properties();
    const ::property_class& property_class() const override;

    bool has_tooltip() override;
    SP<control> tooltip() override;
    void paint(px_render_context* context, const rect& dirty) override;
    ::size_hints size_hints() override;

    const std::string& text() const { return text_; }
    // A different text clears the measured size, repaints and tells the parent.
    void set_text(const std::string& text);
    color text_color() const { return color_; }
    void set_color(color c);
    color shadow_color() const { return shadow_color_; }
    void set_shadow_color(color c);
    vec2 shadow_offset() const { return shadow_offset_; }
    void set_shadow_offset(vec2 offset);
    const std::string& tooltip_text() const { return tooltip_text_; }
    void set_tooltip_text(const std::string& text) { tooltip_text_ = text; }

    const font_descriptor& font() const { return font_; }
    // For changing the font: repaints, clears the measured size and tells the parent from the UI
    // queue (after the change is made).
    font_descriptor& mutable_font();

    // Follows the source: its string now and after each change. Null unbinds.
    void bind_text(string_source* source);

    // (0, 0) until measured.
    vec2 cached_size() const { return cached_size_; }

private:
    font_descriptor font_;
    color color_ = color::from_rgba(0, 0, 0, 255);
    color shadow_color_ = color::from_rgba(0, 0, 0, 255);
    vec2 shadow_offset_;
    vec2 cached_size_;
    std::string text_;
    std::string tooltip_text_;
    std::unique_ptr<observer> listener_;
};
