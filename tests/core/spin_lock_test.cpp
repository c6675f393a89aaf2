#include "core/spin_lock.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

TEST(SpinLock, BackoffPausesThenYields) {
    spin_backoff backoff;
    std::vector<int> waits;
    for (int i = 0; i < 8; ++i) waits.push_back(backoff.next_pauses());
    EXPECT_EQ(waits, (std::vector<int>{2, 3, 5, 9, 17, 0, 0, 0}));
}

TEST(SpinLock, ExcludesOtherThreadsUnderContention) {
    spin_lock lock;
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                std::lock_guard<spin_lock> guard(lock);
                long seen = counter;
                std::this_thread::yield();  // widen the window for a second thread to slip in
                counter = seen + 1;
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(counter, 8 * 20000);
}

TEST(SpinLock, ZeroedMemoryIsAFreeLock) {
    alignas(spin_lock) unsigned char memory[sizeof(spin_lock)] = {};
    auto* lock = reinterpret_cast<spin_lock*>(memory);
    lock->lock();
    EXPECT_NE(memory[0] | memory[1] | memory[2] | memory[3], 0);
    lock->unlock();
    EXPECT_EQ(memory[0] | memory[1] | memory[2] | memory[3], 0);
}
