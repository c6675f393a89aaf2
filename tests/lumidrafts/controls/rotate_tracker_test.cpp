/*
 * Checks which part of a rotating selection frame a point falls on, and what the frame paints. Hit
 * tests run from a table: a tracker is built from position, size, style bits and angle, then asked
 * for the code of one point. Painting is checked by drawing into a memory bitmap and reading
 * single pixels back, so no window is created.
 */
#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/controls/rotate_tracker.h"

#include <gtest/gtest.h>

namespace {

using namespace Gdiplus;
using T = CRotateTracker;

// The handle images are process-wide and emptied by the clean-up registry.
class TrackerTest : public ::testing::Test {
protected:
    void TearDown() override { CCleanUp::DeleteAll(); }
};

// One tracker and one point to ask it about. The third and fourth numbers are sizes, not edges:
// 100, 100, 12, 60 spans x from 100 to 112.
struct HitCase {
    const char* what;
    int x, y, width, height;
    unsigned style;
    float angle;
    int px, py;
    int expected;
};

TEST_F(TrackerTest, HitTestCodesFollowTheFirstMatchingRule) {
    // A frame 12 wide has its middle at 100 + 12 / 2 = 106 and answers hitTop there; one 10 wide
    // has no middle handle. The turned frame, 40 x 20, has its centre at (120, 110). Its top-left
    // corner lies (-20, -10) from there, and a quarter turn makes that (10, -20), which is the
    // point (130, 90).
    const HitCase cases[] = {
        {"10 wide: no top middle, so inside", 100, 100, 10, 60, 0, 0, 105, 100, T::hitMiddle},
        {"12 wide: top middle", 100, 100, 12, 60, 0, 0, 106, 100, T::hitTop},
        {"10 wide: no bottom middle either", 100, 100, 10, 60, 0, 0, 105, 161, T::hitNothing},
        {"12 wide: bottom middle", 100, 100, 12, 60, 0, 0, 106, 161, T::hitBottom},
        {"rotate zone with the rotate bit", 100, 100, 40, 40, T::kRotate, 0, 120, 70, T::hitRotate},
        {"rotate zone without it", 100, 100, 40, 40, 0, 0, 120, 70, T::hitNothing},
        {"inside but in a corner zone", 100, 100, 40, 40, 0, 0, 101, 101, T::hitTopLeft},
        {"corner zone answers without drawn handles", 100, 100, 40, 40, 0, 0, 141, 141, T::hitBottomRight},
        {"suppressed corner falls through to inside", 100, 100, 40, 40, T::kNoTopLeft, 0, 101, 101, T::hitMiddle},
        {"left middle", 100, 100, 40, 40, 0, 0, 98, 120, T::hitLeft},
        {"right middle suppressed", 100, 100, 40, 40, T::kNoRight, 0, 142, 120, T::hitNothing},
        {"rotated 90: the turned top-left handle", 100, 100, 40, 20, 0, 90, 130, 90, T::hitTopLeft},
        {"rotated 90: the old top-left spot is empty", 100, 100, 40, 20, 0, 90, 100, 100, T::hitNothing},
        {"large: delete column 2 above the top", 100, 100, 60, 60, T::kDelete | T::kLargeZones, 0, 170, 98,
         T::hitDelete},
        {"large: 3 above is no longer delete", 100, 100, 60, 60, T::kDelete | T::kLargeZones, 0, 170, 97,
         T::hitTopRight},
        {"delete button", 100, 100, 60, 60, T::kDelete, 0, 170, 105, T::hitDelete},
        {"add button", 100, 100, 60, 60, T::kAdd, 0, 85, 105, T::hitAdd},
        {"bottom arrow", 100, 100, 60, 60, T::kArrows, 0, 130, 170, T::hitBottom},
        {"right arrow", 100, 100, 60, 60, T::kArrows, 0, 170, 130, T::hitRight},
        {"corner arrow", 100, 100, 60, 60, T::kArrows, 0, 170, 170, T::hitBottomRight},
        {"corner arrow suppressed", 100, 100, 60, 60, T::kArrows | T::kNoBottomRight, 0, 170, 170, T::hitNothing},
        {"no move: inside is nothing", 100, 100, 60, 60, T::kNoMove, 0, 130, 130, T::hitNothing},
        {"no move: rotate still answers", 100, 100, 60, 60, T::kNoMove | T::kRotate, 0, 130, 70, T::hitRotate},
    };
    for (const HitCase& c : cases) {
        CRotateTracker tracker(c.x, c.y, c.width, c.height, c.style, c.angle);
        EXPECT_EQ(tracker.HitTest(c.px, c.py), c.expected) << c.what;
    }
}

TEST_F(TrackerTest, HitTestRectConstructorTakesEdges) {
    // The right edge 112 gives a width of 12, just enough for a top middle handle at 106. Read as
    // a width, 112 would put the middle at 156.
    RECT r{100, 100, 112, 160};
    EXPECT_EQ(CRotateTracker(r, 0, 0).HitTest(106, 100), T::hitTop);
}

uint32_t Pixel(Bitmap& b, int x, int y) {
    Color c;
    b.GetPixel(x, y, &c);
    return c.GetValue();
}

TEST_F(TrackerTest, DrawHandlesAreBlackFramedWhiteSquaresAndImagesAreLoaded) {
    Bitmap canvas(200, 200, PixelFormat32bppARGB);
    {
        // The Graphics ends with this block, so its drawing is finished before the pixels are
        // read.
        Graphics g(&canvas);
        SolidBrush grey(Color(255, 128, 128, 128));
        g.FillRectangle(&grey, 0, 0, 200, 200);
        CRotateTracker tracker(50, 50, 80, 80, T::kHandles | T::kDelete, 0);
        tracker.Draw(&g);
    }
    // The top-left handle: 6 x 6 at (46, 46), its rim black and its inside white.
    EXPECT_EQ(Pixel(canvas, 46, 46), 0xFF000000u);
    EXPECT_EQ(Pixel(canvas, 48, 48), 0xFFFFFFFFu);
    // The delete image is drawn 15 x 15 right of the top-right corner.
    EXPECT_NE(Pixel(canvas, 130 + 6 + 7, 50 + 7), 0xFF808080u);
    // An empty tracker draws nothing.
    Bitmap untouched(20, 20, PixelFormat32bppARGB);
    {
        Graphics g(&untouched);
        CRotateTracker(5, 5, 0, 10, T::kHandles, 0).Draw(&g);
    }
    // Handles start 4 pixels up and left of a corner, as 50 gave 46 above, so one drawn here would
    // cover (1, 1). The new bitmap is zero there and has to stay so.
    EXPECT_EQ(Pixel(untouched, 1, 1), 0u);
}

}  // namespace
