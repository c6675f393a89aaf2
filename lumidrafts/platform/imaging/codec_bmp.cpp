// BMP files: core and info headers (v1 to v5), 1/4/8/16/24/32 bits, uncompressed, bit fields and
// run-length coded 4 and 8 bits.
#include "lumidrafts/platform/imaging/codec_detail.h"

#include <cmath>

namespace Gdiplus::detail {

namespace {

// Turns BMP bytes into a frame and a frame back into BMP bytes, both by way of small helpers that
// handle numbers low byte first. Decoding validates the header, settles the channel masks, reads
// the palette and then either expands runs into indexes or copies and converts stored rows,
// turning them top row first. The result reaches out only at the end, so a failed decode leaves it
// untouched. Encoding first scans for translucent pixels to choose the depth and header, then
// writes header, palette and bottom-up rows in file order.
uint32_t U16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t U32(const uint8_t* p) { return U16(p) | U16(p + 2) << 16; }
// The casts keep the low 16 bits and drop the rest, which Put32 relies on for its upper half.
void Put16(Bytes& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void Put32(Bytes& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

enum { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6 };

// One colour channel of a packed pixel, held as a mask plus the start and length of its run of set
// bits. 0x03E0 gives shift 5 and bits 5.
struct MaskField {
    uint32_t mask = 0;
    int shift = 0;
    int bits = 0;
    void Set(uint32_t m) {
        mask = m;
        shift = 0;
        bits = 0;
        // A zero mask has no set bit for the search below to stop at, so it must leave here; Get
        // then answers with its fallback.
        if (!m) return;
        while (!((m >> shift) & 1)) ++shift;
        while (shift + bits < 32 && ((m >> (shift + bits)) & 1)) ++bits;
    }
    // Scales a channel to 0..255 with rounding. In a 5-bit field 16 becomes (16 * 255 + 15) / 31 =
    // 132, and 31 becomes 255. A channel without a mask yields none.
    uint32_t Get(uint32_t v, uint32_t none) const {
        if (!mask) return none;
        uint32_t x = (v & mask) >> shift;
        // Wide fields keep their top 8 bits, so a 10-bit 1023 becomes 255. Leaving here also keeps
        // the shift below from reaching 32.
        if (bits >= 8) return x >> (bits - 8);
        uint32_t max = (1u << bits) - 1;
        return (x * 255 + max / 2) / max;
    }
};

// Run-length decoding into 8-bit indexes (one byte per pixel, bottom-up rows as stored).
bool DecodeRle(const uint8_t* p, size_t n, bool four, int w, int h, std::vector<uint8_t>& idx) {
    // Pixels that the data skips by a delta or an early line end keep index 0.
    idx.assign(size_t(w) * size_t(h), 0);
    int x = 0, y = 0;
    size_t i = 0;
    // Pixels outside the picture are dropped but x still advances, so an overlong run does not
    // wrap into the next row.
    auto put = [&](uint8_t v) {
        if (x < w && y < h) idx[size_t(y) * w + x] = v;
        ++x;
    };
    while (i + 1 < n) {
        uint8_t count = p[i], value = p[i + 1];
        i += 2;
        if (count) {
            // A 4-bit run alternates the two halves of value, high half first: count 5 with 0x12
            // gives 1, 2, 1, 2, 1.
            for (int k = 0; k < count; ++k) put(four ? uint8_t((k & 1) ? value & 0x0F : value >> 4) : value);
            continue;
        }
        if (value == 0) {  // end of line
            x = 0;
            ++y;
        } else if (value == 1) {  // end of bitmap
            return true;
        } else if (value == 2) {  // delta
            // The two offset bytes must be present. They are unsigned, so a delta moves right and
            // towards later rows, not back.
            if (i + 1 >= n) return false;
            x += p[i];
            y += p[i + 1];
            i += 2;
        } else {  // absolute run
            // Two 4-bit pixels share a byte, rounded up: 5 pixels take 3 bytes.
            size_t bytes = four ? (size_t(value) + 1) / 2 : value;
            if (i + bytes > n) return false;
            for (int k = 0; k < value; ++k)
                put(four ? uint8_t((k & 1) ? p[i + k / 2] & 0x0F : p[i + k / 2] >> 4) : p[i + k]);
            // Absolute runs are padded to an even length, so 3 bytes advance by 4. If that steps
            // past the data, the loop condition ends the decoding.
            i += (bytes + 1) & ~size_t(1);
        }
        // y equal to h is allowed, since an end of line may follow the last row before the end
        // marker; put ignores pixels there.
        if (y > h) return false;
    }
    return false;  // ran out of data before the end marker
}

}  // namespace

Status DecodeBmp(const uint8_t* d, size_t n, Decoded& out) {
    if (n < 14 + 12) return UnknownImageFormat;
    uint32_t offBits = U32(d + 10);
    uint32_t hsize = U32(d + 14);
    const uint8_t* h = d + 14;
    // The sum is made in 64 bits, as a header size near the 32-bit limit would wrap round and
    // pass.
    if (hsize < 12 || 14 + uint64_t(hsize) > n) return UnknownImageFormat;
    // 64 bits let the lowest 32-bit height be negated without overflow.
    int64_t w, ht;
    uint32_t bpp, comp = kRgb, colorsUsed = 0;
    bool core = hsize == 12;
    if (core) {
        w = U16(h + 4);
        ht = int16_t(U16(h + 6));
        bpp = U16(h + 10);
    } else {
        if (hsize < 40) return UnknownImageFormat;
        w = int32_t(U32(h + 4));
        ht = int32_t(U32(h + 8));
        bpp = U16(h + 14);
        comp = U32(h + 16);
        colorsUsed = U32(h + 32);
    }
    bool topDown = ht < 0;
    if (topDown) ht = -ht;
    // The signs are tested before the casts, which would turn a negative size into a huge one.
    if (w <= 0 || ht <= 0 || uint64_t(w) * uint64_t(ht) > kMaxPixels) return UnknownImageFormat;
    // The run-length path below flips rows without looking at topDown, so it accepts bottom-up
    // data alone.
    if (topDown && (comp == kRle4 || comp == kRle8)) return UnknownImageFormat;
    int W = int(w), H = int(ht);

    MaskField mr, mg, mb, ma;
    if (comp == kBitFields || comp == kAlphaBitFields) {
        if (bpp != 16 && bpp != 32) return UnknownImageFormat;
        // The masks follow a 40-byte header and lie inside the longer ones.
        const uint8_t* m = h + 40;
        // A 52-byte header ends after three masks; from 56 bytes on the fourth, alpha, is part of
        // the header.
        bool hasAlphaMask = comp == kAlphaBitFields || hsize >= 56;
        // With a 40-byte header the masks lie beyond what the header size check covered.
        if (14 + 40 + (hasAlphaMask ? 16u : 12u) > n) return UnknownImageFormat;
        mr.Set(U32(m));
        mg.Set(U32(m + 4));
        mb.Set(U32(m + 8));
        if (hasAlphaMask) ma.Set(U32(m + 12));
    } else if (comp == kRgb) {
        // Without stored masks 16 bits mean 5-5-5. ma stays empty, so the spare bits are ignored
        // and pixels come out opaque.
        if (bpp == 16) {
            mr.Set(0x7C00);
            mg.Set(0x03E0);
            mb.Set(0x001F);
        } else if (bpp == 32) {
            mr.Set(0xFF0000);
            mg.Set(0xFF00);
            mb.Set(0xFF);
        }
    } else if (!((comp == kRle8 && bpp == 8) || (comp == kRle4 && bpp == 4))) {
        return UnknownImageFormat;
    }

    std::vector<ARGB> palette;
    if (bpp <= 8) {
        if (bpp != 1 && bpp != 4 && bpp != 8) return UnknownImageFormat;
        uint32_t max = 1u << bpp;
        // Zero or an oversized count means a full table: for 8 bits, both 0 and 300 give 256.
        uint32_t count = colorsUsed && colorsUsed <= max ? colorsUsed : max;
        size_t entry = core ? 3 : 4;
        size_t palOff = 14 + size_t(hsize);
        if (comp == kBitFields && hsize == 40) palOff += 12;
        if (palOff + entry * count > n) {
            // Some writers cut the table short; take what is there.
            count = uint32_t((n > palOff ? n - palOff : 0) / entry);
            if (count == 0) return UnknownImageFormat;
        }
        // Sized for every index the depth can express, so pixels beyond a short table find opaque
        // black.
        palette.resize(max, 0xFF000000);
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t* e = d + palOff + i * entry;
            palette[i] = 0xFF000000 | uint32_t(e[2]) << 16 | uint32_t(e[1]) << 8 | e[0];
        }
    } else if (bpp != 16 && bpp != 24 && bpp != 32) {
        return UnknownImageFormat;
    }
    if (offBits >= n) return UnknownImageFormat;
    const uint8_t* bits = d + offBits;
    size_t avail = n - offBits;

    Frame f;
    if (comp == kRle4 || comp == kRle8) {
        std::vector<uint8_t> idx;
        if (!DecodeRle(bits, avail, comp == kRle4, W, H, idx)) return UnknownImageFormat;
        if (!f.Allocate(W, H, PixelFormat8bppIndexed)) return OutOfMemory;
        for (int y = 0; y < H; ++y) std::memcpy(f.Row(H - 1 - y), idx.data() + size_t(y) * W, size_t(W));
        // Even 4-bit runs end up in an 8-bit frame, so the palette grows to match its index range.
        palette.resize(256, 0xFF000000);
        f.palette = palette;
        f.paletteFlags = 0;
    } else {
        // Stored rows are padded to 4 bytes: 5 pixels at 24 bits are 15 bytes, stored as 16.
        size_t rowBytes = ((uint64_t(W) * bpp + 31) / 32) * 4;
        if (rowBytes * uint64_t(H) > avail) return UnknownImageFormat;
        // The alpha mask is tested before the 32-bit case, so 16-bit pixels with alpha also become
        // 32-bit ARGB; other 16-bit pixels widen to 24 bits.
        PixelFormat fmt = bpp == 1    ? PixelFormat1bppIndexed
                          : bpp == 4  ? PixelFormat4bppIndexed
                          : bpp == 8  ? PixelFormat8bppIndexed
                          : bpp == 24 ? PixelFormat24bppRGB
                          : ma.mask   ? PixelFormat32bppARGB
                          : bpp == 32 ? PixelFormat32bppRGB
                                      : PixelFormat24bppRGB;
        if (!f.Allocate(W, H, fmt)) return OutOfMemory;
        if (bpp <= 8) {
            f.palette = palette;
            f.paletteFlags = 0;
        }
        for (int y = 0; y < H; ++y) {
            const uint8_t* src = bits + rowBytes * size_t(topDown ? y : H - 1 - y);
            uint8_t* dst = f.Row(y);
            if (bpp <= 8 || bpp == 24) {
                // The shorter of both row lengths bounds the copy, as padding in the file and in
                // the frame may differ.
                std::memcpy(dst, src, std::min<size_t>(rowBytes, size_t(f.stride)));
                continue;
            }
            for (int x = 0; x < W; ++x) {
                uint32_t v = bpp == 16 ? U16(src + size_t(x) * 2) : U32(src + size_t(x) * 4);
                uint32_t c = mr.Get(v, 0) << 16 | mg.Get(v, 0) << 8 | mb.Get(v, 0);
                if (fmt == PixelFormat32bppARGB) {
                    c |= ma.Get(v, 255) << 24;
                    std::memcpy(dst + size_t(x) * 4, &c, 4);
                } else if (fmt == PixelFormat32bppRGB) {
                    c |= 0xFF000000;
                    std::memcpy(dst + size_t(x) * 4, &c, 4);
                } else {
                    dst[x * 3] = uint8_t(c);
                    dst[x * 3 + 1] = uint8_t(c >> 8);
                    dst[x * 3 + 2] = uint8_t(c >> 16);
                }
            }
        }
    }
    if (!core) {
        uint32_t xppm = U32(h + 24), yppm = U32(h + 28);
        // Unless both resolutions are given, the default of 96 stays. 3780 pixels per metre *
        // 0.0254 = 96.01, rounded to 96.
        if (xppm > 0 && yppm > 0) {
            out.dpiX = REAL(std::lround(xppm * 0.0254));
            out.dpiY = REAL(std::lround(yppm * 0.0254));
        }
    }
    out.frames.push_back(std::move(f));
    out.format = ImageFormatBMP;
    return Ok;
}

Status EncodeBmp(const EncodeRequest& req, Bytes& out) {
    const Frame& f = *req.frame;
    int W = f.width, H = f.height;
    bool indexed = IsIndexedPixelFormat(f.format);
    bool alpha = false;
    std::vector<uint32_t> row(static_cast<size_t>(W));
    // An alpha format whose pixels are all opaque is written as 24 bits; one pixel below 255
    // switches the file to 32.
    if (!indexed && IsAlphaPixelFormat(f.format)) {
        for (int y = 0; y < H && !alpha; ++y) {
            RowToArgb(f, y, 0, W, row.data());
            for (int x = 0; x < W; ++x)
                if ((row[size_t(x)] >> 24) != 255) {
                    alpha = true;
                    break;
                }
        }
    }
    uint32_t bpp = indexed ? GetPixelFormatSize(f.format) : alpha ? 32 : 24;
    uint32_t hsize = alpha ? 108 : 40;  // bit fields with an alpha mask need the v4 header
    uint32_t palCount = indexed ? uint32_t(f.palette.size()) : 0;
    size_t rowBytes = ((uint64_t(W) * bpp + 31) / 32) * 4;
    uint32_t offBits = 14 + hsize + palCount * 4;
    uint64_t total = offBits + uint64_t(rowBytes) * H;
    // The size field has 32 bits, so a larger total is refused before out is touched.
    if (total > 0xFFFFFFFFu) return ValueOverflow;
    out.clear();
    out.reserve(size_t(total));
    out.push_back('B');
    out.push_back('M');
    Put32(out, uint32_t(total));
    Put32(out, 0);
    Put32(out, offBits);
    Put32(out, hsize);
    Put32(out, uint32_t(W));
    // A positive height declares bottom-up rows, which the row loop at the end must match.
    Put32(out, uint32_t(H));
    Put16(out, 1);
    Put16(out, bpp);
    Put32(out, alpha ? kBitFields : kRgb);
    Put32(out, uint32_t(rowBytes * H));
    Put32(out, uint32_t(std::lround(req.dpiX / 0.0254)));
    Put32(out, uint32_t(std::lround(req.dpiY / 0.0254)));
    Put32(out, palCount);
    Put32(out, 0);
    if (alpha) {
        Put32(out, 0x00FF0000);
        Put32(out, 0x0000FF00);
        Put32(out, 0x000000FF);
        Put32(out, 0xFF000000);
        Put32(out, 0x73524742);             // 'sRGB'
        // These 48 bytes complete the 108 announced: 40 for the basic header, 16 for masks, 4 for
        // the colour space.
        out.insert(out.end(), 36 + 12, 0);  // endpoints and gamma, unused with sRGB
    }
    // The fourth byte is reserved in the palette, so alpha is cleared and does not survive.
    for (uint32_t i = 0; i < palCount; ++i) Put32(out, f.palette[i] & 0x00FFFFFF);
    for (int y = H - 1; y >= 0; --y) {
        size_t start = out.size();
        if (indexed) {
            out.insert(out.end(), f.Row(y), f.Row(y) + std::min<size_t>(rowBytes, size_t(f.stride)));
        } else {
            RowToArgb(f, y, 0, W, row.data());
            for (int x = 0; x < W; ++x) {
                uint32_t c = row[size_t(x)];
                out.push_back(uint8_t(c));
                out.push_back(uint8_t(c >> 8));
                out.push_back(uint8_t(c >> 16));
                if (alpha) out.push_back(uint8_t(c >> 24));
            }
        }
        // Pads the row to its 4-byte boundary: 3 pixels at 24 bits give 9 bytes, filled up to 12.
        out.resize(start + rowBytes, 0);
    }
    return Ok;
}

}  // namespace Gdiplus::detail
