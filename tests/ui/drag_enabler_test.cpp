/*
 * Drives a headless window with platform events and checks, through one shared journal, how
 * presses on drag areas turn into running drags. The journal controls offer the areas and handlers
 * a test gives them and write down their messages in order, so an expected journal is a trace of
 * who was asked first. Areas are gathered by a move that follows another kind of event, so tests
 * set drag_areas, call refresh_areas and then press. While a drag runs, its handler gets key,
 * button, move and leave events ahead of the controls. The final test follows a platform drag,
 * which picks its target among the controls instead.
 */
#include <gtest/gtest.h>

#include "ui/drag_enabler.h"
#include "ui/window_basic_handler.h"
#include "window_fixture.h"

namespace {

// root (0, 0, 200, 100) holds left (0, 0, 100, 100) and right (100, 0, 200, 100).
class drag_enabler_test : public headless_window_test {
protected:
    void SetUp() override {
        headless_window_test::SetUp();
        root = new journal_control("root", &j);
        left = new journal_control("left", &j, {0, 0, 100, 100});
        right = new journal_control("right", &j, {100, 0, 200, 100});
        control::add_child(root.get(), left.get());
        control::add_child(root.get(), right.get());
        w = make_window(root.get(), nullptr, 200, 100);
        // A fatal failure here makes GoogleTest skip the test body, so the tests use w and pw
        // without checking them again.
        ASSERT_TRUE(w);
        pw = w->platform_window();
    }

    // Gathers the areas as the first move after another event does.
    void refresh_areas() {
        // The focus event serves as the event that is not a move, which makes the next move
        // gather. The journal is cleared last, so neither event shows up in an expected list.
        w->handle_event(simple_event(pw, px_event_focus_in));
        w->handle_event(move_event(pw, 199, 99));
        j.clear();
    }

    // The controls hold a pointer to the journal. Members are destroyed in reverse order, so
    // standing before them it outlives the references below.
    journal j;
    SP<journal_control> root, left, right;
    window_impl* w = nullptr;
    px_window* pw = nullptr;
};

TEST(combine_cursors, shapes_take_the_larger_and_directions_combine) {
    struct cursor_case {
        int32_t a, b, expected;
    };
    // In these cases values below 8 are shapes and the larger wins: 1 and 3 give 3. Values from 8
    // up are bits that are joined: 96 and 24 give 120. A direction replaces a shape instead of
    // mixing with it, so 8 and 3 give 8, not 11.
    const cursor_case cases[] = {
        {8, 32, 40}, {1, 3, 3}, {3, 1, 3}, {0, 8, 8}, {8, 3, 8}, {16, 8, 24}, {96, 24, 120}, {0, 0, 0},
    };
    for (const auto& k : cases) EXPECT_EQ(combine_cursors(k.a, k.b), k.expected) << k.a << " " << k.b;
}

TEST_F(drag_enabler_test, areas_are_gathered_in_window_coordinates_and_cut_to_their_controls) {
    SP<journal_control> inner(new journal_control("inner", &j, {10, 10, 50, 50}));
    control::add_child(right.get(), inner.get());
    // Areas are given in their control's own coordinates. This one moves by right's origin to (90,
    // 0, 120, 20) and is then cut at right's left edge, x 100.
    right->drag_areas = {{{-10, 0, 20, 20}, nullptr, px_cursor_size_we, 1}};
    // The offsets of both parents add up: inner starts at (110, 10) in the window, so the area
    // becomes (110, 10, 210, 15) and is cut at inner's right edge, x 150.
    inner->drag_areas = {{{0, 0, 100, 5}, nullptr, px_cursor_size_ns, 2}};
    // Hidden controls are walked like visible ones.
    control::set_visible(inner.get(), false);
    refresh_areas();
    const auto& areas = w->drag_enabler->drag_areas();
    ASSERT_EQ(areas.size(), 2u);
    EXPECT_EQ(areas[0].area, (rect{100, 0, 120, 20}));
    EXPECT_EQ(areas[0].owner, right.get());
    EXPECT_EQ(areas[1].area, (rect{110, 10, 150, 15}));
    EXPECT_EQ(areas[1].id, 2);
    // The platform shows the areas' cursors, combined where they overlap.
    EXPECT_EQ(px_cursor_kind_at(pw, {105, 5}), px_cursor_size_we);
    EXPECT_EQ(px_cursor_kind_at(pw, {115, 12}), px_cursor_size_we | px_cursor_size_ns);
    EXPECT_EQ(px_cursor_kind_at(pw, {140, 12}), px_cursor_size_ns);

    // Moves alone do not gather again; the first move after another event does.
    right->drag_areas.clear();
    w->handle_event(move_event(pw, 20, 20));
    EXPECT_EQ(w->drag_enabler->drag_areas().size(), 2u);
    refresh_areas();
    // The one left is inner's, whose list was not cleared.
    EXPECT_EQ(w->drag_enabler->drag_areas().size(), 1u);
}

TEST_F(drag_enabler_test, a_press_on_overlapping_areas_runs_both_drags_until_both_are_over) {
    // A handler gives one scripted answer per event. The press itself uses none up, so first ends
    // on the second move and second on the third.
    SP<scripted_drag_handler> first(
        new scripted_drag_handler({drag_handler::goes_on, drag_handler::over}, px_cursor_size_we, &j, "first"));
    SP<scripted_drag_handler> second(new scripted_drag_handler(
        {drag_handler::goes_on, drag_handler::goes_on, drag_handler::over}, px_cursor_size_ns, &j, "second"));
    // Root's area spans x 95 to 105 and left's 90 to 100, so the press at x 97 falls in both.
    root->drag_areas = {{{95, 0, 105, 100}, nullptr, px_cursor_size_we, 7}};
    left->drag_areas = {{{90, 0, 100, 100}, nullptr, px_cursor_size_ns, 1}};
    root->make_handler = [&](int32_t) { return SP<drag_handler>(first); };
    left->make_handler = [&](int32_t) { return SP<drag_handler>(second); };
    refresh_areas();

    EXPECT_TRUE(w->handle_event(button_event(pw, 97, 50, px_button_left, 1)));
    // Owners are asked parent before child, each with the id of its own area.
    EXPECT_EQ(j, (journal{"root:begin_drag 7", "left:begin_drag 1"}));
    ASSERT_TRUE(w->is_dragging());
    // While a drag runs the cursor comes from the handlers, not from the areas at the point: (0,
    // 0) lies in neither area.
    EXPECT_EQ(w->cursor_at({0, 0}), px_cursor_size_we | px_cursor_size_ns);
    j.clear();
    EXPECT_TRUE(w->handle_event(move_event(pw, 98, 50)));
    EXPECT_TRUE(w->handle_event(move_event(pw, 99, 50)));
    EXPECT_TRUE(w->is_dragging());  // the second goes on alone
    EXPECT_EQ(px_headless_cursor(pw), px_cursor_size_ns);
    EXPECT_TRUE(w->handle_event(move_event(pw, 99, 51)));  // consumed by the multi handler's end
    EXPECT_FALSE(w->is_dragging());
    EXPECT_EQ(j, (journal{"first:drag event 3", "second:drag event 3", "first:drag event 3", "second:drag event 3",
                          "second:drag event 3"}));
}

TEST_F(drag_enabler_test, presses_that_start_no_drag_go_on_to_the_controls) {
    left->drag_areas = {{{90, 0, 100, 100}, nullptr, px_cursor_size_we, 1}};
    refresh_areas();
    // Makes left take the button events that reach it, so the event stops there and is never
    // offered to root on the way back up.
    left->takes = {msg_key};
    struct press_case {
        const char* name;
        px_event event;
        journal expected;
    };
    // Previews run from root down to the control under the pointer, then the event itself goes to
    // that control. Only a left press inside an area adds a begin_drag in front, and an owner that
    // returns no handler does not use up the press.
    const press_case cases[] = {
        {"no handler from the area's owner",
         button_event(pw, 95, 50, px_button_left, 1),
         {"left:begin_drag 1", "root:preview event(button)", "left:preview event(button)", "left:event(button)"}},
        {"a right press",
         button_event(pw, 95, 50, px_button_right, 1),
         {"root:preview event(button)", "left:preview event(button)", "left:event(button)"}},
        {"a left release",
         button_event(pw, 95, 50, px_button_left, 0),
         {"root:preview event(button)", "left:preview event(button)", "left:event(button)"}},
        {"outside every area",
         button_event(pw, 50, 50, px_button_left, 1),
         {"root:preview event(button)", "left:preview event(button)", "left:event(button)"}},
    };
    for (const auto& k : cases) {
        j.clear();
        EXPECT_TRUE(w->handle_event(k.event)) << k.name;
        EXPECT_FALSE(w->is_dragging()) << k.name;
        EXPECT_EQ(j, k.expected) << k.name;
    }
}

TEST_F(drag_enabler_test, an_area_whose_owner_left_the_tree_is_not_asked) {
    left->drag_areas = {{{90, 0, 100, 100}, nullptr, px_cursor_size_we, 1}};
    // Left would hand out a handler if it were asked, so a drag that does not start shows that its
    // area was skipped.
    left->make_handler = [](int32_t) { return SP<drag_handler>(new scripted_drag_handler({})); };
    refresh_areas();
    control::remove_child(root.get(), left.get());
    left = nullptr;  // gone; the areas are not gathered again before the press
    // Root takes nothing and left is out of the tree, so the press ends unhandled.
    EXPECT_FALSE(w->handle_event(button_event(pw, 95, 50, px_button_left, 1)));
    EXPECT_FALSE(w->is_dragging());
}

TEST_F(drag_enabler_test, a_drag_that_ends_with_pass_on_lets_the_release_reach_the_controls) {
    left->takes = {msg_key};
    // Started directly, this handler is the window's own drag, with no multi handler around it.
    // Its over_pass_on ends the drag first and then sends the same release through the normal
    // preview and event path.
    SP<scripted_drag_handler> direct(new scripted_drag_handler({drag_handler::over_pass_on}, 0, &j, "direct"));
    w->start_drag(direct.get());
    j.clear();
    EXPECT_TRUE(w->handle_event(button_event(pw, 50, 50, px_button_left, 0)));
    EXPECT_FALSE(w->is_dragging());
    EXPECT_EQ(j, (journal{"direct:drag event 2", "root:preview event(button)", "left:preview event(button)",
                          "left:event(button)"}));

    // Inside a multi handler the same answer ends the drag and consumes the release.
    SP<scripted_drag_handler> child(new scripted_drag_handler({drag_handler::over_pass_on}, 0, &j, "child"));
    left->drag_areas = {{{0, 0, 100, 100}, nullptr, 0, 1}};
    left->make_handler = [&](int32_t) { return SP<drag_handler>(child); };
    refresh_areas();
    EXPECT_TRUE(w->handle_event(button_event(pw, 50, 50, px_button_left, 1)));
    ASSERT_TRUE(w->is_dragging());
    j.clear();
    // Left still takes button events, so a release that was passed on would add its entries to the
    // journal after the child's.
    EXPECT_TRUE(w->handle_event(button_event(pw, 50, 50, px_button_left, 0)));
    EXPECT_FALSE(w->is_dragging());
    EXPECT_EQ(j, (journal{"child:drag event 2"}));
}

TEST_F(drag_enabler_test, a_running_drag_takes_input_and_shows_its_cursor_until_capture_is_lost) {
    // The answer not_used neither ends the drag nor lets the event through: the key and the leave
    // both count as handled and no control journals them.
    SP<scripted_drag_handler> drag(new scripted_drag_handler({drag_handler::not_used}, px_cursor_hand, &j, "drag"));
    w->start_drag(drag.get());
    EXPECT_EQ(px_headless_cursor(pw), px_cursor_hand);
    j.clear();
    px_event k = simple_event(pw, px_event_key);
    k.key = {1, 'a', 0};
    EXPECT_TRUE(w->handle_event(k));
    EXPECT_TRUE(w->handle_event(simple_event(pw, px_event_leave)));
    // Other events are not the drag's: a scroll goes on to the controls.
    px_event s = simple_event(pw, px_event_scroll);
    s.scroll.x = 50;
    s.scroll.y = 50;
    // Nobody takes the scroll, so after left it is also offered to root.
    w->handle_event(s);
    EXPECT_EQ(j, (journal{"drag:drag event 0", "drag:drag event 4", "root:preview event(scroll)",
                          "left:preview event(scroll)", "left:event(scroll)", "root:event(scroll)"}));
    EXPECT_TRUE(w->is_dragging());

    // Starting another while one runs only swaps the handler.
    SP<scripted_drag_handler> next(new scripted_drag_handler({drag_handler::goes_on}, px_cursor_ibeam));
    // The new cursor shows at once, and the window stays in the same drag state throughout.
    w->start_drag(next.get());
    EXPECT_EQ(w->cursor_at({}), px_cursor_ibeam);

    EXPECT_TRUE(w->handle_event(simple_event(pw, px_event_capture_lost)));
    EXPECT_FALSE(w->is_dragging());
    // One reference is the test's own. The window must have let go of the replaced handler as well
    // as the one that was running when capture was lost.
    EXPECT_EQ(drag->ref_count(), 1);
    EXPECT_EQ(next->ref_count(), 1);
}

TEST_F(drag_enabler_test, a_platform_drag_moves_between_accepting_controls) {
    // Taking msg_platform_drop_data makes a control the target. Taking msg_platform_drag_over is a
    // separate answer that lets its effect count.
    left->takes = {msg_platform_drop_data, msg_platform_drag_over};
    left->effect = 1;
    right->takes = {msg_platform_drop_data, msg_platform_drag_over, msg_platform_drop};
    right->effect = 2;
    j.clear();
    EXPECT_EQ(px_window_handler(pw)->platform_drag_enter({50, 50}, nullptr, 7), 1);
    EXPECT_EQ(j, (journal{"root:preview drop_data", "left:preview drop_data", "left:drop_data", "left:drag_enter",
                          "left:drag_over"}));
    j.clear();
    EXPECT_EQ(w->platform_drag_over({150, 50}, nullptr, 7), 2);
    // The new target is settled before the old one hears of it, and left gets its leave before
    // right gets its enter.
    EXPECT_EQ(j, (journal{"root:preview drop_data", "right:preview drop_data", "right:drop_data", "left:drag_leave",
                          "right:drag_enter", "right:drag_over"}));
    j.clear();
    EXPECT_TRUE(w->platform_drop({150, 50}, nullptr, 7));
    EXPECT_EQ(j, (journal{"right:drop"}));
    // The drop released the target.
    EXPECT_FALSE(w->platform_drop({150, 50}, nullptr, 7));

    // A target that refuses the over answers no effect; leaving tells it.
    right->takes = {msg_platform_drop_data};
    // Right becomes the target by taking the drop data, but since it refuses the over its effect
    // of 2 is not used and the answer is 0.
    EXPECT_EQ(w->platform_drag_over({150, 50}, nullptr, 7), 0);
    j.clear();
    w->platform_drag_leave(nullptr);
    EXPECT_EQ(j, (journal{"right:drag_leave"}));
    EXPECT_FALSE(w->platform_drop({150, 50}, nullptr, 7));
}

}  // namespace
