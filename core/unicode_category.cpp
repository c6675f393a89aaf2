/*
 * Finds a code point's general category, directly from a table for ASCII and otherwise by binary
 * search over sorted runs.
 */
#include "core/unicode_category.h"

#include "core/unicode_data.h"

#include <algorithm>

int unicode_general_category(uint32_t code_point) {
    if (code_point < 0x80) return unicode_ascii_categories[code_point];
    // The set low bits order the key after an entry starting at this very code point, so one step
    // back from upper_bound gives its run. The clamp keeps the shift within 32 bits.
    uint32_t key = std::min<uint32_t>(code_point, 0x1FFFFF) << 11 | 0x7FF;
    const uint32_t* end = general_category_runs + general_category_run_count + 1;
    const uint32_t* run = std::upper_bound(general_category_runs, end, key) - 1;
    return general_category_run_category(*run);
}
