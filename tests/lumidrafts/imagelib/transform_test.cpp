/*
 * Checks turning and resampling of CDibImage against results the tests work out themselves. Most
 * sources come from Pattern, where a misplaced pixel shows as a wrong colour. Turned maps a result
 * pixel back to its source, ExpectTurned applies that to a whole picture, and MaxDifference
 * compares two finished pictures. The cases cover results written in place and into a destination,
 * and calls that must fail and leave the pictures as they were.
 */
#include "lumidrafts/imagelib/dib_image.h"

#include "test_images.h"

#include <gtest/gtest.h>

using test_images::MaxDifference;
using test_images::Pattern;
using test_images::Rgb;
using test_images::Same;

namespace {

// The pixel of a w x h source that lands on (x, y) after a clockwise turn by quarters.
RGBQUAD Turned(const CDibImage& src, int quarters, int x, int y) {
    // These are the source's sizes, while (x, y) lies in the result. With a 7 x 4 source and one
    // turn the result is 4 x 7, so x runs to 3 and y to 6.
    int w = int(src.GetWidth()), h = int(src.GetHeight());
    switch (quarters) {
    // For a 7 x 4 source, result (3, 0) reads source (0, 4 - 1 - 3) = (0, 0): the top left corner
    // moves to the top right.
    case 1: return src.GetPixelColor(y, h - 1 - x);
    case 2: return src.GetPixelColor(w - 1 - x, h - 1 - y);
    // Result (0, 0) of a 7 x 4 source reads source (6, 0): the top right corner moves to the top
    // left, one turn to the left.
    case 3: return src.GetPixelColor(w - 1 - y, x);
    default: return src.GetPixelColor(x, y);
    }
}

// The sizes are asserted first, because Turned would otherwise be asked for places outside the
// source. A failed ASSERT leaves only this helper, at the first wrong pixel; the calling test goes
// on.
void ExpectTurned(const CDibImage& src, const CDibImage& out, int quarters) {
    bool quarter = quarters % 2 == 1;
    ASSERT_EQ(out.GetWidth(), quarter ? src.GetHeight() : src.GetWidth());
    ASSERT_EQ(out.GetHeight(), quarter ? src.GetWidth() : src.GetHeight());
    for (int y = 0; y < int(out.GetHeight()); ++y)
        for (int x = 0; x < int(out.GetWidth()); ++x)
            ASSERT_TRUE(Same(out.GetPixelColor(x, y), Turned(src, quarters, x, y))) << x << "," << y;
}

}  // namespace

TEST(Rotate2, OptimisedAnglesNearRightAnglesAreExactTurns) {
    const CDibImage src = Pattern(7, 4);
    struct Case {
        // Degrees, clockwise when positive. Negative angles wrap round: -270 is one clockwise
        // turn, and -90 is three.
        float angle;
        int quarters;
    } cases[] = {{90, 1}, {-270, 1}, {180, 2}, {-90, 3}, {270, 3}, {0, 0}, {360, 0}, {90.5f, 1}, {179.6f, 2}};
    // A 7 x 4 picture's corners move 4 x 0.0087 < 0.25 pixel at half a degree.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        // A null destination makes the image itself take the result.
        CDibImage im(src);
        ASSERT_TRUE(
            im.Rotate2(c.angle, nullptr, CDibImage::IM_BILINEAR, CDibImage::OM_BACKGROUND, nullptr, true, false));
        ExpectTurned(src, im, c.quarters);
        CDibImage into;
        ASSERT_TRUE(src.IsValid());
        // The second call writes to a destination, so the image it is called on must come out
        // unchanged; it gets its own copy to be compared afterwards.
        CDibImage copy(src);
        ASSERT_TRUE(
            copy.Rotate2(c.angle, &into, CDibImage::IM_BICUBIC, CDibImage::OM_BACKGROUND, nullptr, true, false));
        ExpectTurned(src, into, c.quarters);
        EXPECT_EQ(MaxDifference(copy, src), 0) << "the source stays as it was";
    }
}

TEST(Rotate2, ExactTurnsKeepIndexedPixels) {
    CDibImage im = Pattern(5, 3);
    ASSERT_TRUE(im.DecreaseBpp(8, false));
    // The reference is copied after the reduction to 8 bits, so colours lost to the palette do not
    // count as errors of the turn.
    CDibImage src(im);
    ASSERT_TRUE(im.Rotate2(90, nullptr, CDibImage::IM_BILINEAR, CDibImage::OM_BACKGROUND, nullptr, true, false));
    EXPECT_EQ(im.GetBpp(), 8u);
    ExpectTurned(src, im, 1);
}

TEST(Rotate2, FreeAngleEnlargesAndFillsCornersWithTheReplacementColour) {
    // One colour throughout: blending neighbours inside the picture cannot change it, so any other
    // colour there would come from the fill.
    CDibImage im;
    im.Create(20, 10, 24);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) im.SetPixelColor(x, y, Rgb(0, 0, 255));
    RGBQUAD fill = Rgb(10, 200, 30);
    ASSERT_TRUE(im.Rotate2(45, nullptr, CDibImage::IM_BILINEAR, CDibImage::OM_BACKGROUND, &fill, true, false));
    // |20 cos 45| + |10 sin 45| = 21.2 both ways.
    EXPECT_EQ(im.GetWidth(), 22u);
    // 21.2 is rounded up to 22, which makes 21 the last index on both axes.
    EXPECT_EQ(im.GetHeight(), 22u);
    EXPECT_EQ(im.GetBpp(), 24u);
    // The middle of this corner pixel is about 14.8 from the centre (10.5 on each axis), while the
    // 20 x 10 picture reaches only 11.2, half its diagonal. The corner is therefore pure fill.
    EXPECT_TRUE(Same(im.GetPixelColor(0, 0), fill));
    EXPECT_TRUE(Same(im.GetPixelColor(21, 21), fill));
    EXPECT_TRUE(Same(im.GetPixelColor(11, 11), Rgb(0, 0, 255)));
    // Without a replacement colour the background is white.
    CDibImage plain = Pattern(20, 10);
    ASSERT_TRUE(
        plain.Rotate2(30, nullptr, CDibImage::IM_NEAREST_NEIGHBOUR, CDibImage::OM_BACKGROUND, nullptr, true, false));
    EXPECT_TRUE(Same(plain.GetPixelColor(0, 0), Rgb(255, 255, 255)));
}

TEST(Rotate2, KeepSizeKeepsWidthAndHeightEvenForAQuarterTurn) {
    CDibImage im = Pattern(12, 6);
    // The last argument keeps the size. The exact turn would be 6 x 12, so three columns on either
    // side stay background and three rows are cut off at the top and at the bottom.
    ASSERT_TRUE(im.Rotate2(90, nullptr, CDibImage::IM_BILINEAR, CDibImage::OM_BACKGROUND, nullptr, true, true));
    EXPECT_EQ(im.GetWidth(), 12u);
    EXPECT_EQ(im.GetHeight(), 6u);
    // The turned picture is 6 wide about the centre: columns 0 to 2 lie outside it.
    EXPECT_TRUE(Same(im.GetPixelColor(0, 3), Rgb(255, 255, 255)));
    CDibImage src = Pattern(12, 6);
    // Column 6 of the result comes from row 6 - 1 - (6 - 3)... check one inner pixel against the exact turn.
    CDibImage turned(src);
    // The exact turn serves as reference. Both offsets are (12 - 6) / 2 = 3, so result (3, 0) must
    // equal turned (0, 3).
    ASSERT_TRUE(turned.RotateRight());
    // Result (x, y) = turned (x - 3, y + 3) inside the band.
    for (int y = 0; y < 6; ++y)
        for (int x = 3; x < 9; ++x)
            EXPECT_TRUE(Same(im.GetPixelColor(x, y), turned.GetPixelColor(x - 3, y + 3))) << x << "," << y;
    CDibImage wrapped = Pattern(12, 6);
    ASSERT_TRUE(wrapped.Rotate2(10, nullptr, CDibImage::IM_BICUBIC, CDibImage::OM_REPEAT, nullptr, true, true));
    EXPECT_EQ(wrapped.GetWidth(), 12u);
    EXPECT_FALSE(Same(wrapped.GetPixelColor(0, 0), Rgb(255, 255, 255))) << "repeat fills from the edge";
}

TEST(Rotate2, WithoutOptimisationAQuarterTurnIsStillExactAtPixelCentres) {
    CDibImage src = Pattern(6, 4), im(src);
    ASSERT_TRUE(im.Rotate2(90, nullptr, CDibImage::IM_BILINEAR, CDibImage::OM_BACKGROUND, nullptr, false, false));
    // The sizes must be asserted before the pixels: MaxDifference gives -1 for unequal sizes,
    // which would pass the limit of 1 below.
    ASSERT_EQ(im.GetWidth(), 4u);
    ASSERT_EQ(im.GetHeight(), 6u);
    CDibImage exact(src);
    ASSERT_TRUE(exact.RotateRight());
    // One step per channel is allowed for rounding in the interpolation.
    EXPECT_LE(MaxDifference(im, exact), 1);
}

TEST(Rotate2, EmptyImageFailsAndLeavesTheTargetAlone) {
    CDibImage empty, target = Pattern(3, 3);
    // The target already holds a picture, so a failing call that cleared or resized it would show.
    EXPECT_FALSE(empty.Rotate2(30, &target));
    EXPECT_STRNE(empty.GetLastError(), "");
    EXPECT_EQ(target.GetWidth(), 3u);
    EXPECT_FALSE(empty.Rotate2(std::numeric_limits<float>::quiet_NaN()));
    CDibImage im = Pattern(3, 3);
    // An infinite angle is refused even when the image has pixels, and the image keeps its size.
    EXPECT_FALSE(im.Rotate2(std::numeric_limits<float>::infinity()));
    EXPECT_EQ(im.GetWidth(), 3u);
}

TEST(RotateLeftRight, QuarterTurnsAndTheirInverse) {
    CDibImage src = Pattern(5, 2), im(src);
    ASSERT_TRUE(im.RotateRight());
    ExpectTurned(src, im, 1);
    ASSERT_TRUE(im.RotateLeft());
    // Zero also proves that the size is back to 5 x 2, since unequal sizes give -1.
    EXPECT_EQ(MaxDifference(im, src), 0);
    CDibImage left(src);
    ASSERT_TRUE(left.RotateLeft());
    // One turn to the left equals three clockwise ones.
    ExpectTurned(src, left, 3);
    CDibImage empty;
    EXPECT_FALSE(empty.RotateLeft());
}

TEST(Resample2, SizesOfTheResult) {
    struct Case {
        // The source is 9 x 7, so the sizes cover growing, shrinking and both at once: 17 x 3
        // widens but flattens, 8 x 13 narrows but grows taller.
        int w, h, method;
        bool noAveraging;
    } cases[] = {{20, 10, CDibImage::IM_BICUBIC2, false}, {3, 2, CDibImage::IM_BICUBIC2, false},
                 {1, 1, CDibImage::IM_BILINEAR, false},   {17, 3, CDibImage::IM_NEAREST_NEIGHBOUR, true},
                 {8, 13, CDibImage::IM_BICUBIC, false},   {31, 29, CDibImage::IM_BILINEAR, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        CDibImage im = Pattern(9, 7), dst;
        ASSERT_TRUE(im.Resample2(c.w, c.h, CDibImage::InterpolationMethod(c.method), CDibImage::OM_REPEAT, &dst,
                                 c.noAveraging));
        EXPECT_EQ(dst.GetWidth(), uint32_t(c.w));
        EXPECT_EQ(dst.GetHeight(), uint32_t(c.h));
        EXPECT_EQ(im.GetWidth(), 9u) << "with a destination the image stays";
        // The same call in place must give the very pixels that went into the destination.
        ASSERT_TRUE(im.Resample2(c.w, c.h, CDibImage::InterpolationMethod(c.method), CDibImage::OM_REPEAT, nullptr,
                                 c.noAveraging));
        EXPECT_EQ(MaxDifference(im, dst), 0);
    }
}

TEST(Resample2, SameSizeCopiesIntoTheDestination) {
    CDibImage im = Pattern(6, 5);
    ASSERT_TRUE(im.DecreaseBpp(8, false));
    CDibImage dst;
    ASSERT_TRUE(im.Resample2(6, 5, CDibImage::IM_BICUBIC2, CDibImage::OM_REPEAT, &dst));
    // The depth stays at 8 bits: an unchanged size keeps the indexed format.
    EXPECT_EQ(dst.GetBpp(), 8u);
    EXPECT_EQ(MaxDifference(im, dst), 0);
}

TEST(Resample2, ShrinkingAveragesAreasUnlessDisabled) {
    CDibImage im;
    im.Create(4, 2, 24);
    // Two-by-two blocks: black and white pixels in the left block, red in the right one.
    im.SetPixelColor(0, 0, Rgb(0, 0, 0));
    im.SetPixelColor(1, 0, Rgb(255, 255, 255));
    im.SetPixelColor(0, 1, Rgb(255, 255, 255));
    im.SetPixelColor(1, 1, Rgb(0, 0, 0));
    for (int y = 0; y < 2; ++y)
        for (int x = 2; x < 4; ++x) im.SetPixelColor(x, y, Rgb(200, 0, 0));
    CDibImage avg;
    ASSERT_TRUE(im.Resample2(2, 1, CDibImage::IM_BICUBIC2, CDibImage::OM_REPEAT, &avg));
    // The block holds two black and two white pixels: 2 x 255 / 4 = 127.5, rounded up to 128.
    EXPECT_TRUE(Same(avg.GetPixelColor(0, 0), Rgb(128, 128, 128)));
    EXPECT_TRUE(Same(avg.GetPixelColor(1, 0), Rgb(200, 0, 0)));
    CDibImage nearest;
    // With averaging off, nearest neighbour picks one source pixel. Either black or white is
    // accepted, but no mixture.
    ASSERT_TRUE(im.Resample2(2, 1, CDibImage::IM_NEAREST_NEIGHBOUR, CDibImage::OM_REPEAT, &nearest, true));
    RGBQUAD c = nearest.GetPixelColor(0, 0);
    EXPECT_TRUE(c.rgbRed == 0 || c.rgbRed == 255) << int(c.rgbRed);
}

TEST(Resample2, RefusedSizes) {
    CDibImage im = Pattern(4, 4), empty;
    // No width, no height and a negative width.
    for (auto [w, h] : {std::pair{0, 4}, {4, 0}, {-1, 3}}) {
        EXPECT_FALSE(im.Resample2(w, h));
        EXPECT_STRNE(im.GetLastError(), "");
    }
    // 2^15 x 2^15 is 2^30 pixels; each side and the product still fit an int, so it is the cap
    // that refuses them.
    EXPECT_FALSE(im.Resample2(1 << 15, 1 << 15)) << "above the pixel cap";
    EXPECT_EQ(im.GetWidth(), 4u);
    EXPECT_FALSE(empty.Resample2(2, 2));
}
