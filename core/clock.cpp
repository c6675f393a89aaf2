#include "core/clock.h"

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unistd.h>

namespace {

// 2000-01-01 00:00:00 UTC in microseconds since 1970-01-01.
constexpr int64_t epoch_2000_us = 946684800LL * 1000000LL;

constexpr int64_t no_test_time = INT64_MIN;
std::atomic<int64_t> test_time_us{no_test_time};

int64_t micros_since_2000() {
    int64_t fixed = test_time_us.load(std::memory_order_relaxed);
    if (fixed != no_test_time) return fixed;
    auto since_1970 =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch());
    return since_1970.count() - epoch_2000_us;
}

double boot_clock_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// The process start as seconds on the boot clock: field 22 of /proc/self/stat counts clock ticks
// since boot. When it cannot be read, the first call stands in for the start.
double read_process_start() {
    if (FILE* f = std::fopen("/proc/self/stat", "re")) {
        char buf[1024];
        size_t n = std::fread(buf, 1, sizeof buf - 1, f);
        std::fclose(f);
        buf[n] = 0;
        // The command name in field 2 may hold blanks and parentheses: fields resume after the last ')'.
        if (char* p = std::strrchr(buf, ')')) {
            unsigned long long start_ticks = 0;
            // After ")" come fields 3 (state) ... 22 (starttime).
            int field = 2;
            char* save = nullptr;
            for (char* tok = strtok_r(p + 1, " ", &save); tok; tok = strtok_r(nullptr, " ", &save)) {
                if (++field == 22) {
                    start_ticks = std::strtoull(tok, nullptr, 10);
                    long hz = sysconf(_SC_CLK_TCK);
                    if (hz > 0) return double(start_ticks) / double(hz);
                    break;
                }
            }
        }
    }
    return boot_clock_seconds();
}

}  // namespace

int64_t now_ms() { return micros_since_2000() / 1000; }

double now_seconds() { return double(micros_since_2000()) / 1e6; }

double process_uptime_seconds() {
    static const double start = read_process_start();
    return boot_clock_seconds() - start;
}

void set_test_time_us(int64_t micros_since_2000) { test_time_us.store(micros_since_2000, std::memory_order_relaxed); }

void clear_test_time() { test_time_us.store(no_test_time, std::memory_order_relaxed); }
