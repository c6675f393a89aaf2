/*
 * Checks colour conversions, histogram bounds, a radial rank matrix and angle routines against
 * literal results. The conversions return their results through output pointers or as one packed
 * integer, and most expectations are exact because truncation and rounding are part of the
 * behaviour being held. Where floating-point trigonometry or division is involved, a small
 * tolerance is used instead. The tests share no state, so each can run alone.
 */
#include "lumidrafts/effects/colour_space.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>

namespace {

// Hue, saturation and lightness each occupy one byte, hue highest. The hue circle is scaled to 255
// steps, so green at 120 degrees gives 120 x 255 / 360 = 85 and blue at 240 degrees gives 170.
// Lightness 127.5 of a pure colour comes out as 128.
TEST(ColourSpace, RgbToHslPackedExactValues) {
    struct Case {
        int rgb, hsl;
    } cases[] = {
        {0x808080, 170 << 16 | 0 << 8 | 128},  // grey: undefined hue 170
        {0xFF0000, 0 << 16 | 255 << 8 | 128},  // pure red
        {0x00FF00, 85 << 16 | 255 << 8 | 128},  {0x0000FF, 170 << 16 | 255 << 8 | 128},
        {0xFF0005, 255 << 16 | 255 << 8 | 128},  // Bdelta - Gdelta = -1 wraps by 256
        {0xFF000A, 254 << 16 | 255 << 8 | 128}, {0x000000, 170 << 16 | 0 << 8 | 0},
        {0xFFFFFF, 170 << 16 | 0 << 8 | 255},
    };
    for (const Case& c : cases) EXPECT_EQ(RgbToHslPacked(c.rgb), c.hsl) << std::hex << c.rgb;
    uint8_t h, s, l;
    // The three-byte form must agree with the packed form on the wrapped hue, which has to fit its
    // byte as 255 and not as -1.
    RgbToHsl(0xFF, 0x00, 0x05, &h, &s, &l);
    EXPECT_EQ(h, 255);
}

TEST(ColourSpace, HslToRgbTruncatesSingleRangeFractions) {
    uint8_t r, g, b;
    HslToRgb(0, 0, 255, &r, &g, &b);
    EXPECT_EQ((r << 16 | g << 8 | b), 0xFFFFFF);
    HslToRgb(0, 0, 128, &r, &g, &b);
    EXPECT_EQ((r << 16 | g << 8 | b), 0x808080);
    // Fully saturated colours: m2 = l + s - l s in single precision lies just below 1.
    EXPECT_EQ(HslToRgbPacked(0 << 16 | 255 << 8 | 128), 0xFE0101);
    // With l = 64 / 255 and s = 1, the upper channel is l x (1 + s) = 128 / 255, which gives 0x80,
    // and the lower one is 0.
    EXPECT_EQ(HslToRgbPacked(0 << 16 | 255 << 8 | 64), 0x800000);
    // HueToChannel brings the hue into range by one step, then takes its four segments.
    EXPECT_FLOAT_EQ(HueToChannel(0.0f, 1.0f, 30.0f), 0.5f);
    // 390 - 360 and -330 + 360 both give 30 degrees, halfway up the rising segment of 60 degrees.
    EXPECT_FLOAT_EQ(HueToChannel(0.0f, 1.0f, 390.0f), 0.5f);
    EXPECT_FLOAT_EQ(HueToChannel(0.0f, 1.0f, -330.0f), 0.5f);
    EXPECT_FLOAT_EQ(HueToChannel(0.0f, 1.0f, 120.0f), 1.0f);
    // The falling segment ends at 240 degrees, so (240 - 210) / 60 leaves half of the range. From
    // there on the channel rests at its lower value, as the next case shows.
    EXPECT_FLOAT_EQ(HueToChannel(0.0f, 1.0f, 210.0f), 0.5f);
    EXPECT_FLOAT_EQ(HueToChannel(0.25f, 1.0f, 300.0f), 0.25f);
}

TEST(ColourSpace, HslRoundTripOfGreysAndPrimariesKeepsTheColour) {
    for (int v : {0, 1, 64, 127, 128, 200, 254, 255}) {
        uint8_t h, s, l, r, g, b;
        RgbToHsl(uint8_t(v), uint8_t(v), uint8_t(v), &h, &s, &l);
        HslToRgb(h, s, l, &r, &g, &b);
        EXPECT_EQ(r, v);
        EXPECT_EQ(g, v);
        EXPECT_EQ(b, v);
    }
    // Hue 0, saturation 255 and lightness 64 come out in between, the input for which the reverse
    // conversion gives 0x800000 exactly.
    EXPECT_EQ(HslToRgbPacked(RgbToHslPacked(0x800000)), 0x800000);
}

TEST(ColourSpace, YCbCrTruncatesThenClamps) {
    uint8_t r, g, b;
    // Red is 1.402 x (255 - 128) = 178.05, truncated to 178. Green comes out negative and must be
    // clamped, as a plain cast to a byte would wrap it round to a bright value.
    YCbCrToRgb(0, 128, 255, &r, &g, &b);
    EXPECT_EQ(r, 178);
    EXPECT_EQ(g, 0);
    EXPECT_EQ(b, 0);
    uint8_t y, cb, cr;
    RgbToYCbCr(255, 255, 255, &y, &cb, &cr);
    EXPECT_EQ(y, 255);
    RgbToYCbCr(255, 0, 0, &y, &cb, &cr);
    EXPECT_EQ(y, 76);
    EXPECT_EQ(cr, 255);  // (255 - 76) x 0.713 + 128 = 255.6
    EXPECT_EQ(cb, 85);   // (0 - 76) x 0.565 + 128 = 85.06
    RgbToYCbCr(100, 100, 100, &y, &cb, &cr);
    EXPECT_EQ(cb, 128);
    EXPECT_EQ(cr, 128);
}

TEST(ColourSpace, HsvBothWays) {
    // Magenta has red as maximum and a negative hue, which wraps by 1.
    struct Case {
        // Bytes are in blue, green, red, alpha order. The magenta case has alpha 0 and still
        // expects full colour, so alpha must not enter the result.
        uint8_t bgra[4];
        double h, s, v;
    } cases[] = {
        {{0, 0, 255, 255}, 0.0, 1.0, 1.0},     {{255, 0, 255, 0}, 5.0 / 6, 1.0, 1.0},
        {{0, 255, 0, 255}, 1.0 / 3, 1.0, 1.0}, {{51, 51, 51, 255}, 0.0, 0.0, 0.2},
        {{0, 0, 0, 255}, 0.0, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        double h, s, v;
        RgbToHsv(c.bgra, &h, &s, &v);
        EXPECT_NEAR(h, c.h, 1e-12);
        EXPECT_NEAR(s, c.s, 1e-12);
        EXPECT_NEAR(v, c.v, 1e-12);
    }
    EXPECT_EQ(HsvToRgbPacked(0.0, 1.0, 1.0), 0xFF0000);
    EXPECT_EQ(HsvToRgbPacked(0.5, 1.0, 1.0), 0x00FFFF);
    EXPECT_EQ(HsvToRgbPacked(1.0, 1.0, 1.0), 0xFF0000);  // hue 1 is hue 0
    // Without saturation the hue is irrelevant, and 0.5 x 255 = 127.5 is truncated to 0x7F.
    EXPECT_EQ(HsvToRgbPacked(0.7, 0.0, 0.5), 0x7F7F7F);
    EXPECT_EQ(HsvToRgbPacked(2.0, 1.0, 1.0), 0);  // no sector
}

TEST(ColourSpace, CompareByLumaOrdersRecordsByIntegerLuma) {
    uint8_t records[3][3] = {{0, 0, 255}, {255, 0, 0}, {0, 255, 0}};  // blue, green, red bytes
    std::qsort(records, 3, 3, CompareByLuma);
    EXPECT_EQ(records[0][0], 255);  // blue: luma 29
    EXPECT_EQ(records[1][2], 255);  // red: 76
    EXPECT_EQ(records[2][1], 255);  // green: 149
    const uint8_t a[3] = {10, 10, 10}, b[3] = {10, 10, 10};
    EXPECT_EQ(CompareByLuma(a, b), 0);
}

TEST(ColourSpace, ClampByte) {
    EXPECT_EQ(ClampByte(-3), 0);
    EXPECT_EQ(ClampByte(77), 77);
    EXPECT_EQ(ClampByte(256), 255);
}

TEST(HistogramBounds, ClipsCountsFromBothEnds) {
    uint32_t histogram[256] = {};
    int low = -1, high = -1;
    EXPECT_FALSE(FindHistogramBounds(histogram, 0, &low, &high));
    // On failure the bounds are still written, as a crossed pair with low above high, so callers
    // must look at the result before using them.
    EXPECT_EQ(low, 255);
    EXPECT_EQ(high, 0);

    histogram[10] = 5;
    histogram[20] = 100;
    histogram[230] = 100;
    histogram[240] = 5;
    EXPECT_TRUE(FindHistogramBounds(histogram, 0, &low, &high));
    EXPECT_EQ(low, 10);
    EXPECT_EQ(high, 240);
    EXPECT_TRUE(FindHistogramBounds(histogram, 5, &low, &high));  // "exceeds", not "reaches"
    EXPECT_EQ(low, 20);
    EXPECT_EQ(high, 230);
    EXPECT_FALSE(FindHistogramBounds(histogram, 1000, &low, &high));
}

TEST(RadialRankMatrix, RanksCornersFirstAndCentreLast) {
    uint8_t* m = MakeRadialRankMatrix(3);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m[0], 0);
    // The rank counts the cells that come before this one: 8 of 9, scaled to 255 and truncated
    // from 226.67.
    EXPECT_EQ(m[4], 226);  // (8 x 255) / 9
    for (int corner : {0, 2, 6, 8}) EXPECT_LT(m[corner], m[1]);
    // The caller owns the matrix and must release it with free, not delete.
    std::free(m);
    uint8_t* big = MakeRadialRankMatrix(16);
    ASSERT_NE(big, nullptr);
    EXPECT_LT(big[0], big[8 * 16 + 8]);
    std::free(big);
    EXPECT_EQ(MakeRadialRankMatrix(1), nullptr);
    EXPECT_EQ(MakeRadialRankMatrix(kMaxRadialRankSize + 1), nullptr);
}

TEST(AngleRoutines, SectorsInterpolationAndFalloff) {
    const double pi = std::numbers::pi;
    // The y axis points down, so angles grow clockwise on the screen. A sector runs from its own
    // boundary to the next: 135 degrees first fits under the boundary pi at index 2, which makes
    // it sector 1.
    const double bounds[4] = {0, pi / 2, pi, 3 * pi / 2};
    const POINT c{10, 10};
    struct Case {
        POINT p;
        int sector;
    } cases[] = {
        {{11, 11}, 0},  // 45 degrees
        {{11, 10}, 3},  // angle 0: the first boundary matches, the last sector wraps
        {{9, 11}, 1},   // 135 degrees
        {{11, 9}, 3},   // 315 degrees: no boundary large enough
    };
    for (const Case& k : cases) EXPECT_EQ(FindAngleSector(k.p, c, bounds, 4), k.sector) << k.p.x << "," << k.p.y;

    EXPECT_NEAR(AngularInterpolate({10, 20}, c, 0, pi, 0, 10), 5, 1e-9);
    // The span from 270 to 90 degrees is 180 degrees across zero, and the point at angle 0 is 90
    // degrees into it, hence half of 10.
    EXPECT_NEAR(AngularInterpolate({20, 10}, c, 3 * pi / 2, pi / 2, 0, 10), 5, 1e-9);  // wraps past 2 pi
    EXPECT_EQ(AngularInterpolate({20, 10}, c, 1, 1, 3, 10), 3);                        // no span

    EXPECT_DOUBLE_EQ(LineFalloff({20, 10}, c, 0, 4), 1.0);
    // The point lies 2 from a line whose falloff width is 4, so 1 - 2 / 4 remains. Beyond the
    // width the result stays at 0.
    EXPECT_NEAR(LineFalloff({20, 12}, c, 0, 4), 0.5, 1e-12);
    EXPECT_DOUBLE_EQ(LineFalloff({20, 30}, c, 0, 4), 0.0);
    EXPECT_NEAR(LineFalloff({10, 30}, c, pi / 2, 4), 1.0, 1e-12);
    // Width 0 cannot be divided by: points on the line give 1 and others 0.
    EXPECT_EQ(LineFalloff({20, 10}, c, 0, 0), 1.0);
    EXPECT_EQ(LineFalloff({20, 11}, c, 0, 0), 0.0);
}

}  // namespace
