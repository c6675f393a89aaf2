// A monotonic tick counter and its conversion to seconds.
#pragma once

#include <cstdint>

// A monotonic high-resolution clock for timing start-up and input, in nanosecond ticks.
int64_t performance_counter();
double performance_counter_seconds(int64_t ticks);
