/*
 * Checks the blending effects of BitmapEx by working out the same picture a second way and
 * comparing pixels. Some tests predict each pixel with Blended, which wraps BlendPixel; others
 * repeat an effect as a sequence of simpler BitmapEx calls on a second image. Both ways rest on
 * Pattern giving the same picture for the same size. The effects change the image in place, so the
 * pixels to compare with are read before the call or come from an image of their own. Where an
 * effect has a plain visible result, such as a black edge or an unchanged flat area, fixed colours
 * are used instead.
 */
#include "effects_test_util.h"
#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/effects/blend_modes.h"
#include "lumidrafts/effects/colour_space.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

using namespace Gdiplus;
using effects_test::Fill;
using effects_test::Pattern;
using effects_test::Pixels;

namespace {

// top blended onto bottom by BlendPixel, as whole ARGB values.
uint32_t Blended(int mode, uint32_t top, uint32_t bottom, int strength) {
    uint8_t t[4], b[4];
    std::memcpy(t, &top, 4);
    std::memcpy(b, &bottom, 4);
    // BlendPixel writes its result over the bottom bytes, so b is what gets copied out again.
    // Copying through memcpy puts blue first and alpha last on a little-endian machine, the byte
    // order BlendPixel takes.
    BlendPixel(mode, t, b, strength);
    uint32_t out;
    std::memcpy(&out, b, 4);
    return out;
}

// One blend of a patterned 5x4 image with another image of ow by oh pixels.
struct TileCase {
    int mode, strength;
    int ow, oh;
};

TEST(BlendImage, TilesTheOtherImageOverEveryPixel) {
    const TileCase cases[] = {
        {Normal, 100, 1, 1}, {Multiply, 100, 1, 1}, {Screen, 50, 1, 1},
        {Darken, 100, 2, 3}, {Overlay, 70, 3, 2},   {Relief, 100, 7, 5},  // larger than the image: no tiling, one pass
    };
    for (const TileCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " other " << c.ow << "x" << c.oh);
        BitmapEx image = Pattern(5, 4);
        BitmapEx other(c.ow, c.oh);
        for (int y = 0; y < c.oh; ++y)
            for (int x = 0; x < c.ow; ++x)
                other.GetGdiplusBitmap()->SetPixel(
                    x, y, Color(0xC0000000u | uint32_t(40 * x + 20) << 16 | uint32_t(60 * y + 10) << 8 | 0x90u));
        // BlendImage overwrites the image, so the bottom values for the prediction have to be kept
        // first.
        const std::vector<uint32_t> before = Pixels(image.GetGdiplusBitmap());
        ASSERT_TRUE(image.BlendImage(other, c.mode, c.strength));
        const std::vector<uint32_t> after = Pixels(image.GetGdiplusBitmap());
        // The other image repeats from the top left corner. With a 3x2 one, pixel (4,3) takes its
        // top colour from (4 % 3, 3 % 2) = (1,1); with the 7x5 one the remainder leaves each
        // position as it is.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(after[y * 5 + x],
                          Blended(c.mode, other.GetPixelArgb(x % c.ow, y % c.oh), before[y * 5 + x], c.strength))
                    << x << "," << y;
    }
}

TEST(BlendImage, OneOpaquePixelInNormalModeTintsTheWholeImage) {
    BitmapEx image = Pattern(6, 3), dot(1, 1);
    Fill(dot, 0xFF336699);
    // Normal at full strength takes the top pixel whole, alpha included, so one pixel tiled over
    // the image leaves nothing of the pattern.
    ASSERT_TRUE(image.BlendImage(dot, Normal, 100));
    for (uint32_t p : Pixels(image.GetGdiplusBitmap())) EXPECT_EQ(p, 0xFF336699u);
}

TEST(BlendImage, RefusesEmptyImagesAndBlendsWithItself) {
    BitmapEx image = Pattern(4, 4), empty;
    const std::vector<uint32_t> before = Pixels(image.GetGdiplusBitmap());
    // Both calls refuse an empty image on either side, and the refused calls must leave the filled
    // image as it was.
    EXPECT_FALSE(image.BlendImage(empty, Normal, 100));
    EXPECT_FALSE(image.BlendImageAt(empty, Normal, 100, 0, 0));
    EXPECT_FALSE(empty.BlendImage(image, Normal, 100));
    EXPECT_FALSE(empty.BlendImageAt(image, Normal, 100, 0, 0));
    EXPECT_EQ(Pixels(image.GetGdiplusBitmap()), before);

    // Blending onto itself reads an unchanged copy.
    BitmapEx self = Pattern(4, 4), reference = Pattern(4, 4), copy = Pattern(4, 4);
    // If pixels already blended were read again as the top layer, the result would differ from the
    // reference, whose top layer is a separate image.
    ASSERT_TRUE(self.BlendImage(self, Screen, 100));
    ASSERT_TRUE(reference.BlendImage(copy, Screen, 100));
    EXPECT_EQ(Pixels(self.GetGdiplusBitmap()), Pixels(reference.GetGdiplusBitmap()));
}

// Where the 3x2 image is placed on the 6x5 one, and which pixels should change. Right and bottom
// are exclusive, so four zeros mean that nothing changes.
struct PlaceCase {
    int x, y;
    int changedLeft, changedTop, changedRight, changedBottom;  // expected changed rectangle
};

TEST(BlendImageAt, ClipsToBothImagesAndIgnoresMisses) {
    // At (4,3) the other image would reach column 6, and the image ends at column 5, so columns 4
    // and 5 of rows 3 and 4 change. At (-2,-1) only its last pixel lands inside, on (0,0).
    const PlaceCase cases[] = {
        {0, 0, 0, 0, 3, 2},
        {4, 3, 4, 3, 6, 5},
        {-2, -1, 0, 0, 1, 1},
        {6, 0, 0, 0, 0, 0},
        {0, 5, 0, 0, 0, 0},
        {-3, 0, 0, 0, 0, 0},
        {2000000000, 2000000000, 0, 0, 0, 0},
        {-2000000000, -2000000000, 0, 0, 0, 0},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        BitmapEx image(6, 5), other(3, 2);
        Fill(image, 0xFF808080);
        Fill(other, 0xFF000000);
        // A complete miss still counts as success, unlike an empty image; the far offsets must
        // neither fail nor touch a pixel.
        ASSERT_TRUE(image.BlendImageAt(other, Normal, 100, c.x, c.y));
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x) {
                const bool inside =
                    x >= c.changedLeft && x < c.changedRight && y >= c.changedTop && y < c.changedBottom;
                EXPECT_EQ(image.GetPixelArgb(x, y), inside ? 0xFF000000u : 0xFF808080u) << x << "," << y;
            }
    }
}

TEST(BlendSelf, TablesChainsAndTheGreyCopy) {
    // Without the grey flag: every channel through the mode's self-blend table.
    BitmapEx image = Pattern(8, 6);
    const std::vector<uint32_t> before = Pixels(image.GetGdiplusBitmap());
    ASSERT_TRUE(image.BlendSelf(Multiply, 60, false));
    const std::vector<uint32_t> after = Pixels(image.GetGdiplusBitmap());
    // The shifts 0, 8 and 16 pick blue, green and red; alpha is not compared here.
    for (size_t i = 0; i < before.size(); ++i)
        for (int shift = 0; shift < 24; shift += 8)
            EXPECT_EQ((after[i] >> shift) & 255, BlendChannel(uint8_t(before[i] >> shift), Multiply, 60));

    // A chain is the modes one after the other in one table.
    const int modes[] = {Screen, Multiply, Overlay}, strengths[] = {100, 50, 30};
    BitmapEx chained = Pattern(8, 6), stepwise = Pattern(8, 6);
    ASSERT_TRUE(chained.BlendModesChain(3, modes, strengths));
    // The comparison is exact, so the single table has to give the same rounded bytes as three
    // passes that each store their result before the next one reads it.
    for (int k = 0; k < 3; ++k) ASSERT_TRUE(stepwise.BlendSelf(modes[k], strengths[k], false));
    EXPECT_EQ(Pixels(chained.GetGdiplusBitmap()), Pixels(stepwise.GetGdiplusBitmap()));
    // A chain without modes is refused, and so is one that lacks either array.
    EXPECT_FALSE(chained.BlendModesChain(0, modes, strengths));
    EXPECT_FALSE(chained.BlendModesChain(1, nullptr, strengths));
    EXPECT_FALSE(chained.BlendModesChain(1, modes, nullptr));

    // The grey flag blends a grey copy onto the image.
    BitmapEx grey = Pattern(8, 6), manual = Pattern(8, 6), copy = Pattern(8, 6);
    // The copy has to be grey before it is blended. It forms the top layer and the coloured
    // picture the bottom one, which matters for Overlay because that mode is not symmetric.
    ASSERT_TRUE(copy.GrayScale());
    ASSERT_TRUE(grey.BlendSelf(Overlay, 100, true));
    ASSERT_TRUE(manual.BlendImage(copy, Overlay, 100));
    EXPECT_EQ(Pixels(grey.GetGdiplusBitmap()), Pixels(manual.GetGdiplusBitmap()));

    BitmapEx empty;
    EXPECT_FALSE(empty.BlendSelf(Screen, 100, false));
    EXPECT_FALSE(empty.BlendSelf(Screen, 100, true));
}

TEST(SoftGlow, StrengthZeroDoesNothingAndNoBlurIsASelfBlend) {
    BitmapEx empty;
    // A strength of zero or less succeeds before the image is looked at, so even an empty image
    // gives true. At strength 50 the same empty image is refused.
    EXPECT_TRUE(empty.SoftGlow(Screen, 0, 5, 10));
    BitmapEx image = Pattern(9, 7);
    const std::vector<uint32_t> before = Pixels(image.GetGdiplusBitmap());
    EXPECT_TRUE(image.SoftGlow(Screen, -5, 5, 10));
    EXPECT_EQ(Pixels(image.GetGdiplusBitmap()), before);
    EXPECT_FALSE(empty.SoftGlow(Screen, 50, 0, 0));

    BitmapEx glow = Pattern(9, 7), self = Pattern(9, 7);
    // With both last arguments at zero the glow layer is the picture itself, which makes the
    // result equal to a plain self-blend.
    ASSERT_TRUE(glow.SoftGlow(Screen, 100, 0, 0));
    ASSERT_TRUE(self.BlendSelf(Screen, 100, false));
    EXPECT_EQ(Pixels(glow.GetGdiplusBitmap()), Pixels(self.GetGdiplusBitmap()));

    // A blurred glow spreads a bright spot onto its dark neighbours.
    BitmapEx spot(21, 21);
    Fill(spot, 0xFF000000);
    for (int y = 8; y < 13; ++y)
        for (int x = 8; x < 13; ++x) spot.GetGdiplusBitmap()->SetPixel(x, y, Color(0xFFFFFFFF));
    // Column 6 lies two pixels left of the white square, which starts at column 8, so it can only
    // brighten through the blur. The centre stays white because Screen with a white bottom gives
    // 255 whatever the top is.
    ASSERT_TRUE(spot.SoftGlow(Screen, 100, 3, 0));
    EXPECT_GT(spot.GetPixelArgb(6, 10) & 0xFF, 0u);
    EXPECT_EQ(spot.GetPixelArgb(10, 10), 0xFFFFFFFFu);
}

TEST(Cartoon, EdgesTurnBlackAndFlatAreasStay) {
    BitmapEx flat(12, 10);
    Fill(flat, 0xFFFFFFFF);
    // Without a brightness step there is no edge to draw, so white has to stay exactly white.
    ASSERT_TRUE(flat.Cartoon(0, 1, 0));
    for (uint32_t p : Pixels(flat.GetGdiplusBitmap())) EXPECT_EQ(p, 0xFFFFFFFFu);

    // Columns 0 to 9 are dark and 10 to 19 white. Column 10 is the first bright one beside the
    // step and turns black, while column 18 is too far away to be affected.
    BitmapEx halves(20, 10);
    Fill(halves, 0xFFFFFFFF);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) halves.GetGdiplusBitmap()->SetPixel(x, y, Color(0xFF404040));
    ASSERT_TRUE(halves.Cartoon(0, 1, 0));
    EXPECT_EQ(halves.GetPixelArgb(10, 5), 0xFF000000u);  // the edge
    EXPECT_EQ(halves.GetPixelArgb(18, 5), 0xFFFFFFFFu);  // far inside the bright half

    BitmapEx empty;
    EXPECT_FALSE(empty.Cartoon(0, 1, 0));
}

// The backlight correction by hand: a small inverted grey copy, grown back and overlaid.
std::vector<uint32_t> ManualContrastMask(int w, int h, int smallW, int smallH, std::initializer_list<int> overlays) {
    // The order counts: the copy is made grey and inverted while it is small, and only then grown
    // back. Resizing rounds, so doing it in another order could give other pixels and break the
    // exact comparison.
    BitmapEx image = Pattern(w, h), copy = Pattern(w, h);
    EXPECT_TRUE(copy.Resize({smallW, smallH, nullptr, 5, false}));
    EXPECT_TRUE(copy.GrayScale());
    EXPECT_TRUE(copy.Negative());
    EXPECT_TRUE(copy.Resize({w, h, nullptr, 5, false}));
    // Each overlay works on the result of the one before, with the same inverted copy on top.
    for (int strength : overlays) EXPECT_TRUE(image.BlendImageAt(copy, Overlay, strength, 0, 0));
    return Pixels(image.GetGdiplusBitmap());
}

TEST(ContrastMask, WorksOnATenthSizedCopyWithoutBlurForSmallImages) {
    // A picture size and strength, with the overlay strengths and the size of the small copy they
    // should lead to.
    struct Case {
        int w, h, strength;
        std::initializer_list<int> overlays;
        int smallW, smallH;
    };
    // A side of 30 gives 30 / 10 = 3 and a side of 80 gives 8. Strength -1 acts as 50, and 150 is
    // split into one overlay at 100 and a second at 50.
    const Case cases[] = {
        {30, 30, 100, {100}, 3, 3},
        {30, 30, -1, {50}, 3, 3},
        {30, 30, 150, {100, 50}, 3, 3},
        {80, 20, 40, {40}, 8, 3},  // a side of 20 is raised to 3
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " strength " << c.strength);
        BitmapEx image = Pattern(c.w, c.h);
        ASSERT_TRUE(image.ContrastMask(c.strength, false));
        EXPECT_EQ(Pixels(image.GetGdiplusBitmap()), ManualContrastMask(c.w, c.h, c.smallW, c.smallH, c.overlays));
    }
    BitmapEx none = Pattern(30, 30), same = Pattern(30, 30), empty;
    // Strength zero is a success that changes nothing, with the flag set as well.
    ASSERT_TRUE(none.ContrastMask(0, true));
    EXPECT_EQ(Pixels(none.GetGdiplusBitmap()), Pixels(same.GetGdiplusBitmap()));
    EXPECT_FALSE(empty.ContrastMask(50, false));

    // With the upper-half flag bright areas about stay (the inverted copy there is raised to the
    // middle); without it they darken.
    BitmapEx upper(30, 30), whole(30, 30);
    // 0xE0 is 224 and its inverse 31. Overlay on a bright bottom gives 255 - 2 * (255 - top) *
    // (255 - bottom) / 256: for a top of 128 that is 255 - 30 = 225, for 31 it is 255 - 54 = 201.
    Fill(upper, 0xFFE0E0E0);
    Fill(whole, 0xFFE0E0E0);
    ASSERT_TRUE(upper.ContrastMask(100, true));
    ASSERT_TRUE(whole.ContrastMask(100, false));
    EXPECT_EQ(upper.GetPixelArgb(15, 15), 0xFFE1E1E1u);  // overlay of 128 on 224
    EXPECT_EQ(whole.GetPixelArgb(15, 15), 0xFFC9C9C9u);  // overlay of 31 on 224
}

TEST(LocalContrastEnhancement, LevelsAreClampedAndFlatAreasStay) {
    struct Case {
        int level, same;
    };
    // Level -1 stands for level 1 and is not clamped to 0 as -7 is; levels above 2 act as 2.
    for (const Case& c : {Case{-1, 1}, Case{5, 2}, Case{-7, 0}}) {
        SCOPED_TRACE(c.level);
        BitmapEx a = Pattern(50, 40), b = Pattern(50, 40);
        ASSERT_TRUE(a.LocalContrastEnhancement(c.level));
        ASSERT_TRUE(b.LocalContrastEnhancement(c.same));
        EXPECT_EQ(Pixels(a.GetGdiplusBitmap()), Pixels(b.GetGdiplusBitmap()));
    }
    BitmapEx flat(50, 40);
    Fill(flat, 0xFF6080A0);
    // A flat picture has no local contrast to raise, so even the highest level must return the
    // same colour without a rounding error.
    ASSERT_TRUE(flat.LocalContrastEnhancement(2));
    for (uint32_t p : Pixels(flat.GetGdiplusBitmap())) EXPECT_EQ(p, 0xFF6080A0u);
    BitmapEx empty;
    EXPECT_FALSE(empty.LocalContrastEnhancement(1));
}

TEST(FadeStyle, ScreensALightColourOfTheHue) {
    struct Case {
        int amount, strength;
    };
    // The amount only moves the screen strength between 10 and 20: zero and below give 10, 94
    // gives 19, and both 95 and 300 give 20.
    for (const Case& c : {Case{0, 10}, Case{-20, 10}, Case{94, 19}, Case{95, 20}, Case{300, 20}}) {
        SCOPED_TRACE(c.amount);
        BitmapEx image = Pattern(7, 5);
        const std::vector<uint32_t> before = Pixels(image.GetGdiplusBitmap());
        ASSERT_TRUE(image.FadeStyle(40, c.amount));
        uint8_t r, g, b;
        // The screened colour has the hue passed to FadeStyle, with saturation 255 and lightness
        // 200. It is packed as opaque ARGB so that Blended can take it as the top layer.
        HslToRgb(40, 255, 200, &r, &g, &b);
        const uint32_t colour = 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | b;
        const std::vector<uint32_t> after = Pixels(image.GetGdiplusBitmap());
        for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(after[i], Blended(Screen, colour, before[i], c.strength));
    }
}

TEST(Engraving, GreyOnItsOwnAndDarkenedOntoThePhotoInColour) {
    BitmapEx grey = Pattern(21, 15), colour = Pattern(21, 15);
    const std::vector<uint32_t> original = Pixels(colour.GetGdiplusBitmap());
    ASSERT_TRUE(grey.Engraving(false));
    ASSERT_EQ(grey.GetWidth(), 21);
    ASSERT_EQ(grey.GetHeight(), 15);
    // A grey pixel has equal channels, so red and green are each compared with blue.
    for (uint32_t p : Pixels(grey.GetGdiplusBitmap())) {
        EXPECT_EQ((p >> 16) & 255, p & 255);
        EXPECT_EQ((p >> 8) & 255, p & 255);
    }
    ASSERT_TRUE(colour.Engraving(true));
    const std::vector<uint32_t> after = Pixels(colour.GetGdiplusBitmap());
    ASSERT_EQ(after.size(), original.size());
    // Darken keeps the lower value of each channel, so whatever the engraving looks like, no
    // channel may end up brighter than in the photo.
    for (size_t i = 0; i < after.size(); ++i)
        for (int shift = 0; shift < 24; shift += 8) EXPECT_LE((after[i] >> shift) & 255, (original[i] >> shift) & 255);
    BitmapEx empty;
    EXPECT_FALSE(empty.Engraving(true));
}

}  // namespace
