// Scaled high-quality drawing onto bitmaps (the layer's own resampler) against the cairo drawing
// of the same step onto a surface, and the resampler's edges.
#include "imaging_test_util.h"

#include "lumidrafts/platform/imaging/resample.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace Gdiplus;
using imaging_test::Pixel;

namespace {

// A picture with gradients, hard edges and fine detail; translucent gives it varying alpha.
std::unique_ptr<Bitmap> Picture(int w, int h, bool translucent) {
    auto b = std::make_unique<Bitmap>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t a = translucent ? uint32_t(40 + (x * 215) / std::max(1, w - 1)) : 255;
            if (translucent && (x / 7 + y / 5) % 4 == 0) a = 0;
            uint32_t r = uint32_t((x * 255) / std::max(1, w - 1)), g = uint32_t((y * 255) / std::max(1, h - 1));
            uint32_t bl = (x / 4 + y / 4) % 2 ? 230 : 20;
            b->SetPixel(x, y, Color(ARGB(a << 24 | r << 16 | g << 8 | bl)));
        }
    return b;
}

uint32_t Premultiplied(ARGB c) {
    uint32_t a = c >> 24, out = a << 24;
    for (int sh = 0; sh < 24; sh += 8) out |= ((((c >> sh) & 0xFF) * a + 127) / 255) << sh;
    return out;
}

struct Step {
    const char* name;
    int srcW, srcH;
    bool translucent;
    RectF dest;
    RectF source;  // width 0: the whole picture
    ARGB under;    // what the target holds before drawing
    bool clip;     // a rectangular clip
};

// What the step draws: onto a bitmap (the resampler) or a cairo surface (cairo's filter).
void Draw(Graphics& g, Bitmap& picture, const Step& s) {
    g.SetInterpolationMode(InterpolationModeHighQualityBicubic);
    if (s.clip) g.SetClip(RectF(5, 3, 17, 12));
    RectF src = s.source.Width != 0 ? s.source : RectF(0, 0, REAL(s.srcW), REAL(s.srcH));
    ASSERT_EQ(g.DrawImage(&picture, s.dest, src.X, src.Y, src.Width, src.Height, UnitPixel), Ok);
}

}  // namespace

// Every pixel within a level or two of cairo's drawing (premultiplied, so that nearly transparent
// pixels do not magnify rounding), and the same pixels touched.
TEST(Resample, ScaledDrawingMatchesCairo) {
    const Step steps[] = {
        {"halve", 64, 48, false, RectF(0, 0, 32, 24), {}, 0, false},
        {"halve translucent", 64, 48, true, RectF(0, 0, 32, 24), {}, 0, false},
        {"shrink by 2.9 at a fraction", 90, 60, false, RectF(2.5f, 1.25f, 31, 20.7f), {}, 0xFF123456, false},
        {"shrink over translucent", 90, 60, true, RectF(1, 1, 30, 20), {}, 0x80406080, false},
        {"enlarge 1.5", 20, 16, false, RectF(0, 0, 30, 24), {}, 0, false},
        {"enlarge 3.5", 10, 8, true, RectF(1, 2, 35, 28), {}, 0xFF204060, false},
        {"one axis", 40, 30, false, RectF(0, 0, 40, 15), {}, 0, false},
        {"mirrored", 64, 48, false, RectF(0, 0, 32, 24), RectF(64, 0, -64, 48), 0, false},
        {"part of the picture", 64, 48, false, RectF(3, 2, 30, 20), RectF(10, 8, 40, 30), 0xFF808080, false},
        {"clipped", 64, 48, true, RectF(0, 0, 32, 24), {}, 0xFFFFFFFF, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        auto picture = Picture(s.srcW, s.srcH, s.translucent);
        const int W = 40, H = 32;
        Bitmap target(W, H);
        Graphics fill(&target);
        SolidBrush under(Color(s.under));
        fill.SetCompositingMode(CompositingModeSourceCopy);
        fill.FillRectangle(&under, 0, 0, W, H);
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
        cairo_surface_flush(surface);
        for (int y = 0; y < H; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface) +
                                                    y * cairo_image_surface_get_stride(surface));
            std::fill_n(row, W, Premultiplied(s.under));
        }
        cairo_surface_mark_dirty(surface);
        cairo_t* cr = cairo_create(surface);
        {
            Graphics ours(&target), theirs(cr);
            Draw(ours, *picture, s);
            Draw(theirs, *picture, s);
        }
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        int worst = 0;
        double total = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                uint32_t want;
                std::memcpy(&want,
                            cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface) + x * 4,
                            4);
                uint32_t got = Premultiplied(Pixel(target, x, y));
                bool changed = want != Premultiplied(s.under), drew = Pixel(target, x, y) != s.under;
                if (drew != changed) {
                    ASSERT_LE(std::abs(int(want >> 24) - int(got >> 24)), 3) << "drawn only once at " << x << "," << y;
                }
                for (int sh = 0; sh < 32; sh += 8) {
                    int d = std::abs(int((want >> sh) & 0xFF) - int((got >> sh) & 0xFF));
                    worst = std::max(worst, d);
                    total += d;
                }
            }
        cairo_surface_destroy(surface);
        // cairo clips each channel of the filter's ringing on its own, which leaves colour above a
        // clipped alpha near transparent pixels; the resampler keeps colour within alpha there.
        EXPECT_LE(worst, s.translucent ? 16 : 2);
        EXPECT_LT(total / (W * H * 4), 0.2);
    }
}

// The filter's taps beyond the picture repeat its edge pixels, so edges keep their colour exactly
// and a uniform picture stays uniform, translucent or not, at any scale.
TEST(Resample, EdgesRepeatTheOutermostPixels) {
    struct Case {
        int srcW, srcH, dstW, dstH;
    } cases[] = {{64, 48, 32, 24}, {9, 7, 31, 23}, {50, 40, 7, 3}, {1, 1, 5, 4}, {3, 40, 11, 9}};
    for (ARGB colour : {ARGB(0xFFFF8000), ARGB(0x80336699), ARGB(0x01FFFFFF)})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.srcW) + "x" + std::to_string(c.srcH) + " to " + std::to_string(c.dstW) + "x" +
                         std::to_string(c.dstH) + " of " + std::to_string(colour));
            Bitmap src(c.srcW, c.srcH);
            for (int y = 0; y < c.srcH; ++y)
                for (int x = 0; x < c.srcW; ++x) src.SetPixel(x, y, Color(colour));
            Bitmap dst(c.dstW, c.dstH);
            Graphics g(&dst);
            g.SetInterpolationMode(InterpolationModeHighQualityBicubic);
            ASSERT_EQ(g.DrawImage(&src, 0, 0, c.dstW, c.dstH), Ok);
            for (int y = 0; y < c.dstH; ++y)
                for (int x = 0; x < c.dstW; ++x) ASSERT_EQ(Pixel(dst, x, y), colour) << x << "," << y;
        }
    // Halved, the outer columns are the outer columns' colour: nothing wraps in from the far side.
    Bitmap split(32, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 32; ++x) split.SetPixel(x, y, Color(x < 16 ? 0xFF000000 : 0xFFFFFFFF));
    Bitmap half(16, 4);
    Graphics g(&half);
    g.SetInterpolationMode(InterpolationModeHighQualityBicubic);
    ASSERT_EQ(g.DrawImage(&split, 0, 0, 16, 4), Ok);
    for (int y = 0; y < 4; ++y) {
        EXPECT_EQ(Pixel(half, 0, y), 0xFF000000u);
        EXPECT_EQ(Pixel(half, 15, y), 0xFFFFFFFFu);
        EXPECT_LT(Pixel(half, 7, y) & 0xFF, Pixel(half, 8, y) & 0xFF);
    }
}

// Colour is weighted by alpha: the colour stored in transparent pixels never bleeds into a
// translucent edge, so a red shape keeps pure red to its softest edge pixel.
TEST(Resample, TranslucentEdgesKeepTheirColour) {
    for (ARGB hidden : {ARGB(0x00000000), ARGB(0x00FFFFFF), ARGB(0x0000FF00)}) {
        SCOPED_TRACE(std::to_string(hidden));
        Bitmap src(60, 40);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 60; ++x) {
                bool inside = x >= 17 && x < 41 && y >= 11 && y < 29;
                bool soft = !inside && x >= 15 && x < 43 && y >= 9 && y < 31;
                src.SetPixel(x, y, Color(inside ? 0xFFFF0000 : soft ? 0x60FF0000 : hidden));
            }
        for (auto [w, h] : {std::pair{30, 20}, std::pair{23, 17}, std::pair{90, 60}}) {
            Bitmap dst(w, h);
            Graphics g(&dst);
            g.SetInterpolationMode(InterpolationModeHighQualityBicubic);
            ASSERT_EQ(g.DrawImage(&src, 0, 0, w, h), Ok);
            int soft = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    ARGB p = Pixel(dst, x, y);
                    if ((p >> 24) == 0) continue;
                    ASSERT_EQ(p & 0xFFFFFF, 0xFF0000u) << x << "," << y << " of " << w << "x" << h;
                    soft += (p >> 24) < 255;
                }
            EXPECT_GT(soft, 0);
            EXPECT_EQ(Pixel(dst, 0, 0), 0u);
        }
    }
}

// The resampler's exact bytes on a fixture of steps: pixels are worked on two or four at once and an
// opaque source skips reading the target, and none of it may change a single value, on any of the
// processor's vector units.
static void ExpectFixtureBytes(VectorUnit unit) {
    if (!VectorUnitAvailable(unit)) GTEST_SKIP() << "this processor lacks " << VectorUnitName(unit);
    const struct {
        const char* name;
        int srcW, srcH, dstW, dstH;
        PixelFormat source, target;
        bool translucent;
        ARGB under;
        uint64_t digest;
    } cases[] = {
        {"halve three bands", 301, 203, 150, 101, PixelFormat24bppRGB, PixelFormat24bppRGB, false, 0,
         0x4049386cee03dbf5ull},
        {"halve onto translucent", 301, 203, 151, 102, PixelFormat24bppRGB, PixelFormat32bppARGB, false, 0x80336699,
         0xf15535c7739225b9ull},
        {"shrink with alpha", 257, 129, 61, 37, PixelFormat32bppARGB, PixelFormat32bppARGB, true, 0x40FF0000,
         0x30495b8283b799b3ull},
        {"shrink alpha onto clear", 257, 129, 62, 38, PixelFormat32bppARGB, PixelFormat32bppARGB, true, 0,
         0x6dccf7f8b7aa888dull},
        {"enlarge three bands", 37, 23, 113, 71, PixelFormat24bppRGB, PixelFormat24bppRGB, false, 0,
         0xef55fe02165c4c7bull},
        {"enlarge with alpha", 37, 23, 114, 70, PixelFormat32bppARGB, PixelFormat32bppARGB, true, 0xFF204060,
         0x0a598a5c92f17056ull},
        {"one column", 1, 40, 3, 17, PixelFormat24bppRGB, PixelFormat32bppARGB, false, 0, 0x64ac7b47150819aaull},
        {"thirds, four bytes without alpha", 90, 60, 30, 20, PixelFormat32bppRGB, PixelFormat32bppRGB, false, 0,
         0x25841aaed7e6dfffull},
        {"indexed source", 90, 60, 41, 29, PixelFormat8bppIndexed, PixelFormat32bppARGB, false, 0x80FFFFFF,
         0xeb3ed66f48303b65ull},
        // Wide enough that a row is made in several column strips.
        {"wide halve three bands", 1203, 61, 601, 30, PixelFormat24bppRGB, PixelFormat24bppRGB, false, 0,
         0x57ffd307181a5593ull},
        {"wide shrink with alpha onto translucent", 1301, 50, 517, 21, PixelFormat32bppARGB, PixelFormat32bppARGB, true,
         0x80336699, 0xdbb614ce2fb3b76aull},
        {"wide enlarge with alpha", 300, 20, 777, 51, PixelFormat32bppARGB, PixelFormat32bppARGB, true, 0,
         0x7a7ecfc397e57b5dull},
        // Four-byte halving, opaque and with alpha, over several strips.
        {"wide halve four bytes", 1203, 41, 601, 20, PixelFormat32bppARGB, PixelFormat32bppARGB, false, 0,
         0x65c740ce54c2cba8ull},
        {"wide halve alpha onto translucent", 1202, 40, 601, 20, PixelFormat32bppARGB, PixelFormat32bppARGB, true,
         0x80336699, 0x22fe0b66089189d0ull},
    };
    ASSERT_EQ(detail::UseResampleVectorUnit(unit), unit);
    for (const auto& c : cases) {
        std::unique_ptr<Bitmap> picture = Picture(c.srcW, c.srcH, c.translucent);
        std::unique_ptr<Bitmap> source(picture->Clone(0, 0, c.srcW, c.srcH, c.source));
        Bitmap out(c.dstW, c.dstH, c.target);
        if (c.under != 0) {
            Graphics fill(&out);
            SolidBrush brush{Color(c.under)};
            fill.FillRectangle(&brush, 0, 0, c.dstW, c.dstH);
        }
        {
            Graphics g(&out);
            g.SetInterpolationMode(InterpolationModeHighQualityBicubic);
            ASSERT_EQ(g.DrawImage(source.get(), 0, 0, c.dstW, c.dstH), Ok) << c.name;
        }
        uint64_t digest = 1469598103934665603ull;  // FNV-1a over the stored values, row padding left out
        for (int y = 0; y < c.dstH; ++y)
            for (int x = 0; x < c.dstW; ++x) {
                Color px;
                out.GetPixel(x, y, &px);
                const ARGB v = px.GetValue();
                for (int k = 0; k < 4; ++k) digest = (digest ^ ((v >> (8 * k)) & 0xFF)) * 1099511628211ull;
            }
        EXPECT_EQ(digest, c.digest) << c.name;
    }
    detail::UseResampleVectorUnit(WidestVectorUnit());
}

TEST(Resample, FixtureKeepsItsExactBytesTwoPixelsAtOnce) { ExpectFixtureBytes(VectorUnit::Plain); }

TEST(Resample, FixtureKeepsItsExactBytesTwoPixelsAtOnceOnAvx2) { ExpectFixtureBytes(VectorUnit::Avx2); }

TEST(Resample, FixtureKeepsItsExactBytesFourPixelsAtOnce) { ExpectFixtureBytes(VectorUnit::Avx512); }
