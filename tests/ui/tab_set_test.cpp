#include "ui/tab_set.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/clock.h"
#include "px/keys.h"
#include "px/render_context.h"
#include "tab_test_support.h"
#include "ui/scroll_area.h"
#include "ui/tab_control.h"
#include "window_fixture.h"

namespace {

// Counts the size notices of its children.
class counting_parent : public control {
public:
    void child_size_hints_changed(control*) override { ++notices; }
    int32_t notices = 0;
};

constexpr int64_t t0_us = 800'000'000'000'000;
double t0() { return double(t0_us) / 1e6; }

// Tabs of 100 x 20 content (natural width 100) in a 600-wide set without a scroller: the strip
// fills the fallback width, so five tabs of 100 with overlap 17 grow to 180.
class tab_set_test : public ::testing::Test {
protected:
    void SetUp() override { set_test_time_us(t0_us); }
    void TearDown() override {
        set = nullptr;
        parent = nullptr;
        clear_test_time();
    }
    void make(std::vector<std::string> names, double width = 600) {
        source = new named_tab_source(std::move(names));
        parent = new counting_parent;
        set = new tabset_control(&handler, source);
        set->set_listener(std::make_unique<recording_tab_listener>(&log));
        control::add_child(parent.get(), set.get());
        control::set_frame(set.get(), {0, 0, width, 35});
        // The fallback width is the set's own; lay the tabs out again at it.
        source->insert(0, "tmp", false);
        source->remove(0, false);
    }
    std::vector<int32_t> z_orders() const {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < set->tab_count(); ++i) out.push_back(set->tab(i)->z_order);
        return out;
    }
    // Steps every tab and every child of the set at the time (seconds after t0).
    void step_all(double seconds) {
        set_test_time_us(t0_us + int64_t(seconds * 1e6));
        std::vector<SP<control>> children;
        for (control* c = set->first_child; c; c = c->next_sibling) children.emplace_back(c);
        for (auto& c : children) control::step_animations(c.get(), t0() + seconds);
    }

    recording_tab_handler handler;
    std::vector<std::string> log;
    SP<named_tab_source> source;
    SP<counting_parent> parent;
    SP<tabset_control> set;
};

TEST_F(tab_set_test, an_empty_source_gives_no_width_and_the_margins_plus_the_tab_height) {
    make({});
    set->set_content_margin({2, 3, 4, 5});
    EXPECT_DOUBLE_EQ(set->size_hints().preferred.x, 0);
    EXPECT_DOUBLE_EQ(set->size_hints().preferred.y, 3 + 35 + 5);
    EXPECT_EQ(set->tab_rect(0), rect{});
}

TEST_F(tab_set_test, tabs_follow_the_rows_and_fill_the_width) {
    make({"a", "b", "c"});
    EXPECT_EQ(tab_names(*set), (std::vector<std::string>{"a", "b", "c"}));
    // (600 + 2 x 17) / 3 = 211.3: tabs grow to the tab width 180 only.
    EXPECT_EQ(set->tab(1)->frame, (rect{163, 0, 343, 35}));
    EXPECT_DOUBLE_EQ(set->size_hints().preferred.x, 3 * 180 - 2 * 17);
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(set->tab(i)->index_hint, i);
}

TEST_F(tab_set_test, the_selected_tab_lies_on_top_and_the_others_in_index_order) {
    make({"a", "b", "c"});
    EXPECT_EQ(z_orders(), (std::vector<int32_t>{0, 1, 2}));
    set->select(1, 0);
    EXPECT_EQ(z_orders(), (std::vector<int32_t>{0, -1, 2}));
    EXPECT_TRUE(set->tab(1)->attributes & attribute_selected);
    set->select(2, 0);
    EXPECT_EQ(z_orders(), (std::vector<int32_t>{0, 1, -1}));
    EXPECT_FALSE(set->tab(1)->attributes & attribute_selected);
    set->select(7, 0);
    EXPECT_EQ(set->selected_index(), -1);
    EXPECT_EQ(z_orders(), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(log, (std::vector<std::string>{"selected 1", "selected 2", "selected -1"}));
    // Quietly, and the same tab again without the renotify flag: nothing is told.
    set->select(0, tabset_control::select_quietly);
    set->select(0, 0);
    EXPECT_EQ(log.size(), 3u);
    set->select(0, tabset_control::select_renotify);
    EXPECT_EQ(log.back(), "selected 0");
}

TEST_F(tab_set_test, a_selected_tab_in_a_stack_keeps_its_stack_order) {
    make({"a", "b", "c", "d", "e", "f", "g", "h"});
    set->viewport_changed({300, 0, 600, 35}, {300, 0, 600, 35});
    const tab_slot* s = set->strip().slot(0);
    ASSERT_TRUE(s && s->stacked);
    set->select(0, 0);
    EXPECT_EQ(set->tab(0)->z_order, s->z_order);
    const int32_t free_tab = set->strip().left_stack_last() + 1;
    ASSERT_FALSE(set->strip().slot(free_tab)->stacked);
    set->select(free_tab, 0);
    EXPECT_EQ(set->tab(free_tab)->z_order, -1);
}

TEST_F(tab_set_test, inserting_rows_before_the_selected_row_keeps_the_same_tab_selected) {
    make({"a", "b", "c"});
    set->select(1, 0);
    source->insert(0, "x", false);
    source->insert(0, "y", false);
    EXPECT_EQ(set->selected_index(), 3);
    EXPECT_EQ(tab_names(*set)[3], "b");
    source->remove(3, false);
    EXPECT_EQ(set->selected_index(), -1);
}

TEST_F(tab_set_test, property_setters_round_and_ignore_an_unchanged_value) {
    make({"a", "b"});
    const int32_t before = parent->notices;
    set->set_tab_width(180.4);
    EXPECT_EQ(parent->notices, before);
    set->set_tab_width(120);
    EXPECT_EQ(parent->notices, before + 1);
    control::layout_if_needed(set.get());
    EXPECT_DOUBLE_EQ(set->tab(1)->frame.width(), 120);
    set->set_tab_height(30);
    EXPECT_DOUBLE_EQ(set->tab(1)->frame.height(), 30);
    set->set_tab_overlap(10);
    control::layout_if_needed(set.get());
    EXPECT_DOUBLE_EQ(set->tab(1)->frame.left, 110);
    EXPECT_TRUE(set->property_class().find("mouse_wheel_switch"));
}

struct wheel_case {
    int32_t selected;
    float notches;
    int32_t expected;
};

TEST_F(tab_set_test, the_wheel_switch_wraps_into_the_tabs) {
    make({"a", "b", "c"});
    px_event wheel;
    wheel.type = px_event_scroll;
    wheel.scroll = {};
    wheel.scroll.notches_y = 1;
    EXPECT_FALSE(set->on_key(wheel));  // off by default
    set->set_mouse_wheel_switch(true);
    const wheel_case cases[] = {{0, 1, 1}, {2, 1, 0}, {0, -1, 2}, {-1, 1, 0}, {-1, -1, 1}, {1, -7, 0}, {2, 9, 2}};
    for (const wheel_case& c : cases) {
        set->select(c.selected, tabset_control::select_quietly);
        ASSERT_EQ(set->selected_index(), c.selected);
        wheel.scroll.notches_y = c.notches;
        EXPECT_TRUE(set->on_key(wheel));
        EXPECT_EQ(set->selected_index(), c.expected) << "from " << c.selected << " by " << c.notches;
    }
    make({});
    set->set_mouse_wheel_switch(true);
    EXPECT_FALSE(set->on_key(wheel));
}

TEST_F(tab_set_test, a_double_click_on_the_strip_tells_the_listener_and_is_not_taken) {
    make({"a"});
    px_event e;
    e.type = px_event_button;
    e.button = {};
    e.button.button = px_button_left;
    e.button.clicks = 2;
    EXPECT_FALSE(set->on_key(e));
    EXPECT_EQ(log, (std::vector<std::string>{"double click"}));
}

TEST_F(tab_set_test, a_tab_that_moves_reaches_its_place_0_2_seconds_after_the_start) {
    make({"a", "b"});
    const rect b_before = set->tab(1)->frame;
    source->insert(0, "x", true);  // the batch starts at t0
    tab_control* b = set->tab(2);
    EXPECT_EQ(b->frame, b_before);
    const rect target = set->tab_rect(2);
    ASSERT_NE(target.left, b_before.left);
    EXPECT_TRUE(control::find_animation(b, "position.x"));
    step_all(0.1);
    EXPECT_GT(b->frame.left, b_before.left);
    EXPECT_LT(b->frame.left, target.left);
    EXPECT_DOUBLE_EQ(b->frame.left, b_before.left + (target.left - b_before.left) * 0.5);  // smoothstep's middle
    step_all(0.2);
    EXPECT_DOUBLE_EQ(b->frame.left, target.left);
    EXPECT_FALSE(control::find_animation(b, "position.x"));
    // The new tab waits one set height below its place for 0.2 s, then rises by 0.35 s.
    tab_control* x = set->tab(0);
    EXPECT_DOUBLE_EQ(x->frame.top, 35);
    step_all(0.3);
    EXPECT_GT(x->frame.top, 0);
    EXPECT_LT(x->frame.top, 35);
    step_all(0.35);
    EXPECT_DOUBLE_EQ(x->frame.top, 0);
}

TEST_F(tab_set_test, without_animations_tabs_jump_to_their_places) {
    make({"a", "b"});
    set->animations_enabled = false;
    source->insert(0, "x", true);
    EXPECT_EQ(set->tab(2)->frame, set->tab_rect(2));
    EXPECT_DOUBLE_EQ(set->tab(0)->frame.top, 0);
    EXPECT_FALSE(control::find_animation(set->tab(2), "position.x"));
}

TEST_F(tab_set_test, removing_another_tab_slides_it_out_but_the_selected_one_goes_at_once) {
    make({"a", "b", "c"});
    set->select(0, 0);
    SP<tab_control> a = set->tab(0), c = set->tab(2);
    source->remove(2, true);
    EXPECT_EQ(c->parent, set.get());
    EXPECT_EQ(c->index_hint, -1);
    step_all(0.075);
    EXPECT_GT(c->frame.top, 0);
    EXPECT_LT(c->frame.top, 35);
    step_all(0.15);
    EXPECT_EQ(c->parent, nullptr);
    source->remove(0, true);
    EXPECT_EQ(a->parent, nullptr);
    EXPECT_EQ(set->selected_index(), -1);
    EXPECT_EQ(tab_names(*set), (std::vector<std::string>{"b"}));
}

TEST_F(tab_set_test, changed_rows_get_new_tabs) {
    make({"a", "b"});
    SP<tab_control> old = set->tab(1);
    source->names[1] = "z";
    set->begin_update();
    set->rows_changed(1, 1);
    set->end_update();
    EXPECT_EQ(old->parent, nullptr);
    EXPECT_EQ(tab_names(*set), (std::vector<std::string>{"a", "z"}));
}

TEST_F(tab_set_test, the_viewport_places_tabs_only_when_it_changes) {
    make({"a", "b", "c"});
    const rect visible{0, 0, 400, 35};
    set->viewport_changed(visible, visible);
    EXPECT_EQ(set->tab(2)->frame, set->tab_rect(2));
    control::set_frame(set->tab(2), {1, 2, 3, 4});
    set->viewport_changed({1e-12, 0, 400, 35}, visible);
    EXPECT_EQ(set->tab(2)->frame, (rect{1, 2, 3, 4}));
    set->viewport_changed({0, 0, 500, 35}, visible);
    EXPECT_EQ(set->tab(2)->frame, set->tab_rect(2));
    EXPECT_TRUE(set->strip().has_visible_range());
    // Losing the scroller reports an empty visible part: the strip falls back to the set's width.
    set->set_scroller(nullptr);
    EXPECT_FALSE(set->strip().has_visible_range());
}

TEST_F(tab_set_test, the_visible_range_keeps_the_tabs_inside_the_margins) {
    make({"a", "b", "c", "d", "e", "f"});
    set->set_content_margin({5, 0, 7, 0});
    set->viewport_changed({0, 0, 300, 35}, {0, 0, 300, 35});
    EXPECT_DOUBLE_EQ(set->tab_rect(0).left, 5);
    double right = 0;
    for (int32_t i = 0; i < set->tab_count(); ++i) right = std::max(right, set->tab_rect(i).right);
    EXPECT_NEAR(right, 300 - 7, 1e-9);
}

struct drop_case {
    double pointer_x;
    int32_t index;
};

// Drags from elsewhere over three tabs at 0, 163 and 326 (180 wide) in a 600-wide set.
TEST_F(tab_set_test, the_drop_index_is_the_nearest_edge_on_the_dragged_side) {
    make({"a", "b", "c"});
    SP<drag_data> data(new named_drag_data("n"));
    ASSERT_TRUE(set->drag_enter({10, 10}, data.get(), {0, 0}));
    EXPECT_EQ(set->drop_index(), 0);
    EXPECT_EQ(tab_names(*set), (std::vector<std::string>{"*", "a", "b", "c"}));
    EXPECT_EQ(set->selected_index(), 0);  // the shown item
    const drop_case cases[] = {{0, 0}, {150, 1}, {300, 2}, {560, 3}, {480, 3}};
    for (const drop_case& c : cases) {
        ASSERT_TRUE(set->drag_move({c.pointer_x, 10}, data.get()));
        EXPECT_EQ(set->drop_index(), c.index) << "at " << c.pointer_x;
        std::vector<std::string> names = tab_names(*set);
        ASSERT_EQ(names.size(), 4u);
        EXPECT_EQ(names[size_t(c.index)], "*") << "at " << c.pointer_x;
    }
    ASSERT_TRUE(set->drag_move({150, 10}, data.get()));
    drag_operation op;
    op.data = data;
    EXPECT_TRUE(set->drop(&op));
    EXPECT_EQ(source->journal, (std::vector<std::string>{"drop n at 1"}));
    EXPECT_EQ(tab_names(*set), (std::vector<std::string>{"a", "n", "b", "c"}));
    EXPECT_EQ(set->drop_index(), -1);
    EXPECT_EQ(source->current_subscriber(), set.get());
}

TEST_F(tab_set_test, a_refused_drag_is_not_taken_and_leaving_shows_the_owner_again) {
    make({"a", "b"});
    SP<drag_data> data(new named_drag_data("n"));
    source->refuse_drops = true;
    EXPECT_FALSE(set->drag_enter({10, 10}, data.get(), {0, 0}));
    EXPECT_EQ(set->shown_source().get(), source.get());
    source->refuse_drops = false;
    ASSERT_TRUE(set->drag_enter({10, 10}, data.get(), {0, 0}));
    EXPECT_NE(set->shown_source().get(), source.get());
    set->drag_leave({10, 10}, data.get());
    EXPECT_EQ(set->shown_source().get(), source.get());
    EXPECT_EQ(source->current_subscriber(), set.get());
    EXPECT_EQ(tab_names(*set), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(set->drop_index(), -1);
}

// Tab drags in a headless window: a 600 x 35 set in a 700 x 100 window.
class tab_drag_test : public headless_window_test {
protected:
    void SetUp() override {
        headless_window_test::SetUp();
        source = new named_tab_source({"a", "b", "c"});
        root = new control;
        set = new tabset_control(&handler, source);
        set->factory = factory_.get();
        control::add_child(root.get(), set.get());
        w = make_window(root.get(), nullptr, 700, 100);
        ASSERT_TRUE(w);
        pw = w->platform_window();
        px_move_window(pw, {0, 0}, false);
        w->show();
        control::set_frame(set.get(), {0, 0, 600, 35});
        source->insert(0, "tmp", false);
        source->remove(0, false);
        control::layout_if_needed(root.get());
    }
    void TearDown() override {
        set = nullptr;
        root = nullptr;
        headless_window_test::TearDown();
    }
    // Presses tab 1 and drags it 20 pixels down, off the strip but inside the window.
    void drag_b() {
        rect r = set->tab_rect(1);
        vec2 p{r.left + 30, 10};
        w->handle_event(button_event(pw, p.x, p.y, px_button_left, 1));
        w->handle_event(move_event(pw, p.x + 10, p.y));
        ASSERT_EQ(set->drag_source_index(), 1);
        w->handle_event(move_event(pw, p.x + 10, 80));
    }

    recording_tab_handler handler;
    std::vector<std::string> log;
    SP<named_tab_source> source;
    SP<control> root;
    SP<tabset_control> set;
    window_impl* w = nullptr;
    px_window* pw = nullptr;
};

TEST_F(tab_drag_test, a_cancelled_drag_brings_the_tab_back_unanimated_and_selected) {
    drag_b();
    EXPECT_EQ(tab_names(*set), (std::vector<std::string>{"a", "c"}));
    px_event escape = simple_event(pw, px_event_key);
    escape.key = {};
    escape.key.pressed = 1;
    escape.key.key_code = px_key_escape;
    w->handle_event(escape);
    EXPECT_EQ(tab_names(*set), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(set->selected_index(), 1);
    EXPECT_EQ(set->tab(1)->frame, set->tab_rect(1));
    EXPECT_FALSE(control::find_animation(set->tab(1), "position.y"));
    EXPECT_EQ(source->current_subscriber(), set.get());
    EXPECT_EQ(set->drag_source_index(), -1);
    EXPECT_FALSE(w->is_dragging());
}

TEST_F(tab_drag_test, released_outside_without_a_listener_is_a_cancel) {
    drag_b();
    w->handle_event(button_event(pw, 100, 80, px_button_left, 0));
    EXPECT_EQ(tab_names(*set), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(source->journal.empty());
    EXPECT_EQ(set->selected_index(), 1);
}

TEST_F(tab_drag_test, released_outside_with_a_listener_first_tells_the_owner_the_row_moved_out) {
    set->set_listener(std::make_unique<recording_tab_listener>(&log));
    drag_b();
    w->handle_event(button_event(pw, 100, 80, px_button_left, 0));
    EXPECT_EQ(source->journal, (std::vector<std::string>{"moved out 1"}));
    EXPECT_EQ(source->names, (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(tab_names(*set), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(log.back(), "outside b");
    EXPECT_EQ(source->current_subscriber(), set.get());
}

TEST_F(tab_drag_test, a_tab_dropped_back_on_its_strip_moves_to_the_drop_index) {
    drag_b();
    // Back over the strip: entering shows the item first, the next move places it at the right end.
    w->handle_event(move_event(pw, 589, 10));
    EXPECT_EQ(set->drop_index(), 0);
    w->handle_event(move_event(pw, 590, 10));
    EXPECT_EQ(set->drop_index(), 2);
    const int32_t at = set->drop_index();
    w->handle_event(button_event(pw, 590, 10, px_button_left, 0));
    EXPECT_EQ(source->journal, (std::vector<std::string>{"moved out 1", "drop b at " + std::to_string(at)}));
    EXPECT_EQ(tab_names(*set), source->names);
    EXPECT_EQ(source->names.back(), "b");
    EXPECT_EQ(source->current_subscriber(), set.get());
}

}  // namespace

namespace {

// Eight tabs of 100 (overlap 17: 681 wide) in a 400-wide scroll area.
TEST(tab_set_scrolling, a_scroll_area_shows_the_overflowing_tabs_with_stacks_at_its_edges) {
    recording_tab_handler handler;
    SP<named_tab_source> source(new named_tab_source({"a", "b", "c", "d", "e", "f", "g", "h"}));
    SP<tabset_control> set(new tabset_control(&handler, source));
    SP<scroll_area_control> area(new scroll_area_control(set.get(), set.get()));
    control::set_frame(area.get(), {0, 0, 400, 35});
    control::layout_if_needed(area.get());
    EXPECT_DOUBLE_EQ(set->size_hints().preferred.x, 681);
    ASSERT_TRUE(set->strip().has_visible_range());
    EXPECT_EQ(set->strip().left_stack_last(), 0);
    const int32_t first_right = set->strip().right_stack_first();
    ASSERT_GT(first_right, 0);
    EXPECT_TRUE(set->strip().slot(first_right)->stacked);
    EXPECT_LE(set->tab_rect(7).right, 400 + 1e-9);

    area->scroll_to({281, 0}, false, true);
    control::layout_if_needed(area.get());
    EXPECT_GT(set->strip().left_stack_last(), 0);
    EXPECT_NEAR(set->tab_rect(0).left, 281, 1e-9);
    EXPECT_NEAR(set->tab_rect(7).right, 681, 1e-9);
    for (int32_t i = 0; i < set->tab_count(); ++i) EXPECT_EQ(set->tab(i)->frame, set->tab_rect(i)) << i;
    area = nullptr;
    EXPECT_FALSE(set->strip().has_visible_range());
}

// A tab added at the end and selected, as opening a file does, is scrolled to its place in the
// whole strip once the strip has grown to take it, however the growth and the scrolling are
// animated; the same for a tab chosen far off to the left.
TEST(tab_set_scrolling, a_selected_tab_is_scrolled_to_its_place_after_the_strip_grows) {
    set_test_time_us(t0_us);
    recording_tab_handler handler;
    SP<named_tab_source> source(new named_tab_source({"a", "b", "c", "d", "e", "f", "g", "h"}));
    SP<tabset_control> set(new tabset_control(&handler, source));
    SP<scroll_area_control> area(new scroll_area_control(set.get(), set.get()));
    control::set_frame(area.get(), {0, 0, 400, 35});
    control::layout_if_needed(area.get());
    auto settle = [&] {
        for (double t = 0; t <= 2.0; t += 0.008) {
            set_test_time_us(t0_us + int64_t(t * 1e6));
            control::step_animations(area.get(), t0() + t);
            std::vector<SP<control>> children;
            for (control* c = set->first_child; c; c = c->next_sibling) children.emplace_back(c);
            for (auto& c : children) control::step_animations(c.get(), t0() + t);
            control::layout_if_needed(area.get());
        }
    };
    // Its place in the whole strip lies within the shown part.
    auto at_its_place = [&](int32_t index) {
        const double x = area->scroll_position(true).x;
        const tab_slot natural = set->strip().natural_slot(index);
        return natural.x >= x - 1e-9 && natural.x + natural.width <= x + 400 + 1e-9;
    };
    for (const char* name : {"i", "j", "k"}) {
        SCOPED_TRACE(name);
        source->insert(set->tab_count(), name, true);
        set->select(set->tab_count() - 1, 0);
        settle();
        EXPECT_TRUE(at_its_place(set->tab_count() - 1)) << "shown from " << area->scroll_position(true).x;
    }
    set->select(0, 0);
    settle();
    EXPECT_TRUE(at_its_place(0)) << "shown from " << area->scroll_position(true).x;
    area = nullptr;
    clear_test_time();
}

// Sixteen tabs of 100 (1,345 wide) scrolled in a window, so that the scrolls are animated.
class tab_set_scrolling_in_a_window : public headless_window_test {};

// The last tab is selected, as a window reopened at start selects its active tab, and the strip
// grows from 400 to 800 while the scroll toward the tab runs, as the window takes its restored
// size: the scroll ends with the strip's end at the viewport's end, the tab there and the tabs
// before it filling the rest, not with empty strip beside the tab.
TEST_F(tab_set_scrolling_in_a_window,
       a_viewport_that_grows_during_the_scroll_to_the_selected_tab_ends_at_the_strip_end) {
    recording_tab_handler handler;
    std::vector<std::string> names;
    for (int i = 0; i < 16; ++i) names.push_back("t" + std::to_string(i));
    SP<named_tab_source> source(new named_tab_source(names));
    SP<tabset_control> set(new tabset_control(&handler, source));
    SP<scroll_area_control> area(new scroll_area_control(set.get(), set.get()));
    SP<control> root(new control);
    control::add_child(root.get(), area.get());
    ASSERT_TRUE(make_window(root.get(), nullptr, 1000, 100));
    control::set_frame(area.get(), {0, 0, 400, 35});
    control::layout_if_needed(area.get());
    const double natural = set->strip().natural_width();
    ASSERT_DOUBLE_EQ(natural, 1345);
    double now = 0;
    auto run_for = [&](double seconds) {
        for (const double end = now + seconds; now <= end; now += 0.008) {
            set_test_time_us(t0_us + int64_t(now * 1e6));
            control::step_animations(area.get(), t0() + now);
            control::layout_if_needed(area.get());
        }
    };
    set->select(15, 0);
    run_for(0.05);
    ASSERT_LT(area->scroll_position(true).x, natural - 400) << "the scroll is still on its way";
    control::set_frame(area.get(), {0, 0, 800, 35});
    control::layout_if_needed(area.get());
    run_for(2.0);
    const double x = area->scroll_position(true).x;
    EXPECT_NEAR(x, natural - 800, 1) << "the shown part ends " << x + 800 - natural << " past the strip";
    EXPECT_NEAR(set->tab_rect(15).right, natural, 1e-9);
    EXPECT_NEAR(set->tab_rect(0).left, x, 1e-9) << "the first tabs stack at the left edge";
    root = nullptr;
    area = nullptr;
}

// What is drawn when the tabs do not fit: the selected tab's whole content shows, wherever it
// lies, beside the stacks at the edges and not inside them. The newest tab at the far right
// end, as opening a file makes it, a tab chosen to the left of the shown part and one to its
// right, and the first tab.
TEST(tab_set_scrolling, the_selected_tab_is_drawn_whole_wherever_it_lies) {
    set_test_time_us(t0_us);
    recording_tab_handler handler;
    SP<named_tab_source> source(new named_tab_source({"a", "b", "c", "d", "e", "f", "g", "h"}));
    SP<tabset_control> set(new tabset_control(&handler, source));
    SP<scroll_area_control> area(new scroll_area_control(set.get(), set.get()));
    constexpr int32_t width = 400, height = 35;
    control::set_frame(area.get(), {0, 0, double(width), double(height)});
    control::layout_if_needed(area.get());
    // The clock goes on from one choice to the next: animations start at the time of the change.
    double now = 0;
    auto settle = [&] {
        for (const double end = now + 2.0; now <= end; now += 0.008) {
            set_test_time_us(t0_us + int64_t(now * 1e6));
            control::step_animations(area.get(), t0() + now);
            std::vector<SP<control>> children;
            for (control* c = set->first_child; c; c = c->next_sibling) children.emplace_back(c);
            for (auto& c : children) control::step_animations(c.get(), t0() + now);
            control::layout_if_needed(area.get());
        }
    };
    // Each tab's content in a colour of its own; how many pixels of the row through the
    // contents show the tab's colour.
    auto colour_of = [](int32_t index) { return color::from_rgba(uint8_t(20 + 10 * index), 0, 200, 255); };
    auto drawn_width = [&](int32_t index) {
        for (int32_t i = 0; i < set->tab_count(); ++i)
            static_cast<sized_content*>(set->tab(i)->content())->fill = colour_of(i);
        std::vector<uint32_t> pixels(size_t(width * height), 0);
        px_pixel_record record{pixels.data(), width, height, width};
        cairo_render_context context(record, {0, 0, double(width), double(height)});
        const rect all{0, 0, double(width), double(height)};
        control::paint_tree(&context, area.get(), all, {0, 0}, &all, 1);
        const color c = colour_of(index);
        const uint32_t wanted = 0xff000000u | uint32_t(c.r()) << 16 | uint32_t(c.g()) << 8 | c.b();
        int32_t count = 0;
        for (int32_t x = 0; x < width; ++x) count += pixels[size_t(17 * width + x)] == wanted;
        return count;
    };
    struct choice {
        const char* name;
        int32_t index;  // -1: a new tab added at the end
        int32_t drawn;  // how much of its content of 100 shows
    };
    // At the start the first tab is the left stack's only tab, in its place, and keeps its stack
    // order: the next tab takes the overlap (17) off its right end.
    const choice choices[] = {
        {"the newest at the end", -1, 100}, {"one to the left", 3, 100}, {"one to the right", 6, 100},
        {"the newest again", -1, 100},      {"the first", 0, 83},        {"the last but one", 8, 100}};
    for (const choice& c : choices) {
        SCOPED_TRACE(c.name);
        int32_t index = c.index;
        if (index < 0) {
            source->insert(set->tab_count(), "new", true);
            index = set->tab_count() - 1;
        }
        set->select(index, 0);
        settle();
        ASSERT_GT(set->strip().natural_width(), double(width));
        // A tab at a fractional place blends its edge columns.
        const int32_t drawn = drawn_width(index);
        EXPECT_GE(drawn, c.drawn - 1) << "tab " << index << " of " << set->tab_count() << ", shown from "
                                      << area->scroll_position(true).x;
        EXPECT_LE(drawn, c.drawn);
    }
    area = nullptr;
    clear_test_time();
}

}  // namespace
