#pragma once

#include <atomic>
#include <cstdint>

// A clock for work queues that moves only when a test moves it.
struct fake_clock {
    static inline std::atomic<int64_t> now{1000000};
    static int64_t read() { return now.load(); }
    static void advance(int64_t ms) { now.fetch_add(ms); }
};
