/*
 * Encodes PNG images in memory through libpng. encode_rgba_png turns colour words into RGBA bytes
 * and passes them to encode_png, which sets up the header, writes the rows and collects the output
 * in a vector. An encoding error becomes a test failure and an empty result.
 */
#include "support/png_file.h"

#include <gtest/gtest.h>
#include <png.h>

namespace support {

std::vector<uint8_t> encode_png(uint32_t width, uint32_t height, int bit_depth, int color_type,
                                const std::vector<uint8_t>& samples, bool interlaced) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here, so both structs are freed on this path too.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        ADD_FAILURE() << "encoding failed";
        return {};
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            auto* v = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
            v->insert(v->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, width, height, bit_depth, color_type, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (color_type == PNG_COLOR_TYPE_PALETTE) {
        png_color palette[2] = {{0, 0, 0}, {255, 255, 255}};
        // Index 0 is black and 1 white; the palette must be set before png_write_info writes the
        // chunks that precede the image data.
        png_set_PLTE(png, info, palette, 2);
    }
    png_write_info(png, info);
    const size_t row_bytes = png_get_rowbytes(png, info);
    std::vector<png_bytep> rows(height);
    std::vector<uint8_t> copy = samples;
    // Pads short input with zeros and cuts off any excess, so that every row pointer has row_bytes
    // behind it: 10 one-bit grey pixels take 2 bytes a row.
    copy.resize(row_bytes * height);
    for (uint32_t y = 0; y < height; ++y) rows[y] = copy.data() + y * row_bytes;
    // Makes all seven passes itself when the image is interlaced.
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::string encode_rgba_png(uint32_t width, uint32_t height, const std::vector<uint32_t>& argb) {
    std::vector<uint8_t> samples;
    samples.reserve(argb.size() * 4);
    // Alpha moves from the top byte to the end: 0x80FF0000 becomes FF 00 00 80.
    for (uint32_t v : argb)
        samples.insert(samples.end(), {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v), uint8_t(v >> 24)});
    std::vector<uint8_t> png = encode_png(width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, samples);
    return std::string(png.begin(), png.end());
}

}  // namespace support
