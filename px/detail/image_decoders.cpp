/*
 * Picks a decoder by the first bytes of the data and supplies the pixel storage and alpha test the
 * decoders share. decode_image_file sniffs the format and passes the whole buffer on, so the
 * chosen decoder checks the rest. The decoders call back into allocate_decoded_image once they
 * know the dimensions, fill the zeroed rows, and may use decoded_image_has_alpha on the finished
 * pixels. No state is kept between calls.
 */
#include "px/detail/image_decoders.h"

#include <cstring>

#include "core/log.h"

namespace {

// The length is passed separately because the icon signature contains zero bytes, which would end
// a C string.
bool begins(const uint8_t* data, size_t size, const char* magic, size_t length) {
    return data && size >= length && std::memcmp(data, magic, length) == 0;
}

}  // namespace

// The signatures differ in their first byte, so the order of the tests does not affect the result.
image_file_format sniff_image_format(const uint8_t* data, size_t size) {
    if (begins(data, size, "\x89PNG\r\n\x1a\n", 8)) return image_file_format::png;
    if (begins(data, size, "\xff\xd8\xff", 3)) return image_file_format::jpeg;
    if (begins(data, size, "GIF87a", 6) || begins(data, size, "GIF89a", 6)) return image_file_format::gif;
    if (begins(data, size, "BM", 2)) return image_file_format::bmp;
    if (begins(data, size, "\0\0\1\0", 4)) return image_file_format::ico;
    return image_file_format::none;
}

bool decode_image_file(const uint8_t* data, size_t size, decoded_image& out) {
    switch (sniff_image_format(data, size)) {
    case image_file_format::png: return decode_png_image(data, size, out);
    case image_file_format::jpeg: return decode_jpeg_image(data, size, out);
    case image_file_format::gif: return decode_gif_image(data, size, out);
    case image_file_format::bmp: return decode_bmp_image(data, size, out);
    case image_file_format::ico: return decode_ico_image(data, size, out);
    case image_file_format::none: break;
    }
    // No decoder has run on this path, so the output is cleared here.
    out = decoded_image{};
    LOG << "invalid file: not a BMP, GIF, ICO, JPEG or PNG image";
    return false;
}

bool allocate_decoded_image(decoded_image& out, uint32_t width, uint32_t height, const char* format) {
    out = decoded_image{};
    if (width == 0 || height == 0) {
        LOG << "invalid file: " << format << " image without pixels";
        return false;
    }
    // Widened before multiplying: 65536 by 65536 would wrap to 0 in 32 bits and pass.
    if (uint64_t(width) * height > decoded_image_max_pixels) {
        LOG << "invalid file: " << format << " image of " << width << "x" << height << " pixels is over the limit of "
            << static_cast<unsigned long long>(decoded_image_max_pixels);
        return false;
    }
    // Rows are rounded up to 16 bytes: 5 pixels take 20 bytes and get a stride of 32, so rows must
    // be stepped by stride, not by width.
    const size_t stride = (size_t(width) * 4 + 15) & ~size_t(15);
    out.pixels = std::make_unique<uint8_t[]>(stride * height);  // zeroed: transparent
    out.width = int32_t(width);
    out.height = int32_t(height);
    out.stride = int32_t(stride);
    return true;
}

bool decoded_image_has_alpha(const decoded_image& image) {
    for (int32_t y = 0; y < image.height; ++y) {
        const uint8_t* row = image.pixels.get() + size_t(y) * size_t(image.stride);
        for (int32_t x = 0; x < image.width; ++x) {
            uint32_t w;
            std::memcpy(&w, row + size_t(x) * 4, 4);
            // The top byte is alpha. The first pixel below 255 settles it; row padding is not
            // looked at, and an image without pixels counts as opaque.
            if (w >> 24 != 255) return true;
        }
    }
    return false;
}
