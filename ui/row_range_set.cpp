/*
 * Edits the list of half-open ranges in place, so that every edit leaves it sorted with a gap
 * between neighbours. Adding joins whatever the new span meets, removing cuts, and deleting rows
 * first removes their span and then closes the gap. The lookup relies on that order for its binary
 * search.
 */
#include "ui/row_range_set.h"

#include <algorithm>
#include <cstddef>
#include <limits>

void index_range_set::add(int32_t first, int32_t end) {
    if (end <= first) return;
    // A range that ends exactly at first stops the search, so adding 3..5 to 0..3 grows it to
    // 0..5.
    size_t i = 0;
    while (i < ranges_.size() && ranges_[i].begin <= first && ranges_[i].end < first) ++i;
    if (i == ranges_.size()) {
        ranges_.push_back({first, end});
        return;
    }
    if (ranges_[i].begin > first) ranges_.insert(ranges_.begin() + std::ptrdiff_t(i), range{first, end});
    else ranges_[i].end = std::max(ranges_[i].end, end);
    while (i + 1 < ranges_.size() && ranges_[i].end >= ranges_[i + 1].begin) {
        ranges_[i].end = std::max(ranges_[i].end, ranges_[i + 1].end);
        ranges_.erase(ranges_.begin() + std::ptrdiff_t(i + 1));
    }
}

void index_range_set::remove(int32_t first, int32_t end) {
    if (end <= first) return;
    // Goes from the back, so erasing or inserting at k leaves the positions still to visit
    // unchanged.
    for (size_t k = ranges_.size(); k-- > 0;) {
        range& r = ranges_[k];
        if (r.end <= first || r.begin >= end) continue;
        if (r.begin >= first && r.end <= end) {
            ranges_.erase(ranges_.begin() + std::ptrdiff_t(k));
        } else if (r.begin < first && r.end > end) {
            const range tail{end, r.end};
            r.end = first;
            ranges_.insert(ranges_.begin() + std::ptrdiff_t(k + 1), tail);
        } else if (r.begin >= first) {
            r.begin = end;
        } else {
            r.end = first;
        }
    }
}

void index_range_set::erase_and_shift(int32_t first, int32_t count) {
    if (count <= 0) return;
    // Ends near the top of the index range would overflow; the shift is done in 64 bits.
    const int64_t end64 = int64_t(first) + count;
    const int32_t end = int32_t(std::min<int64_t>(end64, std::numeric_limits<int32_t>::max()));
    remove(first, end);
    for (range& r : ranges_)
        if (r.begin >= end) {
            r.begin -= count;
            r.end -= count;
        }
    // Closing the gap can make neighbours touch: with 0..3 and 5..8, deleting 2 rows at 3 moves
    // the second to 3..6, and they join as 0..6.
    for (size_t k = ranges_.size(); k-- > 1;)
        if (ranges_[k].begin == ranges_[k - 1].end) {
            ranges_[k - 1].end = ranges_[k].end;
            ranges_.erase(ranges_.begin() + std::ptrdiff_t(k));
        }
}

bool index_range_set::contains(int32_t index) const {
    auto it =
        std::upper_bound(ranges_.begin(), ranges_.end(), index, [](int32_t i, const range& r) { return i < r.begin; });
    return it != ranges_.begin() && index < std::prev(it)->end;
}
