// A window's own pixels as the X server holds them (pop-ups and menus included), read through
// Xlib, and the brightness a test compares them by.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstddef>
#include <vector>

namespace program_tests {

struct window_pixels {
    int width = 0, height = 0;
    std::vector<unsigned long> pixels;  // 0xRRGGBB, rows top to bottom
    unsigned long at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// Empty when the window is gone.
inline window_pixels pixels_of(Display* display, Window w) {
    window_pixels out;
    XWindowAttributes a;
    if (!XGetWindowAttributes(display, w, &a)) return out;
    XImage* image = XGetImage(display, w, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
    if (!image) return out;
    out.width = a.width;
    out.height = a.height;
    out.pixels.reserve(size_t(a.width) * size_t(a.height));
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) out.pixels.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
    XDestroyImage(image);
    return out;
}

inline int luminance(unsigned long p) {
    return int((((p >> 16) & 255) * 299 + ((p >> 8) & 255) * 587 + (p & 255) * 114) / 1000);
}

}  // namespace program_tests
