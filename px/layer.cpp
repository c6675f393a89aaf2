/*
 * Keeps painted pixels in plain memory and blends them over a window's surface. Painting allocates
 * the bitmap on demand, invalidates the window area where the placement shows it, and hands out a
 * render context over the pixels. Placements form a tree rooted in the window's own list and point
 * at layers without owning them, so destroying a layer first clears those pointers. Compositing
 * later walks the same tree and skips placements that have no layer or whose layer has no pixels.
 */
#include "px/layer.h"

#include <algorithm>
#include <memory>

#include "px/backend.h"
#include "px/pixels.h"
#include "px/render_context.h"

struct px_layer {
    px_window* window = nullptr;
    int32_t width = 0, height = 0;
    bool opaque = false;
    std::unique_ptr<uint32_t[]> pixels;
};

namespace {

// The limit keeps the pixel count within 32 bits: 16384 x 16384 is 268435456. Zero passes, and
// stands for an empty layer that cannot be painted.
bool sane(int32_t v) { return v >= 0 && v <= 16384; }

// Clears the pointer in the whole tree, since one layer may be shown by several placements at
// different depths. The nodes stay linked; their owner still has to remove them.
void forget_layer(px_layer_placement* list, const px_layer* layer) {
    for (px_layer_placement* n = list->first; n; n = n->next) {
        if (n->layer == layer) n->layer = nullptr;
        forget_layer(n, layer);
    }
}

void composite_list(const px_layer_placement* list, const px_pixel_record& target, const irect& area) {
    for (const px_layer_placement* n = list->first; n; n = n->next) {
        const px_layer* layer = n->layer;
        if (layer && layer->pixels) {
            // The source rectangle within the layer, then its window rectangle within the surface.
            irect source =
                irect_intersection({n->offset.x, n->offset.y, n->offset.x + n->size.x, n->offset.y + n->size.y},
                                   {0, 0, layer->width, layer->height});
            // Adding dx, dy turns layer pixels into window pixels. With origin (100, 50), offset
            // (10, 0), size 40 x 20 and a layer 30 x 20, the source is 10..30 across, dx is 90 and
            // it shows at 100..120. If the area starts at 110, reading starts at 110 - 90 = 20.
            const int32_t dx = n->origin.x - n->offset.x, dy = n->origin.y - n->offset.y;
            irect shown =
                irect_intersection({source.left + dx, source.top + dy, source.right + dx, source.bottom + dy}, area);
            if (!shown.empty())
                px_blend_pixels(target.pixels, target.stride, shown.left, shown.top, layer->pixels.get(), layer->width,
                                shown.left - dx, shown.top - dy, shown.width(), shown.height());
        }
        composite_list(n, target, area);
    }
}

}  // namespace

bool px_layers_supported() { return false; }

px_layer* px_layer_create(px_window* window, int32_t width, int32_t height, bool opaque) {
    auto* layer = new px_layer;
    layer->window = window;
    layer->width = sane(width) ? width : 0;
    layer->height = sane(height) ? height : 0;
    layer->opaque = opaque;
    return layer;
}

void px_layer_destroy(px_layer* layer) {
    if (!layer) return;
    // The stored window is only compared with the listed ones, never followed, so a layer may
    // outlive its window.
    for (px_window* w : px_windows())
        if (w == layer->window) forget_layer(&w->layers, layer);
    delete layer;
}

void px_layer_discard(px_layer* layer) {
    if (layer) layer->pixels.reset();
}

px_render_context* px_layer_begin_paint(px_layer* layer, px_layer_placement* placement, irect& region) {
    if (!layer || layer->width == 0 || layer->height == 0) return nullptr;
    // The trailing parentheses zero the array, so a fresh layer starts transparent.
    if (!layer->pixels) layer->pixels.reset(new uint32_t[size_t(layer->width) * size_t(layer->height)]());
    region = irect_intersection(region, {0, 0, layer->width, layer->height});
    if (placement && placement->window) {
        const irect shown = irect_intersection(region, {placement->offset.x, placement->offset.y,
                                                        placement->offset.x + placement->size.x,
                                                        placement->offset.y + placement->size.y});
        if (!shown.empty()) {
            const double dx = double(placement->origin.x) - placement->offset.x;
            const double dy = double(placement->origin.y) - placement->offset.y;
            px_invalidate_window(placement->window, shown.left + dx, shown.top + dy, shown.right + dx,
                                 shown.bottom + dy);
        }
    }
    // Old pixels must go before new ones are drawn, or translucent drawing would build up from
    // paint to paint. An opaque layer skips this, so its painter has to cover the region.
    if (!layer->opaque && !region.empty())
        px_fill_pixels(layer->pixels.get(), layer->width, region.left, region.top, 0, region.width(), region.height());
    const rect clip{double(region.left), double(region.top), double(region.right), double(region.bottom)};
    return new cairo_render_context(px_pixel_record{layer->pixels.get(), layer->width, layer->height, layer->width},
                                    clip, 1.0);
}

px_layer_placement* px_layer_place(px_layer_placement* placement, px_layer_placement* owner, px_layer* layer,
                                   ipoint destination, ipoint source_origin, ipoint size, int32_t z) {
    if (!layer) return placement;
    px_layer_placement* node = px_place_layer(placement, owner, layer->window, destination, source_origin, size, z);
    if (node) node->layer = layer;
    return node;
}

void px_layer_remove_placement(px_layer_placement* placement) { px_remove_layer(placement); }

double px_layer_scale(const px_layer*) { return 1.0; }

px_pixel_record px_layer_pixels(px_layer* layer) {
    if (!layer || !layer->pixels) return {};
    return {layer->pixels.get(), layer->width, layer->height, layer->width};
}

void px_composite_layers(px_window* window, cairo_surface_t* surface, const irect& area) {
    if (!window || !surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return;
    // Cairo has to finish pending drawing before its memory is written directly, and be told
    // afterwards that the memory changed.
    cairo_surface_flush(surface);
    px_pixel_record target{reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface)),
                           cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface),
                           cairo_image_surface_get_stride(surface) / 4};
    if (!target.pixels) return;
    composite_list(&window->layers, target, irect_intersection(area, {0, 0, target.width, target.height}));
    cairo_surface_mark_dirty(surface);
}
