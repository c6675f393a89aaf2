/*
 * Tests the scroll bar in two settings: alone over a data source with fixed numbers, for the
 * thumb's geometry, and inside a real scroll area, for mouse handling. In the first, the bar
 * subscribes to the source and derives its thumb from the source's position, content and viewport
 * sizes. In the second, events enter through the window, reach the bar by hit testing, and scroll
 * the area, whose position the tests read back. Positions come in two kinds, the one shown now and
 * the one an animation is heading for.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "px/keys.h"
#include "scroll_fixture.h"

namespace {

// A data source with fixed geometry that records scrolls.
class fixed_source : public scroll_data_source {
public:
    // Subscribers are kept as bare pointers, so a bar has to remove itself before it goes; the
    // source must outlive its bars.
    void add_subscriber(subscriber* s) override { subscribers.push_back(s); }
    void remove_subscriber(subscriber* s) override { std::erase(subscribers, s); }
    void scroll_to(vec2 p, bool animate) override {
        position = p;
        last_animate = animate;
        ++scrolls;
    }
    // The flag chooses between the shown and the heading position; nothing animates here, so both
    // are the same.
    vec2 scroll_position(bool) override { return position; }
    vec2 content_size() override { return content; }
    vec2 viewport_size() override { return viewport; }
    vec2 line_size() override { return {1, 1}; }
    void bar_hover_changed(control*, bool entered) override { hovers.push_back(entered); }

    std::vector<subscriber*> subscribers;
    vec2 position, content{0, 400}, viewport{0, 100};
    bool last_animate = false;
    int scrolls = 0;
    std::vector<bool> hovers;
};

// A vertical bar 10 x 100 over the source; its thumb is at least 6 pixels long.
SP<scroll_bar_control> vertical_bar(fixed_source& source) {
    // The second argument picks the axis: 0 is vertical, 1 horizontal.
    SP<scroll_bar_control> bar(new scroll_bar_control(&source, 0));
    control::set_theme(bar.get(), bar_theme());
    control::set_frame(bar.get(), {0, 0, 10, 100});
    // The thumb has no usable frame until a layout has run, and the theme has to be set by then
    // because it supplies the minimum length.
    control::layout_if_needed(bar.get());
    return bar;
}

TEST(scroll_bar, puck_geometry) {
    struct row {
        const char* name;
        double content, viewport, position;
        double offset, length;
    };
    // Length is track x viewport / content, and offset is position / (content - viewport) x (track
    // - length). For content 400 at position 150 that gives 100 x 100 / 400 = 25 and 150 / 300 x
    // 75 = 37.5. At position 450 the shortened thumb still ends at the track's end, 87.5 + 12.5 =
    // 100. An empty content gets the minimum length, unlike one that merely fits, whose thumb
    // fills the track.
    const row rows[] = {
        {"content no larger than the viewport", 80, 100, 0, 0, 100},
        {"content equal to the viewport", 100, 100, 0, 0, 100},
        {"a quarter visible at the top", 400, 100, 0, 0, 25},
        {"a quarter visible in the middle", 400, 100, 150, 37.5, 25},
        {"at the end", 400, 100, 300, 75, 25},
        {"a very long content keeps the theme's minimum", 100000, 100, 0, 0, 6},
        {"above the top shortens it, the offset stays 0", 400, 100, -50, 0, 12.5},
        {"beyond the content shortens it at the end", 400, 100, 450, 87.5, 12.5},
        {"an empty content", 0, 100, 0, 0, 6},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        fixed_source source;
        source.content = {0, r.content};
        source.viewport = {0, r.viewport};
        source.position = {0, r.position};
        SP<scroll_bar_control> bar = vertical_bar(source);
        ASSERT_EQ(source.subscribers.size(), 1u);
        // Stands in for the source announcing a change; the thumb's frame is read straight
        // afterwards, with no layout pass between.
        source.subscribers[0]->changed();
        const rect p = bar->puck()->frame;
        EXPECT_DOUBLE_EQ(p.top, r.offset);
        EXPECT_DOUBLE_EQ(p.height(), r.length);
        EXPECT_EQ(p.left, 0);
        EXPECT_EQ(p.right, 10);
    }
}

TEST(scroll_bar, units_per_pixel_and_size_hints) {
    fixed_source source;
    SP<scroll_bar_control> bar = vertical_bar(source);
    // The scrollable range over the thumb's travel: (400 - 100) / (100 - 25) = 4.
    EXPECT_DOUBLE_EQ(bar->units_per_pixel(), 300.0 / 75.0);
    // No changed() call follows, so the sizes must be read from the source afresh. With no travel
    // left the result is 0, not a division by zero.
    source.content = {0, 50};
    EXPECT_EQ(bar->units_per_pixel(), 0);  // the thumb fills the track
    control::set_frame(bar.get(), {0, 0, 10, 0});
    EXPECT_EQ(bar->units_per_pixel(), 0);
    const ::size_hints h = bar->size_hints();
    EXPECT_EQ(h.preferred.x, 10);
    EXPECT_TRUE(std::isinf(h.max.x));
    EXPECT_TRUE(std::isinf(h.max.y));
    // Unsubscribed when it goes.
    bar = nullptr;
    EXPECT_TRUE(source.subscribers.empty());
}

TEST(scroll_bar, a_horizontal_bar_reads_x_and_is_marked_horizontal) {
    fixed_source source;
    // The vertical components are all 0, so a bar reading the wrong axis could not arrive at 37.5
    // and 25.
    source.content = {400, 0};
    source.viewport = {100, 0};
    source.position = {150, 0};
    SP<scroll_bar_control> bar(new scroll_bar_control(&source, 1));
    control::set_frame(bar.get(), {0, 0, 100, 10});
    control::layout_if_needed(bar.get());
    EXPECT_TRUE(bar->attributes & attribute_horizontal);
    EXPECT_TRUE(bar->puck()->attributes & attribute_horizontal);
    EXPECT_DOUBLE_EQ(bar->puck()->frame.left, 37.5);
    EXPECT_DOUBLE_EQ(bar->puck()->frame.width(), 25);
    EXPECT_EQ(bar->puck()->frame.height(), 10);
}

// In a 200 x 100 window over a 190 x 1000 content: the vertical bar is at x 190..200, its thumb
// 10 pixels long, and one pixel of thumb travel scrolls 900 / 90 = 10 pixels.
class scroll_bar_window_test : public scroll_area_test {
protected:
    void SetUp() override {
        scroll_area_test::SetUp();
        open({190, 1000});
        bar = area->vertical_bar();
        ASSERT_TRUE(is_child(bar));
    }
    // Presses the left button at a window position, with any modifier keys in state. Going through
    // the window means that a bar which fails its hit test does not get the press.
    void press(double x, double y, int32_t state = 0) {
        px_event e = button_event(pw, x, y, px_button_left, 1);
        e.button.state = state;
        win->handle_event(e);
    }
    void release(double x, double y) { win->handle_event(button_event(pw, x, y, px_button_left, 0)); }
    // Where a running animation will end; when nothing animates, this is the current position.
    double heading() { return area->scroll_position(false).y; }

    scroll_bar_control* bar = nullptr;
};

TEST_F(scroll_bar_window_test, dragging_the_puck_stops_at_both_ends_and_escape_animates_back) {
    EXPECT_EQ(bar->puck()->frame.height(), 10);
    EXPECT_DOUBLE_EQ(bar->units_per_pixel(), 10);
    press(195, 5);
    ASSERT_TRUE(win->is_dragging());
    struct row {
        double y, expected;
    };
    // Each position follows from the distance to the press at y 5, not to the previous move: 50
    // gives 45 x 10 = 450, and 30 gives 250 even after the pointer has overshot both ends. Adding
    // up clamped steps would lose that link between pointer and thumb.
    const row moves[] = {{50, 450}, {500, 900}, {-100, 0}, {30, 250}};
    for (const row& m : moves) {
        win->handle_event(move_event(pw, 195, m.y));
        EXPECT_FALSE(animating()) << m.y;  // the drag scrolls at once
        EXPECT_EQ(area->scroll_position(true).y, m.expected) << m.y;
    }
    EXPECT_EQ(bar->puck()->frame.top, 25);  // the thumb follows
    win->handle_event(key_event(px_key_escape));
    EXPECT_FALSE(win->is_dragging());
    EXPECT_TRUE(animating());
    // Escape returns to the position held at the press, here 0.
    EXPECT_EQ(heading(), 0);
    finish_scroll();
    EXPECT_EQ(area->scroll_position(true).y, 0);
}

TEST_F(scroll_bar_window_test, a_release_ends_the_drag_where_it_is) {
    area->scroll_to({0, 100}, false, true);
    const double top = bar->puck()->frame.top;  // 1
    // The press lands 2 pixels into the thumb, and the pointer then travels 10, which adds 10 x 10
    // = 100 to the starting 100.
    press(195, top + 2);
    win->handle_event(move_event(pw, 195, top + 12));
    release(195, top + 12);
    EXPECT_FALSE(win->is_dragging());
    EXPECT_EQ(area->scroll_position(true).y, 200);
}

TEST_F(scroll_bar_window_test, track_presses_page_and_alt_centres) {
    // Below the thumb: a page down, animated; the next press pages on from the heading position.
    press(195, 80);
    EXPECT_TRUE(animating());
    EXPECT_EQ(heading(), 100);
    press(195, 80);
    EXPECT_EQ(heading(), 200);
    finish_scroll();
    // Thumb now at 200 / 900 x 90 = 20 .. 30. A press exactly at its end counts as the track.
    ASSERT_EQ(bar->puck()->frame.bottom, 30);
    press(195, 30);
    EXPECT_EQ(heading(), 300);
    finish_scroll();
    // Above the thumb: a page up.
    press(195, 2);
    // A page is the viewport's height, so 300 becomes 200.
    EXPECT_EQ(heading(), 200);
    finish_scroll();

    struct row {
        double y, expected;
    };
    // Alt: units_per_pixel x floor(y) - viewport / 2, clamped.
    const row alt[] = {{60.5, 550}, {2, 0}, {99, 900}};
    for (const row& r : alt) {
        press(195, r.y, px_mod_alt);
        EXPECT_EQ(heading(), r.expected) << r.y;
        // Lets the thumb settle before the next press: at 550 it covers 55 to 65, which leaves y 2
        // on the track.
        finish_scroll();
    }
}

TEST_F(scroll_bar_window_test, other_buttons_and_hidden_bars_are_left_alone) {
    // y 80 is on the track, where a left press would page down to 100.
    px_event right = button_event(pw, 195, 80, px_button_right, 1);
    win->handle_event(right);
    EXPECT_EQ(heading(), 0);

    // Hidden overlay bars ignore the pointer entirely.
    area->set_overlay(true);
    relayout();
    ASSERT_EQ(bar->shown_opacity(), 0);
    EXPECT_FALSE(bar->hit_test({5, 80}));
    press(195, 80);
    EXPECT_EQ(heading(), 0);
    px_event e = button_event(pw, 5, 80, px_button_left, 1);
    // Calling the bar directly skips the window's hit test, so this shows that the bar itself also
    // turns the press down while hidden.
    EXPECT_FALSE(bar->on_key(e));
}

TEST_F(scroll_bar_window_test, hovering_the_bar_and_the_puck_is_reported) {
    area->set_overlay(true);
    relayout();
    // The scroll and the first fade step make the overlay bar visible; without them it would
    // ignore the pointer moves below.
    area->scroll_to({0, 10}, false, true);
    advance_ms(8);
    win->handle_event(move_event(pw, 195, 60));  // the track
    EXPECT_EQ(area->overlay_state(), 2);
    EXPECT_TRUE(bar->attributes & attribute_hover);
    win->handle_event(move_event(pw, 195, 6));  // the thumb, still within the bar
    EXPECT_TRUE(bar->puck()->attributes & attribute_hover);
    win->handle_event(move_event(pw, 50, 50));
    EXPECT_FALSE(bar->attributes & attribute_hover);
    EXPECT_FALSE(bar->puck()->attributes & attribute_hover);
    // Longer than the 0.6 s an overlay bar takes to disappear once the pointer has left.
    advance_ms(700);
    EXPECT_EQ(area->overlay_state(), 0);  // no hover is left counted
}

}  // namespace
