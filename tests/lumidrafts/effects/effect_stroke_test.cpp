/*
 * Paints effect dabs with BitmapEx::PaintEffectStroke and checks the pixels, the result and the
 * coverage map. Stroke ties the call's buffers together: the picture being painted, an unpainted
 * copy that the effect reads, and a coverage map that lives from dab to dab. Dab builds an even
 * mask and passes all of these on; At reads the painted picture back. The result is true when a
 * dab changed some pixel and false when it was refused or left the picture as it was, so the tests
 * assert on it as well as on colours.
 */
#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/effects/blend_modes.h"

#include "effects_test_util.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using effects_test::Pattern;
using effects_test::Pixels;
using effects_test::Solid;

// A stroke over a copy of the picture: the source stays as the stroke began.
struct Stroke {
    BitmapEx image, source;
    // One byte for each pixel of the picture, not of the dab, zero at the start. It must outlast a
    // single dab, since a later dab is weighed against what it holds.
    std::vector<uint8_t> coverage;
    explicit Stroke(const BitmapEx& picture)
        : image(picture), source(picture), coverage(size_t(picture.GetWidth()) * picture.GetHeight(), 0) {}
    // The mask is w x h with one value throughout, so a test controls strength by value and
    // opacity alone. Sizes must not be negative, as they are cast to size_t.
    bool Dab(int kind, int x, int y, int w, int h, uint8_t value, int opacity = 100, int brushSize = 10) {
        std::vector<uint8_t> mask(size_t(w) * h, value);
        return image.PaintEffectStroke(kind, source, x, y, w, h, coverage.data(), mask.data(), opacity, brushSize);
    }
    uint32_t At(int x, int y) const { return image.GetPixelArgb(x, y); }
};

TEST(EffectStroke, RefusesEmptyDabsAndChangesNothing) {
    const BitmapEx picture = Pattern(20, 20);
    Stroke s(picture);
    const auto before = Pixels(s.image.GetGdiplusBitmap(false));
    EXPECT_FALSE(s.Dab(1, 0, 0, 5, 5, 255, 0));
    EXPECT_FALSE(s.Dab(1, 0, 0, 5, 5, 255, 100, 0));
    EXPECT_FALSE(s.Dab(1, 0, 0, 0, 5, 255));
    EXPECT_FALSE(s.Dab(0, 0, 0, 5, 5, 255));   // no such kind
    EXPECT_FALSE(s.Dab(17, 0, 0, 5, 5, 255));  // no such kind
    // The dab starts beyond the 20 x 20 picture, so no pixel of it can be painted.
    EXPECT_FALSE(s.Dab(1, 100, 100, 5, 5, 255));
    EXPECT_EQ(Pixels(s.image.GetGdiplusBitmap(false)), before);
    BitmapEx smaller = Pattern(10, 10);
    std::vector<uint8_t> mask(25, 255);
    // The source must match the picture in size; here 10 x 10 stands against 20 x 20. The next
    // call is refused because the picture may not serve as its own source.
    EXPECT_FALSE(s.image.PaintEffectStroke(1, smaller, 0, 0, 5, 5, s.coverage.data(), mask.data(), 100, 10));
    EXPECT_FALSE(s.image.PaintEffectStroke(1, s.image, 0, 0, 5, 5, s.coverage.data(), mask.data(), 100, 10));
}

TEST(EffectStroke, ToneEffectColours) {
    // (10, 200, 255): luminance (2990 + 117400 + 29070) / 1000 = 149.
    const uint32_t colour = 0xFF0AC8FF;
    struct Case {
        int kind;
        uint32_t expected;
    } cases[] = {
        {1, 0xFF959595},
        {8, 0xFFF53700},
        {3, 0xFF000000 | uint32_t(BlendChannel(10, Screen, 100)) << 16 | uint32_t(BlendChannel(200, Screen, 100)) << 8 |
                BlendChannel(255, Screen, 100)},
        {7, 0xFF000000 | uint32_t(BlendChannel(10, Multiply, 100)) << 16 |
                uint32_t(BlendChannel(200, Multiply, 100)) << 8 | BlendChannel(255, Multiply, 100)},
        {5, 0xFF000000 | uint32_t(BlendChannel(10, ColorBurn, 100)) << 16 |
                uint32_t(BlendChannel(200, ColorBurn, 100)) << 8 | BlendChannel(255, ColorBurn, 100)},
    };
    for (const Case& c : cases) {
        Stroke s(Solid(6, 6, colour));
        // The dab covers 1..3 on both axes at full strength, so (2, 2) shows the plain effect
        // colour with nothing of the source mixed in.
        ASSERT_TRUE(s.Dab(c.kind, 1, 1, 3, 3, 255)) << c.kind;
        EXPECT_EQ(s.At(2, 2), c.expected) << c.kind;
        EXPECT_EQ(s.At(0, 0), colour) << c.kind;  // outside the dab
    }
}

TEST(EffectStroke, SepiaFromTheLuminance) {
    Stroke s(Solid(3, 3, 0xFF808080));
    ASSERT_TRUE(s.Dab(2, 0, 0, 3, 3, 255));
    // Luminance 128: red 255 x (128/255)^0.8 = 146.x, green 128, blue 255 x (128/255)^1.2 = 111.x.
    EXPECT_EQ(s.At(1, 1), 0xFF92806Fu);
    Stroke white(Solid(2, 2, 0xFFFFFFFF));
    EXPECT_FALSE(white.Dab(2, 0, 0, 2, 2, 255));  // 255 maps to 255 on both tables
}

TEST(EffectStroke, PartialCoverageMixesWithTheSourceAndKeepsAlpha) {
    Stroke s(Solid(4, 4, 0x80643232));  // red 100, translucent
    ASSERT_TRUE(s.Dab(8, 0, 0, 4, 4, 128));
    const uint32_t p = s.At(1, 1);
    EXPECT_EQ(p >> 24, 0x80u);
    EXPECT_EQ((p >> 16) & 255, uint32_t((128 * 155 + 127 * 100) / 255));  // 127
    // Opacity scales the mask: 50% of 200 is 100.
    Stroke t(Solid(4, 4, 0xFF000000));
    // Black inverts to 255, so a weight of 100 gives (100 x 255 + 155 x 0) / 255 = 100, which is
    // hex 64. The coverage map stores the weight after opacity, not the raw mask value.
    ASSERT_TRUE(t.Dab(8, 0, 0, 4, 4, 200, 50));
    EXPECT_EQ(t.At(0, 0), 0xFF646464u);
    EXPECT_EQ(t.coverage[0], 100);
}

// Coverage keeps the strongest weight a pixel has had. After 150, dabs of 150 and 90 do nothing
// and 255 paints again, so overlapping dabs of one stroke leave no darker seams.
TEST(EffectStroke, GoingOverTheSamePixelsNeverStrengthens) {
    const BitmapEx picture = Pattern(16, 16);
    Stroke once(picture), twice(picture);
    ASSERT_TRUE(once.Dab(1, 2, 2, 10, 10, 150));
    ASSERT_TRUE(twice.Dab(1, 2, 2, 10, 10, 150));
    EXPECT_FALSE(twice.Dab(1, 2, 2, 10, 10, 150));  // a weaker or equal dab changes nothing
    EXPECT_FALSE(twice.Dab(1, 2, 2, 10, 10, 90));
    EXPECT_EQ(Pixels(once.image.GetGdiplusBitmap(false)), Pixels(twice.image.GetGdiplusBitmap(false)));
    ASSERT_TRUE(twice.Dab(1, 2, 2, 10, 10, 255));  // a stronger one does
    EXPECT_NE(Pixels(once.image.GetGdiplusBitmap(false)), Pixels(twice.image.GetGdiplusBitmap(false)));
}

TEST(EffectStroke, UnchangedPixelsKeepCoverageZero) {
    Stroke s(Solid(5, 5, 0xFF7A7A7A));  // grey is its own grayscale
    EXPECT_FALSE(s.Dab(1, 0, 0, 5, 5, 255));
    // A full-strength dab still leaves zero where the effect gives back the source colour:
    // coverage records changed pixels, not touched ones.
    for (uint8_t c : s.coverage) ASSERT_EQ(c, 0);
    // Blurring a flat picture changes nothing either.
    EXPECT_FALSE(s.Dab(13, 0, 0, 5, 5, 255));
    EXPECT_FALSE(s.Dab(15, 0, 0, 5, 5, 255));
}

TEST(EffectStroke, MosaicPaintsCellAverages) {
    BitmapEx picture(8, 4);
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 4; ++y) picture.GetGdiplusBitmap(false)->SetPixel(x, y, Gdiplus::Color(255, x * 10, 0, 0));
    // Stroke copies the picture here, so the columns have to be filled in before this line.
    Stroke s(picture);
    // Brush size 6: cells of 4; the first averages red 0..30, the second 40..70.
    ASSERT_TRUE(s.Dab(9, 0, 0, 8, 4, 255, 100, 6));
    EXPECT_EQ(s.At(0, 3), 0xFF0F0000u);
    // (40 + 50 + 60 + 70) / 4 = 55, hex 37; the first cell gives (0 + 10 + 20 + 30) / 4 = 15, hex
    // 0F.
    EXPECT_EQ(s.At(7, 0), 0xFF370000u);
}

TEST(EffectStroke, FilterBrushKindsChangeAPatternInsideTheDab) {
    const BitmapEx picture = Pattern(64, 64);
    for (int kind : {10, 11, 12, 13, 14, 15, 16}) {
        Stroke s(picture);
        EXPECT_TRUE(s.Dab(kind, 20, 20, 16, 16, 255, 100, 12)) << kind;
        // The dab spans 20..35, so (5, 5) must keep its colour even for kinds that draw on
        // neighbouring pixels.
        EXPECT_EQ(s.At(5, 5), picture.GetPixelArgb(5, 5)) << kind;
        // A second stroke from the same start must give equal pixels, so a kind that scatters
        // pixels has to restart its sequence rather than carry it over from an earlier stroke.
        Stroke again(picture);
        ASSERT_TRUE(again.Dab(kind, 20, 20, 16, 16, 255, 100, 12));
        EXPECT_EQ(Pixels(s.image.GetGdiplusBitmap(false)), Pixels(again.image.GetGdiplusBitmap(false)))
            << "kind " << kind << " repeats";
    }
}

}  // namespace
