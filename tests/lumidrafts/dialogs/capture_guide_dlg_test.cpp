/*
 * Drives the green capture guide on a real X display and checks it from two sides: the counters
 * and state of its single instance, and pixels read back from the root window. Free functions show
 * and hide the guide, while GetInstance(false) looks the instance up. Painting happens in the main
 * loop, so pixel checks first pump it through RunUntil. Both tests start and end with the guide
 * hidden and the clean-up run.
 */
#include "lumidrafts/dialogs/capture_guide_dlg.h"

#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/platform/wnd.h"

#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <chrono>
#include <cstdint>

namespace {

// The screen's pixel as 0xRRGGBB.
uint32_t ScreenPixel(int x, int y) {
    GdkPixbuf* pixel = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), x, y, 1, 1);
    // A failed read gives a value with the top byte set, which no 24-bit colour has, so it can't
    // be mistaken for kGreen.
    if (pixel == nullptr) return 0xFFFFFFFFu;
    const guchar* p = gdk_pixbuf_get_pixels(pixel);
    const uint32_t rgb = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    g_object_unref(pixel);
    return rgb;
}

constexpr uint32_t kGreen = 60u << 16 | 128u << 8 | 60u;

// Runs the main loop until the condition holds; false after a generous bound, so that a guide
// that never paints fails instead of hanging.
template <class Condition>
bool RunUntil(Condition condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
        // Waits until the X server has handled the requests sent so far, so that the events they
        // cause can be picked up by the loop below.
        gdk_display_sync(gdk_display_get_default());
        while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
        if (condition()) return true;
        g_usleep(10000);
    }
    return false;
}

class CaptureGuideWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!AfxHasDisplay()) GTEST_SKIP() << "no X display";
        InstallFrameworkSeams();
        HideCaptureGuide();
        CCleanUp::DeleteAll();
    }
    // GoogleTest calls this even when SetUp skipped the test, so both calls also run without a
    // display.
    void TearDown() override {
        HideCaptureGuide();
        CCleanUp::DeleteAll();
    }
};

}  // namespace

TEST_F(CaptureGuideWindowTest, SameRectangleDoesNothingAndHideMakesItAgain) {
    EXPECT_TRUE(GetCaptureGuideRect().IsRectEmpty());
    ShowCaptureGuide(nullptr);
    CCaptureGuideDlg* guide = CCaptureGuideDlg::GetInstance(false);
    ASSERT_NE(guide, nullptr);
    const CRect screen(GetVisibleWindowRect(nullptr));
    ASSERT_FALSE(screen.IsRectEmpty());
    EXPECT_EQ(GetCaptureGuideRect(), screen);
    EXPECT_EQ(guide->GetRect(), screen);
    EXPECT_TRUE(guide->IsShown());
    EXPECT_EQ(guide->GetCreateCount(), 1);
    EXPECT_EQ(guide->GetShowCount(), 1);
    // A baseline: what matters is that showing the same place again adds no hide.
    const int hides = guide->GetHideCount();

    // The same target again: neither hidden nor moved.
    ShowCaptureGuide(nullptr);
    EXPECT_EQ(guide->GetShowCount(), 1);
    EXPECT_EQ(guide->GetHideCount(), hides);
    EXPECT_TRUE(guide->IsShown());

    // Hiding forgets the place and destroys the window; the same target makes it again.
    HideCaptureGuide();
    EXPECT_TRUE(GetCaptureGuideRect().IsRectEmpty());
    EXPECT_FALSE(guide->HasWindow());
    ShowCaptureGuide(nullptr);
    EXPECT_TRUE(guide->IsShown());
    // The instance outlived its window, so its counts go on from 1 instead of starting again.
    EXPECT_EQ(guide->GetCreateCount(), 2);
    EXPECT_EQ(guide->GetShowCount(), 2);

    // The clean-up at exit destroys it.
    CCleanUp::DeleteAll();
    EXPECT_EQ(CCaptureGuideDlg::GetInstance(false), nullptr);
}

TEST_F(CaptureGuideWindowTest, FramePaintsABandAlongTheInsideEdges) {
    const CRect rect(100, 120, 300, 270);
    ShowCaptureGuideWindow(rect);
    CCaptureGuideDlg* guide = CCaptureGuideDlg::GetInstance(false);
    ASSERT_NE(guide, nullptr);
    ASSERT_TRUE(RunUntil([] { return ScreenPixel(101, 190) == kGreen; })) << std::hex << ScreenPixel(101, 190);
    // The band is 4 pixels wide and the right and bottom edges are exclusive: on the left, x 100
    // to 103 is green and 104 is not; on the right, 296 to 299 is green while 295 and 300 are not.
    struct Probe {
        int x, y;
        bool green;
    } probes[] = {
        {100, 120, true}, {103, 190, true},  {296, 190, true},  {299, 269, true},  {200, 123, true},
        {200, 266, true}, {104, 190, false}, {295, 190, false}, {200, 124, false}, {200, 195, false},
        {99, 190, false}, {300, 190, false}, {200, 119, false}, {200, 270, false},
    };
    for (const Probe& p : probes) EXPECT_EQ(ScreenPixel(p.x, p.y) == kGreen, p.green) << p.x << "," << p.y;

    // Moved: the band follows, the old place is free again.
    HideCaptureGuideWindow();
    // Unlike HideCaptureGuide, this keeps the window, which is why the create count below is still
    // 1.
    EXPECT_FALSE(guide->IsShown());
    ShowCaptureGuideWindow(CRect(400, 300, 500, 400));
    // Both places must be right in the same pass, since the new band can show up before the old
    // one is repainted.
    ASSERT_TRUE(RunUntil([] { return ScreenPixel(401, 350) == kGreen && ScreenPixel(101, 190) != kGreen; }));
    EXPECT_EQ(guide->GetCreateCount(), 1) << "moved, not made again";

    // An empty rectangle hides it.
    ShowCaptureGuideWindow(CRect(0, 0, 0, 0));
    EXPECT_FALSE(guide->IsShown());
}
