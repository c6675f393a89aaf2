/*
 * Compares the clock functions with the system time and with each other, leaving some tolerance
 * because the readings are taken one after another.
 */
#include "core/clock.h"

#include <gtest/gtest.h>

#include <ctime>

TEST(Clock, CountsFromTheStartOf2000Utc) {
    int64_t unix_seconds = int64_t(std::time(nullptr));
    int64_t ms = now_ms();
    // 946684800 s separate 1970-01-01 from 2000-01-01 UTC.
    EXPECT_NEAR(double(ms) / 1000.0, double(unix_seconds - 946684800), 2.0);
    EXPECT_NEAR(now_seconds(), double(now_ms()) / 1000.0, 1.0);
}

TEST(Clock, UptimeIsSinceTheProcessStarted) {
    double first = process_uptime_seconds();
    EXPECT_GE(first, 0.0);
    EXPECT_LT(first, 3600.0);  // a test process is young
    // Equal is allowed, as two calls may give the same reading.
    EXPECT_GE(process_uptime_seconds(), first);
}
