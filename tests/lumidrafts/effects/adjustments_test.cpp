/*
 * Checks the colour adjustments of BitmapEx by reading single pixels back. Most tests start from
 * Ramp, whose row 0 holds grey level x at column x, so the pixel at (x, 0) after a call is the
 * value of the adjustment's curve at x. Where a call must be refused or change nothing, a snapshot
 * taken with Pixels beforehand is compared with the image afterwards. The last test sends a table
 * of operations through the same two checks, alpha kept and empty image refused.
 */
#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/effects/colour_space.h"

#include "effects_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace Gdiplus;
using effects_test::B;
using effects_test::Fill;
using effects_test::FillPattern;
using effects_test::G;
using effects_test::Pixels;
using effects_test::R;

namespace {

// Every level of every channel once, with alpha varying too.
BitmapEx Ramp() {
    BitmapEx image(256, 2);
    for (int x = 0; x < 256; ++x) {
        image.GetGdiplusBitmap(false)->SetPixel(x, 0, Color(0xFF000000u | uint32_t(x) * 0x010101u));
        // Each channel takes a different course, so swapped channels show up: column 200 has alpha
        // 201, red 200, green 55 and blue 100. The "| 1" keeps alpha odd and so never zero.
        image.GetGdiplusBitmap(false)->SetPixel(
            x, 1, Color(uint32_t(x | 1) << 24 | uint32_t(x) << 16 | uint32_t(255 - x) << 8 | uint32_t(x / 2)));
    }
    return image;
}

TEST(Adjustments, GammaCurve) {
    BitmapEx image = Ramp();
    const std::vector<uint32_t> before = Pixels(image.GetGdiplusBitmap(false));
    ASSERT_TRUE(image.Gamma(1.0f));
    EXPECT_EQ(Pixels(image.GetGdiplusBitmap(false)), before);
    ASSERT_TRUE(image.Gamma(2.0f));
    EXPECT_EQ(image.GetPixelArgb(0, 0), 0xFF000000u);
    EXPECT_EQ(image.GetPixelArgb(255, 0), 0xFFFFFFFFu);
    // 8 / (15.969 / 255) is about 127.75, and the cast cuts it to 127. A curve that rounds to the
    // nearest level would give 128 and fail.
    EXPECT_EQ(R(image.GetPixelArgb(64, 0)), int(std::sqrt(64.0) / (std::sqrt(255.0) / 255)));

    // No curve runs from 0 to 255 for these: refused, unchanged.
    BitmapEx other = Ramp();
    // NaN needs its own entry, because a plain "g <= 0" test is false for it.
    for (float g : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
        EXPECT_FALSE(other.Gamma(g)) << g;
    EXPECT_EQ(Pixels(other.GetGdiplusBitmap(false)), before);
}

TEST(Adjustments, ExposureCurve) {
    BitmapEx image = Ramp();
    ASSERT_TRUE(image.Exposure(1.0f));
    EXPECT_EQ(R(image.GetPixelArgb(0, 0)), 0);
    EXPECT_EQ(R(image.GetPixelArgb(255, 0)), 161);  // (1 - 1/e) x 255
    ASSERT_TRUE(Ramp().Exposure(1e30f));            // saturates without overflowing
    BitmapEx huge = Ramp();
    ASSERT_TRUE(huge.Exposure(1e30f));
    // Level 1 is driven to full white, while level 0 stays black, since zero times any finite
    // exposure is still zero.
    EXPECT_EQ(R(huge.GetPixelArgb(1, 0)), 255);
    EXPECT_EQ(R(huge.GetPixelArgb(0, 0)), 0);
    EXPECT_FALSE(huge.Exposure(std::numeric_limits<float>::quiet_NaN()));
}

// Each case breaks one rule in one channel and leaves the other channels valid, so a single bad
// channel must refuse the whole call.
TEST(Adjustments, LevelsRefuseInconsistentLimits) {
    struct Case {
        ARGB inBlack, inWhite, outBlack, outWhite;
        float gr, gg, gb;
    } cases[] = {
        {0xFF000000, 0xFF00FFFF, 0xFF000000, 0xFFFFFFFF, 1, 1, 1},  // red input black = white
        {0xFF004000, 0xFFFF30FF, 0xFF000000, 0xFFFFFFFF, 1, 1, 1},  // green input black above white
        {0xFF000000, 0xFFFFFFFF, 0xFF000080, 0xFFFFFF7F, 1, 1, 1},  // blue output white below black
        {0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 1, -0.1f, 1},
        {0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, std::numeric_limits<float>::quiet_NaN(), 1, 1},
    };
    BitmapEx image = Ramp();
    const std::vector<uint32_t> before = Pixels(image.GetGdiplusBitmap(false));
    for (const Case& c : cases)
        EXPECT_FALSE(image.Levels(c.inBlack, c.inWhite, c.outBlack, c.outWhite, c.gr, c.gg, c.gb));
    // The same image went through all the cases, so one comparison at the end shows that none of
    // them changed it.
    EXPECT_EQ(Pixels(image.GetGdiplusBitmap(false)), before);
}

TEST(Adjustments, LevelsMapInputToOutputWithGammaOnT) {
    BitmapEx image = Ramp();
    // Input 50 to 200 maps onto output 10 to 240. Levels outside the input range stop at its ends,
    // so 40 gives 10 and 255 gives 240. The gamma works the opposite way from Gamma, where 2.0
    // brightens: at t = 0.5 a power of 0.8 gives about 0.57 and a power of 1.2 about 0.44.
    ASSERT_TRUE(image.Levels(0xFF323232, 0xFFC8C8C8, 0xFF0A0A0A, 0xFFF0F0F0, 1.0f, 0.8f, 1.2f));
    EXPECT_EQ(R(image.GetPixelArgb(40, 0)), 10);
    EXPECT_EQ(R(image.GetPixelArgb(200, 0)), 240);
    EXPECT_EQ(R(image.GetPixelArgb(255, 0)), 240);
    EXPECT_EQ(R(image.GetPixelArgb(125, 0)), 125);  // t = 0.5: 10 + 230 / 2
    EXPECT_GT(G(image.GetPixelArgb(125, 0)), 125);  // 0.8 brightens
    EXPECT_LT(B(image.GetPixelArgb(125, 0)), 125);  // 1.2 darkens
}

TEST(Adjustments, SepiaIsGreyWithABrownCast) {
    BitmapEx image(2, 1);
    // The source has its channels in the order blue, green, red from strongest to weakest, so the
    // result passes only if the original hue is really replaced.
    Fill(image, 0xFF3080C0);
    ASSERT_TRUE(image.Sepia());
    const uint32_t p = image.GetPixelArgb(0, 0);
    EXPECT_GT(R(p), G(p));
    EXPECT_GT(G(p), B(p));
}

TEST(Adjustments, AdjustRgbLiftsFloorsAndLowersCeilings) {
    // All-zero shifts succeed even without a bitmap; the last test shows that non-zero shifts on
    // an empty image are refused.
    BitmapEx empty;
    EXPECT_TRUE(empty.AdjustRgb(0, 0, 0));  // nothing to do, nothing locked
    BitmapEx image = Ramp();
    ASSERT_TRUE(image.AdjustRgb(-255, 0, 0));
    for (int x = 0; x < 256; x += 15) EXPECT_EQ(R(image.GetPixelArgb(x, 0)), 0) << x;
    EXPECT_EQ(G(image.GetPixelArgb(200, 0)), 200);

    BitmapEx shifted = Ramp();
    // Only the ends of each range are checked: red 0 rises to 50 while 255 stays, and blue 255
    // falls to 205 while 0 stays.
    ASSERT_TRUE(shifted.AdjustRgb(50, 999, -50));  // green as 255
    EXPECT_EQ(R(shifted.GetPixelArgb(0, 0)), 50);
    EXPECT_EQ(R(shifted.GetPixelArgb(255, 0)), 255);
    EXPECT_EQ(G(shifted.GetPixelArgb(10, 0)), 255);
    EXPECT_EQ(B(shifted.GetPixelArgb(255, 0)), 205);
    EXPECT_EQ(B(shifted.GetPixelArgb(0, 0)), 0);
}

TEST(Adjustments, HueSaturationAndLightness) {
    BitmapEx image(1, 1);
    Fill(image, 0xFF804020);
    ASSERT_TRUE(image.AdjustHsl(10, 0, 0, 0, 0));
    const int hsl = RgbToHslPacked(0x804020);
    // Hue sits above the low 16 bits and wraps instead of stopping at the top, so 250 + 10 would
    // give 4. The low 16 bits, saturation and lightness, must come through unchanged when their
    // shifts are zero.
    const int shifted = ((hsl >> 16) + 10) & 0xFF;
    EXPECT_EQ(image.GetPixelArgb(0, 0), 0xFF000000u | uint32_t(HslToRgbPacked(shifted << 16 | (hsl & 0xFFFF))));

    BitmapEx grey(1, 1);
    Fill(grey, 0xFF804020);
    ASSERT_TRUE(grey.AdjustSaturation(-255, 0));  // saturation table all zero
    const uint32_t p = grey.GetPixelArgb(0, 0);
    EXPECT_EQ(R(p), G(p));
    EXPECT_EQ(G(p), B(p));
}

TEST(Adjustments, BrightnessContrastAndBlackAndWhite) {
    BitmapEx image = Ramp();
    ASSERT_TRUE(image.BrightnessContrast(50, 0));
    EXPECT_EQ(R(image.GetPixelArgb(0, 0)), 50);
    EXPECT_EQ(R(image.GetPixelArgb(255, 0)), 255);

    BitmapEx bw(3, 1);
    bw.GetGdiplusBitmap(false)->SetPixel(0, 0, Color(0xFF204080));
    // The two greys, 96 and 160, lie 32 below and above 128. A plain grey conversion would leave
    // both as they are, so the strict comparisons prove that the contrast step ran too.
    bw.GetGdiplusBitmap(false)->SetPixel(1, 0, Color(0xFF606060));
    bw.GetGdiplusBitmap(false)->SetPixel(2, 0, Color(0xFFA0A0A0));
    ASSERT_TRUE(bw.BlackAndWhite());
    const uint32_t p = bw.GetPixelArgb(0, 0);
    EXPECT_EQ(R(p), G(p));
    EXPECT_EQ(G(p), B(p));
    EXPECT_LT(R(bw.GetPixelArgb(1, 0)), 0x60);  // contrast 80 spreads from 128
    EXPECT_GT(R(bw.GetPixelArgb(2, 0)), 0xA0);
}

TEST(Adjustments, ColorTemperatureIdentityNear6500) {
    // A distance of 9 from 6500 on either side must leave every pixel alone, while 6510 below must
    // already change the image.
    for (int k : {6500, 6509, 6491}) {
        BitmapEx image = Ramp();
        const std::vector<uint32_t> before = Pixels(image.GetGdiplusBitmap(false));
        ASSERT_TRUE(image.ColorTemperature(k));
        EXPECT_EQ(Pixels(image.GetGdiplusBitmap(false)), before) << k;
    }
    BitmapEx changed = Ramp();
    const std::vector<uint32_t> before = Pixels(changed.GetGdiplusBitmap(false));
    ASSERT_TRUE(changed.ColorTemperature(6510));
    EXPECT_NE(Pixels(changed.GetGdiplusBitmap(false)), before);

    BitmapEx warm(1, 1);
    // The grey has equal channels, so any gap between red and blue comes from the temperature: low
    // values warm and high values cool.
    Fill(warm, 0xFF808080);
    ASSERT_TRUE(warm.ColorTemperature(3000));
    EXPECT_GT(R(warm.GetPixelArgb(0, 0)), B(warm.GetPixelArgb(0, 0)));
    BitmapEx cool(1, 1);
    Fill(cool, 0xFF808080);
    ASSERT_TRUE(cool.ColorTemperature(12000));
    EXPECT_LT(R(cool.GetPixelArgb(0, 0)), B(cool.GetPixelArgb(0, 0)));
}

TEST(Adjustments, AutoLevelAndContrastForwardToTheStretches) {
    BitmapEx a(16, 16), b(16, 16);
    FillPattern(a.GetGdiplusBitmap(false));
    FillPattern(b.GetGdiplusBitmap(false));
    ASSERT_TRUE(a.AutoLevel(0.5f));
    ASSERT_TRUE(b.StretchLuminance(0.5f));
    EXPECT_EQ(Pixels(a.GetGdiplusBitmap(false)), Pixels(b.GetGdiplusBitmap(false)));
    // The second pair works on the results of the first, so it can only match if the first pair
    // did.
    ASSERT_TRUE(a.AutoContrast(0.1f));
    ASSERT_TRUE(b.StretchChannels(0.1f));
    EXPECT_EQ(Pixels(a.GetGdiplusBitmap(false)), Pixels(b.GetGdiplusBitmap(false)));
}

TEST(Adjustments, TiltShiftThresholdsLuma) {
    BitmapEx all = Ramp();
    // No luma exceeds 255, so each pixel is replaced by the given colour, alpha included.
    ASSERT_TRUE(all.TiltShift(255, 0x80112233));
    for (uint32_t p : Pixels(all.GetGdiplusBitmap(false))) ASSERT_EQ(p, 0x80112233u);

    BitmapEx zero = Ramp();
    ASSERT_TRUE(zero.TiltShift(0x100, 0x00010203));   // only the low byte: level 0
    EXPECT_EQ(zero.GetPixelArgb(0, 0), 0x00010203u);  // black stays the colour
    EXPECT_EQ(zero.GetPixelArgb(1, 0), 0xFFFFFFFFu);
    // Pixels above the threshold become opaque white: this one had alpha 201 and ends with 255.
    // TiltShift overwrites alpha and therefore can't join the table in the last test.
    EXPECT_EQ(zero.GetPixelArgb(200, 1), 0xFFFFFFFFu);
}

TEST(Adjustments, ColorEnhanceStretchesValue) {
    BitmapEx grey(3, 3);
    Fill(grey, 0x90646464);
    ASSERT_TRUE(grey.ColorEnhance());
    EXPECT_EQ(grey.GetPixelArgb(1, 1), 0x90646464u);

    BitmapEx flat(2, 2);
    // A single colour must come back as it was, give or take one level of rounding.
    Fill(flat, 0xFFC86432);
    ASSERT_TRUE(flat.ColorEnhance());
    const uint32_t p = flat.GetPixelArgb(0, 0);
    EXPECT_NEAR(R(p), 0xC8, 1);
    EXPECT_NEAR(G(p), 0x64, 1);
    EXPECT_NEAR(B(p), 0x32, 1);

    // Two colours of different chroma: the weaker loses its chroma, the stronger gets full
    // (its green and blue inks to 255 over the black part 63).
    BitmapEx two(2, 1);
    two.GetGdiplusBitmap(false)->SetPixel(0, 0, Color(0xFF907070));
    two.GetGdiplusBitmap(false)->SetPixel(1, 0, Color(0xFFC06060));
    ASSERT_TRUE(two.ColorEnhance());
    // 0xC06060 has inks 0, 96, 96 over black 63, and 0x907070 has 0, 32, 32 over black 111.
    // Stretching moves 32 to 0 and 96 to 255. The strong pixel keeps red 255 - 63 = 192 (0xC0) and
    // its other channels stop at 0; the weak one is left with 255 - 111 = 144 (0x90) in each
    // channel.
    const uint32_t weak = two.GetPixelArgb(0, 0), strong = two.GetPixelArgb(1, 0);
    EXPECT_EQ(R(weak), G(weak));
    EXPECT_EQ(G(weak), B(weak));
    EXPECT_EQ(strong, 0xFFC00000u);
    EXPECT_EQ(R(weak), 0x90);
}

TEST(Adjustments, AlphaStaysAndEmptyImagesAreRefused) {
    // An operation belongs here only if it keeps alpha and fails on an empty image. AdjustRgb
    // needs a non-zero shift to meet the second condition.
    const std::vector<std::pair<std::string, std::function<bool(BitmapEx&)>>> ops = {
        {"BrightnessContrast", [](BitmapEx& b) { return b.BrightnessContrast(20, 30); }},
        {"AdjustSaturation", [](BitmapEx& b) { return b.AdjustSaturation(20, 30); }},
        {"BlackAndWhite", [](BitmapEx& b) { return b.BlackAndWhite(); }},
        {"Gamma", [](BitmapEx& b) { return b.Gamma(1.8f); }},
        {"Exposure", [](BitmapEx& b) { return b.Exposure(2.0f); }},
        {"Levels", [](BitmapEx& b) { return b.Levels(0xFF101010, 0xFFF0F0F0, 0, 0xFFFFFFFF, 1, 1, 1); }},
        {"Sepia", [](BitmapEx& b) { return b.Sepia(); }},
        {"AdjustRgb", [](BitmapEx& b) { return b.AdjustRgb(10, -10, 5); }},
        {"AdjustHsl", [](BitmapEx& b) { return b.AdjustHsl(30, 10, -10, 5, 5); }},
        {"ColorTemperature", [](BitmapEx& b) { return b.ColorTemperature(4000); }},
        {"AutoLevel", [](BitmapEx& b) { return b.AutoLevel(0.1f); }},
        {"AutoContrast", [](BitmapEx& b) { return b.AutoContrast(0.1f); }},
        {"ColorEnhance", [](BitmapEx& b) { return b.ColorEnhance(); }},
    };
    for (const auto& [name, op] : ops) {
        BitmapEx image = Ramp();
        const std::vector<uint32_t> before = Pixels(image.GetGdiplusBitmap(false));
        ASSERT_TRUE(op(image)) << name;
        const std::vector<uint32_t> after = Pixels(image.GetGdiplusBitmap(false));
        ASSERT_EQ(after.size(), before.size());
        // Row 1 of the ramp makes this a real test, as its alpha runs from 1 to 255 while row 0 is
        // opaque throughout.
        for (size_t i = 0; i < before.size(); ++i) ASSERT_EQ(after[i] >> 24, before[i] >> 24) << name << " " << i;
        BitmapEx empty;
        EXPECT_FALSE(op(empty)) << name;
    }
    BitmapEx empty;
    EXPECT_FALSE(empty.TiltShift(10, 0));
}

}  // namespace
