// A locked pixel buffer of a render context: 32-bit premultiplied ARGB words (alpha in the top
// byte, blue in the low byte), rows top-down and stride pixels apart.
#pragma once

#include <cstdint>

struct px_pixel_record {
    uint32_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;  // in pixels
};
