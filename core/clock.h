// Wall-clock and uptime functions, and the clock type that work queues take so tests can move time.
#pragma once

#include <cstdint>

// Every due time of the work queues is in milliseconds since 2000-01-01 00:00:00 UTC.

// Current UTC time in whole milliseconds since 2000-01-01 (truncated from microseconds).
int64_t now_ms();

// The same difference in seconds, with microsecond resolution.
double now_seconds();

// Seconds since the process was started; only used for timing lines in the log.
double process_uptime_seconds();

// A source of "now" in the unit of now_ms; work queues take one so that tests can move time.
using clock_function = int64_t (*)();

// Fixes the time that now_ms and now_seconds report (and so the UI queue's, which reads now_ms),
// in microseconds since 2000-01-01, until cleared. For tests that drive animations and timers.
void set_test_time_us(int64_t micros_since_2000);
void clear_test_time();
