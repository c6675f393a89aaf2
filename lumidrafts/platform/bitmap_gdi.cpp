// Where the imaging layer's bitmaps meet GDI bitmaps, cairo surfaces and GdkPixbufs.
#include "lumidrafts/platform/bitmap_bridge.h"
#include "lumidrafts/platform/gdi.h"
#include "lumidrafts/platform/imaging/image.h"

#include <cstring>

namespace Gdiplus {

// The caller owns the new bitmap. The palette is not used, and a handle that is not a GDI bitmap
// gives null.
Bitmap* Bitmap::FromHBITMAP(GdiBitmap* bitmap, GdiPalette*) {
    if (!IsGdiObject(bitmap) || bitmap->kind != GdiObject::kBitmap) return nullptr;
    auto* out = new Bitmap(bitmap->width, bitmap->height, PixelFormat32bppRGB);
    BitmapData data;
    if (out->LockBits(nullptr, ImageLockModeWrite, Gdiplus::PixelFormat32bppARGB, &data) != Ok) {
        delete out;
        return nullptr;
    }
    // Finishes pending cairo drawing, so the rows read from memory are current.
    cairo_surface_flush(bitmap->surface);
    for (int y = 0; y < bitmap->height; ++y) {
        auto* dst = static_cast<uint8_t*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride;
        // Copies the pixels' bytes row by row, because the two bitmaps may pad their rows
        // differently.
        std::memcpy(dst, bitmap->Row(y), static_cast<size_t>(bitmap->width) * 4);
        for (int x = 0; x < bitmap->width; ++x) dst[x * 4 + 3] = 0xFF;  // GDI pixels carry no alpha
    }
    out->UnlockBits(&data);
    return out;
}

// Flattens the picture onto the background colour, since the GDI bitmap keeps no alpha. On success
// the caller owns the result; on a later failure *bitmap stays null.
Status Bitmap::GetHBITMAP(const Color& background, GdiBitmap** bitmap) {
    if (bitmap == nullptr) return InvalidParameter;
    *bitmap = nullptr;
    HBITMAP b = CreateCompatibleBitmap(nullptr, static_cast<int>(GetWidth()), static_cast<int>(GetHeight()));
    if (b == nullptr) return OutOfMemory;
    BitmapData data;
    if (LockBits(nullptr, ImageLockModeRead, Gdiplus::PixelFormat32bppARGB, &data) != Ok) {
        DeleteObject(b);
        return GenericError;
    }
    int br = background.GetR(), bg = background.GetG(), bb = background.GetB();
    for (int y = 0; y < b->height; ++y) {
        const auto* src = static_cast<const uint8_t*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride;
        uint8_t* dst = b->Row(y);
        for (int x = 0; x < b->width; ++x) {
            int a = src[x * 4 + 3];
            // Bytes lie in the order blue, green, red, alpha, hence bb first. Adding 127 rounds to
            // the nearest: source 200 with alpha 128 over 50 gives (25600 + 6350 + 127) / 255 =
            // 125. Alpha 0 gives the plain background and 255 the plain source.
            dst[x * 4] = static_cast<uint8_t>((src[x * 4] * a + bb * (255 - a) + 127) / 255);
            dst[x * 4 + 1] = static_cast<uint8_t>((src[x * 4 + 1] * a + bg * (255 - a) + 127) / 255);
            dst[x * 4 + 2] = static_cast<uint8_t>((src[x * 4 + 2] * a + br * (255 - a) + 127) / 255);
            dst[x * 4 + 3] = 0;
        }
    }
    UnlockBits(&data);
    // The rows were written behind cairo's back, so it must be told before it draws from the
    // surface.
    cairo_surface_mark_dirty(b->surface);
    *bitmap = b;
    return Ok;
}

}  // namespace Gdiplus

cairo_surface_t* CreateCairoSurface(Gdiplus::Bitmap& bitmap) {
    int w = static_cast<int>(bitmap.GetWidth()), h = static_cast<int>(bitmap.GetHeight());
    if (w <= 0 || h <= 0) return nullptr;
    Gdiplus::BitmapData data;
    // Locked as premultiplied, the form cairo's ARGB32 needs; this lets whole rows be copied
    // without converting pixels.
    if (bitmap.LockBits(nullptr, Gdiplus::ImageLockModeRead, Gdiplus::PixelFormat32bppPARGB, &data) != Gdiplus::Ok)
        return nullptr;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    // cairo reports a failed creation through the status, not by null; such a surface gets no
    // pixels and is returned as it is. The caller releases the surface with cairo_surface_destroy.
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(s);
        int stride = cairo_image_surface_get_stride(s);
        for (int y = 0; y < h; ++y)
            std::memcpy(cairo_image_surface_get_data(s) + static_cast<ptrdiff_t>(y) * stride,
                        static_cast<const uint8_t*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride,
                        static_cast<size_t>(w) * 4);
        cairo_surface_mark_dirty(s);
    }
    bitmap.UnlockBits(&data);
    return s;
}

GdkPixbuf* CreatePixbuf(Gdiplus::Bitmap& bitmap) {
    int w = static_cast<int>(bitmap.GetWidth()), h = static_cast<int>(bitmap.GetHeight());
    if (w <= 0 || h <= 0) return nullptr;
    Gdiplus::BitmapData data;
    // Locked with straight alpha, because a GdkPixbuf's colours are not premultiplied.
    if (bitmap.LockBits(nullptr, Gdiplus::ImageLockModeRead, Gdiplus::PixelFormat32bppARGB, &data) != Gdiplus::Ok)
        return nullptr;
    // Gives null when memory runs out; the bitmap is still unlocked below and null is returned.
    // The caller owns a reference to the pixbuf.
    GdkPixbuf* p = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, w, h);
    if (p != nullptr) {
        int stride = gdk_pixbuf_get_rowstride(p);
        guchar* pixels = gdk_pixbuf_get_pixels(p);
        for (int y = 0; y < h; ++y) {
            const auto* src = static_cast<const uint8_t*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride;
            guchar* dst = pixels + static_cast<ptrdiff_t>(y) * stride;
            for (int x = 0; x < w; ++x) {
                // Swaps red and blue: the bytes 10, 20, 30, 255 become 30, 20, 10, 255.
                dst[x * 4] = src[x * 4 + 2];
                dst[x * 4 + 1] = src[x * 4 + 1];
                dst[x * 4 + 2] = src[x * 4];
                dst[x * 4 + 3] = src[x * 4 + 3];
            }
        }
    }
    bitmap.UnlockBits(&data);
    return p;
}

Gdiplus::Bitmap* BitmapFromPixbuf(GdkPixbuf* pixbuf) {
    if (pixbuf == nullptr || gdk_pixbuf_get_bits_per_sample(pixbuf) != 8 ||
        gdk_pixbuf_get_colorspace(pixbuf) != GDK_COLORSPACE_RGB)
        return nullptr;
    int w = gdk_pixbuf_get_width(pixbuf), h = gdk_pixbuf_get_height(pixbuf);
    int channels = gdk_pixbuf_get_n_channels(pixbuf);
    if (channels != 3 && channels != 4) return nullptr;
    auto* out = new Gdiplus::Bitmap(w, h, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::BitmapData data;
    // The new bitmap belongs to this function until it is returned, so a failed lock deletes it.
    if (out->LockBits(nullptr, Gdiplus::ImageLockModeWrite, Gdiplus::PixelFormat32bppARGB, &data) != Gdiplus::Ok) {
        delete out;
        return nullptr;
    }
    // Read-only access to the pixels, enough here because the pixbuf is not changed.
    const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
    int stride = gdk_pixbuf_get_rowstride(pixbuf);
    for (int y = 0; y < h; ++y) {
        const guchar* src = pixels + static_cast<ptrdiff_t>(y) * stride;
        auto* dst = static_cast<uint8_t*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride;
        for (int x = 0; x < w; ++x) {
            // The source advances by 3 or 4 bytes and the target by 4: pixel 2 of an RGB row is
            // read from bytes 6 to 8 and written to 8 to 11. Going by pixels also avoids reading
            // the last row's padding, which a pixbuf need not have.
            dst[x * 4] = src[x * channels + 2];
            dst[x * 4 + 1] = src[x * channels + 1];
            dst[x * 4 + 2] = src[x * channels];
            // RGB pixels become fully opaque; RGBA pixels keep their alpha.
            dst[x * 4 + 3] = channels == 4 ? src[x * channels + 3] : 0xFF;
        }
    }
    out->UnlockBits(&data);
    return out;
}
