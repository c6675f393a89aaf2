// The soft shadow: a horizontal gradient composited straight into a render context's pixels,
// and the premultiplied source-over compositing it uses.
#pragma once

#include <cstdint>
#include <vector>

#include "core/geometry.h"
#include "px/pixel_record.h"

class px_render_context;

// Rectangle in the context's logical units and coordinates; width in logical pixels.
struct soft_shadow {
    rect bounds;
    color first;
    color second;
    int32_t width = 0;
};

// Shadows wider than this draw nothing.
constexpr int32_t soft_shadow_max_width = 32;

// n premultiplied ARGB entries going from first (entry 0) towards second along a smoothstep.
std::vector<uint32_t> soft_shadow_gradient(color first, color second, int32_t n);

// Composites the premultiplied source row over each of height rows of the destination from
// (left, top), width pixels each; stride is in pixels. The caller keeps the rectangle inside
// the buffer.
void composite_over(uint32_t* destination, int32_t stride, int32_t left, int32_t top, const uint32_t* source_row,
                    int32_t width, int32_t height);

// Draws the shadow into locked pixels at the context's scale and translation, clipped to clip
// (logical units) and to the buffer. The gradient spans width times the whole part of scale
// pixels; columns of the rectangle beyond it repeat its last entry (at a fractional scale the
// rectangle is wider than the gradient). Below scale 1 nothing is drawn.
void draw_soft_shadow_pixels(const px_pixel_record& pixels, double scale, vec2 translation, const rect& clip,
                             const soft_shadow& shadow);

// Draws the shadow through the context's custom drawing, into its locked pixels; a width above
// soft_shadow_max_width, or a context without pixels of its own, draws nothing.
void draw_soft_shadow(px_render_context* context, const rect& bounds, color first, color second, int32_t width);
