// JPEG, GIF, BMP and ICO files made by tests: JPEGs and GIFs through the real encoders, bitmaps
// and icons byte by byte (so that tests can also build broken and hostile ones).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace support {

// A JPEG of samples (components per pixel: 1 grey, 3 RGB, 4 CMYK with the Adobe marker), rows
// top-down, at quality 95 unless given; optimize_coding makes Huffman tables for the data, as a
// camera does.
std::string encode_jpeg(uint32_t width, uint32_t height, int components, const std::vector<uint8_t>& samples,
                        bool progressive = false, int quality = 95, bool optimize_coding = false);

// A GIF89a of one frame: palette of 0xRRGGBB words (padded to a power of two), one index per
// frame pixel, the frame at (left, top) on a screen of screen_width x screen_height.
struct gif_frame {
    uint32_t screen_width = 0, screen_height = 0;
    uint32_t left = 0, top = 0, width = 0, height = 0;
    std::vector<uint32_t> palette;
    std::vector<uint8_t> indices;
    int transparent = -1;
    bool interlaced = false;
};
std::string encode_gif(const gif_frame& frame);

// Little-endian writers.
void put16(std::string& s, uint32_t v);
void put32(std::string& s, uint32_t v);

// A 40-byte bitmap info header.
std::string bmp_info_header(int32_t width, int32_t height, uint32_t bpp, uint32_t compression = 0,
                            uint32_t colours_used = 0);
// A BMP file: file header, then the header (and masks or palette) and the pixel bytes.
std::string bmp_file(const std::string& header_and_palette, const std::string& pixels);

// An icon file of images (each a bitmap without file header, or a PNG); the directory's width
// and height bytes come from the sizes given (256 written as 0).
struct ico_image {
    uint32_t width, height, bpp;
    std::string bytes;
};
std::string ico_file(const std::vector<ico_image>& images);

}  // namespace support
