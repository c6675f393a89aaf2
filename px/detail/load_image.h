// PNG decoding from memory into 32-bit premultiplied ARGB pixels, for the texture loader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// Pixels: one word per pixel, alpha in bits 24-31, then red, green and blue, colour channels
// premultiplied; rows top-down, stride bytes apart (width * 4 rounded up to a multiple of 16).
struct decoded_image {
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;  // bytes
    bool has_alpha = false;
    std::unique_ptr<uint8_t[]> pixels;  // height * stride bytes; null on failure
};

// Images with more pixels than this fail to decode before anything is allocated for them.
constexpr uint64_t decoded_image_max_pixels = uint64_t(64) << 20;

// Decodes a PNG of colour type RGB, grey with alpha or RGB with alpha (16-bit samples become
// 8-bit). On failure the output is cleared and the reason logged: "invalid file" (with the
// reason after it) for data libpng refuses, truncated data, non-PNG data and images over the
// pixel cap, "unsupported color type" for grey and palette images. Empty data fails without a
// log line. Re-entrant.
bool decode_image(const uint8_t* data, size_t size, decoded_image& out);
