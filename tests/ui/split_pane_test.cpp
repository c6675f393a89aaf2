/*
 * Checks drag_resizer, which turns pointer travel since a press into a new value for a double that
 * the caller owns, and the two divider functions that put a drag area on a panel's edge and make
 * the resizer for it. Events are built by hand and passed straight to handle_event, so no window
 * is needed. A move adds the scaled travel to the value at the press, then applies limits and
 * snapping, so going back to an earlier position does not add up errors; just the snapped state
 * carries over between moves.
 */
#include "ui/split_pane.h"

#include <gtest/gtest.h>

#include <vector>

#include "px/event.h"
#include "px/keys.h"
#include "ui/control.h"

namespace {

// The resizer tells events of this type apart by clicks: 1 is a press, 2 a double click and 0 a
// release.
px_event press(double x, double y, int32_t clicks = 1) {
    px_event e;
    e.type = px_event_button;
    e.button = {};
    e.button.x = x;
    e.button.y = y;
    e.button.button = 1;
    e.button.clicks = clicks;
    return e;
}

px_event move(double x, double y, double speed = 0) {
    px_event e;
    e.type = px_event_move;
    e.move = {};
    e.move.x = x;
    e.move.y = y;
    e.move.velocity_x = speed;
    return e;
}

px_event key(int32_t code, bool pressed) {
    px_event e;
    e.type = px_event_key;
    e.key = {};
    e.key.pressed = pressed;
    e.key.key_code = code;
    return e;
}

TEST(drag_resizer, snaps_within_five_pixels_and_stays_snapped_until_eight) {
    SP<control> owner(new control);
    double value = 300;
    // After the owner come the horizontal flag, the limits 0 and 1000, the scale 1 and the snap
    // point 320. The resizer writes through the pointer to value, which therefore has to outlive
    // it.
    SP<drag_resizer> r(new drag_resizer(press(100, 50), &value, owner.get(), true, 0, 1000, 1, 320));
    struct step {
        double x;
        double expected;
    };
    // Snapped at 15 pixels of travel; then 13 pixels still holds, 11 lets go.
    const step steps[] = {{114, 314}, {115, 320}, {113, 320}, {111, 311}, {116, 320}};
    // The order of the steps matters: 114 gives 314, 6 short of 320, and does not snap, while 113
    // gives 313, 7 short, and is held because the step before it snapped.
    for (const step& s : steps) {
        // Cleared before each move to show that layout is asked for every time, even at 113, where
        // the value stays 320.
        owner->needs_layout = false;
        EXPECT_EQ(r->handle_event(move(s.x, 50)), drag_handler::goes_on);
        EXPECT_EQ(value, s.expected) << s.x;
        EXPECT_TRUE(owner->needs_layout);
    }
    EXPECT_EQ(r->cursor(), 24);
}

TEST(drag_resizer, a_fast_pointer_passes_the_snap_point_unless_snapped) {
    double value = 300;
    SP<drag_resizer> r(new drag_resizer(press(0, 0), &value, nullptr, true, 0, 1000, 1, 320));
    // 317 is within 5 of the snap point, yet at speed 200 it is left alone; the same place at
    // speed 100 snaps.
    r->handle_event(move(17, 0, 200));
    EXPECT_EQ(value, 317);
    r->handle_event(move(17, 0, 100));
    EXPECT_EQ(value, 320);
    // Already snapped, speed does not matter.
    r->handle_event(move(13, 0, 500));
    EXPECT_EQ(value, 320);
}

TEST(drag_resizer, clamps_rounds_pixel_scales_and_reports_the_blocked_direction) {
    struct resizer_case {
        bool horizontal;
        double scale, travel, expected;
        int32_t cursor;
    };
    // Limits 100..400 from a start of 250, no snap.
    const resizer_case cases[] = {
        {true, 1, 10.7, 260, 24}, {true, -1, 10.7, 239, 24}, {true, 0.01, 10.5, 250.105, 24}, {true, 1, -500, 100, 16},
        {true, 1, 500, 400, 8},   {false, 1, -500, 100, 32}, {false, -1, -500, 400, 64},      {false, 1, 0.5, 250, 96},
    };
    // At scale 1 or -1 the result is rounded down, not the travel: 250 - 10.7 = 239.3 gives 239,
    // where a travel cut to 10 would give 240. At scale 0.01 the fraction is kept, 250 + 0.105.
    for (const auto& k : cases) {
        double value = 250;
        SP<drag_resizer> r(new drag_resizer(press(50, 50), &value, nullptr, k.horizontal, 100, 400, k.scale, 0));
        double x = k.horizontal ? 50 + k.travel : 50, y = k.horizontal ? 50 : 50 + k.travel;
        EXPECT_EQ(r->handle_event(move(x, y)), drag_handler::goes_on);
        EXPECT_DOUBLE_EQ(value, k.expected) << k.scale << " " << k.travel;
        // 24 is 8 + 16 and 96 is 32 + 64. At the lower limit 16 or 32 is left, at the upper one 8
        // or 64.
        EXPECT_EQ(r->cursor(), k.cursor) << k.scale << " " << k.travel;
    }
}

TEST(drag_resizer, a_double_click_stores_the_clamped_snap_and_ends) {
    struct double_click_case {
        double min, max, snap, expected;
    };
    // The snap is clamped to 150 or raised to 100. With a minimum of -10 a snap of 0 is stored as
    // it is, although for moves 0 means no snapping.
    const double_click_case cases[] = {{100, 150, 200, 150}, {100, 150, 0, 100}, {-10, 150, 0, 0}};
    for (const auto& k : cases) {
        SP<control> owner(new control);
        double value = 120;
        // The double click takes effect in the constructor, before any event is handled. The drag
        // is then over from the start, which finished() reports, and a later move changes nothing.
        SP<drag_resizer> r(new drag_resizer(press(5, 5, 2), &value, owner.get(), true, k.min, k.max, 1, k.snap));
        EXPECT_EQ(value, k.expected) << k.snap;
        EXPECT_TRUE(owner->needs_layout);
        EXPECT_TRUE(r->finished());
        EXPECT_EQ(r->handle_event(move(50, 5)), drag_handler::over);
        EXPECT_EQ(value, k.expected);
    }
}

TEST(drag_resizer, escape_or_a_release_ends_and_other_events_are_not_used) {
    double value = 200;
    SP<drag_resizer> r(new drag_resizer(press(0, 0), &value, nullptr, true, 0, 1000, 1, 0));
    r->handle_event(move(30, 0));
    EXPECT_EQ(r->handle_event(key('a', true)), drag_handler::not_used);
    EXPECT_EQ(r->handle_event(key(px_key_escape, false)), drag_handler::not_used);
    EXPECT_EQ(r->handle_event(press(30, 0, 1)), drag_handler::not_used);
    px_event other;
    other.type = px_event_focus_in;
    EXPECT_EQ(r->handle_event(other), drag_handler::not_used);
    // Escape ends the drag but does not undo it: the value stays at 230 and does not return to
    // 200.
    EXPECT_EQ(r->handle_event(key(px_key_escape, true)), drag_handler::over);
    EXPECT_EQ(value, 230);

    SP<drag_resizer> released(new drag_resizer(press(0, 0), &value, nullptr, true, 0, 1000, 1, 0));
    EXPECT_EQ(released->handle_event(press(0, 0, 0)), drag_handler::over);
}

// A 400 x 300 parent holding a panel whose divider sits on one of its sides.
class divider_test : public ::testing::Test {
protected:
    // The limit for a divider is the parent's size less 50, so 400 x 300 gives 350 across and 250
    // down.
    void SetUp() override {
        control::set_frame(parent.get(), {0, 0, 400, 300});
        control::set_frame(panel.get(), {0, 0, 200, 100});
        control::add_child(parent.get(), panel.get());
    }
    SP<control> parent{new control}, panel{new control};
};

TEST_F(divider_test, areas_straddle_the_edge_and_show_the_free_directions) {
    struct area_case {
        int32_t side;
        double position;
        rect area;
        int32_t cursor;
    };
    // min 50; the top limit is 350 across and 250 down.
    const area_case cases[] = {
        {divider_left, 200, {-3, 0, 3, 100}, 24},    {divider_right, 200, {197, 0, 203, 100}, 24},
        {divider_right, 50, {197, 0, 203, 100}, 16}, {divider_right, 350, {197, 0, 203, 100}, 8},
        {divider_top, 100, {0, -3, 200, 3}, 96},     {divider_bottom, 100, {0, 97, 200, 103}, 96},
        {divider_bottom, 50, {0, 97, 200, 103}, 32}, {divider_bottom, 260, {0, 97, 200, 103}, 64},
    };
    for (const auto& k : cases) {
        std::vector<drag_area> areas;
        // The area follows the panel's frame and the cursor follows the position: with the right
        // edge at 200 the strip is 197 to 203 even when the position is 50.
        add_divider_area(panel.get(), &k.position, 50, k.side, 7, areas);
        ASSERT_EQ(areas.size(), 1u) << k.side << " " << k.position;
        EXPECT_EQ(areas[0].area, k.area) << k.side;
        EXPECT_EQ(areas[0].owner, parent.get());
        EXPECT_EQ(areas[0].cursor, k.cursor) << k.side << " " << k.position;
        EXPECT_EQ(areas[0].id, 7);
    }
}

TEST_F(divider_test, no_area_only_when_the_position_is_below_min_and_above_the_limit) {
    std::vector<drag_area> areas;
    double p = 360;
    // Below min and beyond the limit at once (a parent too small for the panel).
    add_divider_area(panel.get(), &p, 380, divider_right, 1, areas);
    EXPECT_TRUE(areas.empty());
    // Past the limit alone still gives an area, with no free direction.
    add_divider_area(panel.get(), &p, 50, divider_right, 1, areas);
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_EQ(areas[0].cursor, 8);
    SP<control> orphan(new control);
    // A panel without a parent adds nothing. Areas are appended to the vector, so the one from the
    // call before is still there.
    add_divider_area(orphan.get(), &p, 0, divider_left, 1, areas);
    EXPECT_EQ(areas.size(), 1u);
}

TEST_F(divider_test, resizers_take_the_axis_direction_and_a_snap_inside_the_limits) {
    double width = 200;
    // Right edge: dragging left grows the panel; the limit is 400 - 50.
    SP<drag_resizer> r = make_divider_resizer(panel.get(), &width, 100, 0, divider_right, press(200, 10));
    ASSERT_TRUE(r);
    // The right edge works against the pointer: 50 to the left makes 200 into 250, and 200 to the
    // left would make 400 but stops at 350.
    r->handle_event(move(150, 10));
    EXPECT_EQ(width, 250);
    r->handle_event(move(0, 10));
    EXPECT_EQ(width, 350);
    EXPECT_TRUE(parent->needs_layout);

    double height = 100;
    SP<drag_resizer> down = make_divider_resizer(panel.get(), &height, 40, 0, divider_top, press(10, 100));
    // A top divider grows the panel downwards: 100 + 400 = 500, held at 300 - 50 = 250.
    down->handle_event(move(10, 500));
    EXPECT_EQ(height, 250);

    struct snap_case {
        double snap;
        double expected;  // after a slow move to 3 pixels from the snap
    };
    // A snap at min or at the limit is no snap.
    const snap_case snaps[] = {{180, 180}, {100, 103}, {350, 347}};
    for (const auto& k : snaps) {
        double v = 200;
        SP<drag_resizer> s = make_divider_resizer(panel.get(), &v, 100, k.snap, divider_left, press(200, 0));
        // Pressed at 200 with a value of 200, so value and pointer agree: the moves go to 183, 103
        // and 347, each 3 from its snap, and just the first one snaps.
        s->handle_event(move(200 + (k.snap == 350 ? 147 : k.snap == 100 ? -97 : -17), 0));
        EXPECT_EQ(v, k.expected) << k.snap;
    }
    SP<control> orphan(new control);
    // Without a parent there is no resizer, so a caller has to test the result before using it.
    EXPECT_FALSE(make_divider_resizer(orphan.get(), &width, 0, 0, divider_left, press(0, 0)));
}

}  // namespace
