// The toolkit's layers over memory bitmaps: a px_layer keeps a control's painted pixels, and its
// placements (px_layer_placement, see px/platform.h) show parts of it in its window, composited
// over the window's paint by the headless back end. The GTK back end composites nothing, so
// px_layers_supported answers false and the toolkit paints straight into the window there.
#pragma once

#include <cairo.h>

#include <cstdint>

#include "core/geometry.h"
#include "px/pixel_record.h"

struct px_window;
struct px_layer;
struct px_layer_placement;
class px_render_context;

// Whether the control tree should make layers: false on both back ends.
bool px_layers_supported();

// Allocates no pixels yet. Sizes outside 0..16384 are taken as 0.
px_layer* px_layer_create(px_window* window, int32_t width, int32_t height, bool opaque);
// Frees the layer and its pixels; placements still showing it show nothing from then on.
void px_layer_destroy(px_layer* layer);
// Frees the pixels.
void px_layer_discard(px_layer* layer);
// A new render context drawing into the layer's pixels (allocated when missing), which the
// caller deletes. The region (layer pixels) is clipped to the layer and written back; the part
// the placement shows is invalidated in the window first; a layer that is not opaque has the
// region cleared to transparent. Drawing is clipped to the region. Null for an empty layer.
px_render_context* px_layer_begin_paint(px_layer* layer, px_layer_placement* placement, irect& region);
// Places (or moves, when placement is given) the layer's source rectangle at a window point, in
// the owner's list (the window's top level when none) after the last placement whose z is not
// greater. Old and new window areas are invalidated.
px_layer_placement* px_layer_place(px_layer_placement* placement, px_layer_placement* owner, px_layer* layer,
                                   ipoint destination, ipoint source_origin, ipoint size, int32_t z);
// Unlinks and frees a placement, invalidating its area.
void px_layer_remove_placement(px_layer_placement* placement);
double px_layer_scale(const px_layer* layer);
// The layer's pixels; empty before the first paint and after a discard.
px_pixel_record px_layer_pixels(px_layer* layer);

// Blends every placed layer over the window's surface within area (surface pixels, the part just
// painted), in placement order (an owner before its own placements), each clipped to its source
// rectangle.
void px_composite_layers(px_window* window, cairo_surface_t* surface, const irect& area);
