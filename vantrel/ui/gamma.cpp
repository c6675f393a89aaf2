/*
 * Builds each 256-entry curve on the first call of its accessor and keeps it for the life of the
 * process.
 */
#include "vantrel/ui/gamma.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

std::array<uint8_t, 256> power_table(double exponent) {
    std::array<uint8_t, 256> table{};
    // Entry 128 at exponent 1.8: 73.7 + 0.5, truncated to 74.
    for (int i = 0; i < 256; ++i)
        table[size_t(i)] = uint8_t(std::min(255.0, 255.0 * std::pow(i / 255.0, exponent) + 0.5));
    return table;
}

}  // namespace

const uint8_t* gamma18_table() {
    static const std::array<uint8_t, 256> table = power_table(1.8);
    return table.data();
}

const uint8_t* inverse18_table() {
    static const std::array<uint8_t, 256> table = power_table(1 / 1.8);
    return table.data();
}
