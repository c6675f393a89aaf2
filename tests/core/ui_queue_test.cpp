/*
 * Sends posts and timeouts through a work_queue_ui_poster into the shared queue of
 * px_ui_work_queue(), then runs them on the test's thread.
 */
#include "core/ui_queue.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// The test thread plays the UI thread: it installs the queue's poster and pumps the queue.
struct UiQueue : ::testing::Test {
    work_queue_ui_poster poster{px_ui_work_queue()};
    void SetUp() override { set_ui_poster(&poster); }
    void TearDown() override {
        // The poster is a member of the fixture, so it is uninstalled before it dies; clearing the
        // shared queue keeps leftovers out of the next test.
        set_ui_poster(nullptr);
        px_ui_work_queue()->clear();
    }
    void pump() { run_due_items(*px_ui_work_queue()); }
};

TEST_F(UiQueue, PostsFromOtherThreadsRunWhenTheUiThreadPumps) {
    int ran = 0;
    std::thread other([&] {
        // The steps 1, 10 and 100 add up to 111 only if each kind of post ran once.
        px_post_function([&] { ran += 1; }, 0);
        px_post_callback([](void* p) { *static_cast<int*>(p) += 10; }, &ran, 0);
        px_post_work_item(new boost_function_item([&] { ran += 100; }), 0);
    });
    other.join();
    EXPECT_EQ(ran, 0);
    pump();
    EXPECT_EQ(ran, 111);
}

TEST_F(UiQueue, TimeoutKeepsItsFunctionAfterRunningAndCancelEmptiesIt) {
    int fired = 0;
    SP<px_timeout_work_proxy> kept = px_set_timeout([&] { ++fired; }, 0);
    SP<px_timeout_work_proxy> cancelled = px_set_timeout([&] { fired += 10; }, 0);
    cancelled->cancel();
    pump();
    EXPECT_EQ(fired, 1);
    // Here pending() tells that the function is still held, not that a run lies ahead.
    EXPECT_TRUE(kept->pending());
    EXPECT_FALSE(cancelled->pending());
}

}  // namespace
