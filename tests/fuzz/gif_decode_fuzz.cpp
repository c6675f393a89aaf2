// links: px_detail
// max_len: 65536
// GIF decoding on any bytes: no crash, and a success gives a consistent, fully written buffer
// within the pixel cap while a failure returns nothing.
#include <cstdint>
#include <cstdlib>

#include "px/detail/image_decoders.h"

namespace {
void check(bool ok) {
    if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    decoded_image image;
    if (!decode_gif_image(data, size, image)) {
        check(!image.pixels && image.width == 0 && image.height == 0 && image.stride == 0);
        return 0;
    }
    check(image.pixels && image.width > 0 && image.height > 0);
    check(image.stride % 16 == 0 && image.stride >= image.width * 4);
    check(uint64_t(image.width) * uint64_t(image.height) <= decoded_image_max_pixels);
    check(image.has_alpha == decoded_image_has_alpha(image));
    unsigned sum = 0;  // touches every byte, so that ASan sees a short buffer
    for (size_t i = 0; i < size_t(image.stride) * size_t(image.height); ++i) sum += image.pixels[i];
    return int(sum & 0);
}
