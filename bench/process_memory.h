// The process's own memory figures from /proc, for the benchmarks that report bytes per byte.

#pragma once

#include <fstream>
#include <string>

// A "VmRSS:"-style field of /proc/self/status in KiB (0 when missing).
inline long status_kb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string key;
    while (in >> key) {
        if (key == field) {
            long kb = 0;
            in >> kb;
            return kb;
        }
        std::string rest;
        std::getline(in, rest);
    }
    return 0;
}

// Starts the peak ("VmHWM:") again from the present resident size.
inline void reset_peak() { std::ofstream("/proc/self/clear_refs") << "5"; }
