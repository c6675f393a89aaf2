#include "px/detail/load_image.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "core/log.h"
#include "px/detail/image_decoders.h"

namespace {

// libpng's read source.
struct memory_stream {
    const uint8_t* data;
    uint32_t size;
    uint32_t position;
};

// Everything the setjmp frame touches: plain data only, so that a libpng error can jump back
// over it. The buffers are freed by the caller whatever happened.
struct png_read_state {
    memory_stream stream;
    char error[200];
    png_bytep image;  // libpng's rows after the transforms
    png_bytepp rows;
    uint32_t width, height;
    int color_type;
    int pixel_depth;
    size_t row_bytes;
    bool every_kind;  // expand palettes, grey and transparency chunks to RGB(A)
};

void read_memory_stream(png_structp png, png_bytep out, png_size_t length) {
    auto* stream = static_cast<memory_stream*>(png_get_io_ptr(png));
    if (length > stream->size - stream->position) png_error(png, "read error in read_memory_stream");
    std::memcpy(out, stream->data + stream->position, length);
    stream->position += uint32_t(length);
}

void on_png_error(png_structp png, png_const_charp message) {
    auto* state = static_cast<png_read_state*>(png_get_error_ptr(png));
    std::snprintf(state->error, sizeof state->error, "%s", message ? message : "");
    png_longjmp(png, 1);
}

void on_png_warning(png_structp, png_const_charp) {}

// Reads the header and the transformed rows; false with state.error set on a libpng error or an
// image over the pixel cap. No object with a destructor may live in this frame.
bool read_png(png_structp png, png_infop info, png_read_state& state) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, &state.stream, read_memory_stream);
    png_set_user_limits(png, uint32_t(decoded_image_max_pixels), uint32_t(decoded_image_max_pixels));
    png_read_info(png, info);
    state.width = png_get_image_width(png, info);
    state.height = png_get_image_height(png, info);
    if (uint64_t(state.width) * state.height > decoded_image_max_pixels) {
        std::snprintf(state.error, sizeof state.error, "image of %ux%u pixels is over the limit of %llu",
                      unsigned(state.width), unsigned(state.height),
                      static_cast<unsigned long long>(decoded_image_max_pixels));
        return false;
    }
    png_set_strip_16(png);
    if (state.every_kind) {
        png_set_expand(png);  // palette to RGB, grey under 8 bits to 8, tRNS to alpha
        png_set_gray_to_rgb(png);
    }
    png_set_packing(png);
    png_set_swap_alpha(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    state.color_type = png_get_color_type(png, info);
    state.pixel_depth = png_get_bit_depth(png, info) * png_get_channels(png, info);
    state.row_bytes = png_get_rowbytes(png, info);
    // Refused kinds are known from the header: no need to read their pixels.
    if (state.pixel_depth % 8 != 0) return true;
    if (state.color_type != PNG_COLOR_TYPE_RGB && state.color_type != PNG_COLOR_TYPE_GRAY_ALPHA &&
        state.color_type != PNG_COLOR_TYPE_RGB_ALPHA)
        return true;
    state.image = static_cast<png_bytep>(std::malloc(state.row_bytes * state.height));
    state.rows = static_cast<png_bytepp>(std::malloc(sizeof(png_bytep) * state.height));
    if (!state.image || !state.rows) png_error(png, "out of memory");
    for (uint32_t y = 0; y < state.height; ++y) state.rows[y] = state.image + size_t(y) * state.row_bytes;
    png_read_image(png, state.rows);
    png_read_end(png, nullptr);
    return true;
}

uint32_t expand_pixel(int color_type, const uint8_t* p) {
    switch (color_type) {
    case PNG_COLOR_TYPE_RGB_ALPHA: {
        const uint32_t a = p[0];
        const float f = float(a) / 255.0f;
        return a << 24 | uint32_t(float(p[1]) * f) << 16 | uint32_t(float(p[2]) * f) << 8 | uint32_t(float(p[3]) * f);
    }
    case PNG_COLOR_TYPE_GRAY_ALPHA: {
        const uint32_t a = p[0];
        const uint32_t v = uint32_t(p[1]) * a / 255;
        return a << 24 | v << 16 | v << 8 | v;
    }
    case PNG_COLOR_TYPE_RGB: return 0xFF000000u | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | uint32_t(p[2]);
    default: LOG << "Unknown color type"; return 0;
    }
}

// On failure, why it failed goes to failure (empty for empty data), for the caller to log.
bool decode_png(const uint8_t* data, size_t size, bool every_kind, decoded_image& out, std::string& failure) {
    out = decoded_image{};
    if (!data || size == 0) return false;
    if (size > std::numeric_limits<uint32_t>::max()) {
        failure = "invalid file: over 4 GiB";
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        failure = "invalid file: cannot create the decoder";
        return false;
    }
    png_read_state state{};
    state.stream = {data, uint32_t(size), 0};
    state.every_kind = every_kind;
    png_set_error_fn(png, &state, on_png_error, on_png_warning);
    const bool read = read_png(png, info, state);
    png_destroy_read_struct(&png, &info, nullptr);

    bool ok = false;
    if (!read) {
        failure = std::string("invalid file: ") + state.error;
    } else if (state.pixel_depth % 8 != 0) {
        failure = "unsupported pixel depth";
    } else if (!state.image) {
        failure = "unsupported color type";
    } else {
        const size_t bytes_per_pixel = size_t(state.pixel_depth / 8);
        const size_t stride = (size_t(state.width) * 4 + 15) & ~size_t(15);
        out.pixels = std::make_unique<uint8_t[]>(stride * state.height);  // zeroed, padding included
        for (uint32_t y = 0; y < state.height; ++y) {
            const uint8_t* src = state.rows[y];
            uint8_t* dst = out.pixels.get() + size_t(y) * stride;
            for (uint32_t x = 0; x < state.width; ++x, src += bytes_per_pixel) {
                const uint32_t word = expand_pixel(state.color_type, src);
                std::memcpy(dst + size_t(x) * 4, &word, 4);
            }
        }
        out.width = int32_t(state.width);
        out.height = int32_t(state.height);
        out.stride = int32_t(stride);
        out.has_alpha = state.color_type == PNG_COLOR_TYPE_GRAY_ALPHA || state.color_type == PNG_COLOR_TYPE_RGB_ALPHA;
        ok = true;
    }
    std::free(state.rows);
    std::free(state.image);
    return ok;
}

}  // namespace

bool decode_image(const uint8_t* data, size_t size, decoded_image& out) {
    std::string failure;
    if (decode_png(data, size, false, out, failure)) return true;
    if (!failure.empty()) LOG << failure;
    return false;
}

bool decode_png_image(const uint8_t* data, size_t size, decoded_image& out) {
    std::string failure;
    if (decode_png(data, size, true, out, failure)) {
        // As for the other image files: alpha only where a pixel is less than opaque.
        out.has_alpha = decoded_image_has_alpha(out);
        return true;
    }
    if (!failure.empty()) LOG << "PNG " << failure;
    return false;
}
