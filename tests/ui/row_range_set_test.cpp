/*
 * Tests a set of row indices stored as half-open ranges, mostly through a table of edit sequences
 * with the ranges each must leave. Every edit is applied to a fresh set per case, and the stored
 * form is checked after each one, not just at the end. Two further tests cover membership at the
 * range ends and the second set of method names.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "ui/row_range_set.h"

namespace {

using range = index_range_set::range;

// One edit of a case: 'a' add, 'r' remove, 's' erase_and_shift, 'c' clear.
struct edit {
    char op;
    // For 'a' and 'r' these are the bounds of [a, b); for 's' they are the first index and a
    // count, so {'s', 3, 2} erases 3 and 4. 'c' ignores both.
    int32_t a, b;
};

struct range_case {
    const char* name;
    std::vector<edit> edits;
    std::vector<range> expected;
};

void apply(index_range_set& s, const edit& e) {
    switch (e.op) {
    case 'a': s.add(e.a, e.b); break;
    case 'r': s.remove(e.a, e.b); break;
    case 's': s.erase_and_shift(e.a, e.b); break;
    case 'c': s.clear(); break;
    }
}

// Results are compared as this text, so a failure prints readable ranges such as "[0,3)[5,10)"; an
// empty set gives an empty string.
std::string show(const std::vector<range>& v) {
    std::string out;
    for (const range& r : v) out += "[" + std::to_string(r.begin) + "," + std::to_string(r.end) + ")";
    return out;
}

// Sorted, none empty, none touching or overlapping.
bool well_formed(const index_range_set& s) {
    const auto& v = s.ranges();
    for (size_t i = 0; i < v.size(); ++i) {
        if (v[i].begin >= v[i].end) return false;
        // Equality counts as a fault too: [1,3) followed by [3,5) has to be stored as [1,5).
        if (i > 0 && v[i - 1].end >= v[i].begin) return false;
    }
    return true;
}

// Shifting can make ranges meet. With [0,3) and [5,7), erasing 2 indices from 3 moves the second
// to [3,5), which joins the first as [0,5). In the case near INT_MAX, start plus count does not
// fit in int32_t, and the expected result is that everything from the start upwards goes.
const range_case cases[] = {
    {"touching ranges join", {{'a', 1, 3}, {'a', 3, 5}}, {{1, 5}}},
    {"empty add changes nothing", {{'a', 1, 3}, {'a', 5, 5}, {'a', 7, 6}}, {{1, 3}}},
    {"a bridging add joins three", {{'a', 10, 12}, {'a', 1, 3}, {'a', 2, 11}}, {{1, 12}}},
    {"add before, between and after",
     {{'a', 5, 6}, {'a', 1, 2}, {'a', 9, 10}, {'a', 3, 4}},
     {{1, 2}, {3, 4}, {5, 6}, {9, 10}}},
    {"add inside changes nothing", {{'a', 0, 10}, {'a', 2, 4}}, {{0, 10}}},
    {"add touching the front", {{'a', 5, 8}, {'a', 2, 5}}, {{2, 8}}},
    {"add over several ranges", {{'a', 1, 2}, {'a', 4, 5}, {'a', 7, 8}, {'a', 0, 9}}, {{0, 9}}},
    {"remove splits", {{'a', 0, 10}, {'r', 3, 5}}, {{0, 3}, {5, 10}}},
    {"remove whole ranges and cut ends", {{'a', 0, 3}, {'a', 4, 6}, {'a', 8, 12}, {'r', 2, 9}}, {{0, 2}, {9, 12}}},
    {"remove outside changes nothing", {{'a', 3, 5}, {'r', 5, 9}, {'r', 0, 3}}, {{3, 5}}},
    {"remove everything", {{'a', 3, 5}, {'a', 7, 9}, {'r', 0, 100}}, {}},
    {"erase and shift inside one range", {{'a', 0, 10}, {'s', 3, 2}}, {{0, 8}}},
    {"erase and shift joins the gap", {{'a', 0, 3}, {'a', 5, 7}, {'s', 3, 2}}, {{0, 5}}},
    {"erase and shift moves later ranges only", {{'a', 1, 2}, {'a', 10, 12}, {'s', 4, 3}}, {{1, 2}, {7, 9}}},
    {"erase and shift across a range end", {{'a', 2, 6}, {'a', 8, 10}, {'s', 4, 5}}, {{2, 5}}},
    {"erase and shift of nothing", {{'a', 2, 6}, {'s', 3, 0}}, {{2, 6}}},
    {"erase and shift near the top of the range",
     {{'a', INT_MAX - 4, INT_MAX}, {'s', INT_MAX - 2, INT_MAX}},
     {{INT_MAX - 4, INT_MAX - 2}}},
    {"clear", {{'a', 2, 6}, {'c', 0, 0}, {'a', 1, 2}}, {{1, 2}}},
};

TEST(index_range_set, case_table) {
    for (const range_case& c : cases) {
        index_range_set s;
        for (const edit& e : c.edits) {
            apply(s, e);
            // Checked inside the loop because a later edit could mend a malformed state and hide
            // the edit that caused it.
            EXPECT_TRUE(well_formed(s)) << c.name << ": " << show(s.ranges());
        }
        EXPECT_EQ(show(s.ranges()), show(c.expected)) << c.name;
    }
}

TEST(index_range_set, contains_is_half_open) {
    index_range_set s;
    s.add(2, 4);
    s.add(7, 8);
    const std::vector<std::pair<int32_t, bool>> probes = {{1, false}, {2, true}, {3, true},  {4, false},
                                                          {6, false}, {7, true}, {8, false}, {-1, false}};
    // Each range holds its begin but not its end: 2 and 3 are in [2,4), 4 is not. A negative index
    // is simply absent.
    for (auto [index, in] : probes) EXPECT_EQ(s.contains(index), in) << index;
    EXPECT_FALSE(index_range_set().contains(0));
}

// The table's names reach the same operations.
TEST(index_range_set, row_names_are_the_same_operations) {
    row_range_set rows;
    rows.add_range(0, 10);
    rows.remove_range(3, 5);
    rows.remove_rows(0, 1);
    // Removing 3 and 4 from [0,10) leaves [0,3) and [5,10); taking out row 0 then moves the rest
    // down by one.
    EXPECT_EQ(show(rows.ranges()), "[0,2)[4,9)");
}

}  // namespace
