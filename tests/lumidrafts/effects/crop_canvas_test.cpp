/*
 * Runs the operations that change a picture's extent or shape, among them cropping, resampling,
 * small rotations, corner warps, frames and canvas fitting, and reads back sizes and pixels.
 * Patterned pictures show where pixels came from, while uniform ones show that filtering leaves a
 * colour alone. Crops work in place unless a destination is given, and the tests hold both forms
 * to their different rules. Refused calls are followed by a check that the picture, or at least
 * its size, is unchanged.
 */
#include "effects_test_util.h"
#include "lumidrafts/effects/bitmap_ex.h"

#include <gtest/gtest.h>

using namespace Gdiplus;
using effects_test::Fill;
using effects_test::Pattern;
using effects_test::Pixels;

namespace {

TEST(Crop, ReversedRectanglesCropTheNormalisedArea) {
    BitmapEx source = Pattern(10, 8);
    BitmapEx a, b;
    // Right and bottom are exclusive, so both rectangles describe 7 - 2 = 5 columns and 5 - 1 = 4
    // rows starting at (2, 1).
    const RECT normal{2, 1, 7, 5}, reversed{7, 5, 2, 1};
    ASSERT_TRUE(source.Crop(&normal, &a));
    ASSERT_TRUE(source.Crop(&reversed, &b));
    ASSERT_EQ(a.GetWidth(), 5);
    ASSERT_EQ(a.GetHeight(), 4);
    EXPECT_EQ(Pixels(a.GetGdiplusBitmap()), Pixels(b.GetGdiplusBitmap()));
    EXPECT_EQ(a.GetPixelArgb(0, 0), source.GetPixelArgb(2, 1));
    EXPECT_EQ(source.GetWidth(), 10);  // a destination leaves the image alone

    // The rectangle is clipped to the picture before cropping: the part left of and above the
    // origin falls away, and 3 x 2 pixels remain.
    const RECT beyond{-5, -5, 3, 2};
    ASSERT_TRUE(source.Crop(&beyond));
    EXPECT_EQ(source.GetWidth(), 3);
    EXPECT_EQ(source.GetHeight(), 2);
}

TEST(Crop, WholeAndEmptyRectangles) {
    BitmapEx image = Pattern(6, 6);
    const std::vector<uint32_t> before = Pixels(image.GetGdiplusBitmap());
    const RECT whole{0, 0, 6, 6}, outside{10, 10, 20, 20};
    EXPECT_TRUE(image.Crop(&whole));
    EXPECT_EQ(Pixels(image.GetGdiplusBitmap()), before);

    BitmapEx copy;
    // An area is set first so that the later check can show that it does not survive when the copy
    // receives a new picture.
    copy.SetArea(RECT{0, 0, 1, 1});
    EXPECT_TRUE(image.Crop(&whole, &copy));
    EXPECT_EQ(Pixels(copy.GetGdiplusBitmap()), before);
    EXPECT_FALSE(copy.IsAreaSet());

    // Without a destination an empty crop is refused and the picture kept.
    EXPECT_FALSE(image.Crop(&outside));
    EXPECT_EQ(Pixels(image.GetGdiplusBitmap()), before);
    // With a destination the same empty crop counts as success, and the picture the destination
    // held before is dropped. Callers must therefore check the destination's validity as well as
    // the result.
    EXPECT_TRUE(image.Crop(&outside, &copy));
    EXPECT_FALSE(copy.IsValid());

    EXPECT_FALSE(image.CropAndScale(&outside, 4, 4, nullptr, 2));
    EXPECT_TRUE(image.IsValid());
}

TEST(Crop, ScaledAndEllipticCrops) {
    BitmapEx image(8, 8);
    Fill(image, 0xFF336699);
    const RECT r{0, 0, 4, 4};
    BitmapEx scaled;
    // Width and height are scaled independently, here by 4 and by 3. The uniform fill lets the
    // test demand an exact colour in the middle whatever the interpolation does.
    ASSERT_TRUE(image.CropAndScale(&r, 16, 12, &scaled, 2));
    EXPECT_EQ(scaled.GetWidth(), 16);
    EXPECT_EQ(scaled.GetHeight(), 12);
    EXPECT_EQ(scaled.GetPixelArgb(8, 6), 0xFF336699u);

    BitmapEx plain, oval;
    const RECT all{0, 0, 8, 8};
    BitmapEx pattern = Pattern(8, 8);
    // Mode 0 cuts no ellipse and ignores the colour, so it must match an ordinary crop pixel for
    // pixel.
    ASSERT_TRUE(pattern.CropEllipse(&r, 0, 0xFFFF0000, &plain));
    ASSERT_TRUE(pattern.Crop(&r, &oval));
    EXPECT_EQ(Pixels(plain.GetGdiplusBitmap()), Pixels(oval.GetGdiplusBitmap()));

    BitmapEx round(20, 20);
    Fill(round, 0xFF00FF00);
    ASSERT_TRUE(round.CropEllipse(&all, 1, 0xFFFF0000));
    // The corner outside the inscribed ellipse takes the colour (its outer pixel is smoothed).
    EXPECT_GT((round.GetPixelArgb(0, 0) >> 16) & 255, (round.GetPixelArgb(0, 0) >> 8) & 255);
    // This pixel sits on the rim of a circle with radius 4 around (4, 4), where smoothing mixes
    // both colours, so the test only asks that it is no longer pure green.
    EXPECT_NE(round.GetPixelArgb(1, 1), 0xFF00FF00u);
    EXPECT_EQ(round.GetPixelArgb(4, 4), 0xFF00FF00u);
}

TEST(ResampleArea, AveragesBoxesInBothDirections) {
    BitmapEx uniform(4, 2);
    Fill(uniform, 0x80C86432);
    BitmapEx three;
    // Each output column covers 4 / 3 source columns, so some are weighted by fractions. If the
    // weights did not add up to one, the uniform colour would drift.
    ASSERT_TRUE(uniform.ResampleArea(3, 2, &three));
    for (uint32_t p : Pixels(three.GetGdiplusBitmap())) EXPECT_EQ(p, 0x80C86432u);

    // Upscaling 3 to 6: every source column feeds two output columns with its own value.
    BitmapEx columns = Pattern(3, 3);
    BitmapEx six;
    ASSERT_TRUE(columns.ResampleArea(6, 6, &six));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(six.GetPixelArgb(x, y), columns.GetPixelArgb(x / 2, y / 2));

    // Halving averages pairs, alpha included.
    BitmapEx pair(2, 1);
    pair.GetGdiplusBitmap()->SetPixel(0, 0, Color(0xFF000000));
    // The transparent pixel counts in full because channels are averaged without weighting by
    // alpha: red is (0 + 200) / 2 = 100. Halves round up, so alpha (255 + 0) / 2 = 127.5 becomes
    // 0x80.
    pair.GetGdiplusBitmap()->SetPixel(1, 0, Color(0x00C864FF));
    ASSERT_TRUE(pair.ResampleArea(1, 1));
    EXPECT_EQ(pair.GetPixelArgb(0, 0), 0x80643280u);

    EXPECT_FALSE(pair.ResampleArea(0, 1));
    BitmapEx empty;
    EXPECT_FALSE(empty.ResampleArea(2, 2));
}

TEST(RotatePrecise, LimitsAndZero) {
    BitmapEx image = Pattern(20, 10);
    const std::vector<uint32_t> before = Pixels(image.GetGdiplusBitmap());
    EXPECT_FALSE(image.RotatePrecise(16, 2));
    EXPECT_FALSE(image.RotatePrecise(-15.5f, 2));
    EXPECT_TRUE(image.RotatePrecise(0, 2));
    EXPECT_EQ(Pixels(image.GetGdiplusBitmap()), before);

    // A turned picture keeps its size and shows no empty corner.
    BitmapEx turned(40, 30);
    Fill(turned, 0xFF123456);
    ASSERT_TRUE(turned.RotatePrecise(10, 2));
    EXPECT_EQ(turned.GetWidth(), 40);
    // Turning inside an unchanged frame would bare the corners, so an opaque corner shows that the
    // picture was made to cover them.
    EXPECT_EQ(turned.GetPixelArgb(0, 0) >> 24, 0xFFu);
}

TEST(WarpToCorners, TheOutputIsTheCornersBoundingBox) {
    BitmapEx image(10, 10);
    Fill(image, 0xFF808080);
    // Corners go clockwise from the top left. The right edge at 19.6 needs a whole pixel count, so
    // the width becomes 20.
    ASSERT_TRUE(image.WarpToCorners(0, 0, 19.6f, 0, 19.6f, 20, 0, 20, 0xFFFF0000));
    EXPECT_EQ(image.GetWidth(), 20);
    EXPECT_EQ(image.GetHeight(), 20);
    EXPECT_EQ(image.GetPixelArgb(10, 10), 0xFF808080u);
    // Corners far beyond the pixel cap are refused rather than allocated.
    EXPECT_FALSE(image.WarpToCorners(0, 0, 1e6f, 0, 1e6f, 1e6f, 0, 1e6f, 0));
    EXPECT_EQ(image.GetWidth(), 20);
}

TEST(CanvasGeometry, OutlineRoundCornersMarginsAndFit) {
    // An odd and an even pen width are tried because they centre differently on the pixel grid. In
    // both cases the second row and column must take the full colour.
    for (int pen : {3, 4}) {
        BitmapEx image(100, 80);
        Fill(image, 0xFFFFFFFF);
        ASSERT_TRUE(image.DrawOutline(pen, 0, 0, 0, 0xFF0000FF, nullptr, 0));
        EXPECT_EQ(image.GetPixelArgb(1, 40), 0xFF0000FFu) << pen;
        EXPECT_EQ(image.GetPixelArgb(50, 1), 0xFF0000FFu) << pen;
        EXPECT_EQ(image.GetPixelArgb(50, 40), 0xFFFFFFFFu) << pen;
    }

    BitmapEx rounded(40, 40);
    Fill(rounded, 0xFFFFFFFF);
    ASSERT_TRUE(rounded.RoundCorners(10, 10, 0xFF000000));
    EXPECT_EQ(rounded.GetPixelArgb(0, 0), 0xFF000000u);
    EXPECT_EQ(rounded.GetPixelArgb(20, 20), 0xFFFFFFFFu);

    BitmapEx framed = Pattern(10, 6);
    const std::vector<uint32_t> before = Pixels(framed.GetGdiplusBitmap());
    // Nothing to add is a success that leaves the pixels alone, whereas a negative margin or
    // border is refused.
    EXPECT_TRUE(framed.AddMarginAndBorder(RECT{0, 0, 0, 0}, 0, 0xFF000000, 0, 0xFF000000));
    EXPECT_EQ(Pixels(framed.GetGdiplusBitmap()), before);
    EXPECT_FALSE(framed.AddMarginAndBorder(RECT{-1, 0, 0, 0}, 0, 0xFF000000, 0, 0xFF000000));
    EXPECT_FALSE(framed.AddMarginAndBorder(RECT{0, 0, 0, 0}, 0, 0xFF000000, -2, 0xFF000000));
    // The rectangle holds four margins and no position: left 3, top 2, right 1, bottom 4. The size
    // becomes 10 + 3 + 1 by 6 + 2 + 4, and the old first pixel moves to (3, 2).
    ASSERT_TRUE(framed.AddMarginAndBorder(RECT{3, 2, 1, 4}, 0, 0xFF00FF00, 0, 0xFF000000));
    EXPECT_EQ(framed.GetWidth(), 14);
    EXPECT_EQ(framed.GetHeight(), 12);
    EXPECT_EQ(framed.GetPixelArgb(0, 0), 0xFF00FF00u);
    EXPECT_EQ(framed.GetPixelArgb(3, 2), before[0]);

    BitmapEx small(100, 50);
    Fill(small, 0xFF112233);
    // A picture smaller than the canvas is centred without enlarging it: (400 - 100) / 2 = 150 and
    // (400 - 50) / 2 = 175. The pixels checked are the first and last of the picture and their
    // outer neighbours.
    ASSERT_TRUE(small.FitIntoCanvas(400, 400, 0xFFFFFFFF));
    EXPECT_EQ(small.GetWidth(), 400);
    EXPECT_EQ(small.GetPixelArgb(149, 200), 0xFFFFFFFFu);
    EXPECT_EQ(small.GetPixelArgb(150, 175), 0xFF112233u);
    EXPECT_EQ(small.GetPixelArgb(249, 224), 0xFF112233u);
    EXPECT_EQ(small.GetPixelArgb(250, 225), 0xFFFFFFFFu);
    EXPECT_FALSE(small.FitIntoCanvas(0, 10, 0));
}

}  // namespace
