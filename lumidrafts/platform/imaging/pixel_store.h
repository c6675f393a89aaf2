// Pixel memory of one image frame and the row conversions between pixel formats.
#pragma once

#include "lumidrafts/platform/imaging/gdiplus_types.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace Gdiplus::detail {

// Largest image the layer will hold (width * height), so that damaged headers cannot ask for
// absurd amounts of memory.
constexpr uint64_t kMaxPixels = uint64_t(1) << 27;

bool IsSupportedFormat(PixelFormat format);
int StrideFor(int width, PixelFormat format);

struct FreePixels {
    size_t size = 0;  // of the whole block
    void operator()(uint8_t* p) const;
};
using PixelMemory = std::unique_ptr<uint8_t[], FreePixels>;

// Pixel memory of at least size bytes, zeroed unless the caller writes every byte itself; null
// when there is none to be had.
PixelMemory AllocatePixels(size_t size, bool zeroed = true);
// Gives the freed block kept for the next large picture back to the system, for a measurement
// of what a step itself takes.
void ReleaseKeptPixels();

struct Frame {
    Frame() = default;
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;
    Frame(Frame&&) = default;
    Frame& operator=(Frame&&) = default;

    int width = 0;
    int height = 0;
    PixelFormat format = PixelFormat32bppARGB;
    int stride = 0;
    PixelMemory owned;
    uint8_t* bits = nullptr;  // into owned, or memory the creator keeps
    std::vector<ARGB> palette;
    uint32_t paletteFlags = 0;

    // Allocates zeroed pixels; false for an unsupported format, bad size or no memory. A caller
    // that writes every pixel itself may leave them unzeroed (the bytes past each row's pixels
    // are zeroed still).
    bool Allocate(int w, int h, PixelFormat f, bool zeroed = true);
    uint8_t* Row(int y) const { return bits + ptrdiff_t(y) * stride; }
    Frame Copy() const;  // deep copy that owns its pixels
};

// Straight (not premultiplied) 0xAARRGGBB values of count pixels from column x0 of row y.
void RowToArgb(const Frame& f, int y, int x0, int count, uint32_t* out);
// Writes straight ARGB values into row y from column x0 in the frame's own format. An indexed
// frame stores the nearest entry of its palette, a difference in alpha weighing four times one
// in a colour channel.
void RowFromArgb(Frame& f, int y, int x0, int count, const uint32_t* in);
// Copies count pixels between frames of the same format as stored (palette indices, not colours),
// from column fromX of row fromY to column toX of row toY; packed pixels need not start on a byte.
void CopyRowPixels(const Frame& from, int fromY, int fromX, Frame& to, int toY, int toX, int count);

inline uint8_t Premultiply(uint32_t c, uint32_t a) { return uint8_t((c * a + 127) / 255); }
inline uint8_t Unpremultiply(uint32_t p, uint32_t a) {
    if (a == 0) return 0;
    uint32_t v = (p * 255 + a / 2) / a;
    return uint8_t(v > 255 ? 255 : v);
}
inline uint32_t PremultiplyArgb(uint32_t c) {
    uint32_t a = c >> 24;
    if (a == 255) return c;
    if (a == 0) return 0;
    return a << 24 | uint32_t(Premultiply((c >> 16) & 0xFF, a)) << 16 | uint32_t(Premultiply((c >> 8) & 0xFF, a)) << 8 |
           Premultiply(c & 0xFF, a);
}
inline uint32_t UnpremultiplyArgb(uint32_t p) {
    uint32_t a = p >> 24;
    if (a == 255) return p;
    if (a == 0) return 0;
    return a << 24 | uint32_t(Unpremultiply((p >> 16) & 0xFF, a)) << 16 |
           uint32_t(Unpremultiply((p >> 8) & 0xFF, a)) << 8 | Unpremultiply(p & 0xFF, a);
}

// Turns or mirrors the frame in place (pixels and size).
bool RotateFlipFrame(Frame& f, RotateFlipType type);

}  // namespace Gdiplus::detail
