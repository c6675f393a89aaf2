/*
 * Draws lens flares on small generated pictures and compares whole pixel buffers, before with
 * after or one run with another. No reference images are needed: the tests state properties such
 * as which settings give equal results, which pixels must stay and what the centre becomes. Most
 * go through Draw, which starts from a fresh pattern, so a difference between two results comes
 * from the settings alone.
 */
#include "effects_test_util.h"
#include "lumidrafts/effects/bitmap_ex.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Gdiplus;
using effects_test::Fill;
using effects_test::Pattern;
using effects_test::PixelsOf;

namespace {

// The defaults put the flare in the middle of Draw's 60 x 40 picture, where the radius of 18 fits
// inside the height: rows 2 to 38.
struct Flare {
    int cx = 30, cy = 20, rays = 8, radius = 18, thickness = 3;
    ARGB colour = 0xFFFFC080;
    bool negative = false;
    int seed = 0;
    bool regular = false, equal = false;
};

std::vector<uint32_t> Draw(const Flare& f, int w = 60, int h = 40) {
    BitmapEx image = Pattern(w, h);
    EXPECT_TRUE(
        image.LensFlare(f.cx, f.cy, f.rays, f.radius, f.thickness, f.colour, f.negative, f.seed, f.regular, f.equal));
    return PixelsOf(image);
}

TEST(LensFlare, TransparentColourInMixModeChangesNothing) {
    const std::vector<uint32_t> original = [] {
        BitmapEx image = Pattern(60, 40);
        return PixelsOf(image);
    }();
    for (int seed : {0, 7}) {
        for (bool regular : {false, true}) {
            Flare f;
            // White with alpha 0: code that ignored the alpha would visibly brighten the pattern.
            f.colour = 0x00FFFFFF;
            f.seed = seed;
            f.regular = regular;
            EXPECT_EQ(Draw(f), original) << seed << regular;
        }
    }
}

TEST(LensFlare, RayCountLimitsSeedsAndRepeats) {
    Flare one, two;
    // Ray counts are limited to 2 at the bottom and 60 at the top, so 1 draws like 2 and 100 like
    // 60.
    one.rays = 1;
    two.rays = 2;
    EXPECT_EQ(Draw(one), Draw(two));
    Flare many, sixty;
    many.rays = 100;
    sixty.rays = 60;
    EXPECT_EQ(Draw(many), Draw(sixty));

    Flare a, b;
    a.seed = b.seed = 42;
    EXPECT_EQ(Draw(a), Draw(b));
    b.seed = 43;
    EXPECT_NE(Draw(a), Draw(b));
    // The seeds still differ here, 42 and 43.
    a.regular = b.regular = a.equal = b.equal = true;
    EXPECT_EQ(Draw(a), Draw(b));  // nothing random is used
}

TEST(LensFlare, OnlyTheCircleAroundTheCentreChanges) {
    struct Case {
        int cx, cy;
    };
    // One centre inside, two outside but within reach of the picture, and one so far away that no
    // pixel may change.
    for (const Case& c : {Case{30, 20}, Case{-10, 5}, Case{65, 45}, Case{-100, -100}}) {
        SCOPED_TRACE(testing::Message() << c.cx << "," << c.cy);
        Flare f;
        f.cx = c.cx;
        f.cy = c.cy;
        f.equal = true;
        BitmapEx original = Pattern(60, 40);
        const std::vector<uint32_t> before = PixelsOf(original), after = Draw(f);
        int changed = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 60; ++x) {
                const long long dx = x - c.cx, dy = y - c.cy;
                // 18 repeats the default radius of Flare and must follow it. A pixel at exactly
                // that distance already counts as outside.
                if (dx * dx + dy * dy >= 18 * 18) {
                    EXPECT_EQ(after[y * 60 + x], before[y * 60 + x]) << x << "," << y;
                }
                changed += after[y * 60 + x] != before[y * 60 + x];
            }
        // Without this, a flare that draws nothing would pass; the other centres need not change a
        // given number of pixels.
        if (c.cx == 30) {
            EXPECT_GT(changed, 50);
        }
    }
}

TEST(LensFlare, TheCoreIsWhiteOrInvertedAndAlphaStays) {
    BitmapEx image(40, 40);
    Fill(image, 0x80336699);
    ASSERT_TRUE(image.LensFlare(20, 20, 6, 15, 2, 0xFF0000FF, false, 0, false, false));
    // The centre turns white although the flare colour is blue, and the half-transparent alpha of
    // 0x80 is kept.
    EXPECT_EQ(image.GetPixelArgb(20, 20), 0x80FFFFFFu);
    for (uint32_t p : PixelsOf(image)) EXPECT_EQ(p >> 24, 0x80u);

    BitmapEx negative(40, 40);
    Fill(negative, 0xFF336699);
    ASSERT_TRUE(negative.LensFlare(20, 20, 6, 15, 2, 0xFF0000FF, true, 0, false, false));
    // Inversion takes each channel from 255: 0x33, 0x66, 0x99 become 0xCC, 0x99, 0x66.
    EXPECT_EQ(negative.GetPixelArgb(20, 20), 0xFFCC9966u);

    BitmapEx empty;
    EXPECT_FALSE(empty.LensFlare(0, 0, 6, 15, 2, 0xFFFFFFFF, false, 0, false, false));
}

}  // namespace
