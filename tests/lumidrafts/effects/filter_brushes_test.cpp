/*
 * Checks the brushes that answer one colour per pixel for mosaic, jitter, crystallize and blur,
 * and the random sequence behind repeatable results. Each brush is given a source by Init and is
 * then asked for colours through the BaseFilterBrush interface, which Ask wraps. Source writes a
 * pixel's own coordinates into red and green, so an answer tells which pixel it came from. Init
 * takes the stride in pixels, not bytes, and may be called again on the same brush with other
 * settings.
 */
#include "lumidrafts/effects/filter_brushes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// A packed source of w x h pixels (bytes blue, green, red, alpha) with red = x, green = y.
struct Source {
    int w, h;
    std::vector<uint8_t> bytes;
    // Blue is x ^ y, which is zero along the diagonal and uneven around it. Coordinates above 255
    // wrap in a byte, so a test that reads positions back from colours needs a smaller picture.
    Source(int width, int height) : w(width), h(height), bytes(size_t(width) * height * 4) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) Set(x, y, uint8_t(x), uint8_t(y), uint8_t(x ^ y));
    }
    void Set(int x, int y, uint8_t r, uint8_t g, uint8_t b) {
        uint8_t* p = &bytes[(size_t(y) * w + x) * 4];
        p[0] = b;
        p[1] = g;
        p[2] = r;
        p[3] = 255;
    }
};

struct Rgb {
    uint8_t r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

// The colour starts as black, so black is also what a brush that writes nothing would seem to
// answer.
Rgb Ask(BaseFilterBrush& brush, int x, int y) {
    Rgb c{};
    brush.GetColor(x, y, c.r, c.g, c.b);
    return c;
}

// These are the values rand gives in the Microsoft C runtime after srand(0). The crystallize test
// below builds its first seed from the first two of them.
TEST(FilterBrushRandom, FollowsTheClassicRuntimeSequence) {
    RandomSequence random(0);
    EXPECT_EQ(random.Next(), 38);
    EXPECT_EQ(random.Next(), 7719);
    EXPECT_EQ(random.Next(), 21238);
    EXPECT_EQ(random.Next(), 2437);
}

TEST(MosaicBrush, EdgeCellsAverageOnlyThePixelsInside) {
    Source s(25, 25);
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 25; ++x) s.Set(x, y, uint8_t(x * 10), uint8_t(y), 7);
    MosaicBrush brush;
    ASSERT_TRUE(brush.Init(25, 25, s.bytes.data(), 25, 10));
    // 25 / 10 is rounded up: two full cells and one of 5 pixels on each axis. Dividing the edge
    // cells by 10 instead of 5 would halve their colours.
    EXPECT_EQ(brush.Columns(), 3);
    EXPECT_EQ(brush.Rows(), 3);
    // Columns 20..24: (200 + 210 + 220 + 230 + 240) / 5; rows 0..9: 45 / 10.
    EXPECT_EQ(Ask(brush, 23, 1), (Rgb{220, 4, 7}));
    EXPECT_EQ(Ask(brush, 24, 24), (Rgb{220, 22, 7}));  // the corner cell: 5 x 5
    EXPECT_EQ(Ask(brush, 0, 0), (Rgb{45, 4, 7}));
}

TEST(MosaicBrush, EachCellIsAveragedOnce) {
    Source s(20, 20);
    MosaicBrush brush;
    ASSERT_TRUE(brush.Init(20, 20, s.bytes.data(), 20, 10));
    const Rgb first = Ask(brush, 1, 1);
    // The pixel lies in the cell 0..9 that both questions fall into. Averaging again would show:
    // the red sum 450 would become 703, and red would go from 4 to 7.
    s.Set(2, 2, 255, 255, 255);  // a change after the first answer is not seen
    EXPECT_EQ(Ask(brush, 8, 9), first);
    EXPECT_FALSE(Ask(brush, 15, 15) == first);
}

TEST(MosaicBrush, RefusesUnsoundSizes) {
    Source s(4, 4);
    MosaicBrush brush;
    EXPECT_FALSE(brush.Init(4, 4, s.bytes.data(), 4, 0));
    EXPECT_FALSE(brush.Init(4, 4, nullptr, 4, 2));
    EXPECT_FALSE(brush.Init(4, 4, s.bytes.data(), 3, 2));  // a stride shorter than a row
    EXPECT_FALSE(brush.Init(0, 4, s.bytes.data(), 4, 2));
    // After a refused Init the brush can still be asked and answers black.
    EXPECT_EQ(Ask(brush, 1, 1), (Rgb{0, 0, 0}));
}

TEST(JitterBrush, RadiusZeroAnswersThePixelItself) {
    Source s(30, 20);
    JitterBrush brush;
    ASSERT_TRUE(brush.Init(30, 20, s.bytes.data(), 30, 0));
    for (int y = 0; y < 20; y += 3)
        for (int x = 0; x < 30; x += 4) ASSERT_EQ(Ask(brush, x, y), (Rgb{uint8_t(x), uint8_t(y), uint8_t(x ^ y)}));
}

TEST(JitterBrush, AnswersNearbyPixelsRepeatablyAfterEachInit) {
    Source s(60, 60);
    JitterBrush a, b;
    ASSERT_TRUE(a.Init(60, 60, s.bytes.data(), 60, 5));
    ASSERT_TRUE(b.Init(60, 60, s.bytes.data(), 60, 5));
    bool moved = false;
    for (int i = 0; i < 200; ++i) {
        // The same point is asked again and again, as the answer may differ from call to call. Two
        // brushes with equal settings must stay in step through all 200 draws.
        const Rgb c = Ask(a, 30, 30);
        ASSERT_EQ(c, Ask(b, 30, 30));
        // Red and green hold the position of the chosen pixel, so these differences are its shift,
        // at most the radius on each axis.
        EXPECT_LE(std::abs(int(c.r) - 30), 5);
        EXPECT_LE(std::abs(int(c.g) - 30), 5);
        moved = moved || !(c == Rgb{30, 30, 0});
    }
    EXPECT_TRUE(moved);
    // A huge radius lands outside and answers the pixel itself, without overflowing.
    ASSERT_TRUE(a.Init(60, 60, s.bytes.data(), 60, 2000000000));
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Ask(a, 3, 4), (Rgb{3, 4, 7}));
}

TEST(CrystallizeBrush, SeedsRepeatAndCellsHaveAFloor) {
    Source s(200, 300);
    CrystallizeBrush a, b;
    // A size of -1 lets the brush choose the cell from the picture. The size 2 given below is
    // raised to the same floor of 4, so both brushes must agree at each sampled point.
    ASSERT_TRUE(a.Init(200, 300, s.bytes.data(), 200, -1));
    EXPECT_EQ(a.CellSize(), 4);  // 200 / 60 = 3, raised to 4
    ASSERT_TRUE(b.Init(200, 300, s.bytes.data(), 200, 2));
    EXPECT_EQ(b.CellSize(), 4);
    for (int y = 0; y < 300; y += 7)
        for (int x = 0; x < 200; x += 5) ASSERT_EQ(Ask(a, x, y), Ask(b, x, y));
    ASSERT_TRUE(a.Init(200, 300, s.bytes.data(), 200, 9));
    EXPECT_EQ(a.CellSize(), 9);
    // The first cell's seed is (38 mod 9, 7719 mod 9) = (2, 6); its own pixel answers it.
    EXPECT_EQ(Ask(a, 2, 6), (Rgb{2, 6, 2 ^ 6}));
}

TEST(CrystallizeBrush, EveryAnswerIsASeedNearby) {
    Source s(50, 40);
    CrystallizeBrush brush;
    ASSERT_TRUE(brush.Init(50, 40, s.bytes.data(), 50, 8));
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 50; ++x) {
            const Rgb c = Ask(brush, x, y);
            // Two cells of 8 pixels bound the distance on each axis. 50 is no multiple of 8, so
            // the narrow last column, 48..49, is held to it too.
            ASSERT_LE(std::abs(int(c.r) - x), 16) << x << "," << y;
            ASSERT_LE(std::abs(int(c.g) - y), 16) << x << "," << y;
        }
}

TEST(BlurBrush, RadiusByKindLevelAndSize) {
    struct Case {
        int kind, level, w, h, radius;
    } cases[] = {
        {0, 0, 4000, 3000, 1},  {0, 1, 4000, 3000, 6}, {0, 1, 100, 100, 2},   {0, 1, 1300, 1300, 3},
        {0, 2, 100, 100, 4},    {0, 2, 1500, 900, 4},  {0, 2, 1500, 1500, 6}, {0, 2, 4000, 3000, 12},
        {0, 2, 9000, 9000, 12}, {1, 0, 4000, 3000, 4}, {1, 1, 100, 100, 10},
    };
    // Size matters within limits: at kind 0, level 2, 1500 x 900 gives 4 and 1500 x 1500 gives 6,
    // while 4000 x 3000 and 9000 x 9000 both give 12.
    for (const Case& c : cases)
        EXPECT_EQ(BlurBrush::RadiusFor(c.kind, c.level, c.w, c.h), c.radius)
            << c.kind << "/" << c.level << " " << c.w << "x" << c.h;
}

TEST(BlurBrush, BlursTheGrownStrokeRectangleOnly) {
    Source s(200, 200);
    BlurBrush brush;
    // Radius 1, margin 2: 14 x 14 grows to 32 x 32, moved left and up by 9.
    ASSERT_TRUE(brush.Init(0, 200, 200, s.bytes.data(), 200, 50, 50, 10, 10, 0));
    ASSERT_TRUE(brush.Prepared());
    // 50 - 2 - 9 = 39, and the rectangle ends before 39 + 32 = 71. So (20, 20) lies outside it and
    // (55, 55) inside.
    EXPECT_EQ(brush.Left(), 39);
    EXPECT_EQ(brush.Top(), 39);
    EXPECT_EQ(brush.RectWidth(), 32);
    EXPECT_EQ(brush.RectHeight(), 32);
    EXPECT_EQ(Ask(brush, 20, 20), (Rgb{20, 20, 0}));  // outside: the source pixel
    const Rgb inside = Ask(brush, 55, 55);
    EXPECT_NEAR(inside.r, 55, 1);  // the ramps stay nearly themselves...
    EXPECT_NEAR(inside.g, 55, 1);
    // 55 ^ 55 is 0, so a blue above zero can only have come from neighbours off the diagonal.
    EXPECT_NE(inside.b, 0);  // ...but the pattern is blurred

    // Cut to the source at the corner.
    ASSERT_TRUE(brush.Init(1, 200, 200, s.bytes.data(), 200, 0, 0, 40, 40, 1));
    EXPECT_EQ(brush.Left(), 0);
    // Radius 10 gives a margin of 11. The part left of and above the source is cut away, which
    // leaves 40 + 11; that is past 32, so nothing is added.
    EXPECT_EQ(brush.RectWidth(), 40 + 11);

    // A rectangle that misses the source answers source pixels.
    ASSERT_TRUE(brush.Init(0, 200, 200, s.bytes.data(), 200, -500, -500, 10, 10, 2));
    EXPECT_FALSE(brush.Prepared());
    EXPECT_EQ(Ask(brush, 3, 4), (Rgb{3, 4, 7}));
}

}  // namespace
