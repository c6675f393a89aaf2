// Decoders of the five image file formats an image sheet shows (PNG, JPEG, GIF, BMP, ICO), all
// into the premultiplied ARGB pixels of decoded_image, and the format sniffed from the bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "px/detail/load_image.h"

enum class image_file_format { none, png, jpeg, gif, bmp, ico };

// The format the bytes begin like (by their signature, not a file name); none for anything else.
image_file_format sniff_image_format(const uint8_t* data, size_t size);

// Each decoder clears the output first and on failure leaves it cleared, with the reason logged;
// has_alpha tells whether any pixel is less than opaque.
// Dimensions are checked against decoded_image_max_pixels before pixel memory is allocated, and
// truncated data fails. Re-entrant.

// PNG of any colour type and depth (palettes and transparency chunks become alpha).
bool decode_png_image(const uint8_t* data, size_t size, decoded_image& out);
// Baseline and progressive JPEG in grey, YCbCr, RGB or CMYK.
bool decode_jpeg_image(const uint8_t* data, size_t size, decoded_image& out);
// The first frame of a GIF on its logical screen (transparent where the frame does not cover).
bool decode_gif_image(const uint8_t* data, size_t size, decoded_image& out);
// BMP with a core, info or v4/v5 header: 1, 2, 4, 8, 16, 24 and 32 bits, uncompressed, bit
// fields or RLE.
bool decode_bmp_image(const uint8_t* data, size_t size, decoded_image& out);
// The largest (then deepest) image of an icon directory, stored as a device-independent bitmap
// with its transparency mask, or as a PNG.
bool decode_ico_image(const uint8_t* data, size_t size, decoded_image& out);

// Sniffs the format and runs its decoder; other data fails (logged).
bool decode_image_file(const uint8_t* data, size_t size, decoded_image& out);

// For the decoders: a zeroed (transparent) image of that size, false (logged, nothing allocated)
// for an empty one or one over the pixel cap.
bool allocate_decoded_image(decoded_image& out, uint32_t width, uint32_t height, const char* format);

// One premultiplied word from straight channels.
inline uint32_t premultiplied_pixel(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    if (a == 255) return 0xFF000000u | r << 16 | g << 8 | b;
    auto pre = [a](uint32_t c) { return (c * a + 127) / 255; };
    return a << 24 | pre(r) << 16 | pre(g) << 8 | pre(b);
}

inline uint32_t* decoded_row(decoded_image& image, uint32_t y) {
    return reinterpret_cast<uint32_t*>(image.pixels.get() + size_t(y) * size_t(image.stride));
}

// Whether any pixel is less than opaque.
bool decoded_image_has_alpha(const decoded_image& image);
