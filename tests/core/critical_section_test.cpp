/*
 * Checks that the lock can be entered again by the thread holding it and that it keeps other
 * threads out.
 */
#include "core/critical_section.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

TEST(CriticalSection, SameThreadMayEnterAgain) {
    critical_section section;
    int depth = 0;
    {
        critical_section_lock outer(section);
        ++depth;
        {
            critical_section_lock inner(section);
            ++depth;
        }
    }
    EXPECT_EQ(depth, 2);
    // Fully left: another thread can take it now.
    std::thread other([&] {
        critical_section_lock lock(section);
        ++depth;
    });
    // Would hang here if the section were still held after both locks ended.
    other.join();
    EXPECT_EQ(depth, 3);
}

TEST(CriticalSection, ExcludesOtherThreads) {
    critical_section section;
    // A plain long with no protection of its own: two threads inside at once could lose an
    // increment and miss the total of 80000.
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                critical_section_lock lock(section);
                critical_section_lock again(section);
                ++counter;
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(counter, 4 * 20000);
}
