/*
 * Checks that is_main_thread() answers true on the test's thread, false on a second.
 */
#include "core/main_thread.h"

#include <gtest/gtest.h>

#include <thread>

TEST(MainThread, TrueOnlyOnTheStartUpThread) {
    EXPECT_TRUE(is_main_thread());
    bool on_other = true;
    std::thread other([&] { on_other = is_main_thread(); });
    other.join();
    EXPECT_FALSE(on_other);
}
