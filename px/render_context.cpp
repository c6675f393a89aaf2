#include "px/render_context.h"

cairo_render_context::cairo_render_context(cairo_surface_t* surface, const rect& clip)
    : cr_(cairo_create(surface)), clip_(clip) {
    cairo_rectangle(cr_, clip.left, clip.top, clip.width(), clip.height());
    cairo_clip(cr_);
}

cairo_render_context::~cairo_render_context() { cairo_destroy(cr_); }

void cairo_render_context::fill_rect(const rect& r, const px_fill& fill) {
    if (r.empty()) return;
    // Textures come with the texture loader; until then a texture fill shows its tint.
    color c(fill.colour);
    cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
    cairo_set_source_rgba(cr_, c.r() / 255.0, c.g() / 255.0, c.b() / 255.0, c.a() / 255.0);
    cairo_rectangle(cr_, r.left, r.top, r.width(), r.height());
    cairo_fill(cr_);
}
