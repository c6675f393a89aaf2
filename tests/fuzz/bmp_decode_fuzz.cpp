// links: px_detail
// max_len: 65536
// BMP decoding on any bytes: no crash, and a success gives a consistent, fully written buffer
// within the pixel cap while a failure returns nothing.
#include "tests/fuzz/decoded_image_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    decoded_image image;
    const bool decoded = decode_bmp_image(data, size, image);
    return check_decoded_image(decoded, image, true);
}
