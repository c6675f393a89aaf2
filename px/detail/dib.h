// The device-independent bitmap shared by the BMP and ICO decoders: a bitmap header, its colour
// table or bit fields, then the pixels.
#pragma once

#include <cstddef>
#include <cstdint>

#include "px/detail/load_image.h"

// The pixels start right after the colour table.
constexpr size_t dib_pixels_follow = SIZE_MAX;

// Decodes the bitmap at dib (size bytes from its header on). pixel_offset counts from the header;
// an icon's bitmap holds twice its height, the image then a 1-bit transparency mask.
bool decode_dib(const uint8_t* dib, size_t size, size_t pixel_offset, bool icon, decoded_image& out);
