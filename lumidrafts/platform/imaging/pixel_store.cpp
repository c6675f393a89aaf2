#include "lumidrafts/platform/imaging/pixel_store.h"

#include "lumidrafts/platform/imaging/row_bands.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// A kept block is malloc's no more while it waits, so the address checker learns of it from here.
#define PIXELS_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define PIXELS_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define PIXELS_POISON(p, n) ((void)(p), (void)(n))
#define PIXELS_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace Gdiplus::detail {

bool IsSupportedFormat(PixelFormat format) {
    switch (format) {
    case PixelFormat1bppIndexed:
    case PixelFormat4bppIndexed:
    case PixelFormat8bppIndexed:
    case PixelFormat16bppRGB555:
    case PixelFormat16bppRGB565:
    case PixelFormat16bppARGB1555:
    case PixelFormat24bppRGB:
    case PixelFormat32bppRGB:
    case PixelFormat32bppARGB:
    case PixelFormat32bppPARGB: return true;
    default: return false;
    }
}

int StrideFor(int width, PixelFormat format) {
    uint64_t bits = uint64_t(width) * GetPixelFormatSize(format);
    return int(((bits + 31) / 32) * 4);
}

namespace {

// A freed block of a large picture's pixels is kept for the next picture of about its size:
// opening photo after photo (the viewer, the browser, a batch run) then reuses pages already
// made, where each new block cost a page fault per page, a third of decoding a photo. One block
// is kept, the largest freed since the last reuse, and none larger than kKeepAtMost.
constexpr size_t kReuseFrom = size_t(8) << 20, kKeepAtMost = size_t(256) << 20;

struct KeptBlock {
    std::mutex lock;
    uint8_t* block = nullptr;
    size_t size = 0;
};

// Advice on the whole pages of a block; only a hint, which a kernel without it ignores.
void Advise(uint8_t* p, size_t size, int advice) {
    const auto page = uintptr_t(::sysconf(_SC_PAGESIZE));
    const uintptr_t from = (uintptr_t(p) + page - 1) & ~(page - 1), to = (uintptr_t(p) + size) & ~(page - 1);
    if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, advice);
}

// Work on a large block in a few parts side by side: one thread alone takes about three times as
// long to make or clear a photo's pages.
template <class Work>
void InParts(uint8_t* p, size_t size, const Work& work) {
    constexpr size_t kPart = size_t(4) << 20;
    const int parts = int(std::min<size_t>(4, (size + kPart - 1) / kPart));
    ForEachBand(parts, BandCount(parts, 1), [&](int, int begin, int end) {
        const size_t from = size * size_t(begin) / size_t(parts), to = size * size_t(end) / size_t(parts);
        work(p + from, to - from);
    });
}

// Makes the pages of a fresh block; the system clears each page as it makes it.
void Populate(uint8_t* p, size_t size) {
    InParts(p, size, [](uint8_t* part, size_t n) { Advise(part, n, MADV_POPULATE_WRITE); });
}

KeptBlock& Kept() {
    static auto* kept = new KeptBlock;  // never destroyed: frames may be freed as the program ends
    return *kept;
}

}  // namespace

void FreePixels::operator()(uint8_t* p) const {
    if (!p) return;
    KeptBlock& kept = Kept();
    size_t freed = size;
    auto wanted = [&] { return !kept.block || freed >= kept.size; };
    bool keep = freed >= kReuseFrom && freed <= kKeepAtMost;
    if (keep) {
        std::lock_guard<std::mutex> hold(kept.lock);
        keep = wanted();
    }
    if (keep) {
        // Pages the system needs more elsewhere it may take back; the rest stay for the next
        // picture. Advised before the block is handed on, never under a writer's hands.
        Advise(p, freed, MADV_FREE);
        PIXELS_POISON(p, freed);
        std::lock_guard<std::mutex> hold(kept.lock);
        if (wanted()) {
            std::swap(p, kept.block);
            std::swap(freed, kept.size);
        }
    }
    // The block displaced, or this one when a larger one came first meanwhile.
    if (p) PIXELS_UNPOISON(p, freed);
    std::free(p);
}

void ReleaseKeptPixels() {
    KeptBlock& kept = Kept();
    uint8_t* p = nullptr;
    size_t size = 0;
    {
        std::lock_guard<std::mutex> hold(kept.lock);
        std::swap(p, kept.block);
        std::swap(size, kept.size);
    }
    if (p) PIXELS_UNPOISON(p, size);
    std::free(p);
}

PixelMemory AllocatePixels(size_t size, bool zeroed) {
    if (size >= kReuseFrom) {
        KeptBlock& kept = Kept();
        uint8_t* p = nullptr;
        size_t blockSize = 0;
        {
            std::lock_guard<std::mutex> hold(kept.lock);
            // Not a block of more than twice the size: the rest of it would be held for nothing.
            if (kept.block && kept.size >= size && kept.size / 2 <= size) {
                std::swap(p, kept.block);
                blockSize = kept.size;
            }
        }
        if (p) {
            PIXELS_UNPOISON(p, blockSize);
            if (zeroed) InParts(p, size, [](uint8_t* part, size_t n) { std::memset(part, 0, n); });
            return PixelMemory(p, FreePixels{blockSize});
        }
    }
    // calloc hands out zeroed memory: fresh pages from the system come zeroed, and memory glibc
    // reuses (after a large block was freed) it clears itself. A large block's pages are then made
    // in one call rather than one fault at a time where any are not made yet; every page would be
    // written anyway.
    auto* p = static_cast<uint8_t*>(std::calloc(size > 0 ? size : 1, 1));
    if (p && size >= kReuseFrom) Populate(p, size);
    return PixelMemory(p, FreePixels{size});
}

bool Frame::Allocate(int w, int h, PixelFormat f, bool zeroed) {
    if (w <= 0 || h <= 0 || !IsSupportedFormat(f) || uint64_t(w) * uint64_t(h) > kMaxPixels) return false;
    int s = StrideFor(w, f);
    PixelMemory memory = AllocatePixels(size_t(s) * size_t(h), zeroed);
    if (!memory) return false;
    if (!zeroed) {
        const size_t used = (size_t(w) * GetPixelFormatSize(f) + 7) / 8;
        if (used < size_t(s))
            for (int y = 0; y < h; ++y) std::memset(memory.get() + size_t(y) * size_t(s) + used, 0, size_t(s) - used);
    }
    owned = std::move(memory);
    width = w;
    height = h;
    format = f;
    stride = s;
    bits = owned.get();
    if (IsIndexedPixelFormat(f)) {
        size_t n = size_t(1) << GetPixelFormatSize(f);
        palette.assign(n, 0xFF000000);
        // A grey ramp, so that a fresh indexed image shows something sensible.
        for (size_t i = 0; i < n; ++i) {
            uint32_t v = uint32_t(i * 255 / (n - 1));
            palette[i] = 0xFF000000 | v << 16 | v << 8 | v;
        }
        paletteFlags = PaletteFlagsGrayScale;
    } else {
        palette.clear();
        paletteFlags = 0;
    }
    return true;
}

Frame Frame::Copy() const {
    Frame c;
    c.width = width;
    c.height = height;
    c.format = format;
    c.palette = palette;
    c.paletteFlags = paletteFlags;
    if (!bits) return c;
    c.stride = StrideFor(width, format);
    size_t rowBytes = size_t(std::min(c.stride, stride));
    c.owned = AllocatePixels(size_t(c.stride) * size_t(height), rowBytes < size_t(c.stride));
    if (!c.owned) throw std::bad_alloc();
    for (int y = 0; y < height; ++y) std::copy_n(Row(y), rowBytes, c.owned.get() + size_t(y) * c.stride);
    c.bits = c.owned.get();
    return c;
}

namespace {

uint32_t Expand5(uint32_t v) { return (v << 3) | (v >> 2); }
uint32_t Expand6(uint32_t v) { return (v << 2) | (v >> 4); }

uint8_t NearestIndex(const std::vector<ARGB>& pal, uint32_t c) {
    int best = 0;
    int64_t bestD = INT64_MAX;
    int a = int(c >> 24), r = int((c >> 16) & 0xFF), g = int((c >> 8) & 0xFF), b = int(c & 0xFF);
    for (size_t i = 0; i < pal.size() && i < 256; ++i) {
        uint32_t p = pal[i];
        int da = a - int(p >> 24), dr = r - int((p >> 16) & 0xFF), dg = g - int((p >> 8) & 0xFF),
            db = b - int(p & 0xFF);
        int64_t d = int64_t(da) * da * 4 + int64_t(dr) * dr + int64_t(dg) * dg + int64_t(db) * db;
        if (d < bestD) {
            bestD = d;
            best = int(i);
            if (d == 0) break;
        }
    }
    return uint8_t(best);
}

}  // namespace

void RowToArgb(const Frame& f, int y, int x0, int count, uint32_t* out) {
    const uint8_t* row = f.Row(y);
    auto pal = [&](uint32_t i) -> uint32_t { return i < f.palette.size() ? f.palette[i] : 0xFF000000; };
    switch (f.format) {
    case PixelFormat1bppIndexed:
        for (int i = 0; i < count; ++i) {
            int x = x0 + i;
            out[i] = pal((row[x >> 3] >> (7 - (x & 7))) & 1);
        }
        break;
    case PixelFormat4bppIndexed:
        for (int i = 0; i < count; ++i) {
            int x = x0 + i;
            out[i] = pal((x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4));
        }
        break;
    case PixelFormat8bppIndexed:
        for (int i = 0; i < count; ++i) out[i] = pal(row[x0 + i]);
        break;
    case PixelFormat16bppRGB555:
    case PixelFormat16bppARGB1555:
        for (int i = 0; i < count; ++i) {
            const uint8_t* p = row + size_t(x0 + i) * 2;
            uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8;
            uint32_t a = f.format == PixelFormat16bppARGB1555 ? ((v & 0x8000) ? 0xFF : 0) : 0xFF;
            out[i] = a << 24 | Expand5((v >> 10) & 31) << 16 | Expand5((v >> 5) & 31) << 8 | Expand5(v & 31);
        }
        break;
    case PixelFormat16bppRGB565:
        for (int i = 0; i < count; ++i) {
            const uint8_t* p = row + size_t(x0 + i) * 2;
            uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8;
            out[i] = 0xFF000000 | Expand5((v >> 11) & 31) << 16 | Expand6((v >> 5) & 63) << 8 | Expand5(v & 31);
        }
        break;
    case PixelFormat24bppRGB:
        for (int i = 0; i < count; ++i) {
            const uint8_t* p = row + size_t(x0 + i) * 3;
            out[i] = 0xFF000000 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
        }
        break;
    case PixelFormat32bppRGB:
        for (int i = 0; i < count; ++i) {
            const uint8_t* p = row + size_t(x0 + i) * 4;
            out[i] = 0xFF000000 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
        }
        break;
    case PixelFormat32bppARGB: std::memcpy(out, row + size_t(x0) * 4, size_t(count) * 4); break;
    case PixelFormat32bppPARGB:
        for (int i = 0; i < count; ++i) {
            uint32_t v;
            std::memcpy(&v, row + size_t(x0 + i) * 4, 4);
            out[i] = UnpremultiplyArgb(v);
        }
        break;
    default: std::fill_n(out, count, 0u);
    }
}

void RowFromArgb(Frame& f, int y, int x0, int count, const uint32_t* in) {
    uint8_t* row = f.Row(y);
    switch (f.format) {
    case PixelFormat1bppIndexed:
        for (int i = 0; i < count; ++i) {
            int x = x0 + i;
            uint8_t idx = NearestIndex(f.palette, in[i]) & 1;
            uint8_t mask = uint8_t(0x80 >> (x & 7));
            row[x >> 3] = idx ? (row[x >> 3] | mask) : (row[x >> 3] & ~mask);
        }
        break;
    case PixelFormat4bppIndexed:
        for (int i = 0; i < count; ++i) {
            int x = x0 + i;
            uint8_t idx = NearestIndex(f.palette, in[i]) & 0x0F;
            uint8_t& b = row[x >> 1];
            b = (x & 1) ? uint8_t((b & 0xF0) | idx) : uint8_t((b & 0x0F) | idx << 4);
        }
        break;
    case PixelFormat8bppIndexed: {
        uint32_t last = 0;
        uint8_t lastIdx = 0;
        bool have = false;
        for (int i = 0; i < count; ++i) {
            if (!have || in[i] != last) {
                last = in[i];
                lastIdx = NearestIndex(f.palette, last);
                have = true;
            }
            row[x0 + i] = lastIdx;
        }
        break;
    }
    case PixelFormat16bppRGB555:
    case PixelFormat16bppARGB1555:
        for (int i = 0; i < count; ++i) {
            uint32_t c = in[i];
            uint32_t v = ((c >> 19) & 31) << 10 | ((c >> 11) & 31) << 5 | ((c >> 3) & 31);
            if (f.format == PixelFormat16bppARGB1555 && (c >> 24) >= 128) v |= 0x8000;
            row[size_t(x0 + i) * 2] = uint8_t(v);
            row[size_t(x0 + i) * 2 + 1] = uint8_t(v >> 8);
        }
        break;
    case PixelFormat16bppRGB565:
        for (int i = 0; i < count; ++i) {
            uint32_t c = in[i];
            uint32_t v = ((c >> 19) & 31) << 11 | ((c >> 10) & 63) << 5 | ((c >> 3) & 31);
            row[size_t(x0 + i) * 2] = uint8_t(v);
            row[size_t(x0 + i) * 2 + 1] = uint8_t(v >> 8);
        }
        break;
    case PixelFormat24bppRGB:
        for (int i = 0; i < count; ++i) {
            uint8_t* p = row + size_t(x0 + i) * 3;
            p[0] = uint8_t(in[i]);
            p[1] = uint8_t(in[i] >> 8);
            p[2] = uint8_t(in[i] >> 16);
        }
        break;
    case PixelFormat32bppRGB:
        for (int i = 0; i < count; ++i) {
            uint32_t v = in[i] | 0xFF000000;
            std::memcpy(row + size_t(x0 + i) * 4, &v, 4);
        }
        break;
    case PixelFormat32bppARGB: std::memcpy(row + size_t(x0) * 4, in, size_t(count) * 4); break;
    case PixelFormat32bppPARGB:
        for (int i = 0; i < count; ++i) {
            uint32_t v = PremultiplyArgb(in[i]);
            std::memcpy(row + size_t(x0 + i) * 4, &v, 4);
        }
        break;
    default: break;
    }
}

void CopyRowPixels(const Frame& from, int fromY, int fromX, Frame& to, int toY, int toX, int count) {
    uint32_t bpp = GetPixelFormatSize(from.format);
    const uint8_t* src = from.Row(fromY);
    uint8_t* dst = to.Row(toY);
    if (bpp >= 8) {
        std::memmove(dst + size_t(toX) * (bpp / 8), src + size_t(fromX) * (bpp / 8), size_t(count) * (bpp / 8));
        return;
    }
    // Packed indices, the first pixel in the high bits of its byte.
    uint32_t perByte = 8 / bpp, mask = (1u << bpp) - 1;
    auto shift = [&](int x) { return 8 - bpp * (uint32_t(x) % perByte + 1); };
    for (int i = 0; i < count; ++i) {
        int fx = fromX + i, tx = toX + i;
        uint32_t v = (src[size_t(fx) / perByte] >> shift(fx)) & mask;
        uint8_t& b = dst[size_t(tx) / perByte];
        b = uint8_t((b & ~(mask << shift(tx))) | v << shift(tx));
    }
}

namespace {

// Where the destination pixel (dx, dy) of the turned image comes from in the source (w x h).
void SourceOf(RotateFlipType t, int w, int h, int dx, int dy, int& sx, int& sy) {
    switch (t) {
    case Rotate90FlipNone:
        sx = dy;
        sy = h - 1 - dx;
        break;  // clockwise
    case Rotate180FlipNone:
        sx = w - 1 - dx;
        sy = h - 1 - dy;
        break;
    case Rotate270FlipNone:
        sx = w - 1 - dy;
        sy = dx;
        break;  // counter-clockwise
    case RotateNoneFlipX:
        sx = w - 1 - dx;
        sy = dy;
        break;
    case Rotate90FlipX:
        sx = dy;
        sy = dx;
        break;  // transpose
    case Rotate180FlipX:
        sx = dx;
        sy = h - 1 - dy;
        break;  // upside down
    case Rotate270FlipX:
        sx = w - 1 - dy;
        sy = h - 1 - dx;
        break;  // transverse
    default:
        sx = dx;
        sy = dy;
        break;
    }
}

}  // namespace

bool RotateFlipFrame(Frame& f, RotateFlipType type) {
    int t = int(type);
    if (t < 0 || t > 7) return false;
    if (t == RotateNoneFlipNone || !f.bits) return true;
    bool swap = (t & 1) != 0;
    int w = f.width, h = f.height;
    int nw = swap ? h : w, nh = swap ? w : h;
    uint32_t bpp = GetPixelFormatSize(f.format);
    Frame out;
    out.palette = f.palette;
    out.paletteFlags = f.paletteFlags;
    if (!out.Allocate(nw, nh, f.format)) return false;
    out.palette = f.palette;
    out.paletteFlags = f.paletteFlags;
    if (bpp >= 8) {
        size_t bytes = bpp / 8;
        for (int dy = 0; dy < nh; ++dy) {
            uint8_t* drow = out.Row(dy);
            for (int dx = 0; dx < nw; ++dx) {
                int sx, sy;
                SourceOf(type, w, h, dx, dy, sx, sy);
                std::memcpy(drow + size_t(dx) * bytes, f.Row(sy) + size_t(sx) * bytes, bytes);
            }
        }
    } else {
        auto get = [&](int x, int y) -> uint8_t {
            const uint8_t* r = f.Row(y);
            return bpp == 1 ? uint8_t((r[x >> 3] >> (7 - (x & 7))) & 1)
                            : uint8_t((x & 1) ? (r[x >> 1] & 0x0F) : (r[x >> 1] >> 4));
        };
        for (int dy = 0; dy < nh; ++dy) {
            uint8_t* r = out.Row(dy);
            for (int dx = 0; dx < nw; ++dx) {
                int sx, sy;
                SourceOf(type, w, h, dx, dy, sx, sy);
                uint8_t v = get(sx, sy);
                if (bpp == 1) {
                    if (v) r[dx >> 3] |= uint8_t(0x80 >> (dx & 7));
                } else {
                    r[dx >> 1] |= (dx & 1) ? v : uint8_t(v << 4);
                }
            }
        }
    }
    f = std::move(out);
    return true;
}

}  // namespace Gdiplus::detail
