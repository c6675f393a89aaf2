/*
 * Gives cairo a surface over an image's active frame and keeps it in the image for the next call.
 * Pixels already laid out as cairo reads them are viewed in place; others are converted into a
 * copy the cache owns. The cache records the image's generation, and a mismatch makes the next
 * request build a new one.
 */
#include "lumidrafts/platform/imaging/surface_bridge.h"

#include <new>

namespace Gdiplus::detail {

// The body runs before pixels is freed, so a surface viewing that copy goes first.
SourceCache::~SourceCache() {
    if (surface) cairo_surface_destroy(surface);
}

void SourceCacheDeleter::operator()(SourceCache* c) const { delete c; }

cairo_surface_t* ImageAccess::SourceSurface(const Image& img) {
    const Frame* f = img.ActiveFrame();
    if (!f || !f->bits) return nullptr;
    if (img.sourceCache_ && img.sourceCache_->generation == img.generation_) return img.sourceCache_->surface;
    std::unique_ptr<SourceCache, SourceCacheDeleter> cache(new SourceCache());
    cache->generation = img.generation_;
    int w = f->width, h = f->height;
    // Indexed formats count as translucent here, so their converted colours get premultiplied.
    bool opaque = !IsAlphaPixelFormat(f->format) && !IsIndexedPixelFormat(f->format);
    if (f->format == PixelFormat32bppARGB) {
        // With alpha 255 throughout, straight and premultiplied values are equal, so such a frame
        // needs no copy; one lower alpha ends the scan.
        opaque = true;
        for (int y = 0; y < h && opaque; ++y) {
            const uint8_t* r = f->Row(y);
            for (int x = 0; x < w; ++x)
                if (r[size_t(x) * 4 + 3] != 255) {
                    opaque = false;
                    break;
                }
        }
    }
    bool direct = (f->format == PixelFormat32bppARGB && opaque) || f->format == PixelFormat32bppRGB ||
                  f->format == PixelFormat32bppPARGB;
    // A frame with a negative stride goes through the copy, which has its rows top-down.
    if (direct && f->stride > 0) {
        cache->surface = cairo_image_surface_create_for_data(
            f->bits, f->format == PixelFormat32bppRGB ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, w, h, f->stride);
    } else {
        int stride = w * 4;
        try {
            cache->pixels.resize(size_t(stride) * size_t(h));
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
        for (int y = 0; y < h; ++y) {
            auto* dst = reinterpret_cast<uint32_t*>(cache->pixels.data() + size_t(y) * stride);
            RowToArgb(*f, y, 0, w, dst);
            if (!opaque)
                for (int x = 0; x < w; ++x) dst[x] = PremultiplyArgb(dst[x]);
        }
        cache->surface = cairo_image_surface_create_for_data(
            cache->pixels.data(), opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, w, h, stride);
    }
    if (cairo_surface_status(cache->surface) != CAIRO_STATUS_SUCCESS) return nullptr;
    img.sourceCache_ = std::move(cache);
    return img.sourceCache_->surface;
}

}  // namespace Gdiplus::detail
