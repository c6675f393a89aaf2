// The drawing interface handed to paint and its cairo implementation: solid and texture fills,
// lines, text, a translation and a clip with save and restore, pixel locking and custom drawing.
// Coordinates are the context's logical units; a context of scale s maps them to s device pixels.
// Colours are 0xAABBGGRR values; pixels are premultiplied ARGB words.

#pragma once

#include <cairo.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/geometry.h"
#include "px/fill.h"
#include "px/pixel_record.h"

struct px_font;
class px_render_context;

// Custom drawing: called with the context and the two byte ranges given to draw_custom.
using px_custom_draw_fn = void (*)(px_render_context* context, const uint8_t* first, uint32_t first_length,
                                   const uint8_t* second, uint32_t second_length);

class px_render_context {
public:
    virtual ~px_render_context() = default;
    virtual void fill_rect(const rect& r, const px_fill& fill) = 0;
    // point is the top-left corner of the text's line box. The colour's top byte is a flags
    // word, not alpha: text is drawn opaque in the colour's red, green and blue.
    virtual void draw_text(const px_font* font, vec2 point, uint32_t colour, std::string_view text) = 0;
    // A line one unit wide.
    virtual void draw_line(vec2 p0, vec2 p1, uint32_t colour) = 0;
    virtual void translate(double dx, double dy) = 0;
    // The rectangle is in the current coordinates (before the translation).
    virtual void intersect_clip(const rect& r) = 0;
    virtual void save() = 0;
    // Nothing when nothing is saved.
    virtual void restore() = 0;
    // False when the context has no pixels of its own.
    virtual bool lock_pixels(px_pixel_record& out) = 0;
    virtual vec2 translation() const = 0;
    // The clip rectangle with the translation applied, in logical units.
    virtual rect clip_rect() const = 0;
    // Device pixels per unit.
    virtual double scale() const = 0;
    // Calls the callback with this context and the two byte ranges; the bounds are for contexts
    // that wrap others.
    virtual void draw_custom(const rect& bounds, const uint8_t* first, uint32_t first_length, const uint8_t* second,
                             uint32_t second_length, px_custom_draw_fn callback);
};

// Draws with cairo into an ARGB32 image surface. The cairo context carries only the scale and
// the clip; the translation is added to every coordinate here.
class cairo_render_context : public px_render_context {
public:
    // Over a surface the caller keeps alive (the window's paint surface).
    cairo_render_context(cairo_surface_t* surface, const rect& clip, double scale = 1.0);
    // Over the caller's pixels (not copied, not owned).
    cairo_render_context(const px_pixel_record& pixels, const rect& clip, double scale = 1.0);
    ~cairo_render_context() override;
    cairo_render_context(const cairo_render_context&) = delete;
    cairo_render_context& operator=(const cairo_render_context&) = delete;

    void fill_rect(const rect& r, const px_fill& fill) override;
    void draw_text(const px_font* font, vec2 point, uint32_t colour, std::string_view text) override;
    void draw_line(vec2 p0, vec2 p1, uint32_t colour) override;
    void translate(double dx, double dy) override;
    void intersect_clip(const rect& r) override;
    void save() override;
    void restore() override;
    bool lock_pixels(px_pixel_record& out) override;
    vec2 translation() const override { return translation_; }
    rect clip_rect() const override { return clip_; }
    double scale() const override { return scale_; }

private:
    struct saved_state {
        vec2 translation;
        rect clip;
    };

    void start(const rect& clip);
    void apply_clip();
    void fill_texture(const rect& translated, const px_fill& fill);

    cairo_surface_t* surface_;  // one reference held
    cairo_t* cr_;
    px_pixel_record pixels_;
    vec2 translation_;
    rect clip_;
    double scale_;
    std::vector<saved_state> saved_;
};

// A render context over a texture of the texture loader at a scale: it draws into a surface of
// its own, which starts empty, and copies it into the texture's 1x image when it is deleted. Its
// clip is the texture's size divided by the scale. Null for a free or invalid id.
px_render_context* texture_render_context_new(int32_t texture, double scale);
