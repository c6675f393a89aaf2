// JPEG through libjpeg, from memory.
#include <cstdio>
#include <jerror.h>
#include <jpeglib.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include "core/log.h"
#include "px/detail/image_decoders.h"

namespace {

// Everything the setjmp frame touches: plain data only, so that a libjpeg error can jump back
// over it. The row buffer is freed by the caller whatever happened.
struct jpeg_read_state {
    jpeg_error_mgr errors;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool data_ended;  // libjpeg ran out of bytes and would make up the rest
    bool over_cap;
    bool logged;
    JSAMPLE* row;
};

void on_jpeg_error(j_common_ptr info) {
    auto* state = reinterpret_cast<jpeg_read_state*>(info->err);
    info->err->format_message(info, state->message);
    std::longjmp(state->jump, 1);
}

void on_jpeg_message(j_common_ptr info, int level) {
    // Warnings are recoverable corruption, except running out of data: that image is cut off.
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF)
        reinterpret_cast<jpeg_read_state*>(info->err)->data_ended = true;
}

uint32_t convert(J_COLOR_SPACE space, bool inverted_cmyk, const JSAMPLE* p) {
    if (space == JCS_GRAYSCALE) return 0xFF000000u | uint32_t(p[0]) * 0x010101u;
    if (space == JCS_CMYK) {
        uint32_t c = p[0], m = p[1], y = p[2], k = p[3];
        if (!inverted_cmyk) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
        return 0xFF000000u | (c * k / 255) << 16 | (m * k / 255) << 8 | (y * k / 255);
    }
    return 0xFF000000u | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

// Reads the header and every scan line into out; false with state.message set on a libjpeg
// error. No object with a destructor may live in this frame.
bool read_jpeg(jpeg_decompress_struct& info, jpeg_read_state& state, const uint8_t* data, size_t size,
               decoded_image& out) {
    if (setjmp(state.jump)) return false;
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    // Before any pixel memory: the header's size against the cap.
    if (uint64_t(info.image_width) * info.image_height > decoded_image_max_pixels) {
        state.over_cap = true;
        return false;
    }
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : info.jpeg_color_space == JCS_GRAYSCALE ? JCS_GRAYSCALE : JCS_RGB;
    // Progressive images keep every coefficient in memory; bound that too.
    info.mem->max_memory_to_use = long(decoded_image_max_pixels) * 16;
    jpeg_start_decompress(&info);
    if (!allocate_decoded_image(out, info.output_width, info.output_height, "JPEG")) {
        state.logged = true;
        return false;
    }
    state.row = static_cast<JSAMPLE*>(std::malloc(size_t(info.output_width) * size_t(info.output_components)));
    if (!state.row) {
        std::snprintf(state.message, sizeof state.message, "out of memory");
        return false;
    }
    const bool inverted = info.saw_Adobe_marker;
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[1] = {state.row};
        const uint32_t y = info.output_scanline;
        if (jpeg_read_scanlines(&info, rows, 1) != 1 || state.data_ended) break;
        uint32_t* dst = decoded_row(out, y);
        const JSAMPLE* p = state.row;
        for (uint32_t x = 0; x < info.output_width; ++x, p += info.output_components)
            dst[x] = convert(info.out_color_space, inverted, p);
    }
    if (state.data_ended) {
        std::snprintf(state.message, sizeof state.message, "the data ends inside the image");
        return false;
    }
    jpeg_finish_decompress(&info);
    return true;
}

}  // namespace

bool decode_jpeg_image(const uint8_t* data, size_t size, decoded_image& out) {
    out = decoded_image{};
    if (!data || size == 0) return false;
    jpeg_decompress_struct info{};
    jpeg_read_state state{};
    info.err = jpeg_std_error(&state.errors);
    state.errors.error_exit = on_jpeg_error;
    state.errors.emit_message = on_jpeg_message;
    const bool ok = read_jpeg(info, state, data, size, out);
    jpeg_destroy_decompress(&info);
    std::free(state.row);
    if (ok) return true;
    if (state.over_cap)
        LOG << "invalid file: JPEG image of " << info.image_width << "x" << info.image_height
            << " pixels is over the limit of " << static_cast<unsigned long long>(decoded_image_max_pixels);
    else if (!state.logged) LOG << "invalid file: " << state.message;
    out = decoded_image{};
    return false;
}
