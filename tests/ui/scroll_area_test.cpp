#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "px/event.h"
#include "scroll_fixture.h"

namespace {

std::string show(const rect& r) {
    auto n = [](double v) { return std::to_string(int64_t(std::lround(v))); };
    return "(" + n(r.left) + "," + n(r.top) + "," + n(r.right) + "," + n(r.bottom) + ")";
}

struct bar_case {
    const char* name;
    vec2 content;
    bool overlay;
    bool vertical, horizontal, corner;
    rect viewport;
};

// The window is 200 x 100 and bars are 10 pixels thick.
const bar_case bar_cases[] = {
    {"exactly the viewport needs no bar", {200, 100}, false, false, false, false, {0, 0, 200, 100}},
    {"one pixel taller shows the vertical bar", {190, 101}, false, true, false, false, {0, 0, 190, 100}},
    {"the narrowed viewport then needs a horizontal bar", {191, 101}, false, true, true, true, {0, 0, 190, 90}},
    {"one pixel wider shows the horizontal bar", {201, 90}, false, false, true, false, {0, 0, 200, 90}},
    {"the lowered viewport then needs a vertical bar", {201, 91}, false, true, true, true, {0, 0, 190, 90}},
    {"overlay bars take no room", {201, 101}, true, true, true, false, {0, 0, 200, 100}},
    {"an overlay bar appears at the same boundary", {200, 101}, true, true, false, false, {0, 0, 200, 100}},
};

TEST_F(scroll_area_test, bars_appear_at_the_pixel_boundary) {
    for (const bar_case& c : bar_cases) {
        SCOPED_TRACE(c.name);
        open(c.content, c.overlay);
        EXPECT_EQ(is_child(area->vertical_bar()), c.vertical);
        EXPECT_EQ(is_child(area->horizontal_bar()), c.horizontal);
        EXPECT_EQ(is_child(area->corner()), c.corner);
        EXPECT_EQ(show(area->viewport()->frame), show(c.viewport));
        if (c.vertical && !c.overlay) {
            EXPECT_EQ(show(area->vertical_bar()->frame), show({190, 0, 200, c.viewport.bottom}));
        }
        if (c.horizontal && !c.overlay) {
            EXPECT_EQ(show(area->horizontal_bar()->frame), show({0, 90, c.viewport.right, 100}));
        }
        if (c.corner) {
            EXPECT_EQ(show(area->corner()->frame), show({190, 90, 200, 100}));
        }
        if (c.vertical && c.overlay) {  // over the content, one pixel lower
            EXPECT_EQ(show(area->vertical_bar()->frame), show({190, 1, 200, c.horizontal ? 90.0 : 100.0}));
        }
        // The content is at least the viewport's size.
        EXPECT_EQ(area->content_size().x, std::max(c.content.x, c.viewport.width()));
        EXPECT_EQ(area->content_size().y, std::max(c.content.y, c.viewport.height()));
        windows_.clear();
    }
}

TEST_F(scroll_area_test, edges_take_their_sides_and_the_bars_go_outside_the_right_edge) {
    open({400, 400});
    SP<test_content> left(new test_content({20, 0})), top(new test_content({0, 10})), right(new test_content({15, 0}));
    area->set_edge(0, left.get());
    area->set_edge(1, top.get());
    area->set_edge(2, right.get());
    relayout();
    EXPECT_EQ(show(left->frame), show({0, 0, 20, 100}));
    EXPECT_EQ(show(top->frame), show({20, 0, 200, 10}));
    EXPECT_EQ(show(right->frame), show({175, 10, 190, 90}));  // moved in by the vertical bar
    EXPECT_EQ(show(area->viewport()->frame), show({20, 10, 175, 90}));
    EXPECT_EQ(show(area->vertical_bar()->frame), show({190, 10, 200, 90}));
    EXPECT_EQ(show(area->horizontal_bar()->frame), show({20, 90, 175, 100}));
    area->set_edge(0, nullptr);
    relayout();
    EXPECT_EQ(left->parent, nullptr);
    EXPECT_EQ(area->viewport()->frame.left, 0);
}

TEST_F(scroll_area_test, size_hints_bound_the_content_and_make_room_for_the_bar) {
    open({150, 300});
    area->set_max_size({1000, 120});
    area->set_min_size({0, 50});
    ::size_hints h = area->size_hints();
    EXPECT_EQ(h.preferred.y, 120);
    EXPECT_EQ(h.preferred.x, 160);  // the vertical bar's width beside the content
    area->set_overlay(true);
    EXPECT_EQ(area->size_hints().preferred.x, 150);
    content->preferred = {150, 20};
    EXPECT_EQ(area->size_hints().preferred.y, 50);
    area->set_target_size({80, 90});
    h = area->size_hints();
    EXPECT_EQ(h.preferred.x, 80);
    EXPECT_EQ(h.preferred.y, 90);
}

TEST_F(scroll_area_test, bars_follow_the_content_and_the_switches) {
    open({150, 300});
    ASSERT_TRUE(is_child(area->vertical_bar()));
    content->resize({150, 80});
    relayout();
    EXPECT_FALSE(is_child(area->vertical_bar()));  // removed, kept for later
    EXPECT_NE(area->vertical_bar(), nullptr);
    area->always_vertical = true;
    control::set_needs_layout(area.get());
    relayout();
    EXPECT_TRUE(is_child(area->vertical_bar()));
    area->bars_enabled = false;
    control::set_needs_layout(area.get());
    relayout();
    EXPECT_FALSE(is_child(area->vertical_bar()));
    EXPECT_EQ(area->viewport()->frame.width(), 200);
}

// Content that outgrows the viewport while the loop is never idle (results coming in) gets its
// bar and the narrower viewport at once: a view wrapped at the viewport is wrapped again while it
// is still small, not over all it has by the next layout pass. Shrinking back is the same.
TEST_F(scroll_area_test, a_bar_the_content_comes_to_need_narrows_the_viewport_at_once) {
    open({190, 60});
    ASSERT_FALSE(is_child(area->vertical_bar()));
    ASSERT_EQ(content->visible.right - content->visible.left, 200);
    content->resize({190, 150});
    EXPECT_TRUE(is_child(area->vertical_bar()));
    EXPECT_EQ(content->visible.right - content->visible.left, 190);
    EXPECT_EQ(area->viewport()->frame.width(), 190);
    content->resize({190, 60});
    EXPECT_FALSE(is_child(area->vertical_bar()));
    EXPECT_EQ(content->visible.right - content->visible.left, 200);
    // Overlay bars take no room: nothing to lay out before the pass.
    area->set_overlay(true);
    relayout();
    const int calls = content->viewport_calls;
    content->resize({190, 150});
    EXPECT_EQ(content->viewport_calls, calls);
    EXPECT_EQ(content->visible.right - content->visible.left, 200);
}

TEST_F(scroll_area_test, stick_to_bottom_follows_a_growing_content_only_from_the_bottom) {
    open({190, 300});
    area->scroll_to({0, 1000}, false, true);
    ASSERT_EQ(area->scroll_position(true).y, 200);
    content->resize({190, 400});
    relayout();
    EXPECT_EQ(area->scroll_position(true).y, 300);
    EXPECT_EQ(content->position.y, 300);
    EXPECT_EQ(content->visible.top, 300);

    area->scroll_to({0, 299}, false, true);
    content->resize({190, 500});
    relayout();
    EXPECT_EQ(area->scroll_position(true).y, 299);

    // At the top it stays at the top.
    area->scroll_to({0, 0}, false, true);
    content->resize({190, 600});
    relayout();
    EXPECT_EQ(area->scroll_position(true).y, 0);

    // Without sticking, the bottom is not followed.
    area->stick_to_bottom = false;
    area->scroll_to({0, 500}, false, true);
    content->resize({190, 700});
    relayout();
    EXPECT_EQ(area->scroll_position(true).y, 500);
}

TEST_F(scroll_area_test, show_rect_scrolls_just_far_enough) {
    struct row {
        const char* name;
        vec2 from;
        rect shown;
        vec2 expected;
    };
    // A 1000 x 1000 content in a 190 x 90 viewport.
    const row rows[] = {
        {"already visible", {0, 100}, {10, 120, 50, 150}, {0, 100}},
        {"below: its bottom at the viewport's bottom", {0, 0}, {10, 300, 50, 320}, {0, 230}},
        {"above: its top at the viewport's top", {0, 500}, {10, 300, 50, 320}, {0, 300}},
        {"taller than the viewport: its top", {0, 0}, {10, 300, 50, 500}, {0, 300}},
        {"to the right and left", {0, 0}, {400, 0, 450, 10}, {260, 0}},
        {"a point", {300, 300}, {100, 100, 100, 100}, {100, 100}},
    };
    open({1000, 1000});
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        area->scroll_to(r.from, false, true);
        area->show_rect(r.shown, false);
        EXPECT_EQ(area->scroll_position(true).x, r.expected.x);
        EXPECT_EQ(area->scroll_position(true).y, r.expected.y);
    }
}

TEST_F(scroll_area_test, positions_are_clamped_whole_pixels_and_nan_is_ignored) {
    open({1000, 1000});
    area->scroll_to({-50, 2000}, false, true);
    EXPECT_EQ(area->scroll_position(true).x, 0);
    EXPECT_EQ(area->scroll_position(true).y, 910);
    area->scroll_to({10.7, 20.2}, false, true);
    EXPECT_EQ(area->scroll_position(true).x, 10);
    EXPECT_EQ(area->scroll_position(true).y, 20);
    area->scroll_to({NAN, 5}, false, true);
    EXPECT_EQ(area->scroll_position(true).y, 20);
    content->horizontal = false;
    area->scroll_to({300, 30}, false, true);
    EXPECT_EQ(area->scroll_position(true).x, 0);
}

TEST_F(scroll_area_test, smooth_scrolls_land_exactly_and_retarget_on_reversal) {
    open({1000, 1000});
    area->scroll_to({0, 400}, true, true);
    ASSERT_TRUE(animating());
    EXPECT_EQ(area->scroll_position(true).y, 0);
    EXPECT_EQ(area->scroll_position(false).y, 400);  // the heading position
    EXPECT_EQ(content->target_visible.top, 0);       // nothing moved yet
    advance_ms(8);
    advance_ms(8);
    advance_ms(8);
    const double partway = area->scroll_position(true).y;
    EXPECT_GT(partway, 0);
    EXPECT_LT(partway, 400);
    EXPECT_EQ(content->target_visible.top, 400);  // where the scroll ends
    EXPECT_EQ(content->visible.top, partway);

    // Reversal: the running animation is retargeted, not replaced.
    auto* running = control::find_animation(area.get(), "scrolly");
    area->scroll_to({0, 0}, true, true);
    EXPECT_EQ(control::find_animation(area.get(), "scrolly"), running);
    EXPECT_LT(static_cast<scroll_animation*>(running)->speed(), 0);
    finish_scroll();
    EXPECT_EQ(area->scroll_position(true).y, 0);
    EXPECT_EQ(content->position.y, 0);

    // Both axes of one scroll end on their targets.
    area->scroll_to({300, 700}, true, true);
    finish_scroll();
    EXPECT_EQ(area->scroll_position(true).x, 300);
    EXPECT_EQ(area->scroll_position(true).y, 700);
}

TEST_F(scroll_area_test, without_smooth_scrolling_every_scroll_applies_at_once) {
    struct row {
        double speed;
        bool on;
        bool area_switch;
    };
    const row rows[] = {{0.0, true, true}, {1.0, false, true}, {1.0, true, false}};
    open({1000, 1000});
    double y = 100;
    for (const row& r : rows) {
        set_smooth_scroll_settings(r.speed, r.on);
        area->smooth_scrolling = r.area_switch;
        area->scroll_to({0, y}, true, true);
        EXPECT_FALSE(animating());
        EXPECT_EQ(area->scroll_position(true).y, y);
        y += 100;
    }
}

TEST_F(scroll_area_test, wheel_and_touch_pad_events) {
    open({1000, 1000});
    // Three lines down, animated.
    px_event wheel = scroll_event(50, 50);
    wheel.scroll.notches_y = 1;
    wheel.scroll.lines_y = 3;
    EXPECT_TRUE(win->handle_event(wheel));
    EXPECT_TRUE(animating());
    EXPECT_EQ(area->scroll_position(false).y, 60);
    finish_scroll();
    EXPECT_EQ(area->scroll_position(true).y, 60);

    // Shift turns a vertical notch into a horizontal scroll.
    px_event shifted = wheel;
    shifted.scroll.state = px_mod_shift;
    EXPECT_TRUE(win->handle_event(shifted));
    finish_scroll();
    EXPECT_EQ(area->scroll_position(true).x, 30);
    EXPECT_EQ(area->scroll_position(true).y, 60);

    // Touch-pad pixels scroll at once.
    px_event pad = scroll_event(50, 50);
    pad.scroll.pixels_y = 25;
    pad.scroll.phase = px_phase_update;
    EXPECT_TRUE(win->handle_event(pad));
    EXPECT_FALSE(animating());
    EXPECT_EQ(area->scroll_position(true).y, 85);

    // So does a notch that asks for no animation; pages are viewport heights.
    px_event page = scroll_event(50, 50);
    page.scroll.pages_y = 1;
    page.scroll.no_animation = 1;
    EXPECT_TRUE(win->handle_event(page));
    EXPECT_FALSE(animating());
    EXPECT_EQ(area->scroll_position(true).y, 175);

    // Ctrl outside a drag is left to others.
    px_event ctrl = wheel;
    ctrl.scroll.state = px_mod_ctrl;
    EXPECT_FALSE(win->handle_event(ctrl));
    EXPECT_EQ(area->scroll_position(false).y, 175);

    // Swapped axes without shift.
    area->swap_wheel_axes = true;
    EXPECT_TRUE(win->handle_event(wheel));
    EXPECT_EQ(area->scroll_position(false).x, 60);
}

TEST_F(scroll_area_test, overlay_bars_fade_after_activity_and_stay_while_hovered) {
    open({1000, 1000}, true);
    scroll_bar_control* bar = area->vertical_bar();
    ASSERT_TRUE(is_child(bar));
    EXPECT_EQ(area->overlay_state(), 0);
    EXPECT_EQ(bar->puck()->opacity(), 0);
    EXPECT_FALSE(bar->hit_test({5, 5}));  // hidden bars ignore the pointer

    const double t0 = now();
    area->scroll_to({0, 10}, false, true);  // activity
    EXPECT_EQ(area->overlay_state(), 1);
    struct row {
        double after;
        double opacity;
        int32_t state;
    };
    const row fade[] = {{0.0, 1.0, 1}, {0.45, 1.0, 1}, {0.5, 0.7407, 1}, {0.59, 0.0127, 1}, {0.61, 0.0, 0}};
    for (const row& r : fade) {
        area->update_overlay_opacity(t0 + r.after);
        EXPECT_NEAR(bar->puck()->opacity(), r.opacity, 1e-3) << r.after;
        EXPECT_EQ(bar->opacity(), 0) << "the track shows only for a hovered bar";
        EXPECT_EQ(area->overlay_state(), r.state) << r.after;
    }

    // Shown again; the pointer moves onto the thumb through the window.
    area->scroll_to({0, 20}, false, true);
    advance_ms(8);  // the first fade step shows the thumbs
    win->handle_event(move_event(pw, 195, 5));
    EXPECT_EQ(area->overlay_state(), 2);
    advance_ms(1000);
    EXPECT_EQ(bar->puck()->opacity(), 1);
    EXPECT_EQ(bar->opacity(), 1);  // the hovered bar's track

    // The pointer leaves the bar: 0.5 s later about 0.74, after 0.6 s hidden.
    win->handle_event(move_event(pw, 50, 50));
    const double left = now();
    area->update_overlay_opacity(left + 0.5);
    EXPECT_NEAR(bar->puck()->opacity(), 0.7407, 1e-3);
    advance_ms(640);  // the window's ticks run the fade to its end
    EXPECT_EQ(area->overlay_state(), 0);
    EXPECT_EQ(bar->puck()->opacity(), 0);
    EXPECT_FALSE(control::find_animation(area.get(), "opacity"));

    // A touch-pad gesture keeps them at full opacity until it ends.
    px_event begin = scroll_event(50, 50);
    begin.scroll.phase = px_phase_begin;
    win->handle_event(begin);
    advance_ms(2000);
    EXPECT_EQ(bar->puck()->opacity(), 1);
    px_event end = scroll_event(50, 50);
    end.scroll.phase = px_phase_end;
    win->handle_event(end);
    advance_ms(800);
    EXPECT_EQ(bar->puck()->opacity(), 0);

    // Turning overlay off restores full opacity at once.
    area->set_overlay(false);
    EXPECT_EQ(bar->opacity(), 1);
    EXPECT_EQ(bar->puck()->opacity(), 1);
    EXPECT_EQ(area->horizontal_bar()->puck()->opacity(), 1);
}

TEST_F(scroll_area_test, target_size_animation_moves_the_content_size_and_then_asks_the_content) {
    open({190, 300});
    const double t0 = now();
    // A second point at a time replaces the first one's size.
    area->animate_target_size({{t0, {190, 300}}, {t0 + 0.15, {190, 5000}}, {t0 + 0.15, {190, 600}}});
    advance_ms(72);  // an 8 ms tick at or just before the middle
    relayout();
    const double h = area->content_size().y;
    const double f = 0.072 / 0.15, eased = f * f * (3 - 2 * f);
    EXPECT_NEAR(h, 300 + eased * 300, 1e-3);  // times near 8e8 s keep about 1e-7 s
    advance_ms(200);
    relayout();
    EXPECT_EQ(area->target_size().x, -1);
    EXPECT_EQ(area->content_size().y, 300);  // the content's own size again

    // Cancelled, nothing more changes.
    area->animate_target_size({{now() + 1, {190, 900}}, {now() + 2, {190, 950}}});
    area->cancel_target_size_animation();
    advance_ms(3000);
    EXPECT_EQ(area->content_size().y, 300);
}

TEST_F(scroll_area_test, bar_appearance_follows_the_content) {
    open({1000, 1000});
    content->light = false;
    area->target_appearance_changed();
    EXPECT_TRUE(area->vertical_bar()->attributes & attribute_dark);
    EXPECT_TRUE(area->horizontal_bar()->puck()->attributes & attribute_dark);
    content->light = true;
    area->target_appearance_changed();
    EXPECT_FALSE(area->vertical_bar()->attributes & attribute_dark);
    EXPECT_TRUE(area->horizontal_bar()->attributes & attribute_horizontal);
}

TEST_F(scroll_area_test, the_content_is_told_of_the_area_and_of_its_going) {
    open({1000, 1000});
    EXPECT_EQ(content->area, area.get());
    windows_.clear();
    area = nullptr;
    EXPECT_EQ(content->area, nullptr);
}

}  // namespace
