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
