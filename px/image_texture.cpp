/*
 * Decodes an image into memory first and creates the texture once the size is accepted, returning
 * 0 on each failure.
 */
#include "px/image_texture.h"

#include <cstring>

#include "core/log.h"
#include "px/detail/image_decoders.h"
#include "px/texture.h"

int32_t px_decode_image_texture(const uint8_t* data, size_t size) {
    decoded_image image;
    if (!decode_image_file(data, size, image)) return 0;
    if (image.width > px_image_texture_max_side || image.height > px_image_texture_max_side) {
        LOG << "image of " << image.width << "x" << image.height << " pixels has a side over "
            << px_image_texture_max_side;
        return 0;
    }
    const int32_t id = px_texture_create(image.width, image.height, image.has_alpha);
    const px_pixel_record target = px_texture_pixels(id, px_texture_1x);
    // The texture already exists here, so it has to be released before giving up.
    if (!target.pixels) {
        px_release_texture(id);
        return 0;
    }
    // Rows are copied one by one because the strides may differ; a 3-pixel row is 12 bytes.
    for (int32_t y = 0; y < image.height; ++y)
        std::memcpy(target.pixels + size_t(y) * size_t(target.stride),
                    image.pixels.get() + size_t(y) * size_t(image.stride), size_t(image.width) * 4);
    px_texture_pixels_changed(id);
    return id;
}
