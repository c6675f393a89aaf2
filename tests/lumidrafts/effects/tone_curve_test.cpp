/*
 * Tests tone curves along the whole path: points go into a spline, the spline becomes a 256-entry
 * table, and tables are applied to the channels of an image. Curves arrive either as text of input
 * and output pairs or as binary ACV data, which is converted to the same kind of text. Presets and
 * film looks are stored ACV resources, selected by index, id or name and blended in with a
 * strength factor. Expected pixels are recomputed from tables or from simpler operations, and bad
 * input must be refused before a pixel changes.
 */
#include "lumidrafts/effects/tone_curve.h"

#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/effects/colour_matrix.h"
#include "lumidrafts/effects/colour_space.h"

#include "effects_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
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

// Comparing parsed numbers makes the curve tests independent of the separators used in the text.
// Reading stops at the first token that is not an integer.
std::vector<int> Numbers(const std::string& text) {
    std::istringstream in(text);
    std::vector<int> out;
    for (int v; in >> v;) out.push_back(v);
    return out;
}

// ACV data of big-endian words.
std::vector<uint8_t> Words(const std::vector<int>& words) {
    std::vector<uint8_t> out;
    // The high byte goes first and the second cast keeps the low eight bits, so 255 becomes 00 FF.
    for (int w : words) out.insert(out.end(), {uint8_t(w >> 8), uint8_t(w)});
    return out;
}

// With fewer than two points there is no curve, and the input is returned as it is. Beyond the
// first and last point the end values are held, so -5 gives 0 and 300 gives 255.
TEST(Spline, PassesThroughItsPointsAndIsFlatOutside) {
    SplineInterpolator spline;
    EXPECT_EQ(spline.Evaluate(37.5), 37.5);  // no points: identity
    spline.AddPoint(0, 0);
    EXPECT_EQ(spline.Evaluate(12), 12);  // one point: identity
    spline.AddPoint(255, 255);
    // The middle point is added last, so the spline has to sort its points by input before
    // evaluating.
    spline.AddPoint(128, 200);
    EXPECT_DOUBLE_EQ(spline.Evaluate(0), 0);
    EXPECT_DOUBLE_EQ(spline.Evaluate(128), 200);
    EXPECT_DOUBLE_EQ(spline.Evaluate(255), 255);
    EXPECT_EQ(spline.Evaluate(-5), 0);
    EXPECT_EQ(spline.Evaluate(300), 255);
    // The straight line from (0, 0) to (128, 200) passes 100 at 64. The slope becomes flatter
    // after 128, so a smooth curve arches above that line.
    EXPECT_GT(spline.Evaluate(64), 64 * 200.0 / 128);  // bends above the straight segments

    // A replaced output changes a curve that was already evaluated.
    spline.AddPoint(128, 100);
    // Anything calculated for the earlier Evaluate calls must be discarded when a point is added
    // or replaced; otherwise this would still return 200.
    EXPECT_DOUBLE_EQ(spline.Evaluate(128), 100);

    SplineInterpolator many;
    const double pts[][2] = {{0, 10}, {30, 80}, {90, 60}, {170, 200}, {250, 240}};
    for (int i = 4; i >= 0; --i) many.AddPoint(pts[i][0], pts[i][1]);  // any order
    for (const auto& p : pts) EXPECT_NEAR(many.Evaluate(p[0]), p[1], 1e-9);
}

// Text holds pairs of input and output, and the last argument blends between no change at 0 and
// the full curve at 1.
TEST(CurveText, TablesAndRefusals) {
    uint8_t t[256];
    ASSERT_TRUE(ParseCurveString("0 0 255 255", t, 1.0));
    for (int i = 0; i < 256; ++i) ASSERT_EQ(t[i], i);
    // Spaces, tabs and line breaks all separate numbers. The second pair for input 255 wins,
    // leaving the points (0, 0) and (255, 0) and so a table of zeros.
    ASSERT_TRUE(ParseCurveString("0 0\t255\r\n255 255 0", t, 1.0));  // later pair replaces
    for (int i = 0; i < 256; ++i) ASSERT_EQ(t[i], 0);
    // Here -20 becomes 0 and 300 becomes 255. The last number exceeds even 64 bits and must
    // saturate to 255 instead of wrapping, which leaves the identity.
    ASSERT_TRUE(ParseCurveString("  0 -20 300 99999999999999999999  ", t, 1.0));  // clamped levels
    for (int i = 0; i < 256; ++i) ASSERT_EQ(t[i], i);
    // A single point and an odd count of numbers are refused. So is a repeated input, because 5 1
    // 5 9 leaves only one point after the replacement.
    for (const char* bad : {"10 20", "0 0 255", "", "   ", "5 1 5 9"})
        EXPECT_FALSE(ParseCurveString(bad, t, 1.0)) << bad;

    uint8_t full[256], half[256];
    ASSERT_TRUE(ParseCurveString("0 0 128 200 255 255", full, 1.0));
    ASSERT_TRUE(ParseCurveString("0 0 128 200 255 255", half, 0.5));
    SplineInterpolator spline;
    spline.AddPoint(0, 0);
    spline.AddPoint(128, 200);
    spline.AddPoint(255, 255);
    for (int i = 0; i < 256; ++i) {
        const double v = spline.Evaluate(i);
        ASSERT_EQ(full[i], std::clamp(int(std::round(v)), 0, 255)) << i;
        // The blend uses the unrounded spline value and rounds once at the end. At 128 this is 128
        // + 0.5 x (200 - 128) = 164.
        ASSERT_EQ(half[i], std::clamp(int(std::round(i + 0.5 * (v - i))), 0, 255)) << i;
    }
    EXPECT_EQ(full[128], 200);
    EXPECT_EQ(half[128], 164);
}

// The arguments are master, red, green, blue and strength. Red is inverted first and then sent
// through the master: 51 becomes 204, then 204 x 128 / 255 = 102.4, so 102.
TEST(CurveText, MasterComposesAfterTheChannelCurve) {
    BitmapEx image(256, 1);
    for (int x = 0; x < 256; ++x) image.GetGdiplusBitmap(false)->SetPixel(x, 0, Color(0xFF000000u | x * 0x010101u));
    ASSERT_TRUE(image.ApplyCurveStrings("0 0 255 128", "0 255 255 0", "", "x", 1.0));
    for (int x = 0; x < 256; x += 17) {
        const uint32_t p = image.GetPixelArgb(x, 0);
        EXPECT_EQ(R(p), int(std::round((255 - x) * 128 / 255.0))) << x;  // master of the inverted red
        EXPECT_EQ(G(p), x) << x;                                         // no table of its own: untouched
        EXPECT_EQ(B(p), x) << x;
    }
    BitmapEx master(2, 1);
    Fill(master, 0xFF808080);
    // With the master as the only curve, all three channels go through it: 255 - 128 = 127, which
    // is 0x7F. This differs from the case above, where a channel had its own curve and the others
    // were skipped.
    ASSERT_TRUE(master.ApplyCurveStrings("0 255 255 0", "", "", "", 1.0));
    EXPECT_EQ(master.GetPixelArgb(0, 0), 0xFF7F7F7Fu);
    EXPECT_FALSE(master.ApplyCurveStrings("1", "", "", "", 1.0));
    EXPECT_FALSE(master.ApplyCurveString("0 0 255", 1.0));
    // The image still holds 0x7F because the two calls before were refused. Inverting it again
    // gives 255 - 127 = 128, which is 0x80.
    ASSERT_TRUE(master.ApplyCurveString("0 255 255 0", 1.0));
    EXPECT_EQ(master.GetPixelArgb(1, 0), 0xFF808080u);
}

// The four texts are master, red, green and blue, each as pairs of input and output. The byte
// counts follow from the points: preset 0 has 2 + 2 + 2 + 5 points and 2 more in the fifth curve,
// so 13 points of 4 bytes plus 14 bytes for two header words and five counts make 66.
TEST(Acv, ResourcesHoldThePresetCurves) {
    struct Case {
        int index;  // preset, or film id as -id
        size_t bytes;
        const char* curves[4];
    } cases[] = {
        {0, 66, {"0 0 255 255", "0 0 255 255", "0 0 255 255", "0 0 14 11 135 118 238 234 255 255"}},
        {1, 62, {"0 26 31 67 178 211 255 255", "0 24 255 234", "0 0 255 255", "0 0 255 255"}},
        {9,
         150,
         {"0 0 20 4 53 30 74 59 88 91 106 128 128 171 149 205 186 233 227 245 255 255",
          "0 0 70 78 108 116 168 185 213 245 255 255", "0 0 30 32 90 104 138 149 189 197 240 231 255 255",
          "0 0 33 41 62 77 104 125 137 155 186 190 247 242 255 255"}},
        {28, 62, {"0 57 23 52 126 152 255 255", "15 0 255 255", "0 0 247 255", "0 0 252 255"}},
        {-5, 74, {"0 14 133 120 255 246", "0 23 103 111 255 255", "15 0 58 67 190 197 255 255", "0 17 92 105 255 240"}},
    };
    for (const Case& c : cases) {
        const uint8_t* data = nullptr;
        size_t size = 0;
        ASSERT_TRUE(c.index >= 0 ? GetCurvePresetData(c.index, data, size) : GetFilmLookData(-c.index, data, size));
        EXPECT_EQ(size, c.bytes);
        std::string texts[4];
        ASSERT_TRUE(AcvCurveTexts(data, size, texts)) << c.index;
        for (int i = 0; i < 4; ++i) EXPECT_EQ(Numbers(texts[i]), Numbers(c.curves[i])) << c.index << " " << i;
        // The fifth curve is the identity: the last four words.
        const std::vector<int> tail = {2, 0, 0, 255, 255};
        // The last ten bytes are read as five words with the high byte first: a count of 2 and
        // then the two points.
        for (size_t i = 0; i < 5; ++i)
            EXPECT_EQ(data[size - 10 + 2 * i] << 8 | data[size - 9 + 2 * i], tail[i]) << c.index;
    }
}

// Each size equals 14 bytes plus 4 for each point over the five curves, so a truncated or
// exchanged resource shows here as a different number or as data that does not convert.
TEST(Acv, EveryPresetAndFilmLookHasItsSize) {
    const size_t presetBytes[29] = {66,  62, 102, 74,  74, 98, 62, 94,  114, 150, 98,  90, 82,  90, 98,
                                    114, 86, 90,  106, 90, 90, 94, 110, 122, 94,  102, 86, 102, 62};
    const size_t filmBytes[5] = {66, 94, 78, 86, 74};
    ASSERT_EQ(GetCurvePresetCount(), 29);
    for (int i = 0; i < 29; ++i) {
        const uint8_t* data = nullptr;
        size_t size = 0;
        ASSERT_TRUE(GetCurvePresetData(i, data, size)) << i;
        EXPECT_EQ(size, presetBytes[i]) << GetCurvePresetName(i);
        std::string texts[4];
        EXPECT_TRUE(AcvCurveTexts(data, size, texts)) << i;
    }
    // Film ids start at 1, hence the shift by one into the table. Id 0 has no stored data and is
    // refused below.
    for (int id = 1; id <= 5; ++id) {
        const uint8_t* data = nullptr;
        size_t size = 0;
        ASSERT_TRUE(GetFilmLookData(id, data, size)) << id;
        EXPECT_EQ(size, filmBytes[id - 1]) << id;
    }
    const uint8_t* data = nullptr;
    size_t size = 0;
    EXPECT_FALSE(GetCurvePresetData(29, data, size));
    EXPECT_FALSE(GetCurvePresetData(-1, data, size));
    EXPECT_FALSE(GetFilmLookData(0, data, size));
    EXPECT_FALSE(LoadAcvResource("IDR_ACV_MISSING", data, size));
    EXPECT_TRUE(LoadAcvResource("IDR_ACV_VELVIA", data, size));
}

// Each case damages one aspect of a valid block, and all of them run against the same image, which
// is compared once at the end. The parser has to check the complete structure before it applies a
// curve.
TEST(Acv, MalformedDataIsRefusedBeforeAnyPixelChanges) {
    // Five two-point curves: 2 + 5 x 5 words.
    std::vector<int> valid = {4, 5};
    // Each curve is a point count followed by its points, and a point stores the output before the
    // input. The whole block is 27 words or 54 bytes.
    for (int c = 0; c < 5; ++c) valid.insert(valid.end(), {2, 0, 0, 255, 255});
    valid[3] = 255;  // master output at input 0: a visible change
    struct Case {
        const char* what;
        std::vector<int> words;
    } cases[] = {
        {"version 3",
         [&] {
             auto w = valid;
             w[0] = 3;
             return w;
         }()},
        {"four curves",
         [&] {
             auto w = valid;
             w[1] = 4;
             return w;
         }()},
        {"one point",
         [&] {
             auto w = valid;
             // Index 7 is the point count of the second curve, after two header words and the five
             // words of the first.
             w[2 + 5] = 1;
             return w;
         }()},
        {"trailing word",
         [&] {
             auto w = valid;
             w.push_back(0);
             return w;
         }()},
        {"short last curve",
         [&] {
             auto w = valid;
             // Two words fewer remove the last point while the count still promises it, so reading
             // by the count alone would run past the end.
             w.resize(w.size() - 2);
             return w;
         }()},
        {"huge count",
         [&] {
             auto w = valid;
             // A count of 65535 points would need far more bytes than exist, so it has to be
             // compared with the remaining size before the points are read.
             w[2] = 0xFFFF;
             return w;
         }()},
        {"44 bytes", std::vector<int>(valid.begin(), valid.begin() + 22)},
    };
    BitmapEx image(4, 4);
    FillPattern(image.GetGdiplusBitmap(false));
    const std::vector<uint32_t> before = Pixels(image.GetGdiplusBitmap(false));
    for (const Case& c : cases) {
        const std::vector<uint8_t> bytes = Words(c.words);
        EXPECT_FALSE(image.ApplyAcv(bytes.data(), bytes.size(), 1.0)) << c.what;
    }
    const std::vector<uint8_t> good = Words(valid);
    EXPECT_FALSE(image.ApplyAcv(nullptr, good.size(), 1.0));
    EXPECT_FALSE(image.ApplyAcv(good.data(), good.size() - 1, 1.0));  // odd
    EXPECT_FALSE(image.ApplyAcv(good.data(), 43, 1.0));
    EXPECT_EQ(Pixels(image.GetGdiplusBitmap(false)), before);
    // The undamaged block is accepted by the same image, which shows that the refusals came from
    // the damage.
    ASSERT_TRUE(image.ApplyAcv(good.data(), good.size(), 1.0));
    EXPECT_NE(Pixels(image.GetGdiplusBitmap(false)), before);
}

// A name lookup is exact, including the case of letters, and an index out of range yields an empty
// name instead of an error.
TEST(Presets, NamesStrengthsAndLookups) {
    EXPECT_EQ(GetCurvePresetName(0), "Bandicoot");
    EXPECT_EQ(GetCurvePresetName(28), "YL4");
    EXPECT_EQ(GetCurvePresetName(29), "");
    EXPECT_EQ(GetCurvePresetName(-1), "");
    const uint8_t* data = nullptr;
    size_t size = 0;
    EXPECT_TRUE(FindCurvePresetByName("CP5", data, size));
    EXPECT_EQ(size, 82u);
    EXPECT_FALSE(FindCurvePresetByName("bandicoot", data, size));
    EXPECT_FALSE(FindCurvePresetByName("", data, size));
    // Only -1 stands for the plain factor 1.0. Other values are limited to the range 0 to 2, so -2
    // counts as 0 with 0.5 and 9 counts as 2 with 1.3.
    struct Case {
        int index;
        double factor;
    } cases[] = {{-1, 1.0}, {-2, 0.5}, {0, 0.5}, {1, 1.0}, {2, 1.3}, {9, 1.3}};
    for (const Case& c : cases) EXPECT_EQ(StrengthFactor(c.index), c.factor) << c.index;

    BitmapEx empty;
    EXPECT_FALSE(empty.ApplyCurvePreset(0, 1));
    EXPECT_FALSE(empty.ApplyFilmLook(1, 0));
    BitmapEx image(2, 2);
    EXPECT_FALSE(image.ApplyCurvePreset(29, 1));
    EXPECT_FALSE(image.ApplyCurvePresetByName("Nope", 1));
}

// Of the four curves of preset 0 only the last one, blue, is not the identity. Alpha, red and
// green must therefore be untouched, and blue must follow the table built from the text.
TEST(Presets, BandicootChangesBlueOnly) {
    BitmapEx image(64, 8);
    FillPattern(image.GetGdiplusBitmap(false));
    const std::vector<uint32_t> before = Pixels(image.GetGdiplusBitmap(false));
    ASSERT_TRUE(image.ApplyCurvePreset(0, -1));
    const std::vector<uint32_t> after = Pixels(image.GetGdiplusBitmap(false));
    uint8_t blue[256];
    ASSERT_TRUE(ParseCurveString("0 0 14 11 135 118 238 234 255 255", blue, 1.0));
    bool changed = false;
    for (size_t i = 0; i < before.size(); ++i) {
        ASSERT_EQ(after[i] & 0xFFFFFF00u, before[i] & 0xFFFFFF00u) << i;
        ASSERT_EQ(B(after[i]), blue[B(before[i])]) << i;
        changed = changed || after[i] != before[i];
    }
    EXPECT_TRUE(changed);

    BitmapEx byName(64, 8), grey(64, 8);
    FillPattern(byName.GetGdiplusBitmap(false));
    FillPattern(grey.GetGdiplusBitmap(false));
    // Strength 1 has the same factor of 1.0 as the -1 used above, so the lookup by name must
    // reproduce those pixels.
    ASSERT_TRUE(byName.ApplyCurvePresetByName("Bandicoot", 1));
    EXPECT_EQ(Pixels(byName.GetGdiplusBitmap(false)), after);

    ASSERT_TRUE(grey.GrayScaleWithDefaultCurve());
    BitmapEx expected(64, 8);
    FillPattern(expected.GetGdiplusBitmap(false));
    // The order matters: the conversion to grey comes first and the curve then tints the blue
    // channel. Reversed, the result would be grey again.
    ASSERT_TRUE(expected.GrayScale());
    ASSERT_TRUE(expected.ApplyCurvePreset(0, 1));
    EXPECT_EQ(Pixels(grey.GetGdiplusBitmap(false)), Pixels(expected.GetGdiplusBitmap(false)));
}

// Look 0 is calculated and not loaded from a resource. Contrast is applied to red and green before
// the conversion to HSL, while blue enters it unchanged.
TEST(Presets, FilmLookZeroIsContrastOnRedAndGreenThenLessSaturation) {
    BitmapEx image(64, 8);
    FillPattern(image.GetGdiplusBitmap(false));
    const std::vector<uint32_t> before = Pixels(image.GetGdiplusBitmap(false));
    ASSERT_TRUE(image.ApplyFilmLook(2, 0));
    uint8_t contrast[256], saturation[256];
    BuildBrightnessContrastTable(0, 40, contrast);
    // This is a brightness table, but it is applied to the saturation byte of the HSL value, so
    // lowering it makes colours paler and not darker.
    BuildBrightnessContrastTable(-100, 0, saturation);
    const std::vector<uint32_t> after = Pixels(image.GetGdiplusBitmap(false));
    // Stepping by 7 checks a sample of the 512 pixels. Since 7 and the width of 64 share no
    // factor, the sampled columns shift from row to row.
    for (size_t i = 0; i < before.size(); i += 7) {
        uint8_t h, s, l, r, g, b;
        RgbToHsl(contrast[R(before[i])], contrast[G(before[i])], uint8_t(B(before[i])), &h, &s, &l);
        HslToRgb(h, saturation[s], l, &r, &g, &b);
        ASSERT_EQ(after[i], (before[i] & 0xFF000000u) | uint32_t(r) << 16 | uint32_t(g) << 8 | b) << i;
    }
    for (int id = 1; id <= 5; ++id) {
        BitmapEx film(8, 8);
        FillPattern(film.GetGdiplusBitmap(false));
        EXPECT_TRUE(film.ApplyFilmLook(-1, id)) << id;
        EXPECT_NE(Pixels(film.GetGdiplusBitmap(false)), Pixels(image.GetGdiplusBitmap(false)));
    }
}

// The lookups answer for any index tried here instead of failing: with 12 sharpen presets the last
// valid index is 11, and 12 and 40 both return the radius 4.0.
TEST(Presets, SharpenAndSoftGlowTables) {
    EXPECT_EQ(GetSharpenPresetCount(), 12);
    EXPECT_EQ(GetSharpenPresetRadius(-3), 0.2);
    EXPECT_EQ(GetSharpenPresetRadius(8), 1.3);
    EXPECT_EQ(GetSharpenPresetRadius(12), 4.0);
    EXPECT_EQ(GetSharpenPresetRadius(40), 4.0);
    EXPECT_EQ(GetSharpenPresetAmount(0), 0.2);
    EXPECT_EQ(GetSharpenPresetAmount(6), 0.6);
    EXPECT_EQ(GetSharpenPresetAmount(99), 0.8);
    // Soft glow levels follow the same pattern, with 40 below the range and 60 beyond it.
    EXPECT_EQ(GetSoftGlowPresetLevel(-1), 40);
    EXPECT_EQ(GetSoftGlowPresetLevel(1), 50);
    EXPECT_EQ(GetSoftGlowPresetLevel(7), 60);
    EXPECT_EQ(GetSoftGlowPresetRadius(0), 3.0);
    EXPECT_EQ(GetSoftGlowPresetRadius(2), 8.0);
    EXPECT_EQ(GetSoftGlowPresetBright(), 50);
}

}  // namespace
