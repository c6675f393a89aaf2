// Image files as textures: BMP, GIF, ICO, JPEG and PNG bytes decoded by px/detail into a new
// texture of the texture loader. UI thread only.
#pragma once

#include <cstddef>
#include <cstdint>

// Sides of a texture made from an image are at most this long.
constexpr int32_t px_image_texture_max_side = 16384;

// A new texture (one reference, sized as the image) of the bytes' image; 0, logged, for other
// formats, broken data and images over the pixel cap (refused before their pixels are allocated)
// or the side limit.
int32_t px_decode_image_texture(const uint8_t* data, size_t size);
