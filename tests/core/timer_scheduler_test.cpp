/*
 * Runs a work_queue and its scheduler on a clock that moves when the test says so, which lets
 * delays be checked to the millisecond without waiting. A test schedules a function, moves time
 * with advance_and_pump(), then looks at the fired counter, the proxy or the captured state.
 */
#include "core/timer_scheduler.h"

#include <gtest/gtest.h>

#include <memory>

#include "fake_clock.h"

namespace {

struct TimerScheduler : ::testing::Test {
    // Declared before the scheduler, which takes its address, so the queue is also destroyed after
    // it.
    work_queue queue{fake_clock::read};
    work_queue_timer_scheduler scheduler{&queue};
    int fired = 0;
    std::function<void()> count() {
        // The function holds this, so it must not run once the fixture is gone.
        return [this] { ++fired; };
    }
    // Moves the clock and runs what fell due, as the queue's thread would.
    void advance_and_pump(int64_t ms) {
        // The clock moves first; the other way round, items due at the new time would be left for
        // the next call.
        fake_clock::advance(ms);
        run_due_items(queue);
    }
};

TEST_F(TimerScheduler, TimeoutFiresOnceAfterItsDelay) {
    SP<timeout_work_proxy> t = scheduler.schedule_timeout(count(), 100);
    advance_and_pump(0);
    // 0 + 99 ms is one short of the delay of 100; the next single millisecond reaches it exactly,
    // and that is enough to fire.
    advance_and_pump(99);
    EXPECT_EQ(fired, 0);
    EXPECT_TRUE(t->pending());
    advance_and_pump(1);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(t->pending());
    advance_and_pump(1000);
    EXPECT_EQ(fired, 1);
}

TEST_F(TimerScheduler, CancelledTimeoutStaysQueuedAndDoesNothing) {
    SP<timeout_work_proxy> t = scheduler.schedule_timeout(count(), 100);
    scheduler.cancel(t);
    EXPECT_TRUE(t);  // the caller's pointer is not reset
    std::vector<work_queue::entry> out;
    // Starts at 0 so that a nonzero value afterwards must have come from take_due.
    int64_t next = 0;
    queue.take_due(out, next);
    EXPECT_TRUE(out.empty());
    EXPECT_NE(next, 0);  // still held until its due time
    advance_and_pump(100);
    EXPECT_EQ(fired, 0);
}

TEST_F(TimerScheduler, CancellingLateTwiceOrNullIsHarmless) {
    SP<timeout_work_proxy> t = scheduler.schedule_timeout(count(), 10);
    advance_and_pump(10);
    scheduler.cancel(t);
    scheduler.cancel(t);
    SP<timeout_work_proxy> none;
    scheduler.cancel(none);
    EXPECT_EQ(fired, 1);
}

TEST_F(TimerScheduler, DroppingTheProxyDoesNotCancel) {
    // The returned proxy dies at the end of this statement, so the queue has to keep the work
    // alive by itself.
    scheduler.schedule_timeout(count(), 10);
    advance_and_pump(10);
    EXPECT_EQ(fired, 1);
}

TEST_F(TimerScheduler, CapturedStateGoesWhenFiredOrCancelled) {
    auto state_a = std::make_shared<int>(1);
    auto state_b = std::make_shared<int>(2);
    std::weak_ptr<int> watch_a = state_a, watch_b = state_b;
    // Moving state_a into the function leaves the test no owner of its own, so the weak pointer
    // expires when the function is destroyed.
    SP<timeout_work_proxy> a = scheduler.schedule_timeout([s = std::move(state_a)] {}, 10);
    SP<timeout_work_proxy> b = scheduler.schedule_timeout([s = std::move(state_b)] {}, 10);
    scheduler.cancel(b);
    // Checked before the clock moves: cancel itself releases the function, not the later due time.
    EXPECT_TRUE(watch_b.expired());
    advance_and_pump(10);
    EXPECT_TRUE(watch_a.expired());  // while the caller still holds the proxy
}

TEST_F(TimerScheduler, TimeoutMayCancelItselfWhileItRuns) {
    // Declared ahead of the call because the function captures t by reference and reads it when it
    // runs, after the assignment.
    SP<timeout_work_proxy> t;
    auto state = std::make_shared<int>(7);
    int seen = 0;
    t = scheduler.schedule_timeout(
        [&, state] {
            scheduler.cancel(t);
            seen = *state;  // still alive: cancelling did not destroy the running function
        },
        5);
    advance_and_pump(5);
    EXPECT_EQ(seen, 7);
}

TEST_F(TimerScheduler, PostRunsAfterTheDelay) {
    scheduler.post(count(), 20);
    advance_and_pump(19);
    EXPECT_EQ(fired, 0);
    advance_and_pump(1);
    EXPECT_EQ(fired, 1);
}

}  // namespace
