/*
 * Checks how a BitmapEx is drawn onto another surface: unscaled, stretched, tiled, cached or with
 * rounded corners, and with options such as alpha, mirroring, grey and inversion. Each drawing
 * test paints on a white canvas, so a white pixel means that nothing was drawn there. Drawing goes
 * through the canvas's G() and reading through its At(), which closes the Graphics first. Quality
 * codes and gamma values are checked without reading pixels.
 */
#include "lumidrafts/effects/bitmap_ex.h"

#include "effects_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace Gdiplus;
using effects_test::Fill;

namespace {

// A white canvas to draw on.
struct Canvas {
    BitmapEx image;
    Canvas(int w, int h) : image(w, h) { Fill(image, 0xFFFFFFFF); }
    // Creates the Graphics on demand and reuses it until a pixel is read. Settings made on it last
    // only until then, and a pointer kept across a read is no longer valid.
    Graphics* G() {
        if (!g) g = std::make_unique<Graphics>(image.GetGdiplusBitmap(false));
        return g.get();
    }
    uint32_t At(int x, int y) {
        // The Graphics has to go before the pixel is read, so that its drawing is complete and the
        // bitmap is free.
        g.reset();
        return image.GetPixelArgb(x, y);
    }
    // Declared after the image so that it is destroyed first, while the bitmap it draws into still
    // exists.
    std::unique_ptr<Graphics> g;
};

int Channel(uint32_t p, int shift) { return int((p >> shift) & 0xFF); }

// Compares channel by channel, alpha included, because a difference of the packed values would let
// a small error in red outweigh a large one in blue.
bool Near(uint32_t a, uint32_t b, int tolerance = 3) {
    for (int s : {0, 8, 16, 24})
        if (std::abs(Channel(a, s) - Channel(b, s)) > tolerance) return false;
    return true;
}

TEST(BitmapExDraw, QualityCodesSetSmoothingAndInterpolation) {
    struct Case {
        int code;
        SmoothingMode smoothing;
        InterpolationMode interpolation;
    } cases[] = {
        {0, SmoothingModeNone, InterpolationModeBilinear},  // low quality reads back as bilinear
        {1, SmoothingModeAntiAlias, InterpolationModeHighQualityBilinear},
        {4, SmoothingModeAntiAlias, InterpolationModeHighQualityBilinear},
        {2, SmoothingModeAntiAlias, InterpolationModeHighQualityBicubic},
        {5, SmoothingModeAntiAlias, InterpolationModeHighQualityBicubic},
        {6, SmoothingModeAntiAlias, InterpolationModeHighQualityBicubic},
        {3, SmoothingModeAntiAlias, InterpolationModeNearestNeighbor},
    };
    Bitmap target(2, 2);
    for (const Case& c : cases) {
        // A new Graphics for each code keeps one case's settings from satisfying the next.
        Graphics g(&target);
        SetGraphicsQuality(c.code, &g);
        EXPECT_EQ(g.GetSmoothingMode(), c.smoothing) << c.code;
        EXPECT_EQ(g.GetInterpolationMode(), c.interpolation) << c.code;
    }
    Graphics g(&target);
    SetGraphicsQuality(3, &g);
    // Codes outside 0 to 6 are ignored, so the settings of code 3 must survive both calls.
    SetGraphicsQuality(7, &g);
    SetGraphicsQuality(-1, &g);
    EXPECT_EQ(g.GetSmoothingMode(), SmoothingModeAntiAlias);
    EXPECT_EQ(g.GetInterpolationMode(), InterpolationModeNearestNeighbor);
}

TEST(BitmapExDraw, GammaValues) {
    EXPECT_FLOAT_EQ(DrawOptionsGammaValue(1.0f), 1.0f);
    // The result falls as the input rises and is capped at 5, so 0.05 and 0.1 give the same value.
    EXPECT_FLOAT_EQ(DrawOptionsGammaValue(0.05f), 5.0f);
    EXPECT_FLOAT_EQ(DrawOptionsGammaValue(0.1f), 5.0f);
    EXPECT_NEAR(DrawOptionsGammaValue(3.0f), 0.55f, 1e-5);
    EXPECT_NEAR(DrawOptionsGammaValue(9.0f), 0.1f, 1e-5);
}

TEST(BitmapExDraw, DrawAtWithNegativeSizeDrawsTheWholeImage) {
    BitmapEx picture(6, 20);
    Fill(picture, 0xFF0000FF);
    Canvas c(30, 30);
    // One negative dimension is enough to drop the other: all 20 rows are drawn, from row 3 to row
    // 22, and the 6 columns from 2 to 7.
    picture.DrawAt(c.G(), 2, 3, -1, 10);
    EXPECT_EQ(c.At(4, 20), 0xFF0000FFu);  // beyond the 10 rows asked
    EXPECT_EQ(c.At(4, 23), 0xFFFFFFFFu);
    EXPECT_EQ(c.At(8, 5), 0xFFFFFFFFu);

    Canvas cropped(30, 30);
    // With both sizes given, the picture is cut and not scaled: 10 rows from row 3 end at row 12.
    picture.DrawAt(cropped.G(), 2, 3, 6, 10);
    EXPECT_EQ(cropped.At(4, 12), 0xFF0000FFu);
    EXPECT_EQ(cropped.At(4, 14), 0xFFFFFFFFu);
}

TEST(BitmapExDraw, DrawAtMirrorsLeftRight) {
    BitmapEx picture(4, 1);
    Fill(picture, 0xFF000000);
    picture.GetGdiplusBitmap(false)->SetPixel(0, 0, Color(0xFFFF0000));
    Canvas c(4, 1);
    DrawOptions mirror;
    mirror.mirror = true;
    // The single red pixel at the left end must land in the last column, 3.
    picture.DrawAt(c.G(), 0, 0, -1, -1, &mirror);
    EXPECT_EQ(c.At(3, 0), 0xFFFF0000u);
    EXPECT_EQ(c.At(0, 0), 0xFF000000u);
}

TEST(BitmapExDraw, StretchedRefusesNothingToDraw) {
    BitmapEx picture(4, 4);
    Fill(picture, 0xFF00FF00);
    Canvas c(10, 10);
    DrawOptions invisible;
    invisible.alpha = 0;
    EXPECT_FALSE(picture.DrawStretched(c.G(), 0, 0, 10, 10, &invisible));
    EXPECT_FALSE(picture.DrawStretched(c.G(), 0, 0, 0, 10));
    BitmapEx empty;
    EXPECT_FALSE(empty.DrawStretched(c.G(), 0, 0, 10, 10));
    // Read before the first successful draw, so it covers the three refusals above together.
    EXPECT_EQ(c.At(5, 5), 0xFFFFFFFFu);
    picture.DrawAt(c.G(), 0, 0, -1, -1, &invisible);  // drawn, but invisible
    EXPECT_EQ(c.At(1, 1), 0xFFFFFFFFu);
    EXPECT_TRUE(picture.DrawStretched(c.G(), 0, 0, 10, 10));
    EXPECT_EQ(c.At(5, 5), 0xFF00FF00u);
}

// The options' matrices are composed: every flag set takes effect together.
TEST(BitmapExDraw, DrawOptionsCompose) {
    // The third option turns the picture grey and the fourth inverts it. Order matters for both at
    // once: grey 123 is inverted to 255 - 123 = 132 = 0x84. Alpha is applied last: 123 x 128 / 255
    // + 255 x 127 / 255 is about 189 = 0xBD.
    struct Case {
        DrawOptions options;
        uint32_t expected;  // red 200, green 100, blue 50 drawn over white
    } cases[] = {
        {{255, 1.0f, false, false, false}, 0xFFC86432}, {{255, 1.0f, true, false, false}, 0xFF7B7B7B},  // luminance 123
        {{255, 1.0f, false, true, false}, 0xFF379BCD},                                                  // 255 - each
        {{255, 1.0f, true, true, false}, 0xFF848484},    // the grey inverted
        {{128, 1.0f, true, false, false}, 0xFFBDBDBD},   // translucent grey over white
        {{128, 1.0f, false, false, false}, 0xFFE4B299},  // translucent colour over white
    };
    for (const Case& c : cases) {
        BitmapEx picture(4, 4);
        Fill(picture, 0xFFC86432);
        Canvas canvas(4, 4);
        ASSERT_TRUE(picture.DrawStretched(canvas.G(), 0, 0, 4, 4, &c.options));
        uint32_t got = canvas.At(2, 2);
        EXPECT_TRUE(Near(got, c.expected)) << std::hex << got << " for " << c.expected;
    }
}

TEST(BitmapExDraw, FillRectWithTextureTilesFromTheRectangle) {
    BitmapEx tile(2, 1);
    tile.GetGdiplusBitmap(false)->SetPixel(0, 0, Color(0xFFFF0000));
    tile.GetGdiplusBitmap(false)->SetPixel(1, 0, Color(0xFF0000FF));
    Canvas c(8, 2);
    RECT r{1, 0, 7, 2};
    // The pattern starts at the rectangle's left edge, not at the canvas origin, so column 1 is
    // red and column 2 blue. The right edge 7 is exclusive and stays white.
    tile.FillRectWithTexture(c.G(), &r, 1, true, WrapModeTile);
    EXPECT_EQ(c.At(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(c.At(1, 0), 0xFFFF0000u);
    EXPECT_EQ(c.At(2, 1), 0xFF0000FFu);
    EXPECT_EQ(c.At(7, 0), 0xFFFFFFFFu);
}

TEST(BitmapExDraw, CachedBitmapDrawsTheImage) {
    BitmapEx picture(3, 3);
    Fill(picture, 0xFF123456);
    Canvas c(6, 6);
    CachedBitmapEx cached;
    EXPECT_FALSE(cached.Create(nullptr, c.G()));
    // A cached bitmap is prepared for a particular Graphics. No pixel is read before Draw, so G()
    // hands out the same one there.
    ASSERT_TRUE(cached.Create(&picture, c.G()));
    EXPECT_EQ(cached.GetWidth(), 3);
    cached.Draw(c.G(), 2, 2);
    // The 3 x 3 picture drawn at (2, 2) ends at (4, 4), its last pixel.
    EXPECT_EQ(c.At(4, 4), 0xFF123456u);
    EXPECT_EQ(c.At(1, 1), 0xFFFFFFFFu);
    cached.Clear();
    EXPECT_EQ(cached.GetHeight(), 0);
}

TEST(BitmapExDraw, DrawRoundedLeavesCornersAlone) {
    BitmapEx picture(20, 20);
    Fill(picture, 0xFF0000FF);
    Canvas c(20, 20);
    // The result is a number, 1 when drawn and 0 for an empty picture.
    EXPECT_EQ(picture.DrawRounded(c.G(), 0, 0, 8, 8), 1);
    EXPECT_EQ(c.At(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(c.At(10, 10), 0xFF0000FFu);
    // Halfway along the top edge the outline is straight, so the colour must reach row 0 there.
    EXPECT_EQ(c.At(10, 0), 0xFF0000FFu);
    BitmapEx empty;
    EXPECT_EQ(empty.DrawRounded(c.G(), 0, 0, 2, 2), 0);
}

}  // namespace
