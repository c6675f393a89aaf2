// Icon files: a directory of images, each a bitmap with a transparency mask or a PNG.
#include <cstring>

#include "core/log.h"
#include "px/detail/dib.h"
#include "px/detail/image_decoders.h"

namespace {

// Reads single bytes, so an image at an odd offset is no problem.
uint32_t le16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t le32(const uint8_t* p) { return le16(p) | le16(p + 2) << 16; }

constexpr size_t directory_size = 6, entry_size = 16;

bool fail(const char* reason, decoded_image& out) {
    LOG << "invalid file: icon " << reason;
    out = decoded_image{};
    return false;
}

}  // namespace

bool decode_ico_image(const uint8_t* data, size_t size, decoded_image& out) {
    out = decoded_image{};
    if (!data || size < directory_size) return fail("directory cut off", out);
    // Type 1 is an icon; cursor files, type 2, are refused here.
    if (le16(data) != 0 || le16(data + 2) != 1) return fail("directory of another type", out);
    const size_t count = le16(data + 4);
    if (count == 0) return fail("without images", out);
    // Dividing the remaining bytes keeps the check free of overflow and makes each entry read
    // below lie inside the data.
    if ((size - directory_size) / entry_size < count) return fail("directory cut off", out);
    // The entry that promises the most pixels, then the most bits per pixel; the first of equals.
    size_t best = 0;
    uint64_t best_area = 0;
    uint32_t best_bpp = 0;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* e = data + directory_size + i * entry_size;
        // A size byte of 0 stands for 256, so an entry of 0 by 0 counts 65536 pixels and beats one
        // of 48 by 48 with 2304, whatever their depths.
        const uint64_t w = e[0] ? e[0] : 256, h = e[1] ? e[1] : 256;
        const uint32_t bpp = le16(e + 6);
        if (i == 0 || w * h > best_area || (w * h == best_area && bpp > best_bpp))
            best = i, best_area = w * h, best_bpp = bpp;
    }
    const uint8_t* e = data + directory_size + best * entry_size;
    const uint32_t bytes = le32(e + 8), offset = le32(e + 12);
    // The offset is checked first so that size - offset cannot wrap.
    if (offset > size || bytes > size - offset) return fail("image outside the file", out);
    const uint8_t* image = data + offset;
    // The content decides between the two forms. The directory's sizes serve just for the choice
    // above; the decoders take the dimensions from the image itself.
    if (bytes >= 8 && std::memcmp(image, "\x89PNG\r\n\x1a\n", 8) == 0) return decode_png_image(image, bytes, out);
    return decode_dib(image, bytes, dib_pixels_follow, true, out);
}
