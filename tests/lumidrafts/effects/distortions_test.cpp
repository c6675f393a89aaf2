/*
 * Checks the warping and decorating effects of an image: waves, radial distortions, glass tiles,
 * perspective turns, reflections, faded edges and boxes. Two tables of callables first establish
 * what is refused or does nothing, for unsuitable arguments and then for empty images. The
 * remaining tests run one effect each on small pictures whose pixels can be predicted by hand. The
 * effects work in place, so expected pixels are saved beforehand, taken from a second picture or
 * written as literals.
 */
#include "effects_test_util.h"
#include "lumidrafts/effects/bitmap_ex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

using namespace Gdiplus;
using effects_test::Fill;
using effects_test::Pattern;
using effects_test::PixelsOf;

namespace {

// One call with the return value it must give. A true result marks a successful call with nothing
// to do and false a refusal; the picture must stay as it was in both.
struct RefusalCase {
    const char* name;
    int w, h;
    std::function<bool(BitmapEx&)> run;
    bool result;
};

TEST(Distortions, RefusalsAndNoOpsLeaveTheImage) {
    const RefusalCase cases[] = {
        {"wave on 9 wide", 9, 100, [](BitmapEx& b) { return b.Wave(5, 10); }, false},
        {"wave on 100 x 9", 100, 9, [](BitmapEx& b) { return b.Wave(5, 10); }, false},
        {"fisheye strength 0", 40, 30, [](BitmapEx& b) { return b.RadialDistort(0, 0, 0); }, true},
        {"inverse fisheye strength 0", 40, 30, [](BitmapEx& b) { return b.RadialDistort(1, 12, 0); }, true},
        {"radial type 4", 40, 30, [](BitmapEx& b) { return b.RadialDistort(4, 0, 1); }, false},
        {"radial negative radius", 40, 30, [](BitmapEx& b) { return b.RadialDistort(2, -5, 3); }, true},
        {"illusion 0", 40, 30, [](BitmapEx& b) { return b.Illusion(0); }, false},
        {"glass tile 2", 40, 30, [](BitmapEx& b) { return b.GlassTile(true, 2); }, false},
        {"glass tile offset 0", 40, 30, [](BitmapEx& b) { return b.GlassTileOffset(0, 8); }, false},
        {"glass tile offset -3", 40, 30, [](BitmapEx& b) { return b.GlassTileOffset(6, -3); }, false},
        {"vertical turn 0", 40, 30, [](BitmapEx& b) { return b.TurnAboutVerticalAxis(0, 0xFF000000); }, true},
        {"horizontal turn 0", 40, 30, [](BitmapEx& b) { return b.TurnAboutHorizontalAxis(0, 0xFF000000); }, true},
        {"turn axis 2", 40, 30, [](BitmapEx& b) { return b.PerspectiveTurn(2, 0.5f, 0xFF000000); }, false},
        {"turn of not a number", 40, 30, [](BitmapEx& b) { return b.PerspectiveTurn(0, NAN, 0xFF000000); }, true},
        {"reflection of 0.001", 40, 100,
         [](BitmapEx& b) {
             ReflectionParams p;
             // A thousandth of 100 rows is a tenth of a row, so there is no whole row to reflect.
             p.heightFraction = 0.001f;
             return b.Reflection(p);
         },
         false},
        {"fade side 4", 40, 30, [](BitmapEx& b) { return b.FadeEdge(4, 0xFF000000, 0.3f, 0); }, false},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        BitmapEx image = Pattern(c.w, c.h);
        // Saved before the call because the effect changes the image in place.
        const std::vector<uint32_t> before = PixelsOf(image);
        EXPECT_EQ(c.run(image), c.result);
        EXPECT_EQ(image.GetWidth(), c.w);
        EXPECT_EQ(image.GetHeight(), c.h);
        EXPECT_EQ(PixelsOf(image), before);
    }
}

TEST(Distortions, EmptyImagesAreRefused) {
    // The arguments are ones the effects can act on, so that the refusal comes from the missing
    // picture and not from a bad parameter.
    const std::vector<std::function<bool(BitmapEx&)>> all = {
        [](BitmapEx& b) { return b.Wave(5, 10); },
        [](BitmapEx& b) { return b.RadialDistort(0, 0, 1); },
        [](BitmapEx& b) { return b.Illusion(4); },
        [](BitmapEx& b) { return b.GlassTile(true, 5); },
        [](BitmapEx& b) { return b.GlassTileOffset(5, 5); },
        [](BitmapEx& b) { return b.TurnAboutVerticalAxis(0.5f, 0); },
        [](BitmapEx& b) { return b.Reflection(ReflectionParams()); },
        [](BitmapEx& b) { return b.FadeEdge(0, 0, 0.3f, 2); },
        [](BitmapEx& b) { return b.MakeBox(false, 1); },
    };
    BitmapEx empty;
    for (const auto& run : all) EXPECT_FALSE(run(empty));
}

TEST(Wave, AmplitudeZeroActsAsOneAndKeepsAlpha) {
    BitmapEx zero = Pattern(30, 20), one = Pattern(30, 20), plain = Pattern(30, 20);
    ASSERT_TRUE(zero.Wave(0, 4));
    ASSERT_TRUE(one.Wave(1, 4));
    EXPECT_EQ(PixelsOf(zero), PixelsOf(one));
    ASSERT_TRUE(plain.Wave(5, 6));
    // A stronger wave must differ, otherwise the equality above would also hold for an effect that
    // does nothing.
    EXPECT_NE(PixelsOf(plain), PixelsOf(one));

    BitmapEx translucent(20, 20);
    // Every source pixel is the same, so displacement cannot show, and any change would come from
    // mixing in a background or losing alpha.
    Fill(translucent, 0x40FF8000);
    ASSERT_TRUE(translucent.Wave(3, 5));
    for (uint32_t p : PixelsOf(translucent)) EXPECT_EQ(p, 0x40FF8000u);
}

TEST(RadialDistort, SwirlKeepsTheCentreAndCopiesWholePixels) {
    // Odd sizes give an exact centre pixel, (20, 15), which a swirl turns about and must not move.
    BitmapEx image = Pattern(41, 31);
    const uint32_t centre = image.GetPixelArgb(20, 15);
    ASSERT_TRUE(image.RadialDistort(2, 0, 0));  // strength 0 swirls as 1
    EXPECT_EQ(image.GetPixelArgb(20, 15), centre);
    BitmapEx again = Pattern(41, 31);
    ASSERT_TRUE(again.RadialDistort(2, 0, 1));
    EXPECT_EQ(PixelsOf(image), PixelsOf(again));
    for (int type : {0, 1, 3}) {
        BitmapEx other = Pattern(41, 31);
        EXPECT_TRUE(other.RadialDistort(type, 0, 1)) << type;
    }
}

TEST(GlassTile, ReedsSqueezeTwoTilesIntoOne) {
    // Each pixel stores 10 x column + row in its blue byte, so a result pixel tells which source
    // pixel it was taken from.
    BitmapEx image(8, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 8; ++x) image.GetGdiplusBitmap()->SetPixel(x, y, Color(0xFF000000u | uint32_t(x * 10 + y)));
    BitmapEx horizontal(image), vertical(image);
    // Column 5 takes 5 + 1 - 2 = 4, while column 7 would take 7 + 3 - 2 = 8 and is held at the
    // last column, 7.
    ASSERT_TRUE(horizontal.GlassTile(true, 4));
    // Columns x + x mod 4 - 2, clamped: -2, 0, 2, 4, 2, 4, 6, 8.
    const int expected[8] = {0, 0, 2, 4, 2, 4, 6, 7};
    for (int x = 0; x < 8; ++x) EXPECT_EQ(horizontal.GetPixelArgb(x, 1), 0xFF000000u | uint32_t(expected[x] * 10 + 1));
    // Row 0 would take row -1 and is clamped to 0, and row 1 takes 1 + 1 - 1 = 1, so two rows come
    // out unchanged.
    ASSERT_TRUE(vertical.GlassTile(false, 3));  // rows y + y mod 3 - 1: 0, 1
    EXPECT_EQ(PixelsOf(vertical), PixelsOf(image));
}

TEST(GlassTileOffset, FirstBandIsHalfATile) {
    BitmapEx image(1, 8);
    for (int y = 0; y < 8; ++y) image.GetGdiplusBitmap()->SetPixel(0, y, Color(0xFF000000u | uint32_t(y)));
    // The source row is l + 2h, with l = 0 in the first band. Output row 2 has h = -2 and l = 4
    // and so takes row 0, and output row 5 has h = 1 and takes row 6. A single column leaves no
    // room for sideways movement.
    ASSERT_TRUE(image.GlassTileOffset(1, 4));
    // h runs 0, 1, then -2..1 with l = 4, then -2..1 with l = 8: rows 0, 2, 0, 2, 4, 6, 4, 6.
    const int rows[8] = {0, 2, 0, 2, 4, 6, 4, 6};
    for (int y = 0; y < 8; ++y) EXPECT_EQ(image.GetPixelArgb(0, y), 0xFF000000u | uint32_t(rows[y])) << y;
}

TEST(PerspectiveTurn, QuarterTurnsAndHalfTurns) {
    BitmapEx full = Pattern(40, 30);
    // The turn is given as a fraction of a quarter turn. At 1 the cosine is almost zero, so the
    // picture is seen edge on and at most one column is left.
    ASSERT_TRUE(full.TurnAboutVerticalAxis(1, 0xFF000000));
    EXPECT_LE(full.GetWidth(), 1);
    BitmapEx half = Pattern(40, 30);
    ASSERT_TRUE(half.TurnAboutVerticalAxis(-0.5f, 0xFF0000FF));
    EXPECT_EQ(half.GetWidth(), 28);  // trunc(cos(pi / 4) x 40)
    EXPECT_EQ(half.GetHeight(), 30);
    BitmapEx lying = Pattern(40, 30);
    // Axis 1 is the horizontal one, so the height shrinks: 30 x cos(pi / 4) = 21.2 becomes 21, and
    // the width stays.
    ASSERT_TRUE(lying.PerspectiveTurn(1, 0.5f, 0xFF0000FF));
    EXPECT_EQ(lying.GetWidth(), 40);
    EXPECT_EQ(lying.GetHeight(), 21);
    EXPECT_EQ(lying.GetPixelArgb(0, 20), 0xFF0000FFu);  // the bottom corners are uncovered
}

TEST(Reflection, AddsTheFlippedBottomBelowThePhoto) {
    BitmapEx photo(10, 20);
    Fill(photo, 0xFF00FF00);
    // The red last row marks the seam: it has to appear again directly below the photo.
    for (int x = 0; x < 10; ++x) photo.GetGdiplusBitmap()->SetPixel(x, 19, Color(0xFFFF0000));
    ReflectionParams p;
    p.heightFraction = 0.5f;
    p.fadeFraction = 0.5f;
    p.colour = 0xFF0000FF;
    // Half of 20 rows adds 10 below the photo. Row 20 + k mirrors row 19 - k, so row 29 comes from
    // the green row 10 before it is faded.
    ASSERT_TRUE(photo.Reflection(p));
    ASSERT_EQ(photo.GetWidth(), 10);
    ASSERT_EQ(photo.GetHeight(), 30);
    EXPECT_EQ(photo.GetPixelArgb(5, 5), 0xFF00FF00u);
    EXPECT_EQ(photo.GetPixelArgb(5, 20), 0xFFFF0000u);  // the last row comes first, mirrored
    const uint32_t bottom = photo.GetPixelArgb(5, 29);  // faded into the colour toward the bottom
    // Limits instead of an exact colour leave room for the blend not quite reaching pure blue in
    // the last row.
    EXPECT_GT(bottom & 255, 0xC0u);
    EXPECT_LT((bottom >> 8) & 255, 0x40u);
}

TEST(FadeEdge, ColourAtTheEdgeAndTheMarginOnThatSide) {
    struct Case {
        int side, x, y, margin, width, height;
    };
    // (x, y): a pixel at the faded edge or in the margin, which has the colour.
    const Case cases[] = {{0, 0, 10, 0, 40, 20}, {1, 20, 0, 0, 40, 20}, {2, 44, 10, 5, 45, 20}, {3, 20, 22, 3, 40, 23}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        BitmapEx image(40, 20);
        Fill(image, 0xFFFFFFFF);
        ASSERT_TRUE(image.FadeEdge(c.side, 0xFF000000, 0.25f, c.margin));
        EXPECT_EQ(image.GetWidth(), c.width);
        EXPECT_EQ(image.GetHeight(), c.height);
        EXPECT_EQ(image.GetPixelArgb(c.x, c.y), 0xFF000000u);
        // A right or bottom margin does not move the photo, so column 0 and row 0 still belong to
        // it.
        const int ox = c.side == 0 ? 39 : c.side == 2 ? 0 : 20, oy = c.side == 1 ? 19 : c.side == 3 ? 0 : 10;
        EXPECT_EQ(image.GetPixelArgb(ox, oy), 0xFFFFFFFFu);  // the opposite edge keeps the photo
    }
}

TEST(MakeBox, FrontFaceAndTheBoxSize) {
    for (bool left : {false, true}) {
        SCOPED_TRACE(left);
        BitmapEx photo(100, 80);
        Fill(photo, 0xFF3060C0);
        ASSERT_TRUE(photo.MakeBox(left, 0));
        EXPECT_EQ(photo.GetWidth(), 107);
        EXPECT_EQ(photo.GetHeight(), 87);
        // The centre (50, 40) of the photo moves down by the 7 added rows. It also moves right by
        // 7 when the side face is on the left.
        EXPECT_EQ(photo.GetPixelArgb(left ? 57 : 50, 47), 0xFF3060C0u);
    }
    BitmapEx shallow(100, 80);
    Fill(shallow, 0xFF3060C0);
    ASSERT_TRUE(shallow.MakeBox(false, 2));
    // The second argument changes the depth of the box; only the direction of the change is held
    // here, not an exact width.
    EXPECT_GT(shallow.GetWidth(), 107);
}

}  // namespace
