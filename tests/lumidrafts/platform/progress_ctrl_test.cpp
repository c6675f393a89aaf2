/*
 * Tests the progress bar's arithmetic and its use from another thread. The first test sets ranges
 * and positions directly and compares the clamped position with the width of the filled part. The
 * second changes the position by messages from a worker while the main thread pumps, with the bar
 * shown and then hidden.
 */
#include "control_input.h"

#include "lumidrafts/platform/progress_ctrl.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

namespace {

using namespace control_input;

const bool kNoAccessibilityBridge = setenv("NO_AT_BRIDGE", "1", 1) == 0;

class ProgressTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_DISPLAY();
        ASSERT_TRUE(parent.CreateTop(CRect(60, 60, 360, 160)));
        // The bar is 202 pixels wide outside, which leaves 200 inside its one-pixel edges.
        ASSERT_TRUE(bar.Create(WS_VISIBLE, CRect(10, 10, 212, 30), &parent, 1300));
    }
    void TearDown() override {
        // The check lets a test destroy the parent itself.
        if (parent.GetSafeHwnd() != nullptr) parent.DestroyWindow();
        Settle();
    }
    NotifyParent parent;
    CProgressCtrl bar;
};

TEST_F(ProgressTest, ThePositionStaysInTheRangeAndFillsItsShareOfTheBar) {
    struct Case {
        int lower, upper, pos, expectedPos, filledWidth;
    };
    // The bar's inside is 200 pixels wide.
    const Case cases[] = {
        {0, 100, 50, 50, 100}, {0, 100, 150, 100, 200}, {-50, 50, 0, 0, 100},
        {0, 1000, -5, 0, 0},   {10, 20, 15, 15, 100},
    };
    for (const Case& c : cases) {
        bar.SetRange32(c.lower, c.upper);
        bar.SetPos(c.pos);
        EXPECT_EQ(bar.GetPos(), c.expectedPos) << c.lower << ".." << c.upper << " " << c.pos;
        // In the range -50 to 50, position 0 is halfway, so 100 of the 200 pixels are filled.
        EXPECT_EQ(bar.GetFilledRect().Width(), c.filledWidth) << c.lower << ".." << c.upper << " " << c.pos;
    }
    bar.SetRange(0, 100);
    bar.SetPos(95);
    bar.SetStep(10);
    // StepIt returns the position before the step; 95 + 10 passes 100 by 5, and the bar goes on
    // from 5.
    EXPECT_EQ(bar.StepIt(), 95);
    EXPECT_EQ(bar.GetPos(), 5) << "a step past the end starts again";
    EXPECT_EQ(bar.OffsetPos(20), 5);
    EXPECT_EQ(bar.GetPos(), 25);
}

TEST_F(ProgressTest, AWorkerSetsThePositionThroughSendMessageWhileItIsShownOrHidden) {
    bar.SetRange(0, 100);
    parent.ShowWindow(SW_SHOW);
    HWND handle = bar.GetSafeHwnd();
    std::atomic<int> step{0};
    std::atomic<LRESULT> previous{-1};
    std::thread worker([&] {
        for (int pos = 10; pos <= 40; pos += 10) {
            previous = ::SendMessage(handle, PBM_SETPOS, pos, 0);
            ++step;
        }
    });
    // A message sent from another thread is answered by the thread that owns the window, so this
    // one must pump before it joins; joining first would leave both waiting.
    ASSERT_TRUE(PumpUntil([&] { return step == 4; }));
    worker.join();
    // Each call returns the position it replaced, so the last one, which sets 40, returns 30.
    EXPECT_EQ(previous, 30);
    EXPECT_EQ(bar.GetPos(), 40);
    bar.ShowWindow(SW_HIDE);
    std::thread hidden([&] { previous = ::SendMessage(handle, PBM_SETPOS, 70, 0); });
    ASSERT_TRUE(PumpUntil([&] { return bar.GetPos() == 70; }));
    hidden.join();
    EXPECT_FALSE(bar.IsWindowVisible());
    bar.ShowWindow(SW_SHOW);
    EXPECT_TRUE(bar.IsWindowVisible());
}

}  // namespace
