// What every image decoder target checks of one decode: a failure returns nothing, and a success
// gives a consistent, fully written buffer within the pixel cap.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "px/detail/image_decoders.h"
#include "px/detail/load_image.h"

inline void decode_check(bool ok) {
    if (!ok) std::abort();
}

// with_alpha: the decoder also sets has_alpha from the pixels it wrote.
inline int check_decoded_image(bool decoded, const decoded_image& image, bool with_alpha) {
    if (!decoded) {
        decode_check(!image.pixels && image.width == 0 && image.height == 0 && image.stride == 0);
        return 0;
    }
    decode_check(image.pixels && image.width > 0 && image.height > 0);
    decode_check(image.stride % 16 == 0 && image.stride >= image.width * 4);
    decode_check(uint64_t(image.width) * uint64_t(image.height) <= decoded_image_max_pixels);
    if (with_alpha) decode_check(image.has_alpha == decoded_image_has_alpha(image));
    unsigned sum = 0;  // touches every byte, so that ASan sees a short buffer
    for (size_t i = 0; i < size_t(image.stride) * size_t(image.height); ++i) sum += image.pixels[i];
    return int(sum & 0);
}
