/*
 * Fills, copies and blends rectangles row by row; a row starts at y * stride + x, and no bounds
 * are tested here.
 */
#include "px/pixels.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

void px_fill_pixels(uint32_t* buffer, int32_t stride, int32_t x, int32_t y, uint32_t value, int32_t width,
                    int32_t height) {
    if (width <= 0 || height <= 0) return;
    for (int32_t row = 0; row < height; ++row) {
        // The row number is widened before the multiplication, so the offset into a large buffer
        // does not overflow 32 bits.
        uint32_t* p = buffer + std::ptrdiff_t(y + row) * stride + x;
        std::fill(p, p + width, value);
    }
}

void px_copy_pixels(uint32_t* destination, int32_t destination_stride, int32_t dx, int32_t dy, const uint32_t* source,
                    int32_t source_stride, int32_t sx, int32_t sy, int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) return;
    // memmove allows the two ranges to overlap within a row.
    for (int32_t row = 0; row < height; ++row)
        std::memmove(destination + std::ptrdiff_t(dy + row) * destination_stride + dx,
                     source + std::ptrdiff_t(sy + row) * source_stride + sx, size_t(width) * 4);
}

void px_blend_pixels(uint32_t* destination, int32_t destination_stride, int32_t dx, int32_t dy, const uint32_t* source,
                     int32_t source_stride, int32_t sx, int32_t sy, int32_t width, int32_t height) {
    for (int32_t row = 0; row < height; ++row) {
        uint32_t* d = destination + std::ptrdiff_t(dy + row) * destination_stride + dx;
        const uint32_t* s = source + std::ptrdiff_t(sy + row) * source_stride + sx;
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t g = 255 - (s[x] >> 24);
            uint32_t out = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                // Multiplying by 257 and shifting by 16 replaces a division by 255. With source
                // alpha 0, d stays exact: 255 * 255 * 257 + 257 = 16711682, which shifts to 255.
                // With alpha 255 the second term is 0 and only s is left.
                const uint32_t c = ((s[x] >> shift) & 0xFF) + ((((d[x] >> shift) & 0xFF) * g * 257 + 257) >> 16);
                out |= std::min<uint32_t>(c, 255) << shift;  // a source that is not premultiplied stays in its byte
            }
            d[x] = out;
        }
    }
}
