/*
 * Checks a progress bar that shows its fraction through the width of a single child gauge. A
 * fraction arrives by a direct call or from a bound source that notifies its listeners, and it is
 * clamped to 0 to 1 either way. Layout then turns it into the gauge's frame inside the margins.
 * Bar and source refer to each other, so the last tests destroy them in both orders.
 */
#include "ui/progress_bar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "window_fixture.h"

namespace {

// Counts its layouts.
class counting_bar : public progress_bar_control {
public:
    // Calls the base layout as well, so the bar still places its gauge while being counted.
    void layout() override {
        ++layouts;
        progress_bar_control::layout();
    }
    int layouts = 0;
};

// Stores the value before notifying, so a listener that reads current() sees the new one. Tests
// write the value member directly when they want a change without a notification.
class test_float_source : public float_source {
public:
    float current() const override { return value; }
    void set(float v) {
        value = v;
        notify();
    }
    float value = 0;
};

using progress_bar_test = headless_window_test;

TEST_F(progress_bar_test, the_bar_holds_one_gauge_of_its_theme_class) {
    SP<progress_bar_control> bar(new progress_bar_control);
    EXPECT_STREQ(control::theme_class(bar.get()), "progress_bar_control");
    ASSERT_TRUE(bar->gauge());
    EXPECT_EQ(bar->first_child, bar->gauge());
    EXPECT_EQ(bar->gauge()->next_sibling, nullptr);
    EXPECT_STREQ(control::theme_class(bar->gauge()), "progress_gauge_control");
    EXPECT_TRUE(bar->needs_layout);
    EXPECT_EQ(bar->fraction(), 0.0f);
}

// The layout counts are running totals, so the order of rows matters. Setting 1.5 stores 1 and
// lays out, and 1.0 after it changes nothing. NaN is stored as 0: it lays out after 0.5, but not
// when the bar is at 0 already.
TEST_F(progress_bar_test, fractions_are_clamped_and_nan_is_zero_and_only_changes_lay_out) {
    SP<counting_bar> bar(new counting_bar);
    control::set_frame(bar.get(), {0, 0, 100, 10});
    control::layout_if_needed(bar.get());
    // The first layout happens whatever the fraction, so it is taken off the counts.
    const int base = bar->layouts;
    struct row {
        float in, stored;
        int layouts;  // since the start
    };
    const row rows[] = {
        {0.25f, 0.25f, 1},
        {0.25f, 0.25f, 1},
        {1.5f, 1.0f, 2},
        {1.0f, 1.0f, 2},
        {-0.2f, 0.0f, 3},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f, 3},
        {0.5f, 0.5f, 4},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f, 5},
        {std::numeric_limits<float>::infinity(), 1.0f, 6},
    };
    for (const row& r : rows) {
        bar->set_fraction(r.in);
        control::layout_if_needed(bar.get());
        EXPECT_EQ(bar->fraction(), r.stored) << r.in;
        EXPECT_EQ(bar->layouts - base, r.layouts) << r.in;
    }
}

// The fraction applies to the right edge, measured from the bar's own left: 110 less the right
// margin of 10 is 100, so 0.5 ends the gauge at 50. For 0 the edge would lie at 0, left of the
// margin, and is held at 5 to give an empty gauge.
TEST_F(progress_bar_test, the_gauge_spans_the_fraction_inside_the_margins) {
    SP<progress_bar_control> bar(new progress_bar_control);
    bar->set_content_margin({5, 2, 10, 3});
    control::set_frame(bar.get(), {0, 0, 110, 20});
    struct row {
        float fraction;
        rect gauge;
    };
    const row rows[] = {
        {1.0f, {5, 2, 100, 17}}, {0.5f, {5, 2, 50, 17}}, {0.0f, {5, 2, 5, 17}},  // never inside out
    };
    for (const row& r : rows) {
        bar->set_fraction(r.fraction);
        control::set_needs_layout(bar.get());
        control::layout_if_needed(bar.get());
        EXPECT_EQ(bar->gauge()->frame, r.gauge) << r.fraction;
    }
}

// The bar's margins add 5 + 10 = 15 across and 2 + 3 = 5 down. The gauge's own margins of 6 above
// and below add 12 more, which makes 17.
TEST_F(progress_bar_test, size_hints_are_the_gauges_grown_by_the_margins) {
    SP<progress_bar_control> bar(new progress_bar_control);
    bar->set_content_margin({5, 2, 10, 3});
    static_cast<themed_control*>(bar->gauge())->set_content_margin({0, 6, 0, 6});
    ::size_hints h = bar->size_hints();
    EXPECT_EQ(h.min, (vec2{15, 17}));
    EXPECT_EQ(h.preferred, (vec2{15, 17}));
    EXPECT_TRUE(std::isinf(h.max.x));
    EXPECT_TRUE(std::isinf(h.max.y));

    // With its gauge removed, the bar must still answer, with the margins alone.
    control::remove_child(bar.get(), bar->gauge());
    h = bar->size_hints();
    EXPECT_EQ(h.min, (vec2{15, 5}));
    EXPECT_EQ(h.preferred, (vec2{15, 5}));
    EXPECT_TRUE(std::isinf(h.max.x));
}

// The sources are declared outside the block, so they outlive the bar and can show whether it took
// its listener away.
TEST_F(progress_bar_test, a_bound_source_sets_the_fraction_now_and_on_each_change) {
    test_float_source first, second;
    first.value = 0.3f;
    {
        SP<progress_bar_control> bar(new progress_bar_control);
        bar->bind(&first);
        EXPECT_EQ(bar->fraction(), 0.3f);
        first.set(2.0f);
        EXPECT_EQ(bar->fraction(), 1.0f);
        EXPECT_EQ(first.listeners().size(), 1u);

        // Binding another source detaches from the first.
        second.value = 0.75f;
        bar->bind(&second);
        EXPECT_EQ(bar->fraction(), 0.75f);
        EXPECT_TRUE(first.listeners().empty());
        // The first source notifies again after being replaced, and the bar must keep the second
        // one's 0.75.
        first.set(0.1f);
        EXPECT_EQ(bar->fraction(), 0.75f);
        second.set(std::numeric_limits<float>::quiet_NaN());
        EXPECT_EQ(bar->fraction(), 0.0f);
    }
    // The bar's deletion took its listener off the source.
    EXPECT_TRUE(second.listeners().empty());
    // Would call into the deleted bar if its listener were still registered.
    second.set(0.5f);
}

// The opposite order of destruction: the bar has to lose its pointer to the source when that goes.
TEST_F(progress_bar_test, a_source_deleted_first_leaves_the_bar_working) {
    SP<progress_bar_control> bar(new progress_bar_control);
    {
        test_float_source source;
        source.value = 0.4f;
        bar->bind(&source);
    }
    bar->set_fraction(0.6f);
    EXPECT_EQ(bar->fraction(), 0.6f);
    // Unbinding must not reach for the source that no longer exists.
    bar->bind(nullptr);
}

}  // namespace
