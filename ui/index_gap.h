// Opening a gap in an index range set, as rows inserted into a table or a source do.
#pragma once

#include <cstdint>

#include "ui/row_range_set.h"

// Moves every index at or after first up by count; the gap itself is left out of the set.
inline void open_index_gap(index_range_set& set, int32_t first, int32_t count) {
    index_range_set moved;
    for (const index_range_set::range& r : set.ranges()) {
        if (r.end <= first) {
            moved.add(r.begin, r.end);
        } else if (r.begin >= first) {
            moved.add(r.begin + count, r.end + count);
        } else {
            moved.add(r.begin, first);
            moved.add(first + count, r.end + count);
        }
    }
    set = moved;
}
