// BMP files and the bitmaps of icons, decoded by hand: every count and offset is checked against
// the bytes that remain before it is used.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "core/log.h"
#include "px/detail/dib.h"
#include "px/detail/image_decoders.h"

namespace {

// Values of the header's compression field. decode_dib takes bi_rgb at each supported depth, RLE8
// at 8 bits, RLE4 at 4 and the two bit-field kinds at 16 or 32; other pairings are refused.
enum : uint32_t { bi_rgb = 0, bi_rle8 = 1, bi_rle4 = 2, bi_bitfields = 3, bi_alphabitfields = 6 };

// Assembled byte by byte, so p needs no alignment and the host's byte order does not matter. The
// caller must have checked that the bytes exist.
uint32_t le16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t le32(const uint8_t* p) { return le16(p) | le16(p + 2) << 16; }

// Clears the output and returns false, so a caller can hand the result straight back even after
// pixels were written.
bool fail(const char* reason, decoded_image& out) {
    LOG << "invalid file: bitmap " << reason;
    out = decoded_image{};
    return false;
}

// One colour channel of a bit-field pixel, scaled to 8 bits.
struct channel {
    uint32_t mask = 0;
    int shift = 0;
    // The field's largest value, in 64 bits because a wide field times 255 overflows 32. Mask
    // 0x03E0 gives shift 5 and max 31, so a field of 16 becomes 16 * 255 / 31 = 131.
    uint64_t max = 0;

    explicit channel(uint32_t m = 0) : mask(m) {
        // An empty mask leaves max at 0, which is why the call operator must return before it
        // divides.
        if (!m) return;
        shift = std::countr_zero(m);
        max = uint64_t(m) >> shift;
    }
    uint32_t operator()(uint32_t pixel) const {
        if (!mask) return 0;
        return uint32_t(uint64_t((pixel & mask) >> shift) * 255 / max);
    }
};

// The header forms reduced to one. palette_offset counts from the header's first byte;
// palette_entry is 3 bytes after a 12-byte header, otherwise 4.
struct bitmap_header {
    // 64 bits wide so that the most negative 32-bit height can still be negated.
    int64_t width = 0, height = 0;  // height < 0: rows top-down
    uint32_t bpp = 0, compression = bi_rgb;
    uint32_t masks[4] = {};  // red, green, blue, alpha
    size_t palette_offset = 0, palette_entry = 4, palette_count = 0;
};

// The value of pixel x of a row at up to 8 bits per pixel.
uint32_t index_at(const uint8_t* row, uint32_t bpp, uint64_t x) {
    // The leftmost pixel sits in a byte's highest bits. At 4 bits, x = 3 starts at bit 12: byte 1,
    // shift 8 - 4 - 4 = 0, the low half.
    const uint64_t bit = x * bpp;
    return (row[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
}

// RLE8 or RLE4 data, rows from the bottom; pixels it skips stay transparent. False when the data
// ends before the end-of-bitmap code or the last row.
bool decode_rle(const uint8_t* p, const uint8_t* end, const std::array<uint32_t, 256>& palette, bool four_bits,
                decoded_image& out) {
    const uint64_t width = uint64_t(out.width), height = uint64_t(out.height);
    uint64_t x = 0, r = 0;
    auto put = [&](uint32_t index) {
        // r counts up from the bottom row, hence the flip. The index comes from one byte at most,
        // so it stays inside the 256 entries.
        if (x < width && r < height) decoded_row(out, uint32_t(height - 1 - r))[x] = palette[index];
        ++x;
    };
    while (r < height) {
        if (end - p < 2) return false;
        const uint32_t n = p[0], v = p[1];
        p += 2;
        if (n > 0) {
            // A run repeats one byte; at 4 bits its halves alternate, high first: n = 5 with 0x12
            // gives 1, 2, 1, 2, 1. What passes the right edge is dropped, not wrapped.
            for (uint32_t i = 0; i < n && x < width; ++i) put(four_bits ? (i % 2 ? v & 15 : v >> 4) : v);
            continue;
        }
        if (v == 0) {
            // Rows end by this code, not by being full: until it comes, further runs at the right
            // edge draw nothing.
            x = 0, ++r;
        } else if (v == 1) {
            return true;
        } else if (v == 2) {
            // A skip to the right and up by the next two bytes. The pixels passed over keep the
            // zero they were allocated with, and a skip past the top row ends the loop.
            if (end - p < 2) return false;
            x += p[0], r += p[1];
            p += 2;
        } else {
            // v literal indices follow, padded to an even byte count: at 4 bits, v = 5 takes 3
            // bytes and 1 of padding.
            const size_t bytes = four_bits ? (v + 1) / 2 : v;
            const size_t padded = bytes + (bytes & 1);
            if (size_t(end - p) < bytes) return false;
            for (uint32_t i = 0; i < v && x < width; ++i)
                put(four_bits ? (i % 2 ? p[i / 2] & 15 : p[i / 2] >> 4) : p[i]);
            // Moves past the whole group even when the row filled up early, or the next code would
            // be read from the middle of it. A padding byte missing at the very end is tolerated.
            p += std::min(padded, size_t(end - p));
        }
    }
    return true;
}

}  // namespace

bool decode_dib(const uint8_t* dib, size_t size, size_t pixel_offset, bool icon, decoded_image& out) {
    out = decoded_image{};
    if (!dib || size < 12) return fail("header cut off", out);
    const uint32_t header_size = le32(dib);
    // Past this check size - header_size cannot wrap, and the fields each header size covers can
    // be read directly.
    if (header_size > size) return fail("header cut off", out);
    bitmap_header h;
    if (header_size == 12) {
        h.width = le16(dib + 4), h.height = le16(dib + 6), h.bpp = le16(dib + 10);
        h.palette_entry = 3;
        h.palette_offset = 12;
    } else if (header_size >= 40) {
        h.width = int32_t(le32(dib + 4)), h.height = int32_t(le32(dib + 8)), h.bpp = le16(dib + 14);
        h.compression = le32(dib + 16);
        const uint32_t used = le32(dib + 32);
        h.palette_offset = header_size;
        // These headers hold the masks within themselves, so the colour table still starts at
        // header_size.
        if (header_size >= 52) {
            for (int i = 0; i < 3; ++i) h.masks[i] = le32(dib + 40 + 4 * i);
            if (header_size >= 56) h.masks[3] = le32(dib + 52);
        } else if (h.compression == bi_bitfields || h.compression == bi_alphabitfields) {
            // A plain info header is followed by the masks.
            const size_t count = h.compression == bi_alphabitfields ? 4 : 3;
            if (size - header_size < count * 4) return fail("masks cut off", out);
            for (size_t i = 0; i < count; ++i) h.masks[i] = le32(dib + header_size + 4 * i);
            h.palette_offset += count * 4;
        }
        if (h.bpp <= 8 && used > 0 && used < (1u << h.bpp)) h.palette_count = used;
    } else {
        return fail("header of an unknown size", out);
    }
    if (h.bpp != 1 && h.bpp != 2 && h.bpp != 4 && h.bpp != 8 && h.bpp != 16 && h.bpp != 24 && h.bpp != 32)
        return fail("depth not supported", out);
    // No usable count means a full table, 256 colours at 8 bits. The next step lowers it to what
    // fits before the pixels: an offset of 440 after a 40-byte header leaves (440 - 40) / 4 = 100.
    if (h.bpp <= 8 && h.palette_count == 0) h.palette_count = size_t(1) << h.bpp;
    // A file's pixel offset may leave room for fewer colours than the depth allows.
    if (h.bpp <= 8 && pixel_offset != dib_pixels_follow && pixel_offset >= h.palette_offset)
        h.palette_count =
            std::max<size_t>(1, std::min(h.palette_count, (pixel_offset - h.palette_offset) / h.palette_entry));
    const bool rle = h.compression == bi_rle8 || h.compression == bi_rle4;
    const bool fields = h.compression == bi_bitfields || h.compression == bi_alphabitfields;
    if (!(h.compression == bi_rgb || (h.compression == bi_rle8 && h.bpp == 8) ||
          (h.compression == bi_rle4 && h.bpp == 4) || (fields && (h.bpp == 16 || h.bpp == 32))))
        return fail("compression not supported", out);
    if (icon) h.height /= 2;  // the transparency mask's rows follow the image's
    // The direction is noted before the sign is dropped. A negative width becomes 0 and is refused
    // as having no pixels.
    const bool top_down = h.height < 0;
    const uint64_t width = uint64_t(std::max<int64_t>(h.width, 0)),
                   height = uint64_t(h.height < 0 ? -h.height : h.height);
    if (width == 0 || height == 0) return fail("without pixels", out);
    if (rle && top_down) return fail("compressed top-down", out);

    std::array<uint32_t, 256> palette;
    palette.fill(0xFF000000u);  // indices past the table are black
    if (h.bpp <= 8) {
        if (h.palette_offset > size || (size - h.palette_offset) / h.palette_entry < h.palette_count)
            return fail("colour table cut off", out);
        for (size_t i = 0; i < h.palette_count; ++i) {
            const uint8_t* e = dib + h.palette_offset + i * h.palette_entry;
            // Entries are stored blue, green, red; a fourth byte, where there is one, is ignored
            // and the colour made opaque.
            palette[i] = 0xFF000000u | uint32_t(e[2]) << 16 | uint32_t(e[1]) << 8 | e[0];
        }
    }
    size_t pixels_at = pixel_offset;
    if (pixel_offset == dib_pixels_follow)
        pixels_at = h.palette_offset + (h.bpp <= 8 ? h.palette_count * h.palette_entry : 0);
    if (pixels_at > size) return fail("pixels cut off", out);
    const uint8_t* pixels = dib + pixels_at;
    const size_t available = size - pixels_at;
    // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 * 4 = 16
    // bytes, the last one padding.
    const uint64_t row_bytes = (width * h.bpp + 31) / 32 * 4;
    // Uncompressed rows must all be there: that bounds the allocation by the data as well.
    if (!rle && (height > available / row_bytes)) return fail("pixels cut off", out);
    // Compressed data can describe far more pixels than it has bytes, so for RLE this cap is what
    // bounds the allocation. Both sizes come from 32-bit fields, so the product fits 64 bits.
    if (uint64_t(width) * height > decoded_image_max_pixels || width > UINT32_MAX)
        return fail("over the pixel limit", out);
    // Logs its own reason and leaves the output cleared, so fail is not needed.
    if (!allocate_decoded_image(out, uint32_t(width), uint32_t(height), "bitmap")) return false;

    if (rle) {
        if (!decode_rle(pixels, pixels + available, palette, h.compression == bi_rle4, out))
            return fail("compressed data cut off", out);
        out.has_alpha = decoded_image_has_alpha(out);
        return true;
    }

    if (!fields) {
        if (h.bpp == 16) h.masks[0] = 0x7C00, h.masks[1] = 0x03E0, h.masks[2] = 0x001F;
        if (h.bpp == 32) h.masks[0] = 0xFF0000, h.masks[1] = 0xFF00, h.masks[2] = 0xFF;
        // An icon's fourth byte is alpha; a plain bitmap's is padding.
        if (h.bpp == 32 && icon) h.masks[3] = 0xFF000000u;
    }
    // Only 16 and 32 bits have room for alpha, whatever masks a header names.
    if (h.bpp != 16 && h.bpp != 32) h.masks[3] = 0;
    // Alpha all zero means the channel is unused: the image is opaque (an icon's mask then cuts).
    bool any_alpha = false;
    // This has to finish before any pixel is converted: a single nonzero alpha in the last row
    // decides how the first row is read.
    if (h.masks[3])
        for (uint64_t r = 0; r < height && !any_alpha; ++r)
            for (uint64_t x = 0; x < width && !any_alpha; ++x) {
                const uint8_t* row = pixels + r * row_bytes;
                any_alpha = ((h.bpp == 16 ? le16(row + x * 2) : le32(row + x * 4)) & h.masks[3]) != 0;
            }
    // With the mask dropped, the conversion below uses 255 for alpha.
    if (!any_alpha) h.masks[3] = 0;
    const channel red(h.masks[0]), green(h.masks[1]), blue(h.masks[2]), alpha(h.masks[3]);
    for (uint64_t r = 0; r < height; ++r) {
        const uint8_t* row = pixels + r * row_bytes;
        // Bottom-up is the default order: of 3 rows, the first one stored lands in row 2.
        uint32_t* dst = decoded_row(out, uint32_t(top_down ? r : height - 1 - r));
        for (uint64_t x = 0; x < width; ++x) {
            if (h.bpp <= 8) {
                dst[x] = palette[index_at(row, h.bpp, x)];
            } else if (h.bpp == 24) {
                const uint8_t* p = row + x * 3;
                dst[x] = 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
            } else {
                const uint32_t word = h.bpp == 16 ? le16(row + x * 2) : le32(row + x * 4);
                // Channels are scaled to 8 bits first, then premultiplied: alpha 128 with red 255
                // stores (255 * 128 + 127) / 255 = 128.
                dst[x] = premultiplied_pixel(alpha.mask ? alpha(word) : 255, red(word), green(word), blue(word));
            }
        }
    }
    if (icon && !any_alpha) {
        const uint64_t mask_row = (width + 31) / 32 * 4;
        // Cannot exceed available, since uncompressed rows were checked against it above and RLE
        // has already returned; the subtraction below relies on that.
        const size_t mask_at = size_t(height * row_bytes);
        // Some icons leave the mask out; they are opaque.
        if (available - mask_at >= mask_row * height)
            for (uint64_t r = 0; r < height; ++r) {
                const uint8_t* row = pixels + mask_at + r * mask_row;
                uint32_t* dst = decoded_row(out, uint32_t(height - 1 - r));
                // A set mask bit clears the whole word, as a premultiplied pixel of alpha 0 must
                // have no colour left; a clear bit keeps the image's pixel.
                for (uint64_t x = 0; x < width; ++x)
                    if (index_at(row, 1, x)) dst[x] = 0;
            }
    }
    out.has_alpha = decoded_image_has_alpha(out);
    return true;
}

bool decode_bmp_image(const uint8_t* data, size_t size, decoded_image& out) {
    out = decoded_image{};
    // 14 bytes of file header plus the smallest bitmap header, 12 bytes.
    if (!data || size < 14 + 12 || data[0] != 'B' || data[1] != 'M') return fail("file header cut off", out);
    const uint32_t offset = le32(data + 10);
    if (offset < 14 + 12 || offset > size) return fail("pixel offset outside the file", out);
    // The file counts its pixel offset from its own start, decode_dib from the bitmap header: 54
    // becomes 40, right behind a 40-byte header.
    return decode_dib(data + 14, size - 14, offset - 14, false, out);
}
