/*
 * Checks how wide tab_strip_layout makes its tabs and where it puts them, with tables of cases for
 * filling and stacking and single tests for clearances, changes and helpers. Each table row drives
 * the setters of a fresh strip, and the results are read back through slot, total_width and the
 * stack queries. Tabs that fit are widened into the range, while tabs that do not fit are gathered
 * into stacks at its two ends. Expected stack positions are written with S, so they depend on its
 * curve.
 */
#include "ui/tab_strip_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// One row of the filling table. widths and xs need one entry for each entry of naturals, since the
// test indexes them by tab. A tab starts its predecessor's width less the overlap further on:
// after a 200 wide tab at 0 with overlap 10, the next x is 190.
struct fill_case {
    const char* name;
    std::vector<int32_t> naturals;
    std::vector<int32_t> trims;  // empty: none given
    double overlap;
    int32_t tab_width;
    double left, right;  // right - left <= 0: no visible range, fill the fallback width
    double fallback;
    std::vector<double> widths;
    std::vector<double> xs;
};

// In the second row the tabs take 500 - 4 * 10 = 460 of 480, so 60 and 80 gain 10 each and stay
// below the median of 100. In the row with trims, two tabs at the minimum of 48 leave 104 of the
// fallback 200: the first stops at 50, which is 300 less twice 125, and the second takes the other
// 102 to reach 150.
const fill_case fill_cases[] = {
    {"wide_tabs_keep_their_natural_widths",
     {200, 190, 185, 181, 180},
     {},
     10,
     180,
     0,
     2000,
     0,
     {200, 190, 185, 181, 180},
     {0, 190, 370, 545, 716}},
    {"narrow_tabs_grow_toward_the_median_as_far_as_the_space_allows",
     {60, 100, 140, 80, 120},
     {},
     10,
     180,
     0,
     480,
     0,
     {70, 100, 140, 90, 120},
     {0, 60, 150, 280, 360}},
    {"then_toward_the_tab_width",
     {60, 100, 140, 80, 120},
     {},
     10,
     180,
     0,
     1000,
     0,
     {180, 180, 180, 180, 180},
     {0, 170, 340, 510, 680}},
    {"the_remainder_goes_one_unit_each_to_the_first_tabs",
     {50, 50, 50},
     {},
     0,
     100,
     0,
     160,
     0,
     {54, 53, 53},
     {0, 54, 107}},
    {"the_range_left_is_the_first_x", {50, 50}, {}, 0, 50, 30, 200, 0, {50, 50}, {30, 80}},
    {"without_a_range_trimmed_widths_are_filled_first", {300, 200}, {125, 0}, 0, 400, 0, 0, 200, {50, 150}, {0, 50}},
    {"without_trims_the_natural_widths_are_the_first_limits", {300, 200}, {}, 0, 400, 0, 0, 200, {100, 100}, {0, 100}},
    {"without_a_range_tabs_never_go_below_the_minimum", {100, 100}, {}, 10, 180, 0, 0, 50, {48, 48}, {0, 38}},
    {"without_a_range_narrow_tabs_grow_to_the_tab_width",
     {60, 60, 200},
     {},
     0,
     180,
     0,
     0,
     1000,
     {180, 180, 200},
     {0, 180, 360}},
};

class tab_strip_fill_test : public ::testing::TestWithParam<fill_case> {};

TEST_P(tab_strip_fill_test, widths_and_positions) {
    const fill_case& c = GetParam();
    tab_strip_layout strip;
    strip.set_tab_width(c.tab_width);
    strip.set_tab_min_width(48);
    strip.set_overlap(c.overlap);
    strip.set_widths(c.naturals);
    // Rows without trims skip the setter, so they cover a strip that was never given any.
    if (!c.trims.empty()) strip.set_margin_trims(c.trims);
    strip.set_fallback_width(c.fallback);
    strip.set_visible_range(c.left, c.right);
    // Must stop the test on a mismatch, because the loop below indexes the expected vectors by the
    // strip's own count.
    ASSERT_EQ(strip.count(), int32_t(c.widths.size()));
    double total = 0;
    for (int32_t i = 0; i < strip.count(); ++i) {
        const tab_slot* s = strip.slot(i);
        ASSERT_TRUE(s);
        EXPECT_DOUBLE_EQ(s->width, c.widths[size_t(i)]) << "tab " << i;
        EXPECT_DOUBLE_EQ(s->x, c.xs[size_t(i)]) << "tab " << i;
        EXPECT_EQ(s->z_order, i);
        EXPECT_FALSE(s->stacked);
        EXPECT_TRUE(s->visible);
        total += s->width;
    }
    // Neighbours share the overlap, so n tabs lose it n - 1 times: five tabs of 180 with overlap
    // 10 need 900 - 40 = 860.
    EXPECT_DOUBLE_EQ(strip.total_width(), total - double(strip.count() - 1) * c.overlap);
    EXPECT_FALSE(strip.slot(strip.count()));
    EXPECT_FALSE(strip.slot(-1));
}

// The row names become part of the test names, so they must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(cases, tab_strip_fill_test, ::testing::ValuesIn(fill_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Offset within a stack, k places from the tab where the offset is 0: a quarter sine wave in steps
// of 15 degrees that levels off at 24 from k = 6. S(2) is 12, and S(7) equals S(6), so deeper tabs
// lie on top of each other.
double S(int k) { return 24 * std::sin(std::min(k, 6) * 15.0 * M_PI / 180.0); }

// One row of the stacking table. stacked and visible hold 0 or 1 for each tab, and right_first is
// -1 when there is no right stack.
struct overflow_case {
    const char* name;
    int32_t tabs;
    double left, right;
    std::vector<double> xs;
    // In the left stack the order falls with the index: tab i has 2 * (left_last + 1) - i, so with
    // left_last 4, tabs 0 to 4 get 10 down to 6. The other tabs have their own index.
    std::vector<int32_t> z;
    std::vector<int32_t> stacked, visible;
    int32_t left_last, right_first;
    double left_edge, right_edge;
};

// Tabs of 100 without overlap in a range 300 wide. The tabs between the stacks lie at their
// places in the whole strip (tab i at 100 i), whatever the left stack's depth.
const overflow_case overflow_cases[] = {
    {"at_the_start_the_right_stack_begins_where_a_tab_would_pass_the_range",
     10,
     0,
     300,
     {0, 100, 176 + S(0), 176 + S(1), 176 + S(2), 176 + S(3), 176 + S(4), 176 + S(5), 176 + S(6), 176 + S(7)},
     {2, 1, 2, 3, 4, 5, 6, 7, 8, 9},
     {1, 0, 1, 1, 1, 1, 1, 1, 1, 1},
     {1, 1, 1, 1, 1, 1, 1, 1, 0, 0},
     0,
     2,
     0,
     276},
    {"scrolled_tabs_stack_at_the_left_along_the_sine",
     10,
     450,
     750,
     {450 + S(4) - S(4), 450 + S(4) - S(3), 450 + S(4) - S(2), 450 + S(4) - S(1), 450 + S(4), 500, 600,
      650 - S(2) + S(0), 650 - S(2) + S(1), 650 - S(2) + S(2)},
     {10, 9, 8, 7, 6, 5, 6, 7, 8, 9},
     {1, 1, 1, 1, 1, 0, 0, 1, 1, 1},
     {1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
     4,
     7,
     450 + S(4),
     750 - S(2)},
    {"from_the_seventh_on_a_stack_is_hidden",
     12,
     850,
     1150,
     {850, 850, 850, 874 - S(5), 874 - S(4), 874 - S(3), 874 - S(2), 874 - S(1), 874, 900, 1000, 1050},
     {18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 10, 11},
     {1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1},
     {0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1},
     8,
     11,
     874,
     1150},
    {"at_the_far_end_the_last_tab_ends_the_range_outside_any_stack",
     10,
     700,
     1000,
     {700, 700, 724 - S(5), 724 - S(4), 724 - S(3), 724 - S(2), 724 - S(1), 724, 800, 900},
     {16, 15, 14, 13, 12, 11, 10, 9, 8, 9},
     {1, 1, 1, 1, 1, 1, 1, 1, 0, 0},
     {0, 0, 1, 1, 1, 1, 1, 1, 1, 1},
     7,
     -1,
     724,
     1000},
};

class tab_strip_overflow_test : public ::testing::TestWithParam<overflow_case> {};

TEST_P(tab_strip_overflow_test, stacks) {
    const overflow_case& c = GetParam();
    tab_strip_layout strip;
    strip.set_overlap(0);
    // The parentheses matter: braces would make a list of two widths instead of c.tabs widths of
    // 100.
    strip.set_widths(std::vector<int32_t>(size_t(c.tabs), 100));
    strip.set_visible_range(c.left, c.right);
    for (int32_t i = 0; i < c.tabs; ++i) {
        const tab_slot* s = strip.slot(i);
        ASSERT_TRUE(s);
        // Positions on the sine are compared with a tolerance, since the layout may round its sums
        // differently from the table.
        EXPECT_NEAR(s->x, c.xs[size_t(i)], 1e-9) << "tab " << i;
        EXPECT_DOUBLE_EQ(s->width, 100) << "tab " << i;
        EXPECT_EQ(s->z_order, c.z[size_t(i)]) << "tab " << i;
        EXPECT_EQ(s->stacked, c.stacked[size_t(i)] != 0) << "tab " << i;
        EXPECT_EQ(s->visible, c.visible[size_t(i)] != 0) << "tab " << i;
    }
    EXPECT_EQ(strip.left_stack_last(), c.left_last);
    EXPECT_EQ(strip.right_stack_first(), c.right_first);
    EXPECT_NEAR(strip.left_edge(), c.left_edge, 1e-9);
    EXPECT_NEAR(strip.right_edge(), c.right_edge, 1e-9);
    // The strip still needs its natural width, so that the range can scroll over every tab.
    EXPECT_DOUBLE_EQ(strip.total_width(), 100.0 * c.tabs);
}

INSTANTIATE_TEST_SUITE_P(cases, tab_strip_overflow_test, ::testing::ValuesIn(overflow_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A range that reaches the clearances beyond a tab's natural place leaves it between the stacks;
// one unit less on either side puts it into the stack there.
TEST(tab_strip_layout, the_clearances_keep_a_tab_out_of_the_stacks) {
    tab_strip_layout strip;
    strip.set_overlap(0);
    strip.set_widths(std::vector<int32_t>(10, 100));
    EXPECT_DOUBLE_EQ(strip.clearance_before(0), 0);
    EXPECT_DOUBLE_EQ(strip.clearance_after(9), 0);
    // Five tabs lie before tab 5 and four after it, so the stacks they could form are S(4) and
    // S(3) deep; S(1) comes on top on each side.
    EXPECT_DOUBLE_EQ(strip.clearance_before(5), S(1) + S(4));
    EXPECT_DOUBLE_EQ(strip.clearance_after(5), S(1) + S(3));
    // The first and last tabs are left out because the side facing the strip's end has no
    // clearance.
    for (int32_t j = 1; j < 9; ++j) {
        SCOPED_TRACE(j);
        const double left = 100.0 * j - strip.clearance_before(j), right = 100.0 * j + 100 + strip.clearance_after(j);
        strip.set_visible_range(left, right);
        EXPECT_FALSE(strip.slot(j)->stacked);
        EXPECT_DOUBLE_EQ(strip.slot(j)->x, 100.0 * j);
        // Only one side is narrowed at a time, so each check tests one clearance; the second call
        // restores the left side before it takes a unit from the right.
        strip.set_visible_range(left + 1, right);
        EXPECT_TRUE(strip.slot(j)->stacked);
        strip.set_visible_range(left, right - 1);
        EXPECT_TRUE(strip.slot(j)->stacked);
    }
}

TEST(tab_strip_layout, stacked_tabs_end_where_their_upper_neighbour_ends) {
    // A wide tab in the right stack would start left of its narrower predecessor.
    tab_strip_layout strip;
    strip.set_overlap(0);
    strip.set_widths({100, 100, 100, 60, 200});
    // The widths add up to 560, so the last tabs have to stack at the right. At its full 200, a
    // tab ending at 300 would start at 100.
    strip.set_visible_range(0, 300);
    const tab_slot* narrow = strip.slot(3);
    const tab_slot* wide = strip.slot(4);
    ASSERT_TRUE(narrow && wide);
    EXPECT_GE(wide->x, narrow->x);
    EXPECT_NEAR(wide->x + wide->width, 300, 1e-9);
}

TEST(tab_strip_layout, changes_mark_the_slots_dirty_and_trims_wait_for_no_range) {
    tab_strip_layout strip;
    strip.set_overlap(0);
    strip.set_widths({100, 100});
    strip.set_visible_range(0, 500);
    // No tab width was set, so this also pins the default of 180; two such tabs fit into 500 with
    // room to spare.
    EXPECT_DOUBLE_EQ(strip.slot(1)->width, 180);
    strip.set_margin_trims({10, 10});
    strip.set_fallback_width(50);
    // Trims and the fallback width have no effect while the range is positive.
    EXPECT_DOUBLE_EQ(strip.slot(1)->width, 180);
    strip.set_tab_width(150);
    EXPECT_DOUBLE_EQ(strip.slot(1)->width, 150);
    strip.set_visible_range(0, 0);
    // With the range empty, the fallback of 50 counts, but two tabs at the default minimum of 48
    // already need 96, so neither goes below it.
    EXPECT_DOUBLE_EQ(strip.slot(1)->width, 48);
    strip.set_widths({});
    EXPECT_FALSE(strip.slot(0));
    EXPECT_DOUBLE_EQ(strip.total_width(), 0);
}

TEST(tab_strip_layout, grow_toward_stops_when_no_tab_has_room) {
    std::vector<int32_t> widths{10, 20};
    int64_t space = 100;
    // Both widths and space are changed in place: the first tab takes 5, the second is already at
    // its limit, and 95 stays unspent. Growth has to end here although space remains.
    tab_strip_layout::grow_toward(widths, {15, 20}, space);
    // The parentheses around the vector keep the macro from splitting it at the comma.
    EXPECT_EQ(widths, (std::vector<int32_t>{15, 20}));
    EXPECT_EQ(space, 95);
}

TEST(tab_strip_layout, natural_slots_lie_end_to_end_less_the_overlap) {
    tab_strip_layout strip;
    strip.set_overlap(10);
    strip.set_widths({100, 80, 90});
    // 100 + 80 + 90 less two overlaps of 10 is 250, and the third tab starts at 90 + 70 = 160. No
    // range is set, so these values come from the natural widths alone.
    EXPECT_DOUBLE_EQ(strip.natural_width(), 250);
    EXPECT_DOUBLE_EQ(strip.natural_slot(2).x, 160);
    EXPECT_DOUBLE_EQ(strip.natural_slot(2).width, 90);
    EXPECT_DOUBLE_EQ(strip.stack_depth(), 24);
}

}  // namespace
