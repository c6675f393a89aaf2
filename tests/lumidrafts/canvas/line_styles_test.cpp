/*
 * Pins the two fixed tables of line styles, seven dash patterns and eleven pairs of start and end
 * caps, and the preview image of each entry. Both tables are shared instances reached through
 * GetInstance. The first two tests read the numbers and the answers for indexes out of range; the
 * last samples single preview pixels to tell solid from dashed and plain from arrowed lines.
 */
#include "lumidrafts/canvas/line_styles.h"

#include <gtest/gtest.h>

TEST(LineStyles, DashTable) {
    LineTypes* types = LineTypes::GetInstance(true);
    ASSERT_NE(types, nullptr);
    // Asking without creating must hand back the instance made above.
    EXPECT_EQ(LineTypes::GetInstance(false), types);
    const std::vector<std::vector<float>> patterns = {
        {}, {2, 2}, {4, 2}, {4, 2, 2, 2}, {8, 2}, {8, 2, 2, 2}, {8, 2, 2, 2, 2, 2},
    };
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(types->GetDashCount(i), int(patterns[size_t(i)].size()));
        const float* pattern = types->GetDashPattern(i);
        ASSERT_NE(pattern, nullptr);  // style 0 too: stored, unused
        for (int k = 0; k < types->GetDashCount(i); ++k) EXPECT_EQ(pattern[k], patterns[size_t(i)][size_t(k)]);
    }
    EXPECT_EQ(types->GetDashPattern(7), nullptr);
    EXPECT_EQ(types->GetDashPattern(-1), nullptr);
    EXPECT_EQ(types->GetDashCount(-1), 0);
    EXPECT_EQ(types->GetDashCount(7), 0);
}

TEST(LineStyles, CapTable) {
    LineCaps* caps = LineCaps::GetInstance(true);
    ASSERT_NE(caps, nullptr);
    // Start cap, then end cap, by index: entry 3, also the default, has start 0 and end 2.
    const int pairs[11][2] = {{0, 0}, {0, 3}, {3, 3}, {0, 2}, {2, 2}, {4, 2}, {5, 2}, {6, 2}, {4, 4}, {5, 5}, {6, 6}};
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(caps->GetStartCap(i), pairs[i][0]) << i;
        EXPECT_EQ(caps->GetEndCap(i), pairs[i][1]) << i;
    }
    EXPECT_EQ(caps->GetStartCap(11), 0);
    EXPECT_EQ(caps->GetEndCap(-1), 0);
    EXPECT_EQ(LineCaps::GetDefaultIndex(), 3);
}

namespace {
// Judges by the lowest colour byte alone, which is enough to tell the line from its light ground.
bool Dark(BitmapEx* image, int x, int y) { return (image->GetPixelRgb(x, y) & 0xFF) < 0xC0; }
}  // namespace

TEST(LineStyles, PreviewsShowTheDashesAndTheCaps) {
    LineTypes* types = LineTypes::GetInstance(true);
    LineCaps* caps = LineCaps::GetInstance(true);
    ASSERT_EQ(types->GetCount(), 7);
    ASSERT_EQ(caps->GetCount(), 11);
    EXPECT_EQ(types->GetAt(-1), nullptr);
    EXPECT_EQ(types->GetAt(7), nullptr);
    EXPECT_EQ(caps->GetAt(11), nullptr);
    for (int i = 0; i < 7; ++i) {
        ASSERT_NE(types->GetAt(i), nullptr);
        EXPECT_EQ(types->GetAt(i)->GetWidth(), 85);
        EXPECT_EQ(types->GetAt(i)->GetHeight(), 15);
    }
    // Solid runs unbroken from 5 to 80; the 2-2 dashes leave gaps along the line.
    BitmapEx* solid = types->GetAt(0);
    int solidDark = 0, dashedDark = 0;
    // Row 7 is the middle of the 15 rows, and x from 10 to 74 gives 65 samples. Dashes and gaps of
    // equal length darken about half of them, and the wide limits leave room for blended edges.
    for (int x = 10; x < 75; ++x) {
        solidDark += Dark(solid, x, 7);
        dashedDark += Dark(types->GetAt(1), x, 7);
    }
    EXPECT_EQ(solidDark, 65);
    EXPECT_LT(dashedDark, 55);
    EXPECT_GT(dashedDark, 10);
    EXPECT_FALSE(Dark(solid, 7, 1));
    EXPECT_FALSE(Dark(solid, 83, 7));

    // Pair 3 ends in an arrowhead wider than the pen; pair 0 is plain.
    EXPECT_TRUE(Dark(caps->GetAt(3), 75, 4));
    // Row 4 lies three rows above the line's middle, so an arrowhead reaches it and a plain line
    // does not.
    EXPECT_FALSE(Dark(caps->GetAt(0), 75, 4));
    EXPECT_FALSE(Dark(caps->GetAt(3), 10, 3));
    // The cap previews start 3 pixels further in.
    EXPECT_TRUE(Dark(solid, 6, 7));
    EXPECT_FALSE(Dark(caps->GetAt(0), 6, 7));
}
