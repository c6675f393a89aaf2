/*
 * Checks the colour effects of BitmapEx and the brightness and contrast table that feeds them,
 * using values worked out from the formulas. Small images with known colours go through an effect
 * and are read back as packed ARGB, row by row. Expected HSL results go through RgbToHslPacked and
 * HslToRgbPacked, so they carry the same rounding as the effect; those tests check how the effect
 * uses the conversions, not the conversions themselves. Several tests also fix the alpha, the
 * effect area, the equality of threaded runs and the progress steps.
 */
#include "lumidrafts/effects/colour_matrix.h"

#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/effects/colour_space.h"

#include "effects_test_util.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <tuple>
#include <vector>

using namespace Gdiplus;
using effects_test::A;
using effects_test::B;
using effects_test::Fill;
using effects_test::FillPattern;
using effects_test::G;
using effects_test::Pixels;
using effects_test::ProgressRecorder;
using effects_test::R;

namespace {

TEST(BrightnessContrastTable, Cases) {
    uint8_t t[256];
    BuildBrightnessContrastTable(0, 0, t);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(t[i], i);
    BuildBrightnessContrastTable(300, 0, t);  // as 255: everything white
    for (int i = 0; i < 256; ++i) ASSERT_EQ(t[i], 255);
    BuildBrightnessContrastTable(-255, 0, t);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(t[i], 0);
    // Contrast 100 gives v' = 128 + 2 * (v - 128), clamped to a byte: 64 gives 0, 192 gives 256
    // and so 255, and 130 gives 132.
    BuildBrightnessContrastTable(0, 100, t);  // doubles distances from 128
    EXPECT_EQ(t[64], 0);
    EXPECT_EQ(t[192], 255);
    EXPECT_EQ(t[130], 132);
    BuildBrightnessContrastTable(0, 150, t);  // as 100
    EXPECT_EQ(t[130], 132);
    BuildBrightnessContrastTable(0, 50, t);  // 129 -> 129.5, halves away from zero
    EXPECT_EQ(t[129], 130);
    BuildBrightnessContrastTable(100, 0, t);  // output range 100..255
    EXPECT_EQ(t[0], 100);
    EXPECT_EQ(t[255], 255);
    EXPECT_EQ(t[128], 178);                    // 128 / 255 x 155 + 100 = 177.8
    BuildBrightnessContrastTable(-100, 0, t);  // output range 0..155
    EXPECT_EQ(t[0], 0);
    EXPECT_EQ(t[255], 155);
    BuildBrightnessContrastTable(0, -100, t);  // no contrast: everything 128
    for (int i = 0; i < 256; ++i) ASSERT_EQ(t[i], 128);
}

TEST(ColorMatrix, NegativeAndGrayScaleReplacePixelsAndKeepAlpha) {
    BitmapEx image(4, 2);
    const uint32_t in[8] = {0xFF000000, 0xFFFFFFFF, 0xFF102030, 0xFFC86432,
                            0x80FF0000, 0x40204080, 0x00000000, 0xFFFF00FF};
    // Index i becomes column i % 4 and row i / 4, the row order in which Pixels returns the
    // results, so out[i] belongs to in[i].
    for (int i = 0; i < 8; ++i) image.GetGdiplusBitmap(false)->SetPixel(i % 4, i / 4, Color(in[i]));
    ASSERT_TRUE(image.Negative());
    std::vector<uint32_t> out = Pixels(image.GetGdiplusBitmap(false));
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(A(out[size_t(i)]), A(in[i])) << i;  // never composed over itself
        // A fully transparent pixel shows no colour, so only its alpha is checked.
        if (A(in[i]) == 0) continue;
        const int tolerance = A(in[i]) == 255 ? 0 : 3;  // translucent pixels pass premultiplied storage
        EXPECT_NEAR(R(out[size_t(i)]), 255 - R(in[i]), tolerance) << i;
        EXPECT_NEAR(G(out[size_t(i)]), 255 - G(in[i]), tolerance) << i;
        EXPECT_NEAR(B(out[size_t(i)]), 255 - B(in[i]), tolerance) << i;
    }

    BitmapEx grey(4, 2);
    for (int i = 0; i < 8; ++i) grey.GetGdiplusBitmap(false)->SetPixel(i % 4, i / 4, Color(in[i]));
    ASSERT_TRUE(grey.GrayScale());
    out = Pixels(grey.GetGdiplusBitmap(false));
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(A(out[size_t(i)]), A(in[i])) << i;
        if (A(in[i]) != 255) continue;
        // Luma weights for red, green and blue. For 0xFFC86432 (200, 100, 50) they give 59.8 +
        // 58.7 + 5.7 = 124.2, and a difference of 1 allows for rounding.
        const double y = 0.299 * R(in[i]) + 0.587 * G(in[i]) + 0.114 * B(in[i]);
        EXPECT_NEAR(R(out[size_t(i)]), y, 1) << i;
        EXPECT_EQ(R(out[size_t(i)]), G(out[size_t(i)])) << i;
        EXPECT_EQ(R(out[size_t(i)]), B(out[size_t(i)])) << i;
    }

    BitmapEx empty;
    EXPECT_FALSE(empty.Negative());
    EXPECT_FALSE(image.ApplyColorMatrix(nullptr));
}

// Each row holds one colour at every alpha 0..255; the effect of a translucent pixel on its
// straight colour equals its effect on the opaque pixel of the same colour.
TEST(ColorMatrix, TranslucentPixelsMapTheirStraightColoursAtEveryAlpha) {
    const uint32_t colours[] = {0x80807F, 0x000000, 0xFFFFFF, 0x102030, 0xC86432, 0xFF00FF, 0x01FE7F, 0x3C9AE1};
    const int rows = int(std::size(colours));
    // The column number is the alpha, so column 255 holds the opaque pixel that the rest of its
    // row is compared with.
    BitmapEx source(256, rows);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < 256; ++x) effects_test::Set(source, x, y, uint32_t(x) << 24 | colours[y]);

    const struct {
        const char* name;
        // A pointer to member lets one loop run the four effects, which share a signature without
        // parameters.
        bool (BitmapEx::*effect)();
    } effects[] = {{"Negative", &BitmapEx::Negative},
                   {"GrayScale", &BitmapEx::GrayScale},
                   {"BlackAndWhite", &BitmapEx::BlackAndWhite},
                   {"Sepia", &BitmapEx::Sepia}};
    for (const auto& e : effects) {
        BitmapEx image(source);
        ASSERT_TRUE((image.*e.effect)()) << e.name;
        const std::vector<uint32_t> out = Pixels(image.GetGdiplusBitmap(false));
        for (int y = 0; y < rows; ++y) {
            // Taken from the effect's own output, so this loop needs no formula per effect. It
            // proves only that alpha does not influence the colour; the exact values are checked
            // for Negative below.
            const uint32_t opaque = out[size_t(y) * 256 + 255];
            for (int x = 0; x < 256; ++x) {
                const uint32_t p = out[size_t(y) * 256 + size_t(x)];
                ASSERT_EQ(A(p), x) << e.name << " row " << y;
                ASSERT_EQ(p & 0xFFFFFFu, opaque & 0xFFFFFFu) << e.name << " row " << y << " alpha " << x;
            }
        }
    }

    BitmapEx negative(source);
    ASSERT_TRUE(negative.Negative());
    // The hardest case, alpha 1: 0x80807F must invert to 0x7F7F80. Premultiplied 8-bit storage
    // could hold only 0 or 1 per channel here and would lose the colour.
    EXPECT_EQ(negative.GetPixelArgb(1, 0), 0x017F7F80u);
    const std::vector<uint32_t> out = Pixels(negative.GetGdiplusBitmap(false));
    for (int y = 0; y < rows; ++y) EXPECT_EQ(out[size_t(y) * 256 + 255], 0xFF000000u | (~colours[y] & 0xFFFFFFu)) << y;
}

// The matrix sees straight alpha: a row that moves alpha into red gives red = alpha.
TEST(ColorMatrix, AlphaEntersTheMatrixStraight) {
    BitmapEx image(256, 1);
    for (int x = 0; x < 256; ++x) effects_test::Set(image, x, 0, uint32_t(x) << 24 | 0x204060u);
    ColorMatrix m{};
    // Rows are inputs and columns outputs. Since m[0][0] stays 0, the original red of 0x20 drops
    // out: alpha 128 turns 0x80204060 into 0x80804060.
    m.m[3][0] = 1;  // red = alpha
    m.m[1][1] = m.m[2][2] = m.m[3][3] = 1;
    ASSERT_TRUE(image.ApplyColorMatrix(&m));
    const std::vector<uint32_t> out = Pixels(image.GetGdiplusBitmap(false));
    for (int x = 0; x < 256; ++x) ASSERT_EQ(out[size_t(x)], uint32_t(x) << 24 | uint32_t(x) << 16 | 0x4060u) << x;
}

TEST(ColorMatrix, KeepsTheEffectArea) {
    BitmapEx image(6, 6);
    Fill(image, 0xFF000000);
    image.SetArea(RECT{1, 1, 3, 3});
    ASSERT_TRUE(image.Negative());
    EXPECT_TRUE(image.IsAreaSet());
    // Pixel (5, 5) lies outside the area and still turns white: colour matrix effects cover the
    // whole image and merely leave the area set.
    EXPECT_EQ(image.GetPixelArgb(5, 5), 0xFFFFFFFFu);
}

TEST(HslTables, NullTablesGiveTheRoundTripAndThreadsMatchOneThread) {
    BitmapEx image(300, 1000);
    FillPattern(image.GetGdiplusBitmap(false));
    const std::vector<uint32_t> before = Pixels(image.GetGdiplusBitmap(false));
    BitmapEx roundTrip(image);
    ASSERT_TRUE(roundTrip.ApplyHslTables(nullptr, nullptr, nullptr, 4));
    std::vector<uint32_t> out = Pixels(roundTrip.GetGdiplusBitmap(false));
    // The stride of 97 has no common factor with the width of 300, so the samples move through
    // different columns instead of staying in a few. The expected value goes through both
    // conversions because packing HSL into bytes can change a colour.
    for (size_t i = 0; i < before.size(); i += 97) {
        const int expected = HslToRgbPacked(RgbToHslPacked(int(before[i] & 0xFFFFFF)));
        ASSERT_EQ(out[i], (before[i] & 0xFF000000u) | uint32_t(expected)) << i;
    }

    uint8_t hue[256], sat[256], light[256];
    // Hue is circular, so the byte may wrap: 215 becomes 255 and 216 becomes 0.
    for (int i = 0; i < 256; ++i) hue[i] = uint8_t(i + 40);
    BuildBrightnessContrastTable(30, 20, sat);
    BuildBrightnessContrastTable(-20, 10, light);
    BitmapEx single(image), threaded(image);
    ASSERT_TRUE(single.ApplyHslTables(hue, sat, light, 1));
    ASSERT_TRUE(threaded.ApplyHslTables(hue, sat, light, 5));
    EXPECT_EQ(Pixels(single.GetGdiplusBitmap(false)), Pixels(threaded.GetGdiplusBitmap(false)));
    EXPECT_NE(Pixels(single.GetGdiplusBitmap(false)), before);
}

TEST(HslTables, ProgressOfTheCallingThreadStandsForAllSlices) {
    // 641 x 480 is 307,680 pixels and reports progress; 640 x 480, or 307,200, stays silent. The
    // two sizes pin the threshold from both sides.
    BitmapEx image(641, 480);
    Fill(image, 0xFF336699);
    ProgressRecorder listener;
    image.SetProgressListener(&listener);
    ASSERT_TRUE(image.ApplyHslTables(nullptr, nullptr, nullptr, 2));
    const std::vector<std::pair<int, int>> steps = listener.Steps();
    ASSERT_GE(steps.size(), 3u);
    EXPECT_EQ(steps.front(), std::make_pair(-1, 0));
    EXPECT_EQ(steps.back(), std::make_pair(-1, 1));
    // The total stays at the image height of 480 although two threads share the rows.
    EXPECT_EQ(steps[1].first, 480);

    BitmapEx small(640, 480);
    small.SetProgressListener(&listener);
    // The recorder still holds the steps of the larger image, which would make the check for
    // silence fail.
    listener.calls.clear();
    ASSERT_TRUE(small.ApplyHslTables(nullptr, nullptr, nullptr, 1));
    EXPECT_TRUE(listener.calls.empty());
}

TEST(Colorize, FullAmountWritesHslColoursAndHalfMixesWithinTheArea) {
    BitmapEx image(4, 4);
    Fill(image, 0xC0804020);
    image.SetArea(RECT{0, 0, 2, 4});
    ASSERT_TRUE(image.Colorize(40, 200, 1.0f, false));
    // Integer luma of the fill: (38272 + 37568 + 3648) / 1000 = 79. It becomes the lightness in
    // the packed form hue << 16 | saturation << 8 | lightness.
    const int y = (299 * 0x80 + 587 * 0x40 + 114 * 0x20) / 1000;
    const uint32_t expected = 0xC0000000u | uint32_t(HslToRgbPacked(40 << 16 | 200 << 8 | y));
    EXPECT_EQ(image.GetPixelArgb(0, 0), expected);
    EXPECT_EQ(image.GetPixelArgb(1, 3), expected);
    EXPECT_EQ(image.GetPixelArgb(2, 0), 0xC0804020u);  // outside the area

    BitmapEx half(2, 2);
    Fill(half, 0xFF804020);
    ASSERT_TRUE(half.Colorize(40, 200, 0.5f, false));
    // 0.5 * 255 = 127.5 is cut to 127. The weights 128 and 127 add up to 255 while the shift
    // divides by 256, so mixing 128 with 128 gives 127. Full amount must avoid this loss, as the
    // exact comparison above demands.
    const int a = 127, mixed = HslToRgbPacked(40 << 16 | 200 << 8 | y);
    const uint32_t p = half.GetPixelArgb(1, 1);
    EXPECT_EQ(R(p), ((255 - a) * 0x80 + a * (mixed >> 16)) >> 8);
    EXPECT_EQ(G(p), ((255 - a) * 0x40 + a * (mixed >> 8 & 0xFF)) >> 8);
    EXPECT_EQ(B(p), ((255 - a) * 0x20 + a * (mixed & 0xFF)) >> 8);

    // Keeping the saturation takes only the hue.
    BitmapEx keep(1, 1);
    Fill(keep, 0xFF804020);
    ASSERT_TRUE(keep.Colorize(170, 0, 1.0f, true));
    // The low 16 bits are the pixel's own saturation and lightness. Only the hue is replaced, and
    // the saturation argument of 0 must have no effect.
    const int hsl = RgbToHslPacked(0x804020);
    EXPECT_EQ(keep.GetPixelArgb(0, 0), 0xFF000000u | uint32_t(HslToRgbPacked(170 << 16 | (hsl & 0xFFFF))));

    BitmapEx outside(4, 4);
    // The area does not overlap the image, so there is nothing to colour and the call reports
    // failure.
    outside.SetArea(RECT{10, 10, 12, 12});
    EXPECT_FALSE(outside.Colorize(0, 0, 1.0f, false));
}

TEST(GraduatedTint, DarkensTheTopWithASoftEdge) {
    BitmapEx none(2, 10);
    Fill(none, 0xFF808080);
    ASSERT_TRUE(none.GraduatedTint(0, 0.5f, 0.2f, 0.0f, 0));  // no shade
    EXPECT_EQ(none.GetPixelArgb(0, 0), 0xFF808080u);
    ASSERT_TRUE(none.GraduatedTint(0, 0.0f, 0.0f, 0.5f, 0));  // position 0
    EXPECT_EQ(none.GetPixelArgb(0, 0), 0xFF808080u);

    BitmapEx all(2, 10);
    Fill(all, 0x80808080);
    ASSERT_TRUE(all.GraduatedTint(0, 1.0f, 0.0f, 0.5f, 0));
    // Position 1 without feather shades every row evenly, so this pixel gives the full-strength
    // colour that the feathered case is measured against.
    const uint32_t dark = all.GetPixelArgb(0, 9);
    EXPECT_LT(R(dark), 0x80);
    EXPECT_EQ(all.GetPixelArgb(1, 0), dark);
    EXPECT_EQ(A(dark), 0x80);

    // Position 0.5 with feather 0.4: rows 0-3 dark (the fade starts at full weight), 4-6 fade,
    // 7-9 untouched.
    BitmapEx soft(1, 10);
    Fill(soft, 0xFF808080);
    ASSERT_TRUE(soft.GraduatedTint(0, 0.5f, 0.4f, 0.5f, 0));
    // The reference came from a translucent image, so its alpha is raised to 255 before comparing.
    // The match also shows that the shade does not depend on alpha.
    EXPECT_EQ(soft.GetPixelArgb(0, 3), dark | 0xFF000000u);
    for (int y = 4; y < 7; ++y) {
        EXPECT_LT(R(soft.GetPixelArgb(0, y)), 0x80) << y;
        EXPECT_GT(R(soft.GetPixelArgb(0, y)), R(dark)) << y;
        // Starts by comparing row 4 with row 3, so brightness may not fall anywhere from the dark
        // part to the end of the fade.
        EXPECT_LE(R(soft.GetPixelArgb(0, y - 1)), R(soft.GetPixelArgb(0, y))) << y;
    }
    EXPECT_EQ(soft.GetPixelArgb(0, 7), 0xFF808080u);
}

TEST(Stretches, LuminanceSpanMapsToZeroAnd254) {
    BitmapEx image(4, 1);
    const uint32_t greys[4] = {0xFF323232, 0xFF646464, 0xFF969696, 0xFFC8C8C8};  // 50, 100, 150, 200
    for (int x = 0; x < 4; ++x) image.GetGdiplusBitmap(false)->SetPixel(x, 0, Color(greys[x]));
    ASSERT_TRUE(image.StretchLuminance(0));
    EXPECT_EQ(R(image.GetPixelArgb(0, 0)), 0);
    EXPECT_EQ(G(image.GetPixelArgb(3, 0)), 254);
    EXPECT_EQ(A(image.GetPixelArgb(3, 0)), 255);

    BitmapEx flat(3, 3);
    Fill(flat, 0x7F505050);
    // With a single level the span is zero and a stretch would divide by it, so the image must
    // come back unchanged.
    ASSERT_TRUE(flat.StretchLuminance(5));  // one level: left alone
    EXPECT_EQ(flat.GetPixelArgb(1, 1), 0x7F505050u);
}

TEST(Stretches, ChannelsClipAtMostThirtyPercent) {
    // Red: 40 pixels at 10, 30 at 100, 30 at 200; green and blue constant.
    auto make = [](BitmapEx& image) {
        image.Create(10, 10);
        for (int i = 0; i < 100; ++i) {
            // The counts make the 30 % limit visible. Level 10 has 40 pixels, more than 30, so it
            // stays the low bound; level 200 has exactly 30 and is clipped. An unlimited 45 would
            // clip level 10 as well and give another picture.
            const uint32_t red = i < 40 ? 10 : i < 70 ? 100 : 200;
            image.GetGdiplusBitmap(false)->SetPixel(i % 10, i / 10, Color(0xFF004D00u | red << 16 | 0x11));
        }
    };
    BitmapEx clipped, limited;
    make(clipped);
    make(limited);
    ASSERT_TRUE(clipped.StretchChannels(30));
    ASSERT_TRUE(limited.StretchChannels(45));
    EXPECT_EQ(Pixels(clipped.GetGdiplusBitmap(false)), Pixels(limited.GetGdiplusBitmap(false)));
    EXPECT_EQ(R(clipped.GetPixelArgb(0, 0)), 0);
    EXPECT_EQ(R(clipped.GetPixelArgb(0, 4)), 255);   // 100 is the high bound at 30 %
    EXPECT_EQ(G(clipped.GetPixelArgb(0, 0)), 0x4D);  // one level maps to itself
    EXPECT_EQ(B(clipped.GetPixelArgb(0, 0)), 0x11);

    BitmapEx open;
    make(open);
    ASSERT_TRUE(open.StretchChannels(0));
    // Without clipping, red spans 10..200, so 100 maps to 90 * 255 / 190 = 120, truncated. Pixel
    // (0, 4) is number 40, the first with red 100.
    EXPECT_EQ(R(open.GetPixelArgb(0, 4)), 90 * 255 / 190);
}

TEST(Stretches, ReportTwoPassesOfProgress) {
    BitmapEx image(641, 480);
    FillPattern(image.GetGdiplusBitmap(false));
    ProgressRecorder listener;
    image.SetProgressListener(&listener);
    ASSERT_TRUE(image.StretchChannels(1));
    const std::vector<std::pair<int, int>> steps = listener.Steps();
    ASSERT_GE(steps.size(), 4u);
    EXPECT_EQ(steps.front(), std::make_pair(-1, 0));
    EXPECT_EQ(steps.back(), std::make_pair(-1, 1));
    // The total counts both passes over 480 rows. The second pass continues from 480, and the last
    // step before the end mark is at 480 + 384 = 864.
    EXPECT_EQ(steps[1], std::make_pair(960, 0));
    EXPECT_EQ(steps[steps.size() - 2], std::make_pair(960, 480 + 4 * 96));
}

TEST(AverageLuminance, IsExactOnLargePhotos) {
    BitmapEx white(5, 3);
    Fill(white, 0xFFFFFFFF);
    EXPECT_FLOAT_EQ(white.AverageLuminance(), 255.0f);
    BitmapEx empty;
    // An image without pixels gives 0 instead of a division by zero.
    EXPECT_EQ(empty.AverageLuminance(), 0.0f);
    // 9 million pixels: a single-precision running sum drifts far from 100 here.
    BitmapEx large(3000, 3000);
    // The sum reaches 900,000,000. Near that size floats lie 64 apart, so adding 100 would really
    // add 128.
    Fill(large, 0xFF646464);
    EXPECT_FLOAT_EQ(large.AverageLuminance(), 100.0f);
}

TEST(ColourTemperatureToRgb, CurveFitValues) {
    struct Case {
        // 500 must equal 1000, and 50000 must equal 40000, so temperatures outside 1000..40000 are
        // clamped. White lies at 6600: in these cases red is full below it and blue above it.
        int kelvin;
        ARGB colour;
    } cases[] = {{6600, 0xFFFFFFFF}, {1000, 0xFFFF4300},  {500, 0xFFFF4300},
                 {2000, 0xFFFF880D}, {10000, 0xFFC9DAFF}, {50000, ColourTemperatureToRgb(40000)}};
    for (const Case& c : cases) EXPECT_EQ(ColourTemperatureToRgb(c.kelvin), c.colour) << c.kelvin;
}

TEST(WhiteBalanceFromColour, MakesThePickedColourGrey) {
    BitmapEx image(3, 3);
    Fill(image, 0xA0966480);  // red 150, green 100, blue 128
    // The same colour as the fill but opaque, so the image's alpha of 0xA0 must come from its own
    // pixels and not from the picked colour.
    const ARGB picked = 0xFF966480;
    ASSERT_TRUE(image.WhiteBalanceFromColour(&picked));
    const uint32_t p = image.GetPixelArgb(1, 1);
    // Compares the channels with each other rather than with a fixed grey, so the balance may
    // change the brightness as long as red and blue come within 3 of green.
    EXPECT_NEAR(R(p), G(p), 3);
    EXPECT_NEAR(B(p), G(p), 3);
    EXPECT_EQ(A(p), 0xA0);
    EXPECT_FALSE(image.WhiteBalanceFromColour(nullptr));
    BitmapEx empty;
    EXPECT_FALSE(empty.WhiteBalanceFromColour(&picked));
}

}  // namespace
