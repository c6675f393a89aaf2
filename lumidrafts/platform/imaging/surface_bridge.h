// Where the imaging layer meets cairo: premultiplied views of images for drawing.
#pragma once

#include "lumidrafts/platform/imaging/image.h"

#include <cairo.h>

namespace Gdiplus::detail {

struct SourceCache {
    cairo_surface_t* surface = nullptr;
    uint64_t generation = 0;
    std::vector<uint8_t> pixels;  // premultiplied copy; empty when the surface views the image itself
    ~SourceCache();
};

struct ImageAccess {
    static Frame* ActiveFrame(Image& i) { return i.ActiveFrame(); }
    static const Frame* ActiveFrame(const Image& i) { return i.ActiveFrame(); }
    static void PixelsChanged(Image& i) { i.PixelsChanged(); }
    static bool IsLocked(const Image& i) { return i.locked_; }
    static REAL DpiX(const Image& i) { return i.dpiX_; }
    static REAL DpiY(const Image& i) { return i.dpiY_; }
    // A cairo surface (premultiplied ARGB32 or RGB24) of the active frame; owned by the image and
    // valid until its pixels change. Null for an empty image or when memory runs out.
    static cairo_surface_t* SourceSurface(const Image& i);
};

}  // namespace Gdiplus::detail
