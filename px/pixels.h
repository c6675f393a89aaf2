// Pixel routines over 32-bit premultiplied ARGB buffers addressed by (pointer, stride in pixels),
// used by the render contexts, the layers and the toolkit's glyph cache. The caller keeps every
// rectangle inside its buffers.
#pragma once

#include <cstdint>

// Writes one value into a rectangle.
void px_fill_pixels(uint32_t* buffer, int32_t stride, int32_t x, int32_t y, uint32_t value, int32_t width,
                    int32_t height);
// Copies a rectangle row by row.
void px_copy_pixels(uint32_t* destination, int32_t destination_stride, int32_t dx, int32_t dy, const uint32_t* source,
                    int32_t source_stride, int32_t sx, int32_t sy, int32_t width, int32_t height);
// Composites premultiplied source pixels over the destination: per channel
// d = s + ((d * (255 - source alpha) * 257 + 257) >> 16).
void px_blend_pixels(uint32_t* destination, int32_t destination_stride, int32_t dx, int32_t dy, const uint32_t* source,
                     int32_t source_stride, int32_t sx, int32_t sy, int32_t width, int32_t height);
