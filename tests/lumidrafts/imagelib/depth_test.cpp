/*
 * Exercises the two depth changes of CDibImage, DecreaseBpp down to a palette and IncreaseBpp back
 * up. Both work in place, so the tests keep a copy of the source or a known palette to compare
 * with. Results are judged by the colour a pixel shows, by its index, or by the share of white
 * pixels when error diffusion spreads the colours.
 */
#include "lumidrafts/imagelib/dib_image.h"

#include "test_images.h"

#include <gtest/gtest.h>

#include <vector>

using test_images::Pattern;
using test_images::Rgb;
using test_images::Same;

namespace {

// A 256-entry palette of reds and greens with no blue, unlike anything of the standard one.
std::vector<RGBQUAD> OddPalette() {
    std::vector<RGBQUAD> pal(256);
    // The low four bits of i choose red and the high four choose green, in steps of 17: entry 33
    // (2 x 16 + 1) is red 17, green 34, blue 3.
    for (int i = 0; i < 256; ++i) pal[size_t(i)] = Rgb((i % 16) * 17, (i / 16) * 17, 3);
    return pal;
}

}  // namespace

TEST(DecreaseBpp, EveryPixelTakesAnEntryOfTheGivenPalette) {
    const std::vector<RGBQUAD> pal = OddPalette();
    for (bool diffusion : {false, true}) {
        SCOPED_TRACE(diffusion);
        CDibImage im = Pattern(40, 30);
        ASSERT_TRUE(im.DecreaseBpp(8, diffusion, pal.data(), 0));
        ASSERT_EQ(im.GetBpp(), 8u);
        ASSERT_EQ(im.GetNumColors(), 256u);
        for (int i = 0; i < 256; ++i) ASSERT_TRUE(Same(im.GetPalette()[i], pal[size_t(i)])) << i;
        // Blue is 3 in each entry given, so another blue value would show that a pixel was mapped
        // to some other palette.
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) ASSERT_EQ(im.GetPixelColor(x, y).rgbBlue, 3) << x << "," << y;
    }
}

TEST(DecreaseBpp, WithoutDiffusionEachPixelTakesItsNearestEntry) {
    const std::vector<RGBQUAD> pal = OddPalette();
    CDibImage src = Pattern(16, 16), im(src);
    ASSERT_TRUE(im.DecreaseBpp(8, false, pal.data(), 0));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            RGBQUAD c = src.GetPixelColor(x, y);
            int best = INT32_MAX;
            // The best distance is found by trying all 256 entries. Distances are compared rather
            // than indices, so an entry that ties with the best one is accepted too.
            for (const RGBQUAD& p : pal) {
                int dr = p.rgbRed - c.rgbRed, dg = p.rgbGreen - c.rgbGreen, db = p.rgbBlue - c.rgbBlue;
                best = std::min(best, dr * dr + dg * dg + db * db);
            }
            RGBQUAD got = im.GetPixelColor(x, y);
            int dr = got.rgbRed - c.rgbRed, dg = got.rgbGreen - c.rgbGreen, db = got.rgbBlue - c.rgbBlue;
            EXPECT_EQ(dr * dr + dg * dg + db * db, best) << x << "," << y;
        }
}

TEST(DecreaseBpp, DiffusionKeepsTheAverageOfAFlatArea) {
    // Mid grey on a black and white palette: plain mapping gives one colour, diffusion about half white.
    RGBQUAD bw[2] = {Rgb(0, 0, 0), Rgb(255, 255, 255)};
    for (bool diffusion : {false, true}) {
        CDibImage im;
        im.Create(32, 32, 24);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) im.SetPixelColor(x, y, Rgb(128, 128, 128));
        ASSERT_TRUE(im.DecreaseBpp(1, diffusion, bw, 0));
        ASSERT_EQ(im.GetBpp(), 1u);
        // Index 1 is white in bw, so adding up the indices counts the white pixels.
        int white = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) white += im.GetPixelIndex(x, y);
        // Diffusion should give about 1024 x 128 / 255 = 514 white pixels, and 472 to 552 pass.
        // Without it, equal pixels must all fall on the same entry.
        if (diffusion) EXPECT_NEAR(white, 512, 40);
        else EXPECT_TRUE(white == 0 || white == 1024);
    }
}

TEST(DecreaseBpp, StandardPalettesAndRefusedDepths) {
    CDibImage im = Pattern(8, 8);
    ASSERT_TRUE(im.DecreaseBpp(4, true));
    EXPECT_EQ(im.GetBpp(), 4u);
    EXPECT_EQ(im.GetNumColors(), 16u);
    // 24 is refused as well, although it is the depth the image already has.
    for (uint32_t bits : {0u, 2u, 16u, 24u}) {
        CDibImage other = Pattern(4, 4);
        EXPECT_FALSE(other.DecreaseBpp(bits, false));
        EXPECT_EQ(other.GetBpp(), 24u);
        EXPECT_STRNE(other.GetLastError(), "");
    }
    CDibImage empty;
    EXPECT_FALSE(empty.DecreaseBpp(8, false));
}

TEST(IncreaseBpp, RaisesDepthKeepingColours) {
    RGBQUAD bw[2] = {Rgb(0, 0, 0), Rgb(255, 255, 255)};
    CDibImage src = Pattern(9, 5);
    // Starting from 1 bit makes each of the three target depths a real increase.
    ASSERT_TRUE(src.DecreaseBpp(1, false, bw, 0));
    for (uint32_t bits : {4u, 8u, 24u}) {
        SCOPED_TRACE(bits);
        CDibImage im(src);
        ASSERT_TRUE(im.IncreaseBpp(bits));
        EXPECT_EQ(im.GetBpp(), bits);
        EXPECT_EQ(test_images::MaxDifference(im, src), 0);
    }
    CDibImage deep = Pattern(3, 3);
    // Asking for the present depth succeeds, while a lower one is refused and leaves the depth
    // alone.
    EXPECT_TRUE(deep.IncreaseBpp(24));
    EXPECT_FALSE(deep.IncreaseBpp(8));
    EXPECT_EQ(deep.GetBpp(), 24u);
}
