/*
 * Checks that the counter is positive, does not run backwards between two reads, and converts
 * nanoseconds to seconds.
 */
#include "core/performance_counter.h"

#include <gtest/gtest.h>

namespace {

TEST(PerformanceCounter, CountsNanosecondsForward) {
    int64_t a = performance_counter();
    int64_t b = performance_counter();
    EXPECT_GT(a, 0);
    EXPECT_GE(b, a);
    EXPECT_DOUBLE_EQ(performance_counter_seconds(1500000000), 1.5);
    EXPECT_DOUBLE_EQ(performance_counter_seconds(0), 0.0);
}

}  // namespace
