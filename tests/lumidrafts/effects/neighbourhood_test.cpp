/*
 * Checks the window filters of BitmapEx on small images whose results can be worked out by hand.
 * Each test draws an image, runs a filter that changes it in place, and compares pixels, so later
 * steps see the earlier result unless the image is filled again or copied. The inputs are a flat
 * colour, a single white pixel, a vertical step and a row of rising values.
 */
#include "lumidrafts/effects/bitmap_ex.h"

#include "effects_test_util.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using effects_test::Fill;
using effects_test::PixelsOf;
using effects_test::Set;

namespace {

TEST(NeighbourhoodFilters, UniformImagesStayUniform) {
    // The weights cancel on a flat image, (-1 + 1) * c = 0, so only the last argument, 128 = 0x80,
    // is left in each colour channel.
    const int32_t emboss[9] = {-1, 0, 0, 0, 0, 0, 0, 0, 1};
    struct Case {
        const char* name;
        std::function<bool(BitmapEx&)> run;
        uint32_t expected;
    } cases[] = {
        {"dilate 3", [](BitmapEx& b) { return b.Dilate(3); }, 0x80336699},
        {"erode 4", [](BitmapEx& b) { return b.Erode(4); }, 0x80336699},
        {"find edges", [](BitmapEx& b) { return b.FindEdges(3); }, 0x80FFFFFF},
        {"sobel", [](BitmapEx& b) { return b.SobelEdges(); }, 0x80FFFFFF},
        {"blur 3x3", [](BitmapEx& b) { return b.Blur3x3(); }, 0x80336699},
        {"gaussian 3x3", [](BitmapEx& b) { return b.Gaussian3x3(); }, 0x80336699},
        {"gaussian 5x5", [](BitmapEx& b) { return b.Gaussian5x5(); }, 0x80336699},
        {"soften", [](BitmapEx& b) { return b.SoftenKernel(); }, 0x80336699},
        {"sharpen", [](BitmapEx& b) { return b.SharpenKernel(); }, 0x80336699},
        {"emboss", [&](BitmapEx& b) { return b.Convolve(emboss, 3, 0, 128); }, 0x80808080},
    };
    for (const Case& c : cases) {
        BitmapEx image(9, 7);
        Fill(image, 0x80336699);
        ASSERT_TRUE(c.run(image)) << c.name;
        // Border pixels are compared too, so a window cut off by the edge must not darken or
        // lighten the result.
        EXPECT_EQ(PixelsOf(image), std::vector<uint32_t>(63, c.expected)) << c.name;
    }
}

TEST(NeighbourhoodFilters, DilateGrowsWindowsOfEverySize) {
    BitmapEx one(9, 9);
    Fill(one, 0xFF000000);
    Set(one, 4, 4, 0xFFFFFFFF);
    const std::vector<uint32_t> before = PixelsOf(one);
    // A window of 1 holds just the pixel itself, so its maximum and its minimum both leave the
    // picture as it was.
    ASSERT_TRUE(one.Dilate(1));
    EXPECT_EQ(PixelsOf(one), before);
    ASSERT_TRUE(one.Erode(1));
    EXPECT_EQ(PixelsOf(one), before);

    for (int size : {3, 4}) {
        BitmapEx image(9, 9);
        Fill(image, 0xFF000000);
        Set(image, 4, 4, 0xFFFFFFFF);
        ASSERT_TRUE(image.Dilate(size));
        // Size 3 reaches one pixel each way; size 4 one up and left, two down and right.
        const int lo = 4 - (size - size / 2 - 1), hi = 4 + size / 2;
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 9; ++x) {
                // Size 3 gives 3 to 5, size 4 gives 3 to 6: the white square is as wide as the
                // window.
                const bool inside = x >= lo && x <= hi && y >= lo && y <= hi;
                ASSERT_EQ(image.GetPixelArgb(x, y), inside ? 0xFFFFFFFFu : 0xFF000000u) << size << " " << x << "," << y;
            }
    }
    BitmapEx empty(3, 3);
    Fill(empty, 0x40808080);
    // A window of 0 holds no pixel but still succeeds: Dilate leaves black, Erode white and
    // FindEdges black, with alpha 0x40 kept. The refill before each call is needed because the
    // previous one overwrote the colours.
    ASSERT_TRUE(empty.Dilate(0));
    EXPECT_EQ(empty.GetPixelArgb(1, 1), 0x40000000u);
    Fill(empty, 0x40808080);
    ASSERT_TRUE(empty.Erode(0));
    EXPECT_EQ(empty.GetPixelArgb(1, 1), 0x40FFFFFFu);
    Fill(empty, 0x40808080);
    ASSERT_TRUE(empty.FindEdges(0));
    EXPECT_EQ(empty.GetPixelArgb(1, 1), 0x40000000u);
}

TEST(NeighbourhoodFilters, EdgeMapsDarkenAStep) {
    BitmapEx step(8, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 8; ++x) Set(step, x, y, x < 4 ? 0xFF000000 : 0xFFFFFFFF);
    BitmapEx sobel(step);
    ASSERT_TRUE(sobel.SobelEdges());
    for (int x = 0; x < 8; ++x) {
        // Only the windows centred on columns 3 and 4 reach across the step between them.
        const bool line = x == 3 || x == 4;
        EXPECT_EQ(sobel.GetPixelArgb(x, 2), line ? 0xFF000000u : 0xFFFFFFFFu) << x;
    }
    BitmapEx edges(step);
    ASSERT_TRUE(edges.FindEdges(3));
    EXPECT_EQ(edges.GetPixelArgb(3, 2), 0xFF000000u);
    EXPECT_EQ(edges.GetPixelArgb(0, 2), 0xFFFFFFFFu);
    EXPECT_EQ(edges.GetPixelArgb(6, 2), 0xFFFFFFFFu);
}

TEST(NeighbourhoodFilters, ConvolutionReadsTheCopyAndRefusesBadInput) {
    // A kernel that takes the left neighbour: the result is the picture moved right by one,
    // which only works when every window reads the unchanged copy.
    const int32_t left[9] = {0, 1, 0, 0, 0, 0, 0, 0, 0};
    BitmapEx image(5, 1);
    for (int x = 0; x < 5; ++x) Set(image, x, 0, 0xFF000000u | uint32_t(x * 40));
    ASSERT_TRUE(image.Convolve(left, 3, 1, 0));
    const uint32_t expected[5] = {0, 0, 40, 80, 120};
    for (int x = 0; x < 5; ++x) EXPECT_EQ(image.GetPixelArgb(x, 0), 0xFF000000u | expected[x]) << x;
    // Unlike Dilate(0), a kernel of size 0 is refused.
    EXPECT_FALSE(image.Convolve(nullptr, 3, 1, 0));
    EXPECT_FALSE(image.Convolve(left, 0, 1, 0));
    BitmapEx none;
    EXPECT_FALSE(none.Dilate(3));
    EXPECT_FALSE(none.SobelEdges());
    EXPECT_FALSE(none.Gaussian3x3());
}

}  // namespace
