// The paint surface cache: one surface, reused while its size and format stay, freed once it has
// gone unused for 2 to 4 s, so that a window that repaints often does not make a surface per paint.
#include <cstdint>

#include "px/backend.h"

namespace {

struct surface_cache {
    cairo_surface_t* surface = nullptr;
    int32_t width = 0, height = 0;
    cairo_format_t format = CAIRO_FORMAT_ARGB32;
    int64_t uses = 0;
};

surface_cache& cache() {
    static surface_cache c;
    return c;
}

void check_idle(void* arg) {
    surface_cache& c = cache();
    int64_t seen = int64_t(reinterpret_cast<intptr_t>(arg));
    if (!c.surface) return;
    if (c.uses != seen) {
        px_post_callback(check_idle, reinterpret_cast<void*>(intptr_t(c.uses)), 2000);
        return;
    }
    cairo_surface_destroy(c.surface);
    c.surface = nullptr;
    c.uses = 0;
}

}  // namespace

cairo_surface_t* px_get_paint_surface(int32_t width, int32_t height, cairo_format_t format) {
    surface_cache& c = cache();
    if (!c.surface || c.width != width || c.height != height || c.format != format) {
        if (c.surface) cairo_surface_destroy(c.surface);
        c.surface = cairo_image_surface_create(format, width, height);
        c.width = width;
        c.height = height;
        c.format = format;
    }
    if (c.uses++ == 0) px_post_callback(check_idle, reinterpret_cast<void*>(intptr_t(c.uses)), 2000);
    return c.surface;
}
