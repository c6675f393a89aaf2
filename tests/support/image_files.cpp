/*
 * Builds image files as byte strings. JPEG and GIF are encoded by libjpeg and giflib; BMP and ICO
 * are put together by hand with put16 and put32, which write the low byte first as both formats
 * require. For a BMP, the info header and any palette go into bmp_file, which adds the file
 * header. ico_file takes images that are already encoded and adds the directory.
 */
#include "support/image_files.h"

#include <gif_lib.h>

#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <stdexcept>

namespace support {

// samples holds width * height * components bytes, row after row without padding.
std::string encode_jpeg(uint32_t width, uint32_t height, int components, const std::vector<uint8_t>& samples,
                        bool progressive, int quality, bool optimize_coding) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    // With a null buffer jpeg_mem_dest allocates its own and may replace it as it grows, so
    // pointer and size are final only after jpeg_finish_compress; freeing it is left to this
    // function.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = components;
    // jpeg_set_defaults works from the colour space set here and resets the options below, so the
    // order matters.
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    info.optimize_coding = optimize_coding ? TRUE : FALSE;
    if (progressive) jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < height) {
        JSAMPROW row = const_cast<JSAMPLE*>(samples.data() + size_t(info.next_scanline) * width * size_t(components));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string out(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return out;
}

namespace {
int write_gif(GifFileType* gif, const GifByteType* data, int length) {
    static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(data), size_t(length));
    return length;
}
}  // namespace

std::string encode_gif(const gif_frame& frame) {
    std::string out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, write_gif, &error);
    if (!gif) throw std::runtime_error("EGifOpen");
    // A GIF colour map's size is a power of two: 5 colours give 2, 4, 8, and the last three stay
    // black.
    int count = 2;
    while (count < int(frame.palette.size())) count *= 2;
    std::vector<GifColorType> colours(size_t(count), GifColorType{0, 0, 0});
    for (size_t i = 0; i < frame.palette.size(); ++i)
        colours[i] = {GifByteType(frame.palette[i] >> 16), GifByteType(frame.palette[i] >> 8),
                      GifByteType(frame.palette[i])};
    ColorMapObject* map = GifMakeMapObject(count, colours.data());
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, int(frame.screen_width), int(frame.screen_height), 8, 0, map);
    // A negative index means no transparency. The extension applies to the image that follows, so
    // it is written first.
    if (frame.transparent >= 0) {
        GraphicsControlBlock control{};
        control.TransparentColor = frame.transparent;
        GifByteType block[4];
        EGifGCBToExtension(&control, block);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, block);
    }
    EGifPutImageDesc(gif, int(frame.left), int(frame.top), int(frame.width), int(frame.height), frame.interlaced,
                     nullptr);
    // Interlaced frames are written in their pass order.
    std::vector<uint32_t> rows;
    if (frame.interlaced) {
        // For height 10 the passes give rows 0 8, then 4, then 2 6, then 1 3 5 7 9.
        const uint32_t start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (uint32_t r = start[pass]; r < frame.height; r += step[pass]) rows.push_back(r);
    } else {
        for (uint32_t r = 0; r < frame.height; ++r) rows.push_back(r);
    }
    for (uint32_t r : rows) {
        std::vector<GifPixelType> line(frame.indices.begin() + ptrdiff_t(r * frame.width),
                                       frame.indices.begin() + ptrdiff_t((r + 1) * frame.width));
        EGifPutLine(gif, line.data(), int(frame.width));
    }
    GifFreeMapObject(map);
    // Closing writes the trailer, so out is complete only after it.
    EGifCloseFile(gif, &error);
    return out;
}

void put16(std::string& s, uint32_t v) {
    s += char(v & 255);
    s += char(v >> 8 & 255);
}

void put32(std::string& s, uint32_t v) {
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}

std::string bmp_info_header(int32_t width, int32_t height, uint32_t bpp, uint32_t compression, uint32_t colours_used) {
    std::string h;
    put32(h, 40);
    put32(h, uint32_t(width));
    // A negative height, which marks rows stored top down, keeps its bits: -2 becomes FE FF FF FF.
    put32(h, uint32_t(height));
    put16(h, 1);
    put16(h, bpp);
    put32(h, compression);
    put32(h, 0);
    put32(h, 2835);
    put32(h, 2835);
    put32(h, colours_used);
    put32(h, 0);
    return h;
}

std::string bmp_file(const std::string& header_and_palette, const std::string& pixels) {
    std::string f = "BM";
    put32(f, uint32_t(14 + header_and_palette.size() + pixels.size()));
    put32(f, 0);
    // Pixels start after the 14 byte file header: with 40 bytes of info and an 8 byte palette, at
    // 62.
    put32(f, uint32_t(14 + header_and_palette.size()));
    return f + header_and_palette + pixels;
}

std::string ico_file(const std::vector<ico_image>& images) {
    std::string f;
    put16(f, 0);
    put16(f, 1);
    put16(f, uint32_t(images.size()));
    // Image data begins after the 6 byte header and 16 bytes per entry: for two images at 38, and
    // if the first has 100 bytes the second is at 138.
    uint32_t offset = uint32_t(6 + 16 * images.size());
    for (const ico_image& i : images) {
        // One byte cannot hold 256, which the format writes as 0.
        f += char(i.width >= 256 ? 0 : i.width);
        f += char(i.height >= 256 ? 0 : i.height);
        f += char(0);
        f += char(0);
        put16(f, 1);
        put16(f, i.bpp);
        put32(f, uint32_t(i.bytes.size()));
        put32(f, offset);
        offset += uint32_t(i.bytes.size());
    }
    for (const ico_image& i : images) f += i.bytes;
    return f;
}

}  // namespace support
