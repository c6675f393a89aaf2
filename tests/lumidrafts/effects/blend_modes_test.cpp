/*
 * Checks the per-pixel blend functions against numbers worked out by hand, then the BitmapEx
 * operations that mix two images through a mask, shift channels or stamp a brush. BlendPixel
 * changes the bottom pixel in place and BlendChannel returns a channel blended with itself, so one
 * table row can serve both. The mask tests use two plain colours, which makes a mixed pixel show
 * its share directly. The stamp tests share a StrokeFixture: a source picture that stays as it
 * was, the image painted on, and a coverage buffer that carries the state of one stroke from dab
 * to dab.
 */
#include "lumidrafts/effects/blend_modes.h"

#include "effects_test_util.h"
#include "lumidrafts/effects/bitmap_ex.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

using namespace Gdiplus;
using effects_test::Fill;
using effects_test::FillPattern;
using effects_test::Pixels;
using effects_test::ProgressRecorder;

namespace {

// Pixel bytes blue, green, red, alpha.
struct Bgra {
    uint8_t b[4];
};

// One row per mode: top s over bottom d on all three channels, and a value c blended with itself.
struct ModeCase {
    int mode;
    int s, d, layered;
    int c, self;
};

// Products are divided by 256 and cut off: Multiply gives 200 * 100 / 256 = 78, Screen 255 - 55 *
// 155 / 256 = 222. Top and bottom differ in nearly all rows, which tells Overlay (156) from
// HardLight (189). Add runs over and is held at 255, while ColorDodge and LinearDodge use smaller
// inputs to stay below that limit.
const ModeCase kModes[] = {
    {Normal, 200, 100, 200, 77, 77},      {Average, 200, 100, 150, 77, 77},      {Multiply, 200, 100, 78, 200, 156},
    {Screen, 200, 100, 222, 200, 244},    {Overlay, 200, 100, 156, 200, 232},    {Darken, 200, 100, 100, 77, 77},
    {Lighten, 200, 100, 200, 77, 77},     {Difference, 200, 100, 100, 200, 0},   {Negation, 200, 100, 210, 200, 110},
    {Exclusion, 200, 100, 144, 200, 88},  {HardLight, 200, 100, 189, 100, 78},   {Add, 200, 100, 255, 100, 200},
    {Subtract, 200, 100, 44, 200, 144},   {ColorBurn, 200, 100, 58, 200, 185},   {ColorDodge, 100, 100, 164, 100, 164},
    {LinearBurn, 200, 100, 45, 200, 145}, {LinearDodge, 100, 60, 160, 100, 200}, {LinearLight, 200, 100, 244, 100, 44},
    {Relief, 200, 100, 72, 77, 77},
};

TEST(BlendModes, EveryModeLayeredAndSelfBlended) {
    for (const ModeCase& m : kModes) {
        SCOPED_TRACE(m.mode);
        Bgra top{{uint8_t(m.s), uint8_t(m.s), uint8_t(m.s), 10}};
        Bgra bottom{{uint8_t(m.d), uint8_t(m.d), uint8_t(m.d), 99}};
        BlendPixel(m.mode, top.b, bottom.b, 100);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(bottom.b[i], m.layered);
        // Only Normal hands over the top's alpha; the other modes leave the bottom's 99 alone.
        EXPECT_EQ(bottom.b[3], m.mode == Normal ? 10 : 99);
        EXPECT_EQ(BlendChannel(uint8_t(m.c), m.mode, 100), m.self);
    }
}

TEST(BlendModes, ChannelsAreBlendedSeparatelyAndAlphaKept) {
    Bgra top{{200, 100, 50, 10}};
    Bgra bottom{{128, 255, 0, 77}};
    BlendPixel(Multiply, top.b, bottom.b, 100);
    EXPECT_EQ(bottom.b[0], 100);
    // Green is 99 and not 100, because 100 * 255 / 256 is cut off: multiplying with white still
    // darkens by one step.
    EXPECT_EQ(bottom.b[1], 99);
    EXPECT_EQ(bottom.b[2], 0);
    EXPECT_EQ(bottom.b[3], 77);
}

TEST(BlendModes, OpacityMixesFromTheBottomAsItWas) {
    // Normal at half strength: colours half way, alpha the top's.
    Bgra top{{200, 100, 50, 10}};
    Bgra bottom{{0, 200, 100, 255}};
    // Each colour moves half the way from bottom to top, green for example 200 + 50 * (100 - 200)
    // / 100 = 150. Alpha is not mixed but taken whole, hence 10 and not a value between 10 and
    // 255.
    BlendPixel(Normal, top.b, bottom.b, 50);
    EXPECT_EQ(bottom.b[0], 100);
    EXPECT_EQ(bottom.b[1], 150);
    EXPECT_EQ(bottom.b[2], 75);
    EXPECT_EQ(bottom.b[3], 10);

    // The mix truncates toward zero: 255 + 33 * (0 - 255) / 100 = 255 - 84.
    Bgra black{{0, 0, 0, 255}};
    Bgra white{{255, 255, 255, 255}};
    BlendPixel(Darken, black.b, white.b, 33);
    EXPECT_EQ(white.b[0], 171);

    // Screen of 200 with itself is 244, and half of that step gives 200 + 50 * 44 / 100 = 222. An
    // opacity of 150 is held at 100.
    EXPECT_EQ(BlendChannel(200, Screen, 50), 222);
    EXPECT_EQ(BlendChannel(200, Screen, 150), 244);
}

TEST(BlendModes, NoChangeCases) {
    // All four bytes differ, so a change to any of them, or a swap, would show.
    const Bgra before{{10, 120, 240, 200}};
    struct Case {
        int mode;
        Bgra top;
        int opacity;
    } cases[] = {
        {Multiply, {{0, 0, 0, 0}}, 0}, {Normal, {{0, 0, 0, 0}}, -5}, {Relief, {{128, 128, 128, 0}}, 100},
        {19, {{0, 0, 0, 0}}, 100},     {-1, {{0, 0, 0, 0}}, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // BlendPixel writes into the bottom pixel, so each case starts from a fresh copy.
        Bgra bottom = before;
        BlendPixel(c.mode, c.top.b, bottom.b, c.opacity);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(bottom.b[i], before.b[i]);
    }
    EXPECT_EQ(BlendChannel(90, 19, 100), 90);
}

TEST(BlendModes, ReliefTakesTheOpacityIntoItsShift) {
    // Relief takes one shift k for all three channels from the top's brightness and subtracts it
    // from the bottom. The 216 is 3 * (200 - 128) and 765 is 3 * 255, so a top brighter than 128
    // darkens.
    Bgra top{{200, 200, 200, 0}};
    Bgra half{{100, 100, 100, 255}};
    BlendPixel(Relief, top.b, half.b, 50);  // k = 50 * 216 / 765 = 14
    EXPECT_EQ(half.b[0], 86);
    Bgra over{{100, 100, 100, 255}};
    BlendPixel(Relief, top.b, over.b, 400);  // held at full strength: k = 28
    EXPECT_EQ(over.b[0], 72);
    // A black top gives 3 * (0 - 128) = -384 and k = -384 * 100 / 765 = -50. Subtracting it
    // brightens: 10 becomes 60, and 250 would become 300 and is held at 255.
    Bgra dark{{0, 0, 0, 0}};
    Bgra low{{250, 10, 0, 255}};
    BlendPixel(Relief, dark.b, low.b, 100);  // k = -50, clamped at 255
    EXPECT_EQ(low.b[0], 255);
    EXPECT_EQ(low.b[1], 60);
    EXPECT_EQ(low.b[2], 50);
}

// ---- masked mixes ------------------------------------------------------------------------------

constexpr ARGB kThis = 0xFF000000, kOther = 0x80FFFFFF;

// Two images of one size, opaque black and half-transparent white. A pixel taken whole from the
// other image has alpha 0x80, while a mixed one keeps this image's 0xFF, so the two cases can be
// told apart.
struct MaskFixture {
    BitmapEx image, other;
    MaskFixture(int w, int h) : image(w, h), other(w, h) {
        Fill(image, kThis);
        Fill(other, kOther);
    }
};

TEST(BlendWithMask, SplitsRampFromTheOtherImageToThisOne) {
    // Width 20, centre 10, feather 0.2: ramp g = 4 from L = 8; other up to 8, mixes at 9..11.
    const std::vector<uint32_t> expected = {kOther, 0xFFDADADA, 0xFF808080, 0xFF252525, kThis};
    struct Case {
        int type, w, h;
    } cases[] = {{0, 20, 3}, {1, 3, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        MaskFixture f(c.w, c.h);
        ASSERT_TRUE(f.image.BlendWithMask(f.other, c.type, 0.5f, 0.5f, 1.0f, 0.2f));
        for (int p = 0; p < 20; ++p) {
            // Type 0 splits along x and type 1 along y; the position across is the middle of the
            // three lines.
            const int x = c.type == 0 ? p : 1, y = c.type == 0 ? 1 : p;
            // Position 8 and everything before it map to entry 0, position 12 and everything after
            // it to entry 4, so the five values cover all 20 positions.
            const uint32_t want = expected[std::clamp(p - 8, 0, 4)];
            EXPECT_EQ(f.image.GetPixelArgb(x, y), want) << p;
        }
    }
}

TEST(BlendWithMask, BandsKeepThisImageInside) {
    // The expected pixels along one line through a band. The band's half width g is the size times
    // half the length, and the feather's share of g is the width o of the soft edge, which lies
    // inside the band.
    struct Case {
        int type;
        float size, feather;
        std::vector<uint32_t> line;  // along x for 6, along y for 7; 10 long, centre 5
    } cases[] = {
        // g = 5: band 0 < p < 10 keeps everything but p = 0.
        {6, 1.0f, 0.0f, {kOther, kThis, kThis, kThis, kThis, kThis, kThis, kThis, kThis, kThis}},
        // g = 2: band 3 < p < 7; o = 1 leaves no mixed pixel.
        {7, 0.4f, 0.5f, {kOther, kOther, kOther, kOther, kThis, kThis, kThis, kOther, kOther, kOther}},
        // g = 4, o = 2: p = 2 and p = 8 are half way.
        {6, 0.8f, 0.5f, {kOther, kOther, 0xFF808080, kThis, kThis, kThis, kThis, kThis, 0xFF808080, kOther}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        MaskFixture f(10, 10);
        ASSERT_TRUE(f.image.BlendWithMask(f.other, c.type, 0.5f, 0.5f, c.size, c.feather));
        // In the last case the distance from centre 5 decides: at 4 or more the other image shows,
        // at 3 the two are mixed half and half, and at 2 or less this image stays.
        for (int p = 0; p < 10; ++p) {
            const int x = c.type == 6 ? p : 3, y = c.type == 6 ? 3 : p;
            EXPECT_EQ(f.image.GetPixelArgb(x, y), c.line[p]) << p;
        }
    }
}

TEST(BlendWithMask, CircleKeepsTheCentreAndTakesTheCorners) {
    MaskFixture f(20, 20);
    // Without a feather the circle has a hard edge: a pixel 4 from the centre is kept, one 9 away
    // is replaced.
    ASSERT_TRUE(f.image.BlendWithMask(f.other, 2, 0.5f, 0.5f, 0.5f, 0.0f));
    EXPECT_EQ(f.image.GetPixelArgb(10, 10), kThis);
    EXPECT_EQ(f.image.GetPixelArgb(14, 10), kThis);
    EXPECT_EQ(f.image.GetPixelArgb(0, 0), kOther);
    EXPECT_EQ(f.image.GetPixelArgb(19, 10), kOther);

    // A circle of size zero keeps nothing, not even its centre, and the feather must not bring any
    // of this image back.
    MaskFixture zero(6, 6);
    ASSERT_TRUE(zero.image.BlendWithMask(zero.other, 2, 0.5f, 0.5f, 0.0f, 0.3f));
    EXPECT_EQ(Pixels(zero.image.GetGdiplusBitmap()), Pixels(zero.other.GetGdiplusBitmap()));
}

TEST(BlendWithMask, NoOpTypesAndRefusals) {
    // These types have no mask. The call still reports success and leaves the image alone, so the
    // return value does not tell whether anything was mixed.
    for (int type : {3, 4, 5, 8, -1}) {
        MaskFixture f(8, 8);
        EXPECT_TRUE(f.image.BlendWithMask(f.other, type, 0.5f, 0.5f, 1, 1)) << type;
        EXPECT_EQ(f.image.GetPixelArgb(0, 0), kThis) << type;
    }
    // The images must have the same size; one row of difference is enough for a refusal.
    BitmapEx a(8, 8), b(8, 9), empty;
    EXPECT_FALSE(a.BlendWithMask(b, 0, 0.5f, 0.5f, 1, 1));
    EXPECT_FALSE(a.BlendWithMask(empty, 0, 0.5f, 0.5f, 1, 1));
    EXPECT_FALSE(empty.BlendWithMask(a, 0, 0.5f, 0.5f, 1, 1));
}

TEST(BlendWithMask, ReportsProgressOnLargeImages) {
    MaskFixture f(700, 500);
    ProgressRecorder listener;
    f.image.SetProgressListener(&listener);
    ASSERT_TRUE(f.image.BlendWithMask(f.other, 0, 0.5f, 0.5f, 1, 0.1f));
    // One call opens and one closes the run, both with -1 as the total and with 0 or 1 as the
    // position. Between them are ten reports out of 500 rows, from row 0 to row 450, which fits
    // one every 50 rows.
    ASSERT_EQ(listener.calls.size(), 12u);
    EXPECT_EQ(listener.calls.front(), std::make_tuple((void*)&f.image, -1, 0));
    EXPECT_EQ(listener.calls[1], std::make_tuple((void*)&f.image, 500, 0));
    EXPECT_EQ(listener.calls[10], std::make_tuple((void*)&f.image, 500, 450));
    EXPECT_EQ(listener.calls.back(), std::make_tuple((void*)&f.image, -1, 1));
}

// ---- channel shift -----------------------------------------------------------------------------

TEST(ShiftChannels, GreenAndBlueComeFromShiftedAndMirroredPositions) {
    // The arguments are the green shift in x and y, then the blue shift in x and y. Red and alpha
    // stay where they are.
    BitmapEx image(3, 3);
    FillPattern(image.GetGdiplusBitmap());
    const std::vector<uint32_t> before = Pixels(image.GetGdiplusBitmap());
    auto at = [&](int x, int y) { return before[size_t(y) * 3 + size_t(x)]; };

    BitmapEx same(image);
    ASSERT_TRUE(same.ShiftChannels(0, 0, 3, 6));  // whole turns reduce to no shift
    EXPECT_EQ(Pixels(same.GetGdiplusBitmap()), before);

    // A shift is first reduced by the image side, so 4 columns on a width of 3 come to 4 % 3 = 1.
    ASSERT_TRUE(image.ShiftChannels(4, 0, 0, 1));  // green one column right, blue one row down
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            // Beyond the last column or row a position folds back onto itself.
            const int gx = x + 1 < 3 ? x + 1 : 2, by = y + 1 < 3 ? y + 1 : 2;
            // Three pixels make up the wanted one: alpha and red from the place itself, green from
            // the column to the right, blue from the row below. In the last column green comes
            // from column 2 again.
            const uint32_t want = (at(x, y) & 0xFFFF0000u) | (at(gx, y) & 0x0000FF00u) | (at(x, by) & 0x000000FFu);
            EXPECT_EQ(image.GetPixelArgb(x, y), want) << x << "," << y;
        }

    // A negative shift is refused and not wrapped round.
    EXPECT_FALSE(image.ShiftChannels(-1, 0, 0, 0));
    BitmapEx empty;
    EXPECT_FALSE(empty.ShiftChannels(0, 0, 0, 0));
}

// ---- brush stamps ------------------------------------------------------------------------------

struct StrokeFixture {
    BitmapEx source{4, 4};
    BitmapEx image{4, 4};
    // One byte per pixel, row by row, holding the strongest mask value this stroke has applied
    // there so far; zero means not yet touched. A new stroke has to start with zeros.
    std::vector<uint8_t> coverage = std::vector<uint8_t>(16, 0);
    StrokeFixture() {
        FillPattern(source.GetGdiplusBitmap());
        // The image starts equal to the source, so the source also serves as the picture from
        // before the stroke, which later dabs mix from.
        image = source;
    }
    uint32_t Source(int x, int y) const { return source.GetPixelArgb(x, y); }
};

// The expected mix of two pixels, with c as the top's share out of 255 and the base's alpha kept.
// A channel of 200 over 100 with c = 128 gives (200 * 128 + 100 * 127) / 255 = 150.
uint32_t Blend(uint32_t top, uint32_t base, int c) {
    uint32_t out = base & 0xFF000000u;
    for (int s = 0; s < 24; s += 8)
        out |= ((((top >> s) & 255) * uint32_t(c) + ((base >> s) & 255) * uint32_t(255 - c)) / 255) << s;
    return out;
}

TEST(StampMasked, CloneCopiesThroughTheMaskAndSkipsOutside) {
    StrokeFixture f;
    // The mask runs row by row over the 2x2 target at (2,2): full at (2,2), about half at (3,2),
    // nothing at (2,3), full at (3,3).
    const uint8_t mask[4] = {255, 128, 0, 255};
    ASSERT_TRUE(f.image.StampImageMasked(f.source, 0, 0, 2, 2, 2, 2, 2, 2, f.coverage.data(), mask, 100));
    EXPECT_EQ(f.image.GetPixelArgb(2, 2), f.Source(0, 0));
    EXPECT_EQ(f.image.GetPixelArgb(3, 2), Blend(f.Source(1, 0), f.Source(3, 2), 128));
    EXPECT_EQ(f.image.GetPixelArgb(2, 3), f.Source(2, 3));
    EXPECT_EQ(f.image.GetPixelArgb(3, 3), f.Source(1, 1));
    EXPECT_EQ(f.coverage[3 * 4 + 3], 255);

    // Half off the image: only the pixel inside is written.
    StrokeFixture edge;
    const uint8_t full[4] = {255, 255, 255, 255};
    ASSERT_TRUE(edge.image.StampImageMasked(edge.source, 0, 0, 2, 2, 3, 3, 2, 2, edge.coverage.data(), full, 100));
    EXPECT_EQ(edge.image.GetPixelArgb(3, 3), edge.Source(0, 0));
    // The result is false when no pixel of the target lies on the image, so true means that
    // something was painted.
    EXPECT_FALSE(edge.image.StampImageMasked(edge.source, 0, 0, 2, 2, -5, -5, 2, 2, edge.coverage.data(), full, 100));
    EXPECT_FALSE(edge.image.StampImageMasked(edge.source, 3, 3, 2, 2, 7, 0, 2, 2, edge.coverage.data(), full, 100));
}

TEST(StampMasked, AWeakerSecondDabInTheSameStrokeChangesNothing) {
    StrokeFixture f;
    const uint8_t strong[4] = {200, 200, 200, 200}, weak[4] = {100, 100, 100, 100}, full[4] = {255, 255, 255, 255};
    ASSERT_TRUE(f.image.StampImageMasked(f.source, 0, 0, 2, 2, 1, 1, 2, 2, f.coverage.data(), strong, 100));
    const std::vector<uint32_t> once = Pixels(f.image.GetGdiplusBitmap());
    // Coverage is already 200 there, so a dab of 100 or another of 200 has nothing to add. This
    // keeps overlapping dabs from building up within a stroke.
    EXPECT_FALSE(f.image.StampImageMasked(f.source, 0, 0, 2, 2, 1, 1, 2, 2, f.coverage.data(), weak, 100));
    EXPECT_FALSE(f.image.StampImageMasked(f.source, 0, 0, 2, 2, 1, 1, 2, 2, f.coverage.data(), strong, 100));
    EXPECT_EQ(Pixels(f.image.GetGdiplusBitmap()), once);
    // A stronger one mixes from the picture as the stroke began, not from the first dab.
    const uint8_t stronger[4] = {230, 230, 230, 230};
    ASSERT_TRUE(f.image.StampImageMasked(f.source, 0, 0, 2, 2, 1, 1, 2, 2, f.coverage.data(), stronger, 100));
    EXPECT_EQ(f.image.GetPixelArgb(1, 1), Blend(f.Source(0, 0), f.Source(1, 1), 230));
    ASSERT_TRUE(f.image.StampImageMasked(f.source, 0, 0, 2, 2, 1, 1, 2, 2, f.coverage.data(), full, 100));
    EXPECT_EQ(f.image.GetPixelArgb(1, 1), f.Source(0, 0));
}

TEST(StampMasked, OpacityScalesTheMask) {
    StrokeFixture f;
    const uint8_t full[1] = {255};
    ASSERT_TRUE(f.image.StampImageMasked(f.source, 0, 0, 1, 1, 3, 0, 1, 1, f.coverage.data(), full, 50));
    // 255 * 50 / 100 is cut off to 127. The coverage stores this scaled value and not the raw
    // mask, so later dabs are compared at their real strength.
    EXPECT_EQ(f.coverage[3], 127);
    EXPECT_EQ(f.image.GetPixelArgb(3, 0), Blend(f.Source(0, 0), f.Source(3, 0), 127));
}

TEST(StampMasked, ColourBrushPaintsWholeValuesAndMixesPartialOnes) {
    StrokeFixture f;
    const uint8_t mask[2] = {255, 51};
    ASSERT_TRUE(f.image.StampColourMasked(f.source, 1, 2, 2, 1, f.coverage.data(), mask, 0x80FF0000, 100));
    // At full coverage the colour is written whole, with its alpha of 0x80. The neighbour with
    // mask 51, a fifth of 255, mixes only the colours and keeps its own alpha of 0xFF.
    EXPECT_EQ(f.image.GetPixelArgb(1, 2), 0x80FF0000u);
    EXPECT_EQ(f.image.GetPixelArgb(2, 2), Blend(0x80FF0000, f.Source(2, 2), 51));
    EXPECT_EQ(f.image.GetPixelArgb(2, 2) >> 24, 0xFFu);
    EXPECT_EQ(f.image.GetPixelArgb(0, 2), f.Source(0, 2));
}

TEST(StampMasked, Refusals) {
    StrokeFixture f;
    const uint8_t mask[4] = {255, 255, 255, 255};
    uint8_t* cov = f.coverage.data();
    // Refused in turn: zero opacity, an empty width, source and target of different heights, no
    // coverage buffer, a negative height, and a negative opacity.
    EXPECT_FALSE(f.image.StampImageMasked(f.source, 0, 0, 2, 2, 0, 0, 2, 2, cov, mask, 0));
    EXPECT_FALSE(f.image.StampImageMasked(f.source, 0, 0, 0, 2, 0, 0, 0, 2, cov, mask, 100));
    EXPECT_FALSE(f.image.StampImageMasked(f.source, 0, 0, 2, 2, 0, 0, 2, 1, cov, mask, 100));
    EXPECT_FALSE(f.image.StampImageMasked(f.source, 0, 0, 2, 2, 0, 0, 2, 2, nullptr, mask, 100));
    EXPECT_FALSE(f.image.StampColourMasked(f.source, 0, 0, 2, -1, cov, mask, 0xFF00FF00, 100));
    EXPECT_FALSE(f.image.StampColourMasked(f.source, 0, 0, 2, 2, cov, mask, 0xFF00FF00, -3));
    // The refusal has to come before the first write, as neither the image nor the coverage may
    // have changed; a stray coverage value would block later dabs of the stroke.
    EXPECT_EQ(Pixels(f.image.GetGdiplusBitmap()), Pixels(f.source.GetGdiplusBitmap()));
    EXPECT_EQ(f.coverage, std::vector<uint8_t>(16, 0));
}

}  // namespace
