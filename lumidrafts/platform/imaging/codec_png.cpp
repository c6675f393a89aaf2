// PNG files through libpng: decoding gives the stored samples (16-bit scaled to 8) as straight
// 8-bit BGRA or BGR, with gAMA, cHRM, sRGB and iCCP ignored (a load without colour management);
// encoding goes through libpng's simplified writer.
#include "lumidrafts/platform/imaging/codec_detail.h"

#include <png.h>

#include <csetjmp>

namespace Gdiplus::detail {

namespace {

struct PngSource {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
    if (length > src->size - src->pos) png_error(png, "truncated");
    std::memcpy(out, src->data + src->pos, length);
    src->pos += length;
}

void IgnoreWarning(png_structp, png_const_charp) {}

struct PngLayout {
    uint32_t width = 0, height = 0;
    bool alpha = false;
};

// The header and the transforms to 8-bit BGR(A); no C++ object lives across the long jump.
Status ReadHeader(png_structp png, png_infop info, PngLayout& layout) {
    if (setjmp(png_jmpbuf(png))) return UnknownImageFormat;
    png_read_info(png, info);
    png_uint_32 w = 0, h = 0;
    int depth = 0, colour = 0;
    png_get_IHDR(png, info, &w, &h, &depth, &colour, nullptr, nullptr, nullptr);
    if (uint64_t(w) * h > kMaxPixels || w > 0x7FFFFFFF || h > 0x7FFFFFFF) return OutOfMemory;
    png_set_expand(png);  // palette to RGB, grey below 8 bits to 8, tRNS to alpha
    if (depth == 16) png_set_scale_16(png);
    if (!(colour & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    layout.width = w;
    layout.height = h;
    layout.alpha = png_get_channels(png, info) == 4;
    return png_get_bit_depth(png, info) == 8 && png_get_channels(png, info) >= 3 ? Ok : UnknownImageFormat;
}

bool ReadPixels(png_structp png, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    return true;
}

}  // namespace

Status DecodePng(const uint8_t* d, size_t n, Decoded& out) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, IgnoreWarning);
    if (!png) return OutOfMemory;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return OutOfMemory;
    }
    // A damaged or unusual colour profile is no reason to refuse the pixels.
    png_set_benign_errors(png, 1);
    PngSource source{d, n, 0};
    png_set_read_fn(png, &source, ReadFromMemory);
    PngLayout layout;
    Frame f;
    std::vector<png_bytep> rows;
    Status status = ReadHeader(png, info, layout);
    if (status == Ok &&
        !f.Allocate(int(layout.width), int(layout.height), layout.alpha ? PixelFormat32bppARGB : PixelFormat24bppRGB))
        status = OutOfMemory;
    if (status == Ok) {
        rows.resize(layout.height);
        for (uint32_t y = 0; y < layout.height; ++y) rows[y] = f.Row(int(y));
        if (!ReadPixels(png, rows.data())) status = UnknownImageFormat;
    }
    png_destroy_read_struct(&png, &info, nullptr);
    if (status != Ok) return status;
    out.frames.push_back(std::move(f));
    out.format = ImageFormatPNG;
    return Ok;
}

Status EncodePng(const EncodeRequest& req, Bytes& out) {
    const Frame& src = *req.frame;
    Frame scratch;
    bool rgb = src.format == PixelFormat24bppRGB;
    const Frame& f = rgb ? src : AsArgb(src, scratch);
    if (!f.bits) return OutOfMemory;
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = uint32_t(f.width);
    img.height = uint32_t(f.height);
    img.format = rgb ? PNG_FORMAT_BGR : PNG_FORMAT_BGRA;
    png_alloc_size_t size = 0;
    if (!png_image_write_get_memory_size(img, size, 0, f.bits, f.stride, nullptr)) return GenericError;
    out.resize(size);
    if (!png_image_write_to_memory(&img, out.data(), &size, 0, f.bits, f.stride, nullptr)) return GenericError;
    out.resize(size);
    return Ok;
}

}  // namespace Gdiplus::detail
