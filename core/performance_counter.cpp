#include "core/performance_counter.h"

#include <time.h>

namespace {
constexpr double ticks_per_second = 1e9;
}

int64_t performance_counter() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

double performance_counter_seconds(int64_t ticks) { return static_cast<double>(ticks) / ticks_per_second; }
