/*
 * Tests filters that walk over the destination and ask TransformInverse which source position each
 * pixel comes from. The first tests cover the perspective filter, whose corners set the
 * coefficients of that mapping, and the last ones use a plain sideways shift to look at the shared
 * base class alone. For positions outside the source, edgeAction decides what is read. Filter sets
 * the two spaces itself and returns false when the destination is too small for the result.
 */
#include "lumidrafts/effects/projective.h"

#include "effects_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using effects_test::Picture;
using effects_test::ProgressRecorder;

namespace {

// Red and green encode the column and row, so each position has its own colour. The values fit a
// byte up to 128 by 128 pixels: 99 gives 198.
void Pattern(Picture& p) {
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x)
            p.at(x, y) = 0xFF000000u | uint32_t(x * 2) << 16 | uint32_t(y * 2) << 8 | uint32_t(x + y);
}

TEST(PerspectiveFilter, DefaultCornersAreTheIdentity) {
    Picture src(100, 100), dst(100, 100);
    Pattern(src);
    CPerspectiveFilter f;
    // G and H are the perspective terms; at zero the mapping is affine and needs no division that
    // varies by pixel.
    EXPECT_EQ(f.G, 0.0f);
    EXPECT_EQ(f.H, 0.0f);
    ASSERT_TRUE(f.Filter(src.view, dst.view));
    EXPECT_EQ(f.transformedSpace.Width, 100);
    EXPECT_EQ(f.transformedSpace.Height, 100);
    EXPECT_EQ(f.sourceSpace.Width, 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) ASSERT_EQ(dst.at(x, y), src.at(x, y)) << x << "," << y;
}

TEST(PerspectiveFilter, ParallelogramAndQuadrilateralMapTheirCorners) {
    CPerspectiveFilter f;
    Picture src(50, 40), dst(200, 200);
    // Set by hand because TransformInverse is called without Filter, and the results are scaled to
    // this 50 by 40 area.
    f.sourceSpace = Gdiplus::Rect(0, 0, 50, 40);
    // In a parallelogram the alternating sum of the corners is zero: 10 - 110 + 130 - 30 = 0 in x
    // and 20 - 20 + 90 - 90 = 0 in y.
    f.SetCorners(10, 20, 110, 20, 130, 90, 30, 90);  // a parallelogram: affine
    EXPECT_EQ(f.dx3, 0.0f);
    EXPECT_EQ(f.G, 0.0f);
    EXPECT_EQ(f.H, 0.0f);
    float at[2];
    f.TransformInverse(10, 20, at);
    EXPECT_NEAR(at[0], 0, 1e-3);
    EXPECT_NEAR(at[1], 0, 1e-3);
    f.TransformInverse(130, 90, at);
    EXPECT_NEAR(at[0], 50, 1e-3);
    EXPECT_NEAR(at[1], 40, 1e-3);

    // Here the sum in x is 0 - 100 + 90 - 5 = -15, so the perspective terms cannot vanish.
    f.SetCorners(0, 0, 100, 10, 90, 80, 5, 100);  // projective
    EXPECT_NE(f.G, 0.0f);
    // Each row holds a destination corner and then the source corner it must map back to.
    const float corners[4][4] = {{0, 0, 0, 0}, {100, 10, 50, 0}, {90, 80, 50, 40}, {5, 100, 0, 40}};
    for (const auto& c : corners) {
        f.TransformInverse(int(c[0]), int(c[1]), at);
        EXPECT_NEAR(at[0], c[2], 1e-2) << c[0];
        EXPECT_NEAR(at[1], c[3], 1e-2) << c[1];
    }
}

TEST(PerspectiveFilter, SpaceIsTruncatedTowardZero) {
    CPerspectiveFilter f;
    f.SetCorners(-0.5f, 0, 99.5f, 0, 99.5f, 80, -0.5f, 80);
    Gdiplus::Rect r(0, 0, 10, 10);
    f.TransformSpace(r);
    // Rounding down would give -1. The right edge 99.5 becomes 99, so the width is 99 - 0 = 99 and
    // not 100.
    EXPECT_EQ(r.X, 0);
    EXPECT_EQ(r.Y, 0);
    EXPECT_EQ(r.Width, 99);
    EXPECT_EQ(r.Height, 80);
}

TEST(PerspectiveFilter, DegenerateCornersDoNotFault) {
    Picture src(20, 20), dst(64, 64);
    Pattern(src);
    CPerspectiveFilter f;
    struct Case {
        float c[8];
    } cases[] = {
        {{0, 0, 30, 0, 0, 30, 30, 30}},   // folded
        {{0, 0, 10, 10, 20, 20, 5, 40}},  // three corners on a line
        {{0, 0, 0, 0, 0, 0, 0, 0}},       // one point
        {{0, 0, NAN, 0, 40, 40, 0, 40}}, {{0, 0, 1e30f, 0, 40, 40, 0, 40}},
    };
    for (const Case& c : cases) {
        f.SetCorners(c.c[0], c.c[1], c.c[2], c.c[3], c.c[4], c.c[5], c.c[6], c.c[7]);
        // Either answer is accepted. What counts is that the width stays bounded even for 1e30 or
        // NAN, and that true is returned only if the result fits the 64 by 64 destination.
        const bool fits = f.Filter(src.view, dst.view);
        EXPECT_LE(f.transformedSpace.Width, 1 << 21);
        if (fits) {
            EXPECT_LE(f.transformedSpace.Width, 64);
            EXPECT_LE(f.transformedSpace.Height, 64);
        }
    }
}

TEST(PerspectiveFilter, EdgeActionsOutsideTheQuadrilateral) {
    // A diamond: the bounding box's corners lie outside it and map outside the source.
    Picture src(100, 100);
    Pattern(src);
    struct Case {
        int action;
        uint32_t corner;
    } cases[] = {{0, 0}, {1, 0x00FFFFFF}, {7, 0}};
    // Action 7 gives the same transparent black as action 0.
    for (const Case& c : cases) {
        Picture dst(100, 100);
        CPerspectiveFilter f;
        f.edgeAction = c.action;
        f.SetCorners(50, 0, 100, 50, 50, 100, 0, 50);
        ASSERT_TRUE(f.Filter(src.view, dst.view));
        EXPECT_EQ(dst.at(0, 0), c.corner) << c.action;
        EXPECT_EQ(dst.at(50, 50) >> 24, 0xFFu) << c.action;  // the middle is inside
    }
    Picture dst(100, 100);
    CPerspectiveFilter clamp;
    clamp.edgeAction = CTransformFilter::EdgeClamp;
    clamp.SetCorners(50, 0, 100, 50, 50, 100, 0, 50);
    ASSERT_TRUE(clamp.Filter(src.view, dst.view));
    EXPECT_EQ(dst.at(0, 0) >> 24, 0xFFu);

    Picture small(99, 100);
    // One column short of the 100 that the diamond spans, so the filter must refuse.
    EXPECT_FALSE(clamp.Filter(src.view, small.view));
}

// Moves the picture sideways by a whole number of pixels, so that edge pixels are read alone.
struct Shift : CTransformFilter {
    int by;
    explicit Shift(int amount) : by(amount) {}
    void TransformInverse(int x, int y, float out[2]) override {
        out[0] = float(x + by);
        out[1] = float(y);
    }
};

TEST(TransformFilter, ClampWrapAndReflect) {
    Picture src(10, 1), dst(10, 1);
    // Each pixel holds its own column number, so a result tells which column was read.
    for (int x = 0; x < 10; ++x) src.at(x, 0) = uint32_t(x);
    // Column 0 moved by -3 reads -3: clamp gives 0, wrap 7, reflect 3. Column 8 moved by 3 reads
    // 11: clamp gives 9, wrap 1, reflect 8.
    struct Case {
        int action, by, x;
        uint32_t expected;
    } cases[] = {
        {CTransformFilter::EdgeClamp, -3, 0, 0},   {CTransformFilter::EdgeWrap, -3, 0, 7},
        {CTransformFilter::EdgeReflect, -3, 0, 3}, {CTransformFilter::EdgeClamp, 3, 8, 9},
        {CTransformFilter::EdgeWrap, 3, 8, 1},     {CTransformFilter::EdgeReflect, 3, 8, 8},
        {CTransformFilter::EdgeZero, 3, 8, 0},     {CTransformFilter::EdgeWrap, 3, 2, 5},
    };
    for (const Case& c : cases) {
        Shift f(c.by);
        f.edgeAction = c.action;
        ASSERT_TRUE(f.Filter(src.view, dst.view));
        EXPECT_EQ(dst.at(c.x, 0), c.expected) << c.action << " " << c.by << " " << c.x;
    }
}

TEST(TransformFilter, ProgressAboveTheThreshold) {
    Picture src(700, 500), dst(700, 500);
    ProgressRecorder r;
    Shift f(0);
    f.progressListener = &r;
    ASSERT_TRUE(f.Filter(src.view, dst.view));
    const std::vector<std::pair<int, int>> steps = r.Steps();
    // Twelve is one opening report, ten for the rows 0, 50 and so on to 450, and the closing (-1,
    // 1).
    ASSERT_EQ(steps.size(), 12u);
    EXPECT_EQ(steps[1], std::make_pair(500, 0));
    EXPECT_EQ(steps[2], std::make_pair(500, 50));
    EXPECT_EQ(steps.back(), std::make_pair(-1, 1));
}

}  // namespace
