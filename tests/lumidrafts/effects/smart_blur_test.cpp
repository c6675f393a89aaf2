/*
 * Checks the building blocks of the smart blur from the bottom up: bounds-checked pixel views, the
 * Gaussian kernel, and the threshold filter that uses them. Pictures own their pixels and expose a
 * view, which the filter reads from and writes to through a small helper. The filter is configured
 * by setting public fields before each call, and some tests reuse one object, so a field keeps its
 * value until it is set again. The threaded run is held to the exact pixels of the single-threaded
 * one.
 */
#include "lumidrafts/effects/filters.h"
#include "lumidrafts/effects/kernels.h"
#include "lumidrafts/effects/smart_blur.h"

#include "effects_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

using effects_test::Picture;
using effects_test::ProgressRecorder;

namespace {

// Each pixel holds its own index, y x 5 + x, so the rectangle at (1, 2) must deliver 11 to 13 and
// then 16 to 18.
TEST(ImageBuffer, RectanglesAreCheckedBeforeCopying) {
    Picture p(5, 4);
    for (size_t i = 0; i < p.pixels.size(); ++i) p.pixels[i] = uint32_t(i);
    std::vector<uint32_t> out(6, 0xDEAD);
    EXPECT_TRUE(p.view.GetPixels(1, 2, 3, 2, out.data()));
    EXPECT_EQ(out, (std::vector<uint32_t>{11, 12, 13, 16, 17, 18}));
    // The buffer is larger than any rectangle requested here, and its marker value shows that a
    // refused copy writes nothing, not even the part that would fit.
    std::vector<uint32_t> untouched(30, 0xDEAD);
    EXPECT_FALSE(p.view.GetPixels(0, 0, 6, 1, untouched.data()));  // one wider than the view
    EXPECT_FALSE(p.view.GetPixels(-1, 0, 1, 1, untouched.data()));
    EXPECT_FALSE(p.view.GetPixels(0, 3, 1, 2, untouched.data()));
    EXPECT_FALSE(p.view.GetPixels(0, 0, 1, 1, nullptr));
    EXPECT_EQ(untouched, std::vector<uint32_t>(30, 0xDEAD));
    EXPECT_TRUE(p.view.SetPixels(3, 0, 2, 1, out.data()));
    EXPECT_EQ(p.at(3, 0), 11u);
    EXPECT_EQ(p.at(4, 0), 12u);
    EXPECT_FALSE(p.view.SetPixels(4, 0, 2, 1, out.data()));
    const uint32_t row[5] = {1, 2, 3, 4, 5};
    EXPECT_TRUE(p.view.SetRow(3, row));
    EXPECT_EQ(p.at(4, 3), 5u);
    EXPECT_FALSE(p.view.SetRow(4, row));
    // A view that was never locked refuses even a rectangle of size zero.
    LockedImageBuffer empty;
    EXPECT_FALSE(empty.GetPixels(0, 0, 0, 0, out.data()));
}

TEST(ImageBuffer, LocksABitmapAndWritesThrough) {
    Gdiplus::Bitmap bitmap(3, 2, Gdiplus::PixelFormat32bppARGB);
    {
        // The view lives in its own scope because its destructor ends the lock. The bitmap is read
        // through GetPixel only after that.
        LockedImageBuffer view;
        ASSERT_TRUE(view.Lock(&bitmap));
        EXPECT_EQ(view.width, 3);
        EXPECT_EQ(view.height, 2);
        const uint32_t row[3] = {0xFF112233, 0xFF445566, 0xFF778899};
        EXPECT_TRUE(view.SetRow(1, row));
    }
    Gdiplus::Color c;
    bitmap.GetPixel(2, 1, &c);
    EXPECT_EQ(c.GetValue(), 0xFF778899u);
    LockedImageBuffer none;
    EXPECT_FALSE(none.Lock(nullptr));
    uint32_t** rows = AllocRows(4, 3);
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows[2][3], 0u);
    // The row count must be the one given to AllocRows, whose arguments are width and then height.
    FreeRows(rows, 3);
}

// Radius 1.5 is rounded up to 2 taps on each side, hence 2 x 2 + 1 = 5. The outer taps lie at
// distance 2, beyond the radius, and weigh 0. The weights sum to 1 so that a blur keeps the
// brightness.
TEST(GaussianKernel, TapsWeightsAndDegenerateRadii) {
    const Kernel k(1.5f);
    ASSERT_EQ(k.kernelWidth, 5);
    EXPECT_EQ(k.kernelHeight, 1);
    EXPECT_EQ(k.data[0], 0.0f);
    EXPECT_EQ(k.data[4], 0.0f);
    EXPECT_NEAR(std::accumulate(k.data.begin(), k.data.end(), 0.0f), 1.0f, 1e-6);
    EXPECT_FLOAT_EQ(k.data[1], k.data[3]);
    EXPECT_GT(k.data[2], k.data[1]);
    EXPECT_EQ(Kernel(8).kernelWidth, 17);
    // Radii without a usable extent yield one tap of weight 1, which leaves pixels as they are.
    for (float bad : {0.0f, -2.0f, NAN, INFINITY}) {
        const Kernel d(bad);
        ASSERT_EQ(d.kernelWidth, 1) << bad;
        EXPECT_EQ(d.data[0], 1.0f);
    }
    // A finite radius far beyond the int range is capped before it becomes a tap count.
    EXPECT_EQ(Kernel(1e20f).kernelWidth, 2 * int(kMaxKernelRadius) + 1);
}

bool FilterInto(CSmartBlurFilter& f, Picture& in, Picture& out) { return f.Filter(in.view, out.view); }

TEST(SmartBlur, ThresholdKeepsEdgesAndFlatAreas) {
    Picture in(20, 12), out(20, 12);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 20; ++x) in.at(x, y) = x < 10 ? 0xFF204060u : 0x80E0C0A0u;
    CSmartBlurFilter f;
    f.hRadius = f.vRadius = 4;
    f.threshold = 0;
    ASSERT_TRUE(FilterInto(f, in, out));
    EXPECT_EQ(out.pixels, in.pixels);

    // Threshold 255 is a plain blur: the edge spreads, alpha included.
    f.threshold = 255;
    ASSERT_TRUE(FilterInto(f, in, out));
    EXPECT_NE(out.at(9, 5), in.at(9, 5));
    EXPECT_NE(out.at(9, 5) >> 24, in.at(9, 5) >> 24);
    EXPECT_EQ(out.at(0, 0), in.at(0, 0));  // clamped-to-centre ends keep a flat run flat

    // A speck within the threshold is averaged away; a far one is left.
    Picture speck(9, 9, 0xFF808080u), result(9, 9);
    // The speck differs from its surroundings by 0x8A - 0x80 = 10, below the threshold of 20.
    // White differs by 127, so neither the speck nor its neighbours may change.
    speck.at(4, 4) = 0xFF8A8A8Au;
    f.threshold = 20;
    ASSERT_TRUE(FilterInto(f, speck, result));
    EXPECT_LT(result.at(4, 4) & 255, 0x8Au);
    speck.at(4, 4) = 0xFFFFFFFFu;
    ASSERT_TRUE(FilterInto(f, speck, result));
    EXPECT_EQ(result.pixels, speck.pixels);

    // Input and output must have equal dimensions; one row fewer is refused.
    Picture other(9, 8);
    EXPECT_FALSE(FilterInto(f, speck, other));
}

// Rows and processors both limit the slices: 100 rows give 2 slices even with 8 processors, and
// 10000 rows on 64 processors stop at 16.
TEST(SmartBlur, ThreadSlicesFollowTheRowCount) {
    EXPECT_EQ(SmartBlurThreadCount(30, 2), 1);
    EXPECT_EQ(SmartBlurThreadCount(100, 2), 2);
    EXPECT_EQ(SmartBlurThreadCount(100, 8), 2);
    EXPECT_EQ(SmartBlurThreadCount(10000, 64), 16);
}

// Run under ThreadSanitizer by scripts/test --tsan (the threads label).
TEST(SmartBlur, ThreadedResultEqualsSingleThread) {
    Picture in(230, 170), one(230, 170), many(230, 170);
    // The multiplication scatters the values, so neighbouring pixels differ strongly and a wrong
    // row at a slice border would change the result.
    for (size_t i = 0; i < in.pixels.size(); ++i) in.pixels[i] = uint32_t(i * 2654435761u);
    CSmartBlurFilter single, threaded;
    single.hRadius = threaded.hRadius = 3.5f;
    single.threshold = threaded.threshold = 60;
    single.processors = 1;
    threaded.processors = 8;
    ASSERT_TRUE(FilterInto(single, in, one));
    ASSERT_TRUE(FilterInto(threaded, in, many));
    EXPECT_EQ(one.pixels, many.pixels);
    // Without this check a filter that merely copied its input would pass the comparison above.
    EXPECT_NE(one.pixels, in.pixels);
}

TEST(SmartBlur, ProgressOnlyForLargeWork) {
    Picture small(100, 100), smallOut(100, 100);
    ProgressRecorder quiet;
    CSmartBlurFilter f;
    f.hRadius = 8;
    f.progressListener = &quiet;
    ASSERT_TRUE(FilterInto(f, small, smallOut));  // 100 x 100 x 8 is below the threshold
    EXPECT_TRUE(quiet.calls.empty());

    Picture big(400, 300), bigOut(400, 300);
    ProgressRecorder loud;
    f.progressListener = &loud;
    f.processors = 1;
    ASSERT_TRUE(FilterInto(f, big, bigOut));
    const std::vector<std::pair<int, int>> steps = loud.Steps();
    // The size is asserted first because the checks below index into the list. The pairs (-1, 0)
    // and (-1, 1) frame the progress steps as start and end.
    ASSERT_GE(steps.size(), 4u);
    EXPECT_EQ(steps.front(), std::make_pair(-1, 0));
    EXPECT_EQ(steps.back(), std::make_pair(-1, 1));
    EXPECT_EQ(steps[1], std::make_pair(600, 0));
}

}  // namespace
