// Integer scaling as the controls' geometry uses it: value x numerator / denominator in 64 bits,
// rounded half away from zero; -1 when the denominator is 0.
#pragma once

#include <cstdint>

inline int MulDiv(int value, int numerator, int denominator) {
    if (denominator == 0) return -1;
    int64_t product = static_cast<int64_t>(value) * numerator;
    bool negative = (product < 0) != (denominator < 0);
    int64_t a = product < 0 ? -product : product;
    int64_t d = denominator < 0 ? -static_cast<int64_t>(denominator) : denominator;
    int64_t q = (a + d / 2) / d;
    return static_cast<int>(negative ? -q : q);
}
