#include <gtest/gtest.h>

#include <vector>

#include "ui/smooth_scroll.h"

namespace {

// Restores the process-wide settings whatever a test sets.
class smooth_scroll_test : public ::testing::Test {
protected:
    void TearDown() override { set_smooth_scroll_settings(1.0, true); }
};

struct run_result {
    std::vector<double> coordinates;
    bool finished = false;
};

// Steps every 8 ms (the window's tick) from t0 until the animation ends or max_steps pass.
run_result run(scroll_animation& a, std::vector<double>& applied, double t0, int max_steps) {
    run_result r;
    for (int i = 1; i <= max_steps; ++i) {
        if (!a.step(t0 + i * 0.008)) {
            r.finished = true;
            break;
        }
    }
    r.coordinates = applied;
    return r;
}

TEST_F(smooth_scroll_test, a_hundred_pixels_accelerates_bounded_and_lands_on_the_target) {
    std::vector<double> applied;
    scroll_animation a("scrolly", 10.0, 100, 100, 0, false, [&](double v) { applied.push_back(v); });
    EXPECT_STREQ(a.property_name(), "scrolly");
    EXPECT_DOUBLE_EQ(a.acceleration(), 15000);
    EXPECT_DOUBLE_EQ(a.max_speed(), 10000);
    EXPECT_DOUBLE_EQ(a.target(), 100);

    ASSERT_TRUE(a.step(10.008));
    EXPECT_NEAR(a.speed(), 0.008 * 15000, 1e-6);  // speed grows by dt x acceleration
    run_result r;
    for (int i = 2; i <= 200 && !r.finished; ++i) {
        r.finished = !a.step(10 + i * 0.008);
        EXPECT_LE(a.speed(), a.max_speed());
    }
    r.coordinates = applied;
    ASSERT_TRUE(r.finished);
    ASSERT_FALSE(r.coordinates.empty());
    EXPECT_EQ(r.coordinates.back(), 100.0);  // exactly, not nearly
    for (size_t i = 1; i < r.coordinates.size(); ++i) {
        EXPECT_GE(r.coordinates[i], r.coordinates[i - 1]);
        EXPECT_LE(r.coordinates[i], 100.0);
    }
    // It brakes: the last steps move less than the fastest one.
    double fastest = 0;
    for (size_t i = 1; i < r.coordinates.size(); ++i)
        fastest = std::max(fastest, r.coordinates[i] - r.coordinates[i - 1]);
    EXPECT_LT(r.coordinates.back() - r.coordinates[r.coordinates.size() - 2], fastest);
}

TEST_F(smooth_scroll_test, downward_and_rounded_scrolls_land_on_whole_targets) {
    std::vector<double> applied;
    scroll_animation a("scrollx", 0, -37, 337, 300, true, [&](double v) { applied.push_back(v); });
    run_result r = run(a, applied, 0, 500);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.coordinates.back(), -37.0);
    for (double v : r.coordinates) EXPECT_EQ(v, double(int64_t(v)));
}

TEST_F(smooth_scroll_test, retargeting_past_the_start_reverses_through_zero_speed) {
    std::vector<double> applied;
    scroll_animation a("scrolly", 0, 300, 300, 0, false, [&](double v) { applied.push_back(v); });
    for (int i = 1; i <= 5; ++i) ASSERT_TRUE(a.step(i * 0.008));
    const double at = applied.back();
    ASSERT_GT(at, 0);
    ASSERT_GT(a.speed(), 0);
    a.retarget(-100, at + 100, at);
    EXPECT_LT(a.speed(), 0);  // still moving away from the new target
    EXPECT_DOUBLE_EQ(a.target(), -100);
    applied.clear();
    ASSERT_TRUE(a.step(6 * 0.008));
    EXPECT_GT(applied.back(), at);  // first it goes on a little the old way
    run_result r = run(a, applied, 6 * 0.008, 500);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.coordinates.back(), -100.0);
}

TEST_F(smooth_scroll_test, settings_switch_smooth_scrolling) {
    struct row {
        double speed;
        bool on;
        bool enabled;
    };
    const row rows[] = {
        {1.0, true, true}, {0.0, true, false}, {-1.0, true, false}, {1.0, false, false}, {0.5, true, true}};
    for (const row& r : rows) {
        set_smooth_scroll_settings(r.speed, r.on);
        EXPECT_EQ(smooth_scrolling_enabled(), r.enabled) << r.speed << " " << r.on;
    }
}

// A tiny speed factor must neither freeze a step (the braking estimate) nor stop the scroll
// from finishing.
TEST_F(smooth_scroll_test, a_tiny_speed_factor_still_steps_and_finishes) {
    set_smooth_scroll_settings(1e-6, true);
    std::vector<double> applied;
    scroll_animation a("scrolly", 0, 10, 10, 0, false, [&](double v) { applied.push_back(v); });
    // Get it moving, then the braking estimate runs on every step.
    bool finished = false;
    double t = 0;
    for (int i = 0; i < 2000 && !finished; ++i) finished = !a.step(t += 1.0);
    EXPECT_TRUE(finished);
    EXPECT_EQ(applied.back(), 10.0);
}

}  // namespace
