// A compact set of row indices kept as sorted, disjoint, non-touching half-open ranges: a table's
// selection and an expandable source's expanded and visible rows.
#pragma once

#include <cstdint>
#include <vector>

class index_range_set {
public:
    struct range {
        int32_t begin = 0, end = 0;  // begin <= i < end
        bool operator==(const range&) const = default;
    };

    // Adds first <= i < end; touching or overlapping ranges join. Nothing when end <= first.
    void add(int32_t first, int32_t end);
    // Removes first <= i < end, splitting a range that holds the span.
    void remove(int32_t first, int32_t end);
    // Removes count indices at first and moves every later index down by count (rows deleted).
    void erase_and_shift(int32_t first, int32_t count);
    bool contains(int32_t index) const;
    void clear() { ranges_.clear(); }

    // The names tables use for the same operations.
    void add_range(int32_t from, int32_t to) { add(from, to); }
    void remove_range(int32_t from, int32_t to) { remove(from, to); }
    void remove_rows(int32_t first, int32_t count) { erase_and_shift(first, count); }

    bool empty() const { return ranges_.empty(); }
    const std::vector<range>& ranges() const { return ranges_; }

private:
    std::vector<range> ranges_;
};

using row_range_set = index_range_set;
