/*
 * Checks the blur code from its kernels up to whole pictures. MakeSampledGaussian and
 * MakeKernelLookup prepare the weights that BlurLine applies to one line; BlurFilter blurs or
 * sharpens pictures, on several threads if they are large enough. RecursiveGaussian smooths float
 * lines by feedback instead of a window, and LevelBlur smooths while it keeps hard edges. Results
 * must not depend on the thread count or the vector unit, so those tests compare exact bytes; the
 * choice of unit is state shared by the whole program.
 */
#include "lumidrafts/effects/gaussian.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

namespace {

// A packed 4-byte-per-pixel picture with differing bytes in every channel.
std::vector<uint8_t> Pattern(int w, int h) {
    std::vector<uint8_t> p(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* q = &p[(size_t(y) * size_t(w) + size_t(x)) * 4];
            // Colour bytes wrap at 256, which gives hard jumps to blur. Alpha climbs from 200 and
            // falls back after 50 columns; in narrower pictures it is a plain ramp, which a blur
            // shifts near the left and right ends, where the window is lopsided.
            q[0] = uint8_t(x * 7 + y), q[1] = uint8_t(y * 5), q[2] = uint8_t((x ^ y) * 3), q[3] = uint8_t(200 + x % 50);
        }
    return p;
}

TEST(SampledGaussian, LengthsFollowTheRadiusAndWeightsSumToOne) {
    struct Case {
        double radius;
        size_t length;
    } cases[] = {{0, 5}, {-0.5, 7}, {1, 9}, {2.4, 15}, {5, 25}};
    // The lengths fit 2 x ceil(2 x |radius|) + 5: 2.4 gives 2 x 5 + 5 = 15 and -0.5 gives 2 x 1 +
    // 5 = 7. They are odd, so one tap sits on the pixel itself.
    for (const Case& c : cases) {
        const std::vector<double> k = MakeSampledGaussian(c.radius);
        ASSERT_EQ(k.size(), c.length) << c.radius;
        EXPECT_NEAR(std::accumulate(k.begin(), k.end(), 0.0), 1.0, 1e-12);
        // The two halves mirror each other and rise towards the middle tap.
        for (size_t i = 0; i < k.size() / 2; ++i) {
            EXPECT_DOUBLE_EQ(k[i], k[k.size() - 1 - i]);
            EXPECT_LE(k[i], k[i + 1]);
        }
    }
    const std::vector<double> k = MakeSampledGaussian(1);
    const std::vector<double> lookup = MakeKernelLookup(k);
    // Each tap has 256 entries, one for each byte value, holding value times weight. Byte 200 at
    // tap 3 is entry 3 x 256 + 200 = 968, so blurring adds table entries instead of multiplying.
    ASSERT_EQ(lookup.size(), k.size() * 256);
    EXPECT_DOUBLE_EQ(lookup[3 * 256 + 200], 200 * k[3]);
    // Radii beyond kMaxBlurRadius are cut to it, which bounds the size of the kernel and its
    // table.
    EXPECT_EQ(MakeSampledGaussian(1e9).size(), MakeSampledGaussian(kMaxBlurRadius).size());
}

TEST(SampledGaussian, ShortLinesAreRenormalisedAndUniformLinesStayUniform) {
    const std::vector<double> k = MakeSampledGaussian(3);  // 11 taps
    const std::vector<double> lookup = MakeKernelLookup(k);
    // With one pixel most taps fall off the line. The sum has to be divided by the weights really
    // used, or 250 would come out darker; the same holds near the ends of longer lines.
    for (int length : {1, 4, 11, 40}) {
        std::vector<uint8_t> line(size_t(length) * 4), out(line.size(), 0);
        for (size_t i = 0; i < line.size(); i += 4)
            line[i] = 10, line[i + 1] = 99, line[i + 2] = 250, line[i + 3] = 255;
        BlurLine(lookup.data(), k.data(), int(k.size()), line.data(), out.data(), length, false);
        EXPECT_EQ(out, line) << length;
    }
    // A step in a short line: every pixel lies between the two levels and the line rises.
    std::vector<uint8_t> step(4 * 4, 0), out(16, 0);
    // Pixels 0 and 1 are 0, pixels 2 and 3 are 200, in the first channel. The blur must carry some
    // light to pixel 0 and take some from pixel 3, whose first byte is out[12].
    for (int i = 2; i < 4; ++i) step[size_t(i) * 4] = 200;
    BlurLine(lookup.data(), k.data(), int(k.size()), step.data(), out.data(), 4, false);
    for (int i = 0; i + 1 < 4; ++i) EXPECT_LE(out[size_t(i) * 4], out[size_t(i + 1) * 4]);
    EXPECT_GT(out[0], 0);
    EXPECT_LT(out[12], 200);
}

TEST(BlurFilterEngine, AlphaOnlyKeepsColourBytes) {
    const int w = 30, h = 20;
    std::vector<uint8_t> src = Pattern(w, h), dst(src.size());
    BlurFilter f;
    f.alphaOnly = true;
    ASSERT_TRUE(f.GaussianBlur(src.data(), dst.data(), w, h, w * 4, 2));
    bool alphaChanged = false;
    for (size_t i = 0; i < src.size(); ++i) {
        // Byte 3 of each pixel is alpha; the three colour bytes must pass through unblurred.
        if (i % 4 != 3) ASSERT_EQ(dst[i], src[i]);
        else alphaChanged |= dst[i] != src[i];
    }
    EXPECT_TRUE(alphaChanged);
}

TEST(BlurFilterEngine, UnsharpMaskMergesEveryByteAndHonoursThreshold) {
    const int w = 40, h = 30;
    std::vector<uint8_t> src = Pattern(w, h), blurred(src.size()), sharp(src.size()), kept(src.size());
    BlurFilter f;
    // The same radius as the two sharpening calls, so the expected bytes can be worked out from
    // this blurred copy.
    ASSERT_TRUE(f.GaussianBlur(src.data(), blurred.data(), w, h, w * 4, 1.5));
    ASSERT_TRUE(f.UnsharpMask(src.data(), sharp.data(), w, h, w * 4, 1.5, 0.5, 0));
    ASSERT_TRUE(f.UnsharpMask(src.data(), kept.data(), w, h, w * 4, 1.5, 0.5, 10));
    int keptSmall = 0, alphaSharpened = 0;
    for (size_t i = 0; i < src.size(); ++i) {
        const int d = int(src[i]) - int(blurred[i]);
        // The difference to the blurred byte is scaled by the amount, added, clamped and cut to a
        // whole number. With source 100 and blurred 91, d is 9 and 100 + 4.5 becomes 104.
        const double expected = std::clamp(src[i] + 0.5 * d, 0.0, 255.0);
        ASSERT_EQ(sharp[i], uint8_t(expected)) << i;
        // The threshold is held against twice the difference: at 10, a difference of 4 gives 8 and
        // the byte stays, while 5 gives 10 and is sharpened in full.
        if (std::abs(2 * d) < 10) {
            ASSERT_EQ(kept[i], src[i]);
            ++keptSmall;
        } else {
            ASSERT_EQ(kept[i], sharp[i]);
        }
        // Alpha is treated as one more channel here, not copied.
        if (i % 4 == 3 && d != 0) ++alphaSharpened;
    }
    EXPECT_GT(keptSmall, 0);
    EXPECT_GT(alphaSharpened, 0);
}

TEST(BlurFilterEngine, RefusesBadArgumentsAndLeavesTheTarget) {
    // The target starts as all sevens, so the last check shows that a refused call wrote nothing.
    // The refusals cover radii and amounts that aren't finite numbers, a stride shorter than a
    // row, a null source and a zero width.
    std::vector<uint8_t> src = Pattern(8, 8), dst(src.size(), 7);
    BlurFilter f;
    EXPECT_FALSE(f.GaussianBlur(src.data(), dst.data(), 8, 8, 8 * 4, std::nan("")));
    EXPECT_FALSE(f.GaussianBlur(src.data(), dst.data(), 8, 8, 8 * 4, INFINITY));
    EXPECT_FALSE(f.UnsharpMask(src.data(), dst.data(), 8, 8, 8 * 4, 1, NAN, 0));
    EXPECT_FALSE(f.GaussianBlur(src.data(), dst.data(), 8, 8, 8 * 3, 1));
    EXPECT_FALSE(f.GaussianBlur(nullptr, dst.data(), 8, 8, 8 * 4, 1));
    EXPECT_FALSE(f.GaussianBlur(src.data(), dst.data(), 0, 8, 8 * 4, 1));
    EXPECT_EQ(dst, std::vector<uint8_t>(src.size(), 7));
}

TEST(BlurFilterEngine, IntegerKernelKeepsUniformColourAndCopiesAlpha) {
    const int w = 25, h = 17;
    std::vector<uint8_t> src(size_t(w) * h * 4), dst(src.size());
    // Alpha changes from pixel to pixel while the colour stays the same. Comparing whole pictures
    // then proves two things at once: uniform colour survives, and alpha is copied rather than
    // blurred.
    for (size_t i = 0; i < src.size(); i += 4) src[i] = 40, src[i + 1] = 128, src[i + 2] = 255, src[i + 3] = uint8_t(i);
    BlurFilter f;
    f.integerKernel = true;
    // Negative and huge radii are accepted as long as they are finite; 1e12 must neither fail nor
    // disturb the uniform colour.
    for (double radius : {-3.0, 0.0, 2.5, 7.0, 1e12}) {
        ASSERT_TRUE(f.GaussianBlur(src.data(), dst.data(), w, h, w * 4, radius));
        EXPECT_EQ(dst, src) << radius;
    }
    std::vector<uint8_t> pattern = Pattern(w, h), blurred(pattern.size());
    ASSERT_TRUE(f.GaussianBlur(pattern.data(), blurred.data(), w, h, w * 4, 2));
    EXPECT_NE(blurred, pattern);
    for (size_t i = 3; i < pattern.size(); i += 4) ASSERT_EQ(blurred[i], pattern[i]);
}

// Run under ThreadSanitizer by scripts/test --tsan (the threads label).
TEST(BlurFilterEngine, ThreadedResultEqualsSingleThread) {
    // Rows end in 8 bytes of padding, so code that takes the row length for the stride would go
    // wrong. The comparison below stops at w * 4 and leaves the padding out.
    const int w = 620, h = 450, stride = w * 4 + 8;
    std::vector<uint8_t> src(size_t(stride) * h);
    const std::vector<uint8_t> packed = Pattern(w, h);
    for (int y = 0; y < h; ++y) std::copy_n(&packed[size_t(y) * w * 4], w * 4, &src[size_t(y) * stride]);
    // Makes sure the picture is big enough to be split. With a count of 1 the test would compare a
    // single-threaded run with itself.
    EXPECT_EQ(BlurThreadCount(w, h, 8), 2);
    for (bool sharpen : {false, true}) {
        std::vector<uint8_t> one(src.size()), many(src.size());
        BlurFilter single, threaded;
        single.processors = 1;
        threaded.processors = 8;
        ASSERT_TRUE(single.Run(sharpen, src.data(), one.data(), w, h, stride, 3, 0.8, 4));
        ASSERT_TRUE(threaded.Run(sharpen, src.data(), many.data(), w, h, stride, 3, 0.8, 4));
        for (int y = 0; y < h; ++y)
            ASSERT_TRUE(
                std::equal(&one[size_t(y) * stride], &one[size_t(y) * stride + w * 4], &many[size_t(y) * stride]))
                << y;
    }
}

// The bytes of the sampled-kernel blur for pictures wider and narrower than the kernel, with
// every channel or alpha only, blurred or sharpened, on one thread and several, on each vector
// unit the processor has: fixed sums that any faster arrangement of the per-tap sums must
// give byte for byte.
TEST(BlurFilterEngine, BytesStayAsTheyWereOnAFixture) {
    struct blur_case {
        int w, h;
        double radius;
        bool sharpen, alpha_only;
        int processors;
        uint64_t digest;
    };
    // The first two cases differ in the processor count alone and share a digest. At 37 x 23 the
    // window for radius 30 is wider than the picture, so each line is renormalised all along.
    const blur_case cases[] = {
        {300, 200, 4.0, false, false, 1, 14187385805821335916uLL},
        {300, 200, 4.0, false, false, 4, 14187385805821335916uLL},
        {300, 200, 0.4, false, false, 1, 12954375780580229712uLL},
        {433, 251, 12.3, false, false, 3, 5917005784934796533uLL},
        {300, 200, 4.0, true, false, 1, 7632841086275822496uLL},
        {300, 200, 4.0, false, true, 2, 14560426569793707571uLL},
        {37, 23, 30.0, false, false, 1, 13049255380518606483uLL},
        {1000, 7, 2.5, false, false, 1, 13779089219731831313uLL},
        {9, 700, 2.5, false, false, 1, 15173597151789948577uLL},
        {620, 450, 1.5, true, true, 8, 17702409405782743507uLL},
    };
    for (const VectorUnit unit : AvailableVectorUnits())
        for (const blur_case& c : cases) {
            SCOPED_TRACE(VectorUnitName(unit));
            // The call returns the unit now in use, so a fallback to another one is noticed
            // instead of being tested under the wrong name.
            ASSERT_EQ(UseBlurVectorUnit(unit), unit);
            const int stride = c.w * 4 + 12;
            // The padding bytes of the source differ from the starting bytes of the target.
            // Padding drawn into a blur, or a target pixel never written, would alter the digest.
            std::vector<uint8_t> src(size_t(stride) * size_t(c.h), 0x5A), out(src.size(), 0xA5);
            const std::vector<uint8_t> packed = Pattern(c.w, c.h);
            for (int y = 0; y < c.h; ++y)
                std::copy_n(&packed[size_t(y) * size_t(c.w) * 4], c.w * 4, &src[size_t(y) * size_t(stride)]);
            BlurFilter f;
            f.processors = c.processors;
            f.alphaOnly = c.alpha_only;
            ASSERT_TRUE(f.Run(c.sharpen, src.data(), out.data(), c.w, c.h, stride, c.radius, 0.8, 3));
            uint64_t digest = 1469598103934665603ull;  // FNV-1a over the pictures' bytes, row padding left out
            for (int y = 0; y < c.h; ++y)
                for (int i = 0; i < c.w * 4; ++i)
                    digest = (digest ^ out[size_t(y) * size_t(stride) + size_t(i)]) * 1099511628211ull;
            EXPECT_EQ(digest, c.digest) << c.w << "x" << c.h << " radius " << c.radius << (c.sharpen ? " sharpen" : "")
                                        << (c.alpha_only ? " alpha" : "") << " threads " << c.processors;
        }
    // The choice of unit outlives this test, so the widest one is put back for those that follow.
    UseBlurVectorUnit(WidestVectorUnit());
}

TEST(BlurFilterEngine, ThreadCountIsBoundedByBothSides) {
    // The shorter side sets the limit: 199 rows allow one thread however wide the picture, and 450
    // columns allow two. At most 16 are used even with 64 processors, and a processor count of 0
    // still gives one.
    EXPECT_EQ(BlurThreadCount(10000, 199, 8), 1);
    EXPECT_EQ(BlurThreadCount(450, 10000, 8), 2);
    EXPECT_EQ(BlurThreadCount(100000, 100000, 64), 16);
    EXPECT_EQ(BlurThreadCount(100000, 100000, 0), 1);
}

TEST(RecursiveGaussianFilter, SmoothsKeepsLevelsAndCopiesTinySigmas) {
    RecursiveGaussian g;
    std::vector<float> flat(50, 0.4f), out(50);
    g.RecursiveGaussianLine(50, out.data(), flat.data(), 3.0, 0);
    for (float v : out) EXPECT_NEAR(v, 0.4f, 1e-5);
    EXPECT_DOUBLE_EQ(g.sigma, 3.0);
    const double b1 = g.b1;
    // Sigma is rounded to steps of 0.5, so 3.2 becomes 3.0 and the coefficients remain the same.
    g.RecursiveGaussianLine(50, out.data(), flat.data(), 3.2, 0);  // rounds to the same half step
    EXPECT_DOUBLE_EQ(g.b1, b1);
    // B weighs the new input and b1 to b3 the earlier outputs. Together they make 1, which is why
    // a flat line keeps its level.
    EXPECT_NEAR(g.B, 1 - (g.b1 + g.b2 + g.b3), 1e-15);

    std::vector<float> line(20);
    for (int i = 0; i < 20; ++i) line[size_t(i)] = float(i % 3);
    std::vector<float> copy(20, -1);
    // A sigma of 0.1 is too small to filter with, so the line is copied; NaN takes the same way
    // out. The target starts at -1 to show that the copy really happens.
    g.RecursiveGaussianLine(20, copy.data(), line.data(), 0.1, 0);
    EXPECT_EQ(copy, line);
    g.RecursiveGaussianLine(20, copy.data(), line.data(), NAN, 0);
    EXPECT_EQ(copy, line);

    // Mode 2 of a step: zero far from it, largest near it.
    std::vector<float> step(60, 0), grad(60);
    for (int i = 30; i < 60; ++i) step[size_t(i)] = 1;
    // Mode 0 smooths; mode 2 gives the slope of the smoothed line. The step lies between pixels 29
    // and 30, so the slope peaks there, and pixel 2 is about 14 sigmas away.
    g.RecursiveGaussianLine(60, grad.data(), step.data(), 2.0, 2);
    EXPECT_NEAR(grad[2], 0, 1e-3);
    const size_t peak = size_t(std::max_element(grad.begin(), grad.end()) - grad.begin());
    EXPECT_NEAR(double(peak), 29, 2);

    g.SetPowerTable(2);
    EXPECT_EQ(g.powerTable[0], 0);
    EXPECT_EQ(g.powerTable[255], 1);
    // Entry i is (i / 255) raised to the exponent: 51 / 255 = 0.2, and 0.2 squared is 0.04. The
    // inverse exponent kept beside the table is 1 / 2.
    EXPECT_NEAR(g.powerTable[51], 0.04f, 1e-6);
    EXPECT_DOUBLE_EQ(g.inverseExponent, 0.5);
}

TEST(LevelBlurFilter, FlatStaysFlatEdgesStaySharperThanAGaussian) {
    const int w = 64, h = 48, stride = w * 4;
    std::vector<uint8_t> flat(size_t(stride) * h), out(flat.size());
    for (size_t i = 0; i < flat.size(); i += 4) flat[i] = 30, flat[i + 1] = 90, flat[i + 2] = 160, flat[i + 3] = 77;
    ASSERT_TRUE(LevelBlur(out.data(), flat.data(), 4, 3.0, 1.0, w, h, stride, nullptr));
    // One level of rounding is allowed, in alpha as well as in colour.
    for (size_t i = 0; i < flat.size(); ++i) ASSERT_NEAR(out[i], flat[i], 1) << i;

    // A hard vertical edge with mild noise: the noise is smoothed, the edge kept.
    std::vector<uint8_t> edge(flat.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &edge[size_t(y) * stride + size_t(x) * 4];
            // Levels 40 and 210 meet in the middle, with noise from -2 to 2 that depends on the
            // position, so each run sees the same picture.
            const int level = (x < w / 2 ? 40 : 210) + ((x * 7 + y * 3) % 5) - 2;
            p[0] = p[1] = p[2] = uint8_t(level);
            p[3] = 255;
        }
    std::vector<uint8_t> levelled(edge.size()), gaussian(edge.size());
    ASSERT_TRUE(LevelBlur(levelled.data(), edge.data(), 4, 6.0, 1.0, w, h, stride, nullptr));
    BlurFilter f;
    ASSERT_TRUE(f.GaussianBlur(edge.data(), gaussian.data(), w, h, stride, 5.0));
    auto at = [&](const std::vector<uint8_t>& p, int x) { return int(p[size_t(h / 2) * stride + size_t(x) * 4]); };
    // The jump is measured across the two columns that touch the edge, on the middle row. It
    // starts near 170; the Gaussian spreads it over many columns, and LevelBlur has to keep more
    // than twice as much.
    const int levelledJump = at(levelled, w / 2) - at(levelled, w / 2 - 1);
    const int gaussianJump = at(gaussian, w / 2) - at(gaussian, w / 2 - 1);
    EXPECT_GT(levelledJump, 2 * gaussianJump);
    int noiseBefore = 0, noiseAfter = 0;
    // Stops 8 columns before the edge, so that the sums of neighbour differences measure noise and
    // not the slope of the edge.
    for (int x = 2; x < w / 2 - 8; ++x) {
        noiseBefore += std::abs(at(edge, x + 1) - at(edge, x));
        noiseAfter += std::abs(at(levelled, x + 1) - at(levelled, x));
    }
    EXPECT_LT(noiseAfter, noiseBefore);

    // Refused: a third argument of 2 in place of 4, a radius that is no number, and a stride of w
    // bytes where a row needs w * 4.
    EXPECT_FALSE(LevelBlur(out.data(), flat.data(), 2, 3.0, 1.0, w, h, stride, nullptr));
    EXPECT_FALSE(LevelBlur(out.data(), flat.data(), 4, NAN, 1.0, w, h, stride, nullptr));
    EXPECT_FALSE(LevelBlur(out.data(), flat.data(), 4, 3.0, 1.0, w, h, w, nullptr));
}

}  // namespace
