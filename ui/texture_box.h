// A texture box: how one texture is drawn into a rectangle (tinted, faded, plain, tiled or as a
// nine-patch), embedded in controls and reached by themes through compound properties.
#pragma once

#include <cstdint>

#include "core/geometry.h"
#include "ui/property.h"

class control;
class px_render_context;

class texture_box {
public:
    explicit texture_box(control* owner = nullptr) : owner_(owner) {}
    ~texture_box();
    texture_box(const texture_box&) = delete;
    texture_box& operator=(const texture_box&) = delete;

    // "texture", "tint", "opacity", "draw_center", "inner_margin", "repeat"; no parent class.
    static const ::property_class& class_properties();

    void set_owner(control* owner) { owner_ = owner; }

    // Each setter does nothing when the value is unchanged, and invalidates the owner otherwise.
    // The box holds one texture reference of its own for a non-zero id.
    int32_t texture() const { return texture_; }
    void set_texture(int32_t id);
    color tint() const { return tint_; }
    void set_tint(color c);
    float opacity() const { return opacity_; }
    void set_opacity(float v);
    // For drawing at another opacity for a moment: the owner is not told.
    void set_opacity_quietly(float v) { opacity_ = v; }
    bool draw_center() const { return draw_center_; }
    void set_draw_center(bool v);
    bool repeat() const { return repeat_; }
    void set_repeat(bool v);
    // In texture pixels of the 1x image.
    rect inner_margin() const { return inner_margin_; }
    void set_inner_margin(rect r);

    // Draws into d. Nothing with texture 0, opacity 0 or margins wider or taller than d.
    void draw(px_render_context* context, const rect& d) const;

private:
    void changed();

    control* owner_;
    int32_t texture_ = 0;
    color tint_{0xFFFFFFFFu};
    float opacity_ = 0;
    bool draw_center_ = true;
    bool repeat_ = false;
    rect inner_margin_;
};
