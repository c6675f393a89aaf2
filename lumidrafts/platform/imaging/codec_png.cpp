// PNG files through libpng: decoding gives the stored samples (16-bit scaled to 8) as straight
// 8-bit BGRA or BGR, with gAMA, cHRM, sRGB and iCCP ignored (a load without colour management);
// encoding writes 8-bit RGB, or RGBA when any pixel is not opaque, with an sRGB chunk.
#include "lumidrafts/platform/imaging/codec_detail.h"
#include "lumidrafts/platform/imaging/row_bands.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <new>
#include <utility>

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

namespace {

void WriteToBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void FlushNothing(png_structp) {}

// Whether a 32-bit frame (B, G, R, A in memory) has any pixel that is not fully opaque.
bool HasTranslucentPixel(const Frame& f) {
    for (int y = 0; y < f.height; ++y) {
        const uint8_t* row = f.Row(y);
        for (int x = 0; x < f.width; ++x)
            if (row[4 * x + 3] != 0xFF) return true;
    }
    return false;
}

// What libpng's adaptive choice sums for a filtered byte: its distance from zero as a signed byte.
inline unsigned Cost(unsigned v) { return v < 128 ? v : 256 - v; }

// The row filter libpng's adaptive choice picks for row y (y > 0) of pixels of step bytes whose
// first channels bytes are stored (in any order: the filters work channel by channel): the least
// sum of the five, the earlier filter on a tie. The same sums as libpng's, made ahead on several
// threads so that the compressor then applies one filter a row.
template <int step, int channels>
int ChooseFilter(const uint8_t* row, const uint8_t* up, int width) {
    size_t none = 0, sub = 0, above = 0, average = 0, paeth = 0;
    for (int x = 0; x < width; ++x) {
        const uint8_t* p = row + size_t(x) * step;
        const uint8_t* u = up + size_t(x) * step;
        for (int k = 0; k < channels; ++k) {
            const int v = p[k], b = u[k], a = x > 0 ? p[k - step] : 0, c = x > 0 ? u[k - step] : 0;
            const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
            const int predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            none += Cost(unsigned(v));
            sub += Cost(unsigned(v - a) & 0xFF);
            above += Cost(unsigned(v - b) & 0xFF);
            average += Cost(unsigned(v - (a + b) / 2) & 0xFF);
            paeth += Cost(unsigned(v - predicted) & 0xFF);
        }
    }
    int best = PNG_FILTER_NONE;
    size_t least = none;
    const std::pair<size_t, int> others[] = {
        {sub, PNG_FILTER_SUB}, {above, PNG_FILTER_UP}, {average, PNG_FILTER_AVG}, {paeth, PNG_FILTER_PAETH}};
    for (const auto& [sum, filter] : others)
        if (sum < least) least = sum, best = filter;
    return best;
}

bool& ChooseAheadWanted() {
    static bool wanted = true;
    return wanted;
}

// The filter of every row after the first, or nothing where libpng is left to choose: a picture
// one pixel wide or high, where it leaves some filters out.
std::vector<uint8_t> ChooseFilters(const Frame& f, bool inRgb, bool storeAlpha) {
    std::vector<uint8_t> filters;
    if (!ChooseAheadWanted() || f.width < 2 || f.height < 2) return filters;
    filters.resize(size_t(f.height));
    ForEachBand(f.height, BandCount(f.height, 64), [&](int, int begin, int end) {
        for (int y = std::max(begin, 1); y < end; ++y) {
            const uint8_t *row = f.Row(y), *up = f.Row(y - 1);
            filters[size_t(y)] = uint8_t(inRgb        ? ChooseFilter<3, 3>(row, up, f.width)
                                         : storeAlpha ? ChooseFilter<4, 4>(row, up, f.width)
                                                      : ChooseFilter<4, 3>(row, up, f.width));
        }
    });
    return filters;
}

// One pass of the compressor over the rows; no C++ object lives across the long jump. With
// filters chosen ahead, the first row is left to libpng's own choice among all five (it keeps
// the previous row from then on), and each later row is given its one filter.
bool WriteRows(png_structp png, png_infop info, const Frame& f, bool inRgb, bool storeAlpha, png_bytepp rows,
               const uint8_t* filters) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, png_uint_32(f.width), png_uint_32(f.height), 8,
                 storeAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    png_write_info(png, info);
    png_set_bgr(png);
    if (!inRgb && !storeAlpha) png_set_filler(png, 0, PNG_FILLER_AFTER);  // the alpha byte is left out
    if (!filters) {
        png_write_image(png, rows);
    } else {
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
        png_write_row(png, rows[0]);
        for (int y = 1; y < f.height; ++y) {
            png_set_filter(png, PNG_FILTER_TYPE_BASE, filters[y]);
            png_write_row(png, rows[y]);
        }
    }
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

// Compresses once, straight into the output; an opaque picture is stored as RGB.
Status EncodePng(const EncodeRequest& req, Bytes& out) {
    const Frame& src = *req.frame;
    Frame scratch;
    const bool inRgb = src.format == PixelFormat24bppRGB;
    const Frame& f = inRgb ? src : AsArgb(src, scratch);
    if (!f.bits) return OutOfMemory;
    const bool storeAlpha = !inRgb && HasTranslucentPixel(f);
    std::vector<png_bytep> rows(size_t(f.height));
    for (int y = 0; y < f.height; ++y) rows[size_t(y)] = f.Row(y);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, IgnoreWarning);
    if (!png) return OutOfMemory;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return OutOfMemory;
    }
    std::vector<uint8_t> filters;
    try {
        filters = ChooseFilters(f, inRgb, storeAlpha);
    } catch (const std::bad_alloc&) {
        filters.clear();  // libpng chooses as it goes
    }
    Bytes written;
    png_set_write_fn(png, &written, WriteToBytes, FlushNothing);
    const bool ok = WriteRows(png, info, f, inRgb, storeAlpha, rows.data(), filters.empty() ? nullptr : filters.data());
    png_destroy_write_struct(&png, &info);
    if (!ok) return GenericError;
    out = std::move(written);
    return Ok;
}

void ChoosePngFiltersAhead(bool use) { ChooseAheadWanted() = use; }

}  // namespace Gdiplus::detail
