// The drawing interface handed to paint. Coordinates are device pixels of the surface.

#pragma once

#include <cairo.h>

#include "core/geometry.h"
#include "px/fill.h"

class px_render_context {
public:
    virtual ~px_render_context() = default;
    virtual void fill_rect(const rect& r, const px_fill& fill) = 0;
    // The clip rectangle in device coordinates.
    virtual rect clip_rect() const = 0;
};

// Draws into a cairo image surface, clipped to the bounds given at creation.
class cairo_render_context : public px_render_context {
public:
    cairo_render_context(cairo_surface_t* surface, const rect& clip);
    ~cairo_render_context() override;
    cairo_render_context(const cairo_render_context&) = delete;
    cairo_render_context& operator=(const cairo_render_context&) = delete;

    void fill_rect(const rect& r, const px_fill& fill) override;
    rect clip_rect() const override { return clip_; }

private:
    cairo_t* cr_;
    rect clip_;
};
