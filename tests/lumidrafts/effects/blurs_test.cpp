/*
 * Runs the blur, median and painting methods of BitmapEx and compares the resulting pixels with
 * the input, with hand-computed values or with a second run. Pictures come from Pattern, Fill and
 * Set, and tests that compare two runs need Pattern to give the same picture for the same size.
 * The filters change the image in place, so a test that needs the earlier picture copies it first.
 * The tables wrap calls in std::function, which lets methods with different parameters share one
 * loop.
 */
#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/effects/filters.h"

#include "effects_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

using effects_test::Fill;
using effects_test::Pattern;
using effects_test::PixelsOf;
using effects_test::ProgressRecorder;
using effects_test::Set;

namespace {

// Arguments that amount to no blur must succeed, not be refused. Whole turns count as no turn, in
// either direction and for more than one turn (-720). MotionBlur(1) and OilPainting(0) are treated
// differently: they return false in the tests below.
TEST(Blurs, IdentityCasesLeaveThePicture) {
    struct Case {
        const char* name;
        std::function<bool(BitmapEx&)> run;
    } cases[] = {
        {"zoom 1", [](BitmapEx& b) { return b.ZoomBlur(1); }},
        {"radial 0", [](BitmapEx& b) { return b.RadialBlur(0); }},
        {"radial 360", [](BitmapEx& b) { return b.RadialBlur(360); }},
        {"radial -720", [](BitmapEx& b) { return b.RadialBlur(-720); }},
        {"median 1", [](BitmapEx& b) { return b.Median(1); }},
    };
    for (const Case& c : cases) {
        BitmapEx image = Pattern(23, 17);
        const std::vector<uint32_t> before = PixelsOf(image);
        ASSERT_TRUE(c.run(image)) << c.name;
        EXPECT_EQ(PixelsOf(image), before) << c.name;
    }
}

TEST(Blurs, UniformImagesStayUniform) {
    struct Case {
        const char* name;
        std::function<bool(BitmapEx&)> run;
    } cases[] = {
        {"motion", [](BitmapEx& b) { return b.MotionBlur(7, false); }},
        {"motion reversed", [](BitmapEx& b) { return b.MotionBlur(7, true); }},
        {"zoom", [](BitmapEx& b) { return b.ZoomBlur(10); }},
        {"radial", [](BitmapEx& b) { return b.RadialBlur(30); }},
        {"gaussian", [](BitmapEx& b) { return b.GaussianBlur(3, false); }},
        {"integer gaussian", [](BitmapEx& b) { return b.GaussianBlur(3, true); }},
        {"sharpen", [](BitmapEx& b) { return b.Sharpen(2, 1.5f); }},
        {"level blur", [](BitmapEx& b) { return b.Blur(2); }},
        {"smart blur", [](BitmapEx& b) { return b.SmartBlur(5, 10); }},
        {"median", [](BitmapEx& b) { return b.Median(5); }},
        {"oil", [](BitmapEx& b) { return b.OilPainting(4); }},
        {"water", [](BitmapEx& b) { return b.WaterPainting(7); }},
    };
    for (const Case& c : cases) {
        BitmapEx image(31, 19);
        // The fill is translucent (alpha 0xC0) and the comparison exact, so weights that do not
        // add up to one, a rounding loss of 1 or a changed alpha would show, at the borders too.
        Fill(image, 0xC0407090);
        ASSERT_TRUE(c.run(image)) << c.name;
        EXPECT_EQ(PixelsOf(image), std::vector<uint32_t>(31 * 19, 0xC0407090u)) << c.name;
    }
}

TEST(Blurs, RadialBlurIgnoresTheSenseOfTheAngle) {
    BitmapEx a = Pattern(40, 30), b = Pattern(40, 30);
    ASSERT_TRUE(a.RadialBlur(30));
    ASSERT_TRUE(b.RadialBlur(-30));
    EXPECT_EQ(PixelsOf(a), PixelsOf(b));
    BitmapEx original = Pattern(40, 30);
    // Guards the comparison above: two runs that both did nothing would also be equal.
    EXPECT_NE(PixelsOf(a), PixelsOf(original));
}

TEST(Blurs, MotionBlurLimitsAndRunningSums) {
    // A row of 3 pixels is too short to blur, and a length of 1 is refused even on a wide image.
    BitmapEx narrow(3, 10);
    Fill(narrow, 0xFF000000);
    EXPECT_FALSE(narrow.MotionBlur(5, false));
    BitmapEx image = Pattern(20, 10);
    EXPECT_FALSE(image.MotionBlur(1, false));

    // Length 100 on a 50-pixel row uses 48: the first pixel is the mean of pixels 0..47.
    BitmapEx row(50, 4);
    // Only the blue byte varies, and its largest value, 49 * 5 = 245, does not carry into green.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 50; ++x) Set(row, x, y, 0xFF000000u | uint32_t(x * 5));
    // Copied before the blur below, because both directions must start from the unblurred row.
    BitmapEx reversed(row);
    ASSERT_TRUE(row.MotionBlur(100, false));
    int sum = 0;
    // The sum is 5 * 1128 = 5640, and 5640 / 48 = 117.5 is cut to 117, so the blur must truncate
    // rather than round.
    for (int x = 0; x < 48; ++x) sum += x * 5;
    EXPECT_EQ(row.GetPixelArgb(0, 1), 0xFF000000u | uint32_t(sum / 48));
    // The second pixel drops pixel 0's own colour (not its blurred one) and takes the last.
    EXPECT_EQ(row.GetPixelArgb(1, 1), 0xFF000000u | uint32_t((sum - 0 + 49 * 5) / 48));
    EXPECT_EQ(row.GetPixelArgb(48, 1), 0xFF000000u | 240u);  // the last two keep their colour
    EXPECT_EQ(row.GetPixelArgb(49, 1), 0xFF000000u | 245u);
    ASSERT_TRUE(reversed.MotionBlur(100, true));
    int rsum = 0;
    // Reversed, the window of the last pixel reaches left over pixels 2..49: 6120 / 48 = 127.5,
    // cut to 127.
    for (int x = 2; x < 50; ++x) rsum += x * 5;
    EXPECT_EQ(reversed.GetPixelArgb(49, 1), 0xFF000000u | uint32_t(rsum / 48));
    EXPECT_EQ(reversed.GetPixelArgb(0, 1), 0xFF000000u);

    // Only the effect area changes.
    BitmapEx area = Pattern(30, 20);
    // Taken before the area is set and blurred, so it holds the untouched pixels for the three
    // comparisons below.
    const BitmapEx before(area);
    area.SetArea(RECT{5, 5, 20, 15});
    ASSERT_TRUE(area.MotionBlur(4, false));
    EXPECT_EQ(area.GetPixelArgb(2, 2), before.GetPixelArgb(2, 2));
    EXPECT_EQ(area.GetPixelArgb(25, 10), before.GetPixelArgb(25, 10));
    EXPECT_NE(area.GetPixelArgb(6, 10), before.GetPixelArgb(6, 10));
}

TEST(Blurs, ZoomBlurAveragesOutwardSamples) {
    BitmapEx image(11, 11);
    Fill(image, 0xFF000000);
    Set(image, 9, 5, 0xFF0000F0);  // outward of (8, 5) along its ray
    EXPECT_FALSE(image.ZoomBlur(0));
    // With 30 samples, steps 17 to 29 land on the blue pixel. That is 13 hits, so blue becomes 13
    // * 240 / 30 = 104; the black background adds nothing.
    ASSERT_TRUE(image.ZoomBlur(30));
    // (8, 5): dx 3, samples at 5 + 3u reach x 9 from u = 1.34 (k 17) until x 10 at k 34 > 29.
    EXPECT_EQ(image.GetPixelArgb(8, 5), 0xFF000000u | uint32_t(13 * 0xF0 / 30));
    EXPECT_EQ(image.GetPixelArgb(5, 5), 0xFF000000u);  // the centre keeps its colour
}

TEST(Blurs, MedianRemovesASpeckAndWaterPaintingClampsItsLevel) {
    BitmapEx image(9, 9);
    Fill(image, 0xFF101010);
    // A 3 x 3 window holds the speck at most once among nine values, so it sorts to the end and
    // never becomes the middle one.
    Set(image, 4, 4, 0xFFFFFFFF);
    ASSERT_TRUE(image.Median(3));
    EXPECT_EQ(PixelsOf(image), std::vector<uint32_t>(81, 0xFF101010u));

    struct Case {
        // The level given and the level it must act as: values below 1 count as 1, those above 10
        // as 10.
        int level, same;
    } cases[] = {{0, 1}, {-4, 1}, {15, 10}, {10, 10}};
    for (const Case& c : cases) {
        BitmapEx a = Pattern(24, 18), b = Pattern(24, 18);
        ASSERT_TRUE(a.WaterPainting(c.level));
        ASSERT_TRUE(b.WaterPainting(c.same));
        EXPECT_EQ(PixelsOf(a), PixelsOf(b)) << c.level;
    }
    // A default-constructed image holds no bitmap, so filters must return false instead of
    // touching pixels.
    BitmapEx none;
    EXPECT_FALSE(none.WaterPainting(3));
    EXPECT_FALSE(none.Median(3));
}

TEST(Blurs, OilPaintingTakesTheCommonestLumaOfTheWindow) {
    BitmapEx image(4, 4);
    Fill(image, 0xFF202020);
    // The speck lies on the top row, so its window is cut off by the border. The grey neighbours
    // still outnumber it, and the speck takes their colour.
    Set(image, 1, 0, 0xFFE0E0E0);
    EXPECT_FALSE(image.OilPainting(0));
    ASSERT_TRUE(image.OilPainting(3));
    EXPECT_EQ(image.GetPixelArgb(1, 0), 0xFF202020u);
    BitmapEx area(6, 6);
    Fill(area, 0xFF000000);
    area.SetArea(RECT{0, 0, 0, 0});
    EXPECT_FALSE(area.OilPainting(3));
}

TEST(Blurs, GaussianAndSharpenUseTheEnginesAndRefuseBadRadii) {
    BitmapEx image = Pattern(40, 30);
    const std::vector<uint32_t> before = PixelsOf(image);
    // NaN compares false with every number, so a plain range check can let it through. A refused
    // call must also leave the pixels as they were.
    EXPECT_FALSE(image.GaussianBlur(NAN, false));
    EXPECT_FALSE(image.Sharpen(INFINITY, 1));
    EXPECT_EQ(PixelsOf(image), before);
    ASSERT_TRUE(image.GaussianBlur(2, false));
    EXPECT_NE(PixelsOf(image), before);
    BitmapEx none;
    EXPECT_FALSE(none.GaussianBlur(2, false));
    EXPECT_FALSE(none.SmartBlur(2, 10));
    EXPECT_FALSE(none.Blur(1));
}

// Run under ThreadSanitizer by scripts/test --tsan (the threads label).
TEST(Blurs, ThreadedResultsEqualSingleThread) {
    struct Case {
        const char* name;
        std::function<bool(BitmapEx&, int)> run;
    } cases[] = {
        {"gaussian", [](BitmapEx& b, int n) { return b.GaussianBlur(2.5f, false, n); }},
        {"sharpen", [](BitmapEx& b, int n) { return b.Sharpen(2, 0.7f, 0, n); }},
        {"smart blur", [](BitmapEx& b, int n) { return b.SmartBlur(4, 40, n); }},
    };
    for (const Case& c : cases) {
        // The pictures must match bit for bit, so a seam where one thread's rows meet another's
        // would fail the test.
        BitmapEx one = Pattern(430, 410), many = Pattern(430, 410);
        ASSERT_TRUE(c.run(one, 1)) << c.name;
        ASSERT_TRUE(c.run(many, 8)) << c.name;
        EXPECT_EQ(PixelsOf(one), PixelsOf(many)) << c.name;
    }
}

TEST(Blurs, ProgressFollowsTheRowSteps) {
    ProgressRecorder median;
    BitmapEx image(260, 250);  // 65,000 pixels: above the median's threshold only
    Fill(image, 0xFF000000);
    image.SetProgressListener(&median);
    ASSERT_TRUE(image.Median(3));
    const std::vector<std::pair<int, int>> steps = median.Steps();
    // One start mark, ten row steps (0, 25, ... 225 of 250) and one end mark make 12.
    ASSERT_EQ(steps.size(), 12u);
    EXPECT_EQ(steps[0], std::make_pair(-1, 0));
    EXPECT_EQ(steps[1], std::make_pair(250, 0));
    EXPECT_EQ(steps[2], std::make_pair(250, 25));
    EXPECT_EQ(steps[11], std::make_pair(-1, 1));
    ProgressRecorder zoom;
    image.SetProgressListener(&zoom);
    ASSERT_TRUE(image.ZoomBlur(3));
    EXPECT_TRUE(zoom.calls.empty());
}

// A filter that fails: the image keeps its bitmap.
struct FailingFilter : CAbstractImageFilter {
    bool Filter(LockedImageBuffer& source, LockedImageBuffer& target) override {
        // Writes part of the result before failing, so a half-filled target taken over by mistake
        // would replace the picture.
        target.SetRow(0, source.Row(0));
        return false;
    }
};

TEST(Blurs, ApplyFilterToCopyReplacesOnlyOnSuccess) {
    BitmapEx image = Pattern(12, 9);
    // Kept only to compare addresses. After a successful filter the image holds another bitmap, so
    // this pointer must not be dereferenced.
    Gdiplus::Bitmap* before = image.GetGdiplusBitmap(false);
    FailingFilter failing;
    EXPECT_FALSE(image.ApplyFilterToCopy(failing));
    EXPECT_EQ(image.GetGdiplusBitmap(false), before);
    ASSERT_TRUE(image.SmartBlur(2, 255));
    EXPECT_NE(image.GetGdiplusBitmap(false), before);
    EXPECT_EQ(image.GetWidth(), 12);
}

}  // namespace
