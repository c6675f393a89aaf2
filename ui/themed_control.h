// Controls whose look comes from the theme: four stacked texture boxes, a content margin, an
// overall opacity, a tint with its modifier and an optional hit test by painted alpha; and the
// themed container that lays its one child out inside the margin.
#pragma once

#include <cstdint>
#include <vector>

#include "core/geometry.h"
#include "ui/control.h"
#include "ui/texture_box.h"

// Replaces the control's file colour class (attribute bits 0x3c00) by the one of the colour's
// HSV value (channels 0..1); the theme is applied again without animation when the bits change.
void set_file_colour_class(control* c, float red, float green, float blue, float alpha);

class themed_control : public control {
public:
    themed_control();
    ~themed_control() override;

    // "layer0" ... "layer3" (compound over texture_box), "content_margin", "hit_test_level",
    // "blur", "tint_index", "tint_modifier"; parent "control".
    static const ::property_class& class_properties();
    const ::property_class& property_class() const override;

    bool mouse_enter() override;
    bool mouse_leave() override;
    void paint(px_render_context* context, const rect& dirty) override;
    ::size_hints size_hints() override;
    bool hit_test(vec2 point) override;
    void window_changed() override;
    void layout() override;

    // In logical units; stored in pixels. A change marks the control for layout and tells the
    // parent that its size hints changed.
    virtual void set_content_margin(rect margin);
    rect content_margin() const { return content_margin_; }

    texture_box& layer(int32_t i) { return layers_[i]; }
    const texture_box& layer(int32_t i) const { return layers_[i]; }
    template <int I>
    const texture_box& layer_at() const {
        return layers_[I];
    }
    template <int I>
    texture_box& mutable_layer_at() {
        return layers_[I];
    }

    float opacity() const { return opacity_; }
    void set_opacity(float v);
    float hit_test_level() const { return hit_test_level_; }
    void set_hit_test_level(float v) { hit_test_level_ = v; }
    bool blur() const { return blur_; }
    void set_blur(bool v);
    int32_t tint_index() const { return tint_index_; }
    void set_tint_index(int32_t v);
    color tint() const { return tint_; }
    // Also sets the file colour class from the colour.
    void set_tint(color c);
    color tint_modifier() const { return tint_modifier_; }
    void set_tint_modifier(color c);
    // The tint blended toward the modifier by the modifier's alpha, on the tint_index layer.
    void apply_tint();

    // Draws the four layers over the whole control, at the control's opacity.
    void draw_layers(px_render_context* context);

private:
    texture_box layers_[4];
    rect content_margin_;
    float opacity_ = 1.0f;
    float hit_test_level_ = 0;
    std::vector<uint8_t> hit_mask_;
    int32_t mask_width_ = 0, mask_height_ = 0;
    bool blur_ = false;
    int32_t tint_index_ = -1;
    color tint_ = color::from_rgba(255, 255, 255, 0);
    color tint_modifier_{0};
};

// A themed control holding one child, laid out inside the content margin.
class themed_container_control : public themed_control {
public:
    static const ::property_class& class_properties();
    const ::property_class& property_class() const override;

    ::size_hints size_hints() override;
    void child_size_hints_changed(control* child) override;
    void children_changed() override;
    void layout() override;
};
