#include "core/semaphore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

TEST(Semaphore, WaitsTakeTheCountAndReleaseWakesAWaiter) {
    semaphore_handle s = semaphore_create(2);
    ASSERT_NE(s, nullptr);
    semaphore_wait(s);
    semaphore_wait(s);

    std::atomic<bool> passed{false};
    std::thread waiter([&] {
        semaphore_wait(s);
        passed = true;
    });
    EXPECT_FALSE(passed.load());
    semaphore_release(s);
    waiter.join();
    EXPECT_TRUE(passed.load());
    semaphore_close(s);
}

TEST(Semaphore, CountsOutsideItsRangeAreRefused) {
    EXPECT_EQ(semaphore_create(-1), nullptr);
    EXPECT_EQ(semaphore_create(0x40000001), nullptr);
    semaphore_handle s = semaphore_create(0x40000000);
    ASSERT_NE(s, nullptr);
    semaphore_release(s);  // at its maximum: stays there
    semaphore_close(s);
}

}  // namespace
