// A label that fades its text out over the last few units of its frame, against the colour of
// the row behind it, when the text is wider than the frame.
#pragma once

#include <cstdint>
#include <string>

#include "core/geometry.h"
#include "ui/label.h"

// The units over which the text fades out at the right edge, and the least x where it begins.
constexpr double fading_label_fade_width = 8;
constexpr double fading_label_min_fade_start = 5;

class fading_label_control : public label_control {
public:
    explicit fading_label_control(std::string text);
    ~fading_label_control() override;

    // "fg" (the text colour), "fade" and "bg" (accepted from themes, not kept); parent
    // "label_control".
    static const ::property_class& class_properties();
    const ::property_class& property_class() const override;

    void paint(px_render_context* context, const rect& dirty) override;

    // The colour a translucent text colour is blended against; set by the row that makes the label.
    color background_color() const { return background_; }
    void set_background_color(color c) { background_ = c; }

    // Where the fade begins in a frame of that width.
    static double fade_start(double width);

private:
    // Read-only views of the theme's "fade" and "bg" keys.
    bool fade() const { return true; }
    void set_fade(bool) {}
    color bg() const { return color::from_rgba(0, 0, 0, 255); }
    void set_bg(color) {}

    void draw_text(px_render_context* context);

    color background_ = color::from_rgba(255, 255, 255, 255);
};
