// The image and the framework's GDI: bitmap handles, CF_DIB global handles and drawing into a
// device context.
#include "lumidrafts/imagelib/dib_image.h"
#include "lumidrafts/platform/dc.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>
#include <memory>

bool CDibImage::CreateFromHBITMAP(HBITMAP bitmap, HPALETTE /*palette*/) {
    // The framework's bitmaps are all 32 bits deep, so they round to 24 and need no palette.
    if (!IsGdiObject(bitmap) || bitmap->kind != GdiObject::kBitmap) {
        SetLastError("GetDIBits failed");
        return false;
    }
    BITMAPINFO info{};
    // Without a buffer the call only fills in the header, which gives the size for Create.
    if (GetDIBits(nullptr, bitmap, 0, 0, nullptr, &info, DIB_RGB_COLORS) == 0) {
        SetLastError("GetDIBits failed");
        return false;
    }
    CDibImage out(type_);
    if (!out.Create(uint32_t(info.bmiHeader.biWidth), uint32_t(info.bmiHeader.biHeight), 24)) {
        SetLastError(out.GetLastError());
        return false;
    }
    BITMAPINFO want{};
    // Using out's own header makes GetDIBits deliver rows in the layout of out's buffer: 24 bits,
    // bottom row first, starting at GetBits(0). Fewer rows than asked for count as failure.
    want.bmiHeader = *reinterpret_cast<const BITMAPINFOHEADER*>(out.GetDIB());
    if (GetDIBits(nullptr, bitmap, 0, out.GetHeight(), out.GetBits(), &want, DIB_RGB_COLORS) != int(out.GetHeight())) {
        SetLastError("GetDIBits failed");
        return false;
    }
    TakePixels(out);
    return true;
}

// The caller owns the returned bitmap and has to delete it. A null result means an empty image or
// a failed creation, and only the latter sets the error text.
HBITMAP CDibImage::MakeBitmap(HDC dc) const {
    if (!IsValid()) return nullptr;
    const int32_t w = int32_t(GetWidth()), h = int32_t(GetHeight());
    HBITMAP bitmap;
    if (dc) {
        bitmap = CreateCompatibleBitmap(dc, w, h);
    } else {
        BITMAPINFO info{};
        info.bmiHeader.biWidth = w;
        info.bmiHeader.biHeight = h;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    }
    if (!bitmap) {
        SetLastError("CreateDIBSection failed");
        return nullptr;
    }
    // The rows are written behind cairo's back: the flush finishes pending drawing before the
    // memory is touched, and the mark_dirty after the loop tells cairo to drop what it has cached.
    cairo_surface_flush(bitmap->surface);
    for (int32_t y = 0; y < h; ++y) {
        uint8_t* row = bitmap->Row(y);
        if (GetBpp() == 24) {
            const uint8_t* src = RowTop(y);
            for (int32_t x = 0; x < w; ++x) {
                row[4 * x] = src[3 * x];
                row[4 * x + 1] = src[3 * x + 1];
                row[4 * x + 2] = src[3 * x + 2];
                // The fourth byte of the 32-bit pixel carries no colour and is cleared.
                row[4 * x + 3] = 0;
            }
            continue;
        }
        for (int32_t x = 0; x < w; ++x) {
            RGBQUAD c = GetPixelColor(x, y);
            row[4 * x] = c.rgbBlue;
            row[4 * x + 1] = c.rgbGreen;
            row[4 * x + 2] = c.rgbRed;
            row[4 * x + 3] = 0;
        }
    }
    cairo_surface_mark_dirty(bitmap->surface);
    return bitmap;
}

bool CDibImage::CreateFromHANDLE(HGLOBAL handle) {
    size_t size = handle ? GlobalSize(handle) : 0;
    const auto* bytes = static_cast<const uint8_t*>(handle ? GlobalLock(handle) : nullptr);
    if (!bytes) {
        SetLastError("invalid handle");
        return false;
    }
    // Created only after a successful lock, so each return from here on releases it exactly once.
    std::unique_ptr<HGLOBAL__, BOOL (*)(HGLOBAL)> unlock(handle, GlobalUnlock);
    const char* corrupt = "corrupted DIB";
    if (size < sizeof(BITMAPINFOHEADER)) {
        SetLastError(corrupt);
        return false;
    }
    BITMAPINFOHEADER head;
    std::memcpy(&head, bytes, sizeof head);
    const uint32_t bpp = head.biBitCount;
    // INT32_MIN is refused because the height is negated below, and its negative doesn't fit in 32
    // bits.
    if (head.biSize < sizeof head || head.biSize > size || head.biWidth <= 0 || head.biHeight == 0 ||
        head.biHeight == INT32_MIN || head.biPlanes != 1 ||
        !(bpp == 1 || bpp == 4 || bpp == 8 || bpp == 24 || bpp == 32)) {
        SetLastError(corrupt);
        return false;
    }
    bool bitfields = head.biCompression == BI_BITFIELDS && (bpp == 32);
    if (head.biCompression != BI_RGB && !bitfields) {
        SetLastError("compressed DIBs are not supported");
        return false;
    }
    const uint32_t w = uint32_t(head.biWidth), h = uint32_t(head.biHeight < 0 ? -head.biHeight : head.biHeight);
    const bool topDown = head.biHeight < 0;
    // A biClrUsed of zero stands for the full palette, so an 8-bit DIB then has 256 entries.
    // Deeper pixels hold colours directly and count none here.
    uint64_t colours = bpp <= 8 ? (head.biClrUsed ? head.biClrUsed : 1u << bpp) : 0;
    if (colours > (1u << std::min<uint32_t>(bpp, 8))) {
        SetLastError(corrupt);
        return false;
    }
    uint32_t masks[3] = {0x00FF0000, 0x0000FF00, 0x000000FF};
    uint64_t offset = head.biSize;
    if (bitfields) {
        if (head.biSize == sizeof head) {
            if (offset + 12 > size) {
                SetLastError(corrupt);
                return false;
            }
            std::memcpy(masks, bytes + offset, 12);
            offset += 12;
        } else {
            std::memcpy(masks, bytes + 40, 12);  // the masks inside a larger header
        }
        // Only the plain order of blue, green, red from the lowest byte is taken, because the
        // pixel loop below copies the first three bytes unchanged.
        if (masks[0] != 0x00FF0000 || masks[1] != 0x0000FF00 || masks[2] != 0x000000FF) {
            SetLastError("compressed DIBs are not supported");
            return false;
        }
    }
    offset += colours * 4;
    // Rows are rounded up to four bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 is 4
    // words, so 16 bytes with one of padding.
    const uint64_t stride = (uint64_t(w) * bpp + 31) / 32 * 4;
    if (uint64_t(w) * h > kMaxPixels) {
        SetLastError("image too large");
        return false;
    }
    // offset is compared first so that size - offset can't wrap below zero.
    if (offset > size || stride * h > size - offset) {
        SetLastError(corrupt);
        return false;
    }
    CDibImage out(type_);
    if (!out.Create(w, h, bpp <= 8 ? bpp : 24)) {
        SetLastError(out.GetLastError());
        return false;
    }
    if (bpp <= 8) {
        RGBQUAD* pal = out.GetPalette();
        // Entries the DIB doesn't supply become black instead of keeping the grey ramp from
        // Create.
        std::fill(pal, pal + out.GetNumColors(), RGBQUAD{});
        std::memcpy(pal, bytes + head.biSize, size_t(colours) * 4);
    }
    const uint8_t* bits = bytes + offset;
    for (uint32_t y = 0; y < h; ++y) {
        // y counts from the bottom, as out stores its rows. A top-down DIB of 4 rows is therefore
        // read as 3, 2, 1, 0 and a bottom-up one as 0, 1, 2, 3.
        const uint8_t* src = bits + (topDown ? h - 1 - y : y) * stride;  // from the bottom
        uint8_t* dst = out.GetBits(y);
        if (bpp != 32) {
            // Width and depth match, so the padded row lengths are equal and the row can be copied
            // whole.
            std::memcpy(dst, src, out.GetEffWidth());
            continue;
        }
        // The fourth byte of a 32-bit pixel is dropped, so any alpha in it is ignored.
        for (uint32_t x = 0; x < w; ++x) std::memcpy(dst + 3 * x, src + 4 * x, 3);
    }
    TakePixels(out);
    return true;
}

// dib_ is already one block of header, palette and bits, which is just what CF_DIB holds, so it is
// copied as it stands. The caller owns the returned handle.
HGLOBAL CDibImage::CopyToHandle() const {
    if (!IsValid()) return nullptr;
    HGLOBAL handle = GlobalAlloc(GHND, dib_.size());
    if (!handle) return nullptr;
    void* p = GlobalLock(handle);
    if (!p) {
        GlobalFree(handle);
        return nullptr;
    }
    std::memcpy(p, dib_.data(), dib_.size());
    GlobalUnlock(handle);
    return handle;
}

// Returns 1 after painting and 0 when nothing was drawn: empty image, no cairo context, a zero
// size or no memory for the surface.
long CDibImage::Draw(HDC dc, long x, long y, long width, long height, const RECT* clip, bool smooth) const {
    CDC* cdc = dc ? CDC::FromHandle(dc) : nullptr;
    cairo_t* cr = cdc ? cdc->GetCairo() : nullptr;
    if (!IsValid() || !cr) return 0;
    // Each side is resolved by itself, so a given width with a height of -1 stretches only
    // horizontally.
    if (width == -1) width = long(GetWidth());
    if (height == -1) height = long(GetHeight());
    if (width == 0 || height == 0) return 0;
    const int w = int(GetWidth()), h = int(GetHeight());
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        // cairo returns an error object rather than null, and it is released like any other
        // surface.
        cairo_surface_destroy(surface);
        return 0;
    }
    cairo_surface_flush(surface);
    uint8_t* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int row = 0; row < h; ++row) {
        auto* out = reinterpret_cast<uint32_t*>(data + ptrdiff_t(row) * stride);
        for (int col = 0; col < w; ++col) {
            RGBQUAD c = GetPixelColor(col, row);
            // Each pixel is written as a native 32-bit word with red above green above blue, as
            // CAIRO_FORMAT_RGB24 lays it out.
            out[col] = 0xFF000000u | uint32_t(c.rgbRed) << 16 | uint32_t(c.rgbGreen) << 8 | c.rgbBlue;
        }
    }
    cairo_surface_mark_dirty(surface);
    cairo_save(cr);
    if (clip) {
        cairo_rectangle(cr, clip->left, clip->top, clip->right - clip->left, clip->bottom - clip->top);
        cairo_clip(cr);
    }
    cairo_rectangle(cr, double(x), double(y), double(width), double(height));
    // Intersects with the caller's clip if there is one. It is needed because the padded source
    // below covers the whole plane, so the paint would otherwise spread beyond the target
    // rectangle.
    cairo_clip(cr);
    cairo_translate(cr, double(x), double(y));
    // Source pixels map to the target by this scale: an image 100 wide drawn 200 wide gets a
    // factor of 2.
    cairo_scale(cr, double(width) / w, double(height) / h);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), smooth ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
    // When scaling smoothly, samples just past the edge repeat the border pixel instead of
    // blending with transparency.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint(cr);
    // Also undoes both clips, the transformation and the source pattern, leaving the caller's
    // context as it was.
    cairo_restore(cr);
    cairo_surface_destroy(surface);
    return 1;
}
