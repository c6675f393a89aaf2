// PNG files through libpng's simplified interface: straight 8-bit BGRA or BGR.
#include "lumidrafts/platform/codec_detail.h"

#include <png.h>

namespace Gdiplus::detail {

// Reads the header first, checks the size, then lets libpng decode straight into the frame's
// memory. Nothing is added to out unless every step succeeded.
Status DecodePng(const uint8_t* d, size_t n, Decoded& out) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, d, n)) {
        png_image_free(&img);
        return UnknownImageFormat;
    }
    // The 64-bit product cannot overflow, and the side limits keep the casts to int below in
    // range.
    if (uint64_t(img.width) * img.height > kMaxPixels || img.width > 0x7FFFFFFF || img.height > 0x7FFFFFFF) {
        png_image_free(&img);
        return OutOfMemory;
    }
    // Up to here format describes the file; overwriting it below tells libpng which layout to
    // deliver.
    bool alpha = (img.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    img.format = alpha ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
    Frame f;
    if (!f.Allocate(int(img.width), int(img.height), alpha ? PixelFormat32bppARGB : PixelFormat24bppRGB)) {
        png_image_free(&img);
        return OutOfMemory;
    }
    if (!png_image_finish_read(&img, nullptr, f.bits, f.stride, nullptr)) {
        png_image_free(&img);
        return UnknownImageFormat;
    }
    png_image_free(&img);
    out.frames.push_back(std::move(f));
    out.format = ImageFormatPNG;
    return Ok;
}

Status EncodePng(const EncodeRequest& req, Bytes& out) {
    const Frame& src = *req.frame;
    // Declared at this level so that pixels converted by AsArgb last through both passes below.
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
    // The first pass only measures; the second writes into a buffer of that size.
    if (!png_image_write_get_memory_size(img, size, 0, f.bits, f.stride, nullptr)) return GenericError;
    out.resize(size);
    if (!png_image_write_to_memory(&img, out.data(), &size, 0, f.bits, f.stride, nullptr)) return GenericError;
    // The write sets size to the bytes used, so out ends exactly with the PNG.
    out.resize(size);
    return Ok;
}

}  // namespace Gdiplus::detail
