// PNG files made by tests: any libpng colour type and depth from raw samples, or 8-bit RGBA
// from straight 0xAARRGGBB words.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace support {

// Rows of samples as the colour type and depth store them (padded with zeros to whole rows); a
// palette PNG gets the two-entry palette black, white.
std::vector<uint8_t> encode_png(uint32_t width, uint32_t height, int bit_depth, int color_type,
                                const std::vector<uint8_t>& samples, bool interlaced = false);

// An 8-bit RGBA PNG of straight-alpha pixels, rows top-down.
std::string encode_rgba_png(uint32_t width, uint32_t height, const std::vector<uint32_t>& argb);

// The same with pixel(x, y) giving each word.
template <class F>
std::string png_of(int32_t width, int32_t height, F pixel) {
    std::vector<uint32_t> argb;
    argb.reserve(size_t(width) * size_t(height));
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) argb.push_back(pixel(x, y));
    return encode_rgba_png(uint32_t(width), uint32_t(height), argb);
}

}  // namespace support
