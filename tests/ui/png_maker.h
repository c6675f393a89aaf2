// PNG files of chosen pixels for texture tests, encoded by cairo as 8-bit RGBA.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

// pixel(x, y) gives a straight (not premultiplied) 0xAARRGGBB word.
template <class F>
std::string png_of(int32_t width, int32_t height, F pixel) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_surface_flush(s);
    auto* data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s));
    const int32_t stride = cairo_image_surface_get_stride(s) / 4;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t p = pixel(x, y), a = p >> 24;
            auto pre = [a](uint32_t c) { return (c * a + 127) / 255; };
            data[y * stride + x] = a << 24 | pre(p >> 16 & 0xFF) << 16 | pre(p >> 8 & 0xFF) << 8 | pre(p & 0xFF);
        }
    cairo_surface_mark_dirty(s);
    std::string out;
    cairo_surface_write_to_png_stream(
        s,
        [](void* closure, const unsigned char* bytes, unsigned int length) {
            static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(bytes), length);
            return CAIRO_STATUS_SUCCESS;
        },
        &out);
    cairo_surface_destroy(s);
    return out;
}
