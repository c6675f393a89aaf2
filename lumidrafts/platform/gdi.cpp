/*
 * Implements bitmaps, pens, brushes, fonts and palettes as plain heap objects, with bitmap pixels
 * shared with a cairo surface. A handle is the object's address, and every creator enters it in
 * one set guarded by a mutex. IsGdiObject, GetObject, GetDIBits and DeleteObject look the address
 * up there before reading through it, so a pointer that is not in the set is refused without being
 * touched.
 */
#include "lumidrafts/platform/gdi.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_set>

namespace {

std::mutex& objectsMutex() {
    // Allocated and never freed, like the set below, so that objects can still be looked up and
    // deleted while other statics are being destroyed at exit.
    static std::mutex* m = new std::mutex;
    return *m;
}

std::unordered_set<GdiObject*>& objects() {
    static auto* set = new std::unordered_set<GdiObject*>;
    return *set;
}

template <class T>
T* track(T* object) {
    // An object that was not entered here would be unknown to IsGdiObject, and DeleteObject would
    // refuse to free it.
    std::lock_guard<std::mutex> lock(objectsMutex());
    objects().insert(object);
    return object;
}

bool validSize(int width, int height) {
    // The sides are checked one by one, and the product is taken in 64 bits so that it can't
    // overflow an int before it is compared.
    return width > 0 && height > 0 && width <= kMaxGdiBitmapSide && height <= kMaxGdiBitmapSide &&
           static_cast<int64_t>(width) * height <= kMaxGdiBitmapPixels;
}

HBITMAP newBitmap(int width, int height, bool bottomUp) {
    if (!validSize(width, height)) return nullptr;
    auto* b = new GdiBitmap;
    b->width = width;
    b->height = height;
    b->bottomUp = bottomUp;
    // RGB24 takes 4 bytes per pixel, so rows carry no padding: a width of 5 gives a stride of 20.
    b->stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, width);
    // The zero fill makes a new bitmap black. The surface draws straight into this vector, so it
    // must not be resized while the surface exists.
    b->own.assign(static_cast<size_t>(b->stride) * height, 0);
    b->bits = b->own.data();
    b->surface = cairo_image_surface_create_for_data(b->bits, CAIRO_FORMAT_RGB24, width, height, b->stride);
    return track(b);
}

}  // namespace

GdiBitmap::~GdiBitmap() {
    // Runs before the members are destroyed, so the surface is gone before the pixel memory it
    // points into.
    if (surface != nullptr) cairo_surface_destroy(surface);
}

bool IsGdiObject(HGDIOBJ object) {
    if (object == nullptr) return false;
    std::lock_guard<std::mutex> lock(objectsMutex());
    return objects().count(object) != 0;
}

HBITMAP CreateCompatibleBitmap(HDC, int width, int height) { return newBitmap(width, height, false); }

HBITMAP CreateBitmap(int width, int height, UINT, UINT bitsPerPixel, const void* bits) {
    if (bitsPerPixel != 32 && bitsPerPixel != 24 && bitsPerPixel != 0) return nullptr;
    HBITMAP b = newBitmap(width, height, false);
    // Without source pixels the bitmap stays black.
    if (b == nullptr || bits == nullptr) return b;
    const auto* src = static_cast<const uint8_t*>(bits);
    for (int y = 0; y < height; ++y) std::memcpy(b->Row(y), src + static_cast<size_t>(y) * width * 4, width * 4);
    // The rows were written behind cairo's back, so it must be told that its surface changed.
    cairo_surface_mark_dirty(b->surface);
    return b;
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT, void** bits, void*, DWORD) {
    // Cleared first, so that every refusal below leaves the caller with null rather than an old
    // pointer.
    if (bits != nullptr) *bits = nullptr;
    if (info == nullptr) return nullptr;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biBitCount != 32 || (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS)) return nullptr;
    // This value has no positive counterpart in 32 bits, so it is refused before the negation
    // below.
    if (h.biHeight == INT32_MIN) return nullptr;
    // The sign gives the row order: 100 makes a bottom-up bitmap of 100 rows, -100 a top-down one.
    // A height of 0 is refused by validSize.
    HBITMAP b = newBitmap(h.biWidth, h.biHeight < 0 ? -h.biHeight : h.biHeight, h.biHeight > 0);
    // These are the bitmap's own pixels, not a copy, and the pointer is good only until the bitmap
    // is deleted.
    if (b != nullptr && bits != nullptr) *bits = b->bits;
    return b;
}

int GetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT) {
    if (!IsGdiObject(bitmap) || bitmap->kind != GdiObject::kBitmap || info == nullptr) return 0;
    BITMAPINFOHEADER& h = info->bmiHeader;
    if (bits == nullptr) {
        // Only the header is asked for: the bitmap's own size and depth.
        h.biWidth = bitmap->width;
        h.biHeight = bitmap->height;
        h.biPlanes = 1;
        h.biBitCount = 32;
        h.biCompression = BI_RGB;
        h.biSizeImage = static_cast<DWORD>(bitmap->width * 4 * bitmap->height);
        return bitmap->height;
    }
    if (h.biWidth != bitmap->width || (h.biBitCount != 24 && h.biBitCount != 32)) return 0;
    bool bottomUp = h.biHeight > 0;
    int height = std::min<int>(bitmap->height, bottomUp ? h.biHeight : -h.biHeight);
    // Also keeps the unsigned subtraction below from wrapping.
    if (start >= static_cast<UINT>(height)) return 0;
    // With a height of 10, a start of 8 and 5 lines asked for, 2 are given.
    int count = static_cast<int>(std::min<UINT>(lines, static_cast<UINT>(height) - start));
    int bpp = h.biBitCount / 8;
    // Output rows are padded to a multiple of 4 bytes: 5 pixels at 24 bits take 15 bytes, rounded
    // up to 16.
    int outStride = ((bitmap->width * bpp) + 3) & ~3;
    // Completes pending cairo drawing before the pixel memory is read directly.
    cairo_surface_flush(bitmap->surface);
    auto* out = static_cast<uint8_t*>(bits);
    for (int i = 0; i < count; ++i) {
        // Scan line numbers count from the first row stored in the output.
        int line = static_cast<int>(start) + i;
        int y = bottomUp ? height - 1 - line : line;
        const uint8_t* src = bitmap->Row(y);
        uint8_t* dst = out + static_cast<size_t>(i) * outStride;
        for (int x = 0; x < bitmap->width; ++x) {
            dst[x * bpp] = src[x * 4];
            dst[x * bpp + 1] = src[x * 4 + 1];
            dst[x * bpp + 2] = src[x * 4 + 2];
            // The fourth byte of an RGB24 pixel is unused and may hold anything, so a fixed 0 is
            // written instead.
            if (bpp == 4) dst[x * 4 + 3] = 0;
        }
    }
    return count;
}

int GetObject(HGDIOBJ object, int size, void* out) {
    if (!IsGdiObject(object)) return 0;
    if (object->kind == GdiObject::kBitmap) {
        // A null buffer asks only for the size needed.
        if (out == nullptr) return sizeof(BITMAP);
        if (size < static_cast<int>(sizeof(BITMAP))) return 0;
        auto* b = static_cast<GdiBitmap*>(object);
        BITMAP bm;
        bm.bmWidth = b->width;
        bm.bmHeight = b->height;
        bm.bmWidthBytes = b->stride;
        bm.bmBitsPixel = 32;
        // Gives the live pixels, so writing through this pointer changes the bitmap.
        bm.bmBits = b->bits;
        std::memcpy(out, &bm, sizeof bm);
        return sizeof(BITMAP);
    }
    if (object->kind == GdiObject::kFont) {
        if (out == nullptr) return sizeof(LOGFONT);
        if (size < static_cast<int>(sizeof(LOGFONT))) return 0;
        std::memcpy(out, &static_cast<GdiFont*>(object)->logFont, sizeof(LOGFONT));
        return sizeof(LOGFONT);
    }
    // Pens, brushes and palettes have no description to give here.
    return 0;
}

BOOL DeleteObject(HGDIOBJ object) {
    if (object == nullptr) return FALSE;
    {
        // The lookup and the erase share one lock, so when two threads delete the same handle only
        // one reaches the delete.
        std::lock_guard<std::mutex> lock(objectsMutex());
        if (objects().count(object) == 0) return FALSE;
        // Reports success but keeps the object, since GetStockObject goes on handing out the same
        // pointer.
        if (object->stock) return TRUE;
        // An object selected into a device context stays until it is selected out.
        if (object->kind == GdiObject::kBitmap && static_cast<GdiBitmap*>(object)->selectedInto != nullptr)
            return FALSE;
        objects().erase(object);
    }
    delete object;
    return TRUE;
}

HPEN CreatePen(int style, int width, COLORREF colour) {
    auto* p = new GdiPen;
    p->style = style;
    // A width of 0 or less becomes a pen 1 wide.
    p->width = std::max(1, width);
    p->colour = colour & 0xFFFFFF;
    return track(p);
}

HBRUSH CreateSolidBrush(COLORREF colour) {
    auto* b = new GdiBrush;
    b->colour = colour & 0xFFFFFF;
    return track(b);
}

HFONT CreateFontIndirect(const LOGFONT* font) {
    if (font == nullptr) return nullptr;
    auto* f = new GdiFont;
    f->logFont = *font;
    // Ends the name inside its array even if the caller filled every byte.
    f->logFont.lfFaceName[sizeof f->logFont.lfFaceName - 1] = '\0';
    return track(f);
}

HPALETTE CreatePalette(const LOGPALETTE* palette) {
    if (palette == nullptr || palette->palNumEntries == 0) return nullptr;
    auto* p = new GdiPalette;
    // The entries are copied, so the caller may release its LOGPALETTE afterwards.
    p->entries.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
    return track(p);
}

HGDIOBJ GetStockObject(int which) {
    static HGDIOBJ stock[18] = {};
    static std::once_flag once;
    // The first call makes the whole table, and call_once holds back other threads until it is
    // filled. Slots not set here stay null, so their numbers give null just as those out of range
    // do.
    std::call_once(once, [] {
        auto brush = [](COLORREF c, bool hollow) {
            HBRUSH b = CreateSolidBrush(c);
            b->hollow = hollow;
            b->stock = true;
            return b;
        };
        auto pen = [](int style, COLORREF c) {
            HPEN p = CreatePen(style, 1, c);
            p->stock = true;
            return p;
        };
        stock[WHITE_BRUSH] = brush(0xFFFFFF, false);
        stock[LTGRAY_BRUSH] = brush(0xC0C0C0, false);
        stock[GRAY_BRUSH] = brush(0x808080, false);
        stock[DKGRAY_BRUSH] = brush(0x404040, false);
        stock[BLACK_BRUSH] = brush(0, false);
        stock[NULL_BRUSH] = brush(0, true);
        stock[WHITE_PEN] = pen(PS_SOLID, 0xFFFFFF);
        stock[BLACK_PEN] = pen(PS_SOLID, 0);
        stock[NULL_PEN] = pen(PS_NULL, 0);
        LOGFONT lf;
        lf.lfHeight = -11;
        std::strcpy(lf.lfFaceName, "Sans");
        HFONT gui = CreateFontIndirect(&lf);
        gui->stock = true;
        stock[DEFAULT_GUI_FONT] = gui;
        // The structure can be reused because CreateFontIndirect copied it; the first font keeps
        // its height of -11.
        lf.lfHeight = -13;
        HFONT system = CreateFontIndirect(&lf);
        system->stock = true;
        stock[SYSTEM_FONT] = system;
    });
    if (which < 0 || which >= 18) return nullptr;
    return stock[which];
}

HBITMAP CreateBitmapFromSurface(cairo_surface_t* surface) {
    // Only image surfaces can report their width and height, so other kinds are refused.
    if (surface == nullptr || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return nullptr;
    int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
    HBITMAP b = newBitmap(width, height, false);
    if (b == nullptr) return nullptr;
    cairo_t* cr = cairo_create(b->surface);
    // The new bitmap has no alpha, so see-through parts of the source blend with black:
    // half-transparent white comes out mid grey.
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    // Makes sure the drawing has reached the pixel memory, which GetObject hands out directly.
    cairo_surface_flush(b->surface);
    return b;
}
