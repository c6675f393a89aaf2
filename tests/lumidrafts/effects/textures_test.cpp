/*
 * Covers the artistic effects of BitmapEx, most of which draw on a pseudo-random sequence.
 * Randomness is tested by repeating an effect on an identical copy and demanding equal pixels, so
 * an effect must not carry random state over from an earlier call. Where a result can be
 * calculated, the tests use tiny or uniform pictures and exact values, or compare with a more
 * basic operation. Refused calls must report false and leave the pixels alone.
 */
#include "effects_test_util.h"
#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/effects/random_sequence.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace Gdiplus;
using effects_test::Fill;
using effects_test::Pattern;
using effects_test::PixelsOf;

namespace {

// The numbers are those of the classic Windows C runtime rand, whose state becomes state x 214013
// + 2531011 and whose result is bits 16 to 30. Seed 1 gives 2745024 / 65536 = 41, and seed 0 gives
// 2531011 / 65536 = 38. Changing the generator would alter the look of the random effects.
TEST(RandomSequence, RepeatsTheClassicRuntimeNumbers) {
    RandomSequence one(1), zero(0);
    for (int expected : {41, 18467, 6334, 26500, 19169}) EXPECT_EQ(one.Next(), expected);
    EXPECT_EQ(zero.Next(), 38);
    EXPECT_EQ(zero.Next(), 7719);
}

// The name labels a failure in the trace, and run returns the success flag of the effect.
struct RandomCase {
    const char* name;
    std::function<bool(BitmapEx&)> run;
};

// Both copies are made before an effect runs, so they start from the same pixels. The final
// inequality rules out an effect that repeats perfectly because it does nothing.
TEST(RandomTextures, RepeatOnCopiesAndChangeThePicture) {
    const RandomCase cases[] = {
        {"jitter", [](BitmapEx& b) { return b.Jitter(3); }},
        {"noise", [](BitmapEx& b) { return b.AddNoise(60); }},
        {"impressionist", [](BitmapEx& b) { return b.Impressionist(5); }},
        {"pastel", [](BitmapEx& b) { return b.RandomStrokes(6, 3, 1, 1); }},
        {"pen", [](BitmapEx& b) { return b.PenStrokes(6, 1, 1); }},
        {"crystallize", [](BitmapEx& b) { return b.Crystallize(5); }},
    };
    for (const RandomCase& c : cases) {
        SCOPED_TRACE(c.name);
        const BitmapEx original = Pattern(37, 23);
        BitmapEx first(original), second(original);
        ASSERT_TRUE(c.run(first));
        ASSERT_TRUE(c.run(second));
        EXPECT_EQ(PixelsOf(first), PixelsOf(second));
        BitmapEx unchanged(original);
        EXPECT_NE(PixelsOf(first), PixelsOf(unchanged));
    }
}

// Zero is a valid amount for jitter and noise and changes nothing, whereas a zero brush size,
// stroke length or thickness is an error.
TEST(RandomTextures, ZeroAmountsAndRefusals) {
    const BitmapEx original = Pattern(20, 15);
    BitmapEx jitter(original), noise(original), reference(original);
    ASSERT_TRUE(jitter.Jitter(0));
    ASSERT_TRUE(noise.AddNoise(0));
    EXPECT_EQ(PixelsOf(jitter), PixelsOf(reference));
    EXPECT_EQ(PixelsOf(noise), PixelsOf(reference));

    // One image goes through all the refused calls and is compared once afterwards, so a partial
    // change by one of them would remain visible.
    BitmapEx image(original), empty;
    EXPECT_FALSE(image.Impressionist(0));
    EXPECT_FALSE(image.RandomStrokes(0, 3, 1, 1));
    EXPECT_FALSE(image.RandomStrokes(5, 0, 1, 1));
    EXPECT_FALSE(image.PenStrokes(0, 1, 1));
    EXPECT_FALSE(image.Cellophane(-2));
    EXPECT_EQ(PixelsOf(image), PixelsOf(reference));
    // These arguments are acceptable on a real picture, including -1, which selects the automatic
    // cell size. The failures therefore come from the image being empty.
    const std::vector<std::function<bool(BitmapEx&)>> all = {
        [](BitmapEx& b) { return b.Jitter(2); },           [](BitmapEx& b) { return b.AddNoise(5); },
        [](BitmapEx& b) { return b.Impressionist(4); },    [](BitmapEx& b) { return b.RandomStrokes(4, 2, 1, 1); },
        [](BitmapEx& b) { return b.PenStrokes(4, 1, 1); }, [](BitmapEx& b) { return b.Crystallize(-1); },
        [](BitmapEx& b) { return b.Cellophane(2); },       [](BitmapEx& b) { return b.Emboss(2); },
        [](BitmapEx& b) { return b.Newsprint(3, 2); },
    };
    for (const auto& run : all) EXPECT_FALSE(run(empty));
}

TEST(Jitter, StaysInsideTheEffectArea) {
    BitmapEx image = Pattern(30, 20);
    const std::vector<uint32_t> before = PixelsOf(image);
    image.SetArea(RECT{5, 4, 15, 12});
    ASSERT_TRUE(image.Jitter(4));
    const std::vector<uint32_t> after = PixelsOf(image);
    int changed = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) {
            // Right and bottom of the area are exclusive: columns 5 to 14 and rows 4 to 11 may
            // change.
            const bool inside = x >= 5 && x < 15 && y >= 4 && y < 12;
            if (!inside) {
                EXPECT_EQ(after[y * 30 + x], before[y * 30 + x]) << x << "," << y;
            }
            // Counting the changed pixels keeps the test from passing when the jitter does nothing
            // at all.
            changed += after[y * 30 + x] != before[y * 30 + x];
        }
    EXPECT_GT(changed, 0);
}

// The channels start equal, so one shared offset keeps them equal even after clamping. Separate
// offsets per channel would produce coloured noise. Alpha must stay at 0x80.
TEST(AddNoise, OneOffsetOnAllThreeChannels) {
    BitmapEx grey(16, 16);
    Fill(grey, 0x80808080);
    ASSERT_TRUE(grey.AddNoise(100));
    for (uint32_t p : PixelsOf(grey)) {
        EXPECT_EQ(p >> 24, 0x80u);
        EXPECT_EQ((p >> 16) & 255, p & 255);
        EXPECT_EQ((p >> 8) & 255, p & 255);
    }
}

// Requested sizes 0 and 3 are raised to 4. The automatic sizes fit a short side divided by 60: 600
// gives 10, 240 gives 4, and 120 gives 2, which is raised to 4.
TEST(Crystallize, CellSizesBelowFourAndTheAutomaticSize) {
    struct SizeCase {
        int w, h, asked, same;
    };
    const SizeCase cases[] = {{40, 30, 3, 4}, {40, 30, 0, 4}, {120, 600, -1, 4}, {300, 240, -1, 4}};
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " cells " << c.asked);
        BitmapEx a = Pattern(c.w, c.h), b = Pattern(c.w, c.h);
        ASSERT_TRUE(a.Crystallize(c.asked));
        ASSERT_TRUE(b.Crystallize(c.same));
        EXPECT_EQ(PixelsOf(a), PixelsOf(b));
    }
    // An automatic size above 4: a 600-pixel short side gives cells of 10.
    BitmapEx large = Pattern(600, 600), ten = Pattern(600, 600);
    ASSERT_TRUE(large.Crystallize(-1));
    ASSERT_TRUE(ten.Crystallize(10));
    EXPECT_EQ(PixelsOf(large), PixelsOf(ten));
}

TEST(Emboss, FlatAtDepthZeroAndGreyDifferencesOtherwise) {
    BitmapEx image = Pattern(9, 5);
    ASSERT_TRUE(image.Emboss(0));
    for (uint32_t p : PixelsOf(image)) EXPECT_EQ(p, 0xFF808080u);

    // Sums 300 and 150 beside each other: 2 * 150 / 3 + 128 = 228, the last pixel 128.
    BitmapEx pair(3, 1);
    pair.GetGdiplusBitmap()->SetPixel(0, 0, Color(0x40646464));
    pair.GetGdiplusBitmap()->SetPixel(1, 0, Color(0x40323232));
    pair.GetGdiplusBitmap()->SetPixel(2, 0, Color(0x40FFFFFF));
    // Each pixel is compared with its right neighbour, and 228 is 0xE4. The second pixel comes to
    // -410 + 128 = -282 and is clamped to 0. The last one has no right neighbour, so its
    // difference is 0. Alpha stays at 0x40.
    ASSERT_TRUE(pair.Emboss(2));
    EXPECT_EQ(pair.GetPixelArgb(0, 0), 0x40E4E4E4u);
    EXPECT_EQ(pair.GetPixelArgb(1, 0), 0x40000000u);  // 2 * (150 - 765) / 3 + 128 < 0
    EXPECT_EQ(pair.GetPixelArgb(2, 0), 0x40808080u);
}

TEST(Newsprint, BlackAndWhiteStayAndMidtonesMakeDots) {
    struct Case {
        ARGB colour;
        int dot, sampling;
    };
    // Dot sizes 1 and -6 must be accepted too, and the translucent white shows that alpha passes
    // through.
    const Case cases[] = {{0xFF000000, 4, 2}, {0xFFFFFFFF, 4, 2}, {0x7FFFFFFF, 1, 2}, {0xFF000000, -6, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.colour);
        BitmapEx image(13, 11);
        Fill(image, c.colour);
        ASSERT_TRUE(image.Newsprint(c.dot, c.sampling));
        for (uint32_t p : PixelsOf(image)) EXPECT_EQ(p, c.colour);
    }
    BitmapEx grey(24, 24);
    Fill(grey, 0xFF808080);
    ASSERT_TRUE(grey.Newsprint(4, 2));
    // A mid grey has to break up into both nearly black and nearly white pixels; a result that
    // stayed grey would set neither flag.
    bool dark = false, light = false;
    for (uint32_t p : PixelsOf(grey)) dark |= (p & 255)<0x40, light |= (p & 255)> 0xC0;
    EXPECT_TRUE(dark && light);
    EXPECT_FALSE(grey.Newsprint(4, 0));
}

// For an amount of 6 the remaining shifts are 4 and 9, which are two thirds and three halves of
// it.
TEST(Cellophane, ShiftsTheChannelsByFractionsOfTheAmount) {
    BitmapEx image = Pattern(20, 20), reference = Pattern(20, 20);
    ASSERT_TRUE(image.Cellophane(6));
    ASSERT_TRUE(reference.ShiftChannels(6, 6, 4, 9));
    EXPECT_EQ(PixelsOf(image), PixelsOf(reference));
}

TEST(Pencil, ColourDarkensTheOriginalBackIn) {
    // No jitter and a flat emboss leave white edges; the colour pencil darkens the photo back in.
    BitmapEx grey = Pattern(15, 12), colour = Pattern(15, 12);
    const std::vector<uint32_t> original = PixelsOf(colour);
    ASSERT_TRUE(grey.Pencil(false, 0, 0, 2));
    for (uint32_t p : PixelsOf(grey)) EXPECT_EQ(p, 0xFFFFFFFFu);
    // The darker of white and the photo is the photo in each channel, so the original has to come
    // back exactly.
    ASSERT_TRUE(colour.Pencil(true, 0, 0, 2));
    EXPECT_EQ(PixelsOf(colour), original);

    BitmapEx a = Pattern(15, 12), b = Pattern(15, 12);
    // With jitter switched on the drawing depends on random numbers, and two runs must still
    // agree.
    ASSERT_TRUE(a.Pencil(true, 3, 4, 2));
    ASSERT_TRUE(b.Pencil(true, 3, 4, 2));
    EXPECT_EQ(PixelsOf(a), PixelsOf(b));
    BitmapEx empty;
    EXPECT_FALSE(empty.Pencil(false, 3, 4, 2));
}

}  // namespace
