#include "lumidrafts/platform/imaging/codec_detail.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace Gdiplus::detail {
namespace {

// A picture whose rows favour different filters: flat runs, ramps across and down, noise, and
// steps, so that every one of the five is the cheapest somewhere.
void Fill(Frame& f, int seed, bool translucent) {
    uint32_t noise = uint32_t(seed) * 2654435761u + 1;
    const int bytes = GetPixelFormatSize(f.format) / 8;
    for (int y = 0; y < f.height; ++y) {
        uint8_t* row = f.Row(y);
        const int kind = (y / 3 + seed) % 5;
        for (int x = 0; x < f.width; ++x)
            for (int k = 0; k < bytes; ++k) {
                noise = noise * 1664525u + 1013904223u;
                int v = 0;
                switch (kind) {
                case 0: v = 200; break;
                case 1: v = x * 3 + k * 40; break;
                case 2: v = y * 5 + k; break;
                case 3: v = int(noise >> 24); break;
                default: v = (x / 7 + y / 5) % 2 ? 250 : 5; break;
                }
                if (k == 3) v = translucent ? (x * 9 + y) & 0xFF : 255;
                row[size_t(x) * size_t(bytes) + size_t(k)] = uint8_t(v);
            }
    }
}

// Filters chosen ahead on several threads give the very bytes of libpng's own adaptive choice,
// for three and four stored bytes, and for pictures one pixel wide or high.
TEST(PngFilters, ChosenAheadTheBytesAreLibpngsOwn) {
    const struct {
        int w, h;
        PixelFormat format;
        bool translucent;
    } cases[] = {
        {97, 61, PixelFormat24bppRGB, false}, {130, 257, PixelFormat32bppARGB, false},
        {64, 90, PixelFormat32bppARGB, true}, {2, 2, PixelFormat32bppARGB, true},
        {1, 40, PixelFormat24bppRGB, false},  {40, 1, PixelFormat32bppARGB, false},
        {333, 7, PixelFormat32bppRGB, false},
    };
    int seed = 0;
    for (const auto& c : cases) {
        Frame f;
        ASSERT_TRUE(f.Allocate(c.w, c.h, c.format));
        Fill(f, ++seed, c.translucent);
        EncodeRequest request;
        request.frame = &f;
        Bytes ahead, plain;
        ChoosePngFiltersAhead(true);
        ASSERT_EQ(EncodePng(request, ahead), Ok);
        ChoosePngFiltersAhead(false);
        ASSERT_EQ(EncodePng(request, plain), Ok);
        ChoosePngFiltersAhead(true);
        EXPECT_EQ(ahead, plain) << c.w << "x" << c.h << " format " << c.format;
    }
}

}  // namespace
}  // namespace Gdiplus::detail
