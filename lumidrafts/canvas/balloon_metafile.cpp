/*
 * Loads an enhanced metafile by converting it to SVG and keeping the parsed document, which Render
 * then draws through cairo into a new bitmap of any requested size. Load must succeed before
 * Render gives anything but null. Keeping the document instead of pixels lets each size be drawn
 * sharply.
 */
#include "lumidrafts/canvas/balloon_metafile.h"

#include <cairo.h>
#include <emf2svg.h>
#include <librsvg/rsvg.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// Balloon pictures are small drawings; anything larger is no balloon.
constexpr std::streamoff kMaxFileBytes = 16 << 20;
// 67,108,864 pixels, for example 8192 x 8192, which takes 256 MB at four bytes each. It limits
// both the document's own size and a requested render.
constexpr int64_t kMaxRenderPixels = int64_t(1) << 26;

}  // namespace

// Owns one reference to the parsed document and releases it on destruction.
struct BalloonMetafile::Handle {
    RsvgHandle* svg = nullptr;
    ~Handle() {
        if (svg != nullptr) g_object_unref(svg);
    }
};

BalloonMetafile::BalloonMetafile() = default;
// Defaulted here, where Handle is complete, because destroying the owned Handle needs its full
// definition.
BalloonMetafile::~BalloonMetafile() = default;

// The old document is dropped first, and the new size and handle are stored only after every
// check, so a failure leaves the object empty.
bool BalloonMetafile::Load(const std::string& path) {
    m_handle.reset();
    m_width = m_height = 0;
    // Opened at the end so that tellg gives the file size; a failed tellg returns -1 and is
    // refused below.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff size = in.tellg();
    if (size <= 0 || size > kMaxFileBytes) return false;
    std::vector<char> bytes(static_cast<size_t>(size));
    in.seekg(0);
    if (!in.read(bytes.data(), size)) return false;

    generatorOptions options{};
    options.nameSpace = nullptr;
    options.emfplus = true;
    options.svgDelimiter = true;
    char* svg = nullptr;
    size_t svgLength = 0;
    const int converted = emf2svg(bytes.data(), bytes.size(), &svg, &svgLength, &options);
    if (converted == 0 || svg == nullptr || svgLength == 0) {
        std::free(svg);
        return false;
    }
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg), svgLength, &error);
    // The SVG text has been parsed by now, so the buffer can go whether or not parsing succeeded.
    std::free(svg);
    if (handle == nullptr) {
        if (error != nullptr) g_error_free(error);
        return false;
    }
    // Takes ownership before the size check, so the early return there also releases the document.
    auto owner = std::make_unique<Handle>();
    owner->svg = handle;
    gdouble width = 0, height = 0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height) || width < 1 || height < 1 ||
        width * height > double(kMaxRenderPixels))
        return false;
    // Both sides are at least 1 here, so Render can divide by them.
    m_width = int(std::lround(width));
    m_height = int(std::lround(height));
    m_handle = std::move(owner);
    return true;
}

std::unique_ptr<Gdiplus::Bitmap> BalloonMetafile::Render(int width, int height) const {
    // Widened to 64 bits before multiplying: 100000 x 100000 would overflow an int and could slip
    // under the limit.
    if (!m_handle || width <= 0 || height <= 0 || int64_t(width) * height > kMaxRenderPixels) return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    // Cairo reports failure through the surface's status, not a null pointer, and even a failed
    // surface is destroyed.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_t* cr = cairo_create(surface);
    GError* error = nullptr;
    // The document is stretched over the whole target, as raster balloons are.
    cairo_scale(cr, double(width) / m_width, double(height) / m_height);
    // The viewport is in the document's own units, and the scale above makes it fill the target: a
    // 200 x 100 document drawn at 50 x 50 is scaled by 0.25 and 0.5.
    const RsvgRectangle own{0, 0, double(m_width), double(m_height)};
    const bool drawn = rsvg_handle_render_document(m_handle->svg, cr, &own, &error);
    if (error != nullptr) g_error_free(error);
    cairo_destroy(cr);
    // Cairo requires a flush before the surface's pixels are read directly.
    cairo_surface_flush(surface);
    std::unique_ptr<Gdiplus::Bitmap> bitmap;
    if (drawn) {
        bitmap = std::make_unique<Gdiplus::Bitmap>(width, height, Gdiplus::PixelFormat32bppARGB);
        Gdiplus::BitmapData data;
        const Gdiplus::Rect all(0, 0, width, height);
        if (bitmap->LockBits(&all, Gdiplus::ImageLockModeWrite, Gdiplus::PixelFormat32bppARGB, &data) == Gdiplus::Ok) {
            const uint8_t* src = cairo_image_surface_get_data(surface);
            const int srcStride = cairo_image_surface_get_stride(surface);
            for (int y = 0; y < height; ++y) {
                // Rows are found by each side's own stride, which may differ from width * 4.
                const uint32_t* from = reinterpret_cast<const uint32_t*>(src + size_t(y) * size_t(srcStride));
                uint32_t* to =
                    reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(data.Scan0) + size_t(y) * size_t(data.Stride));
                for (int x = 0; x < width; ++x) {
                    // Cairo keeps colour premultiplied by coverage; the bitmap keeps it straight.
                    const uint32_t p = from[x], a = p >> 24;
                    // An empty pixel has no colour to recover, and dividing by its zero coverage
                    // must be avoided.
                    if (a == 0) {
                        to[x] = 0x00FFFFFF;
                        continue;
                    }
                    // Adding a / 2 rounds to nearest: a stored 64 at coverage 128 gives (64 * 255
                    // + 64) / 128 = 128.
                    auto channel = [&](int shift) { return ((((p >> shift) & 0xFF) * 255 + a / 2) / a) & 0xFF; };
                    to[x] = a << 24 | channel(16) << 16 | channel(8) << 8 | channel(0);
                }
            }
            bitmap->UnlockBits(&data);
        } else {
            bitmap.reset();
        }
    }
    cairo_surface_destroy(surface);
    return bitmap;
}
