#include "core/semaphore.h"

#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "support/thread_gate.h"

namespace {

// The scheduler state of a thread of this process ('S' while it sleeps in a wait), '?' when
// it cannot be read.
char thread_state(pid_t tid) {
    std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    size_t close = text.rfind(')');  // the name may hold blanks and parentheses
    return close != std::string::npos && close + 2 < text.size() ? text[close + 2] : '?';
}

// Waits, within the bound, until the condition holds.
template <class F>
bool eventually(F condition) {
    auto end = std::chrono::steady_clock::now() + thread_wait_bound;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::yield();
    }
    return true;
}

TEST(Semaphore, WaitsTakeTheCountAndReleaseWakesAWaiter) {
    semaphore_handle s = semaphore_create(2);
    ASSERT_NE(s, nullptr);
    semaphore_wait(s);
    semaphore_wait(s);
    EXPECT_EQ(semaphore_count_for_testing(s), 0);

    std::atomic<pid_t> waiter_tid{0};
    std::atomic<bool> passed{false};
    std::thread waiter([&] {
        waiter_tid = pid_t(syscall(SYS_gettid));
        semaphore_wait(s);
        passed = true;
    });
    // Once the waiter sleeps, it is in the wait (or past it, which the check below catches).
    EXPECT_TRUE(eventually([&] { return waiter_tid != 0 && thread_state(waiter_tid) == 'S'; }));
    EXPECT_FALSE(passed.load());
    semaphore_release(s);
    EXPECT_TRUE(eventually([&] { return passed.load(); }));
    if (!passed) semaphore_release(s);  // let a stuck waiter go rather than hang the join
    waiter.join();
    EXPECT_EQ(semaphore_count_for_testing(s), 0);
    semaphore_close(s);
}

TEST(Semaphore, CountsOutsideItsRangeAreRefused) {
    EXPECT_EQ(semaphore_create(-1), nullptr);
    EXPECT_EQ(semaphore_create(0x40000001), nullptr);
    semaphore_handle s = semaphore_create(0x40000000);
    ASSERT_NE(s, nullptr);
    semaphore_release(s);  // at its maximum: stays there
    EXPECT_EQ(semaphore_count_for_testing(s), 0x40000000);
    semaphore_wait(s);
    semaphore_release(s);
    EXPECT_EQ(semaphore_count_for_testing(s), 0x40000000);
    semaphore_close(s);
}

}  // namespace
