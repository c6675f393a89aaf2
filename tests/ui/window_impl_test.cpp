/*
 * Checks how a window_impl routes events, posts its ticks and destruction, paints, and answers
 * queries for the cursor and the input client, all on the headless back end. Tests make windows
 * through the fixture, or directly on a platform window where the factory's aspects would get in
 * the way. They then send events or move the clock, and compare journals, counts of items run,
 * step times or pixels. Deferred work happens only when the UI queue is run, so the order of clock
 * moves and checks matters. Journals and time vectors are passed as plain pointers and have to
 * outlive what writes to them.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/log.h"
#include "px/fill.h"
#include "px/render_context.h"
#include "support/child_run.h"
#include "support/recording_listener.h"
#include "ui/control_animation.h"
#include "ui/drag_enabler.h"
#include "ui/input_automaton.h"
#include "ui/pointer_automaton_handler.h"
#include "ui/tooltip.h"
#include "ui/window_basic_handler.h"
#include "window_fixture.h"

namespace {

using window_impl_test = headless_window_test;

// Steps a fixed number of times, journalling each step's time.
class counting_animation : public control_animation {
public:
    // The vector belongs to the test and must live as long as the animation.
    counting_animation(int32_t steps, std::vector<double>* times) : left_(steps), times_(times) {}
    const char* property_name() const override { return "count"; }
    bool step(double now) override {
        times_->push_back(now);
        // True asks for another step. Starting from 3 the answers are true, true, false, so three
        // times are recorded; starting from 1 the first step is also the last.
        return --left_ > 0;
    }

private:
    int32_t left_;
    std::vector<double>* times_;
};

TEST_F(window_impl_test, the_factory_makes_the_aspects_in_event_order_and_sizes_the_root) {
    journal j;
    SP<journal_control> root(new journal_control("root", &j));
    window_impl* w = make_window(root.get(), nullptr, 320, 240);
    ASSERT_TRUE(w);
    EXPECT_EQ(root->window_, w);
    // The root was made with an empty frame, so this size can only come from the window.
    EXPECT_EQ(root->frame, (rect{0, 0, 320, 240}));
    ASSERT_EQ(w->aspects().size(), 5u);
    // Events pass through the aspects in this order. With the drag enabler first, a running drag
    // can take an event before the basic aspect brings it to the controls.
    EXPECT_EQ(w->aspects()[0].get(), static_cast<window_aspect*>(w->drag_enabler));
    EXPECT_EQ(w->aspects()[1].get(), static_cast<window_aspect*>(w->tooltip_aspect));
    EXPECT_EQ(w->aspects()[2].get(), static_cast<window_aspect*>(w->basic_aspect));
    EXPECT_EQ(w->aspects()[3].get(), static_cast<window_aspect*>(w->input_aspect));
    EXPECT_TRUE(dynamic_cast<window_pointer_automata_aspect*>(w->aspects()[4].get()));
    EXPECT_NE(px_window_handler(w->platform_window()), nullptr);
}

TEST_F(window_impl_test, an_event_goes_to_the_aspects_until_one_takes_it_and_the_rest_are_told) {
    journal j;
    px_window* pw = px_create_window(nullptr, nullptr, 100, 100, "plain", 0);
    ASSERT_TRUE(pw);
    // Built directly on a platform window, without the factory, so the three recording aspects
    // below are the only ones and the journal holds nothing else.
    std::unique_ptr<window_impl> w(new window_impl(pw, nullptr));
    // The window holds its aspects through smart pointers, so the test doesn't delete them.
    auto* a = new recording_aspect("a", &j);
    auto* b = new recording_aspect("b", &j);
    auto* c = new recording_aspect("c", &j);
    b->takes = {px_event_key};
    w->add_aspect(a);
    w->add_aspect(b);
    w->add_aspect(c);

    EXPECT_TRUE(w->handle_event(simple_event(pw, px_event_key)));
    EXPECT_FALSE(w->handle_event(simple_event(pw, px_event_focus_in)));
    // The key event has type 0: a declines it, b takes it, and c is only told. Focus-in has type
    // 11: nobody takes it, so all three are asked and handle_event answers false.
    EXPECT_EQ(j, (journal{"a:handle 0", "b:handle 0", "c:taken 0", "a:handle 11", "b:handle 11", "c:handle 11"}));

    // The platform window hands its events to the window_impl.
    j.clear();
    EXPECT_TRUE(px_window_handler(pw)->handle_event(simple_event(pw, px_event_key)));
    EXPECT_EQ(j.size(), 3u);
}

TEST_F(window_impl_test, an_event_the_drag_enabler_takes_reaches_the_later_aspects_as_taken) {
    journal j;
    SP<journal_control> root(new journal_control("root", &j));
    window_impl* w = make_window(root.get());
    auto* later = new recording_aspect("later", &j);
    w->add_aspect(later);
    // Answering goes_on keeps the drag running, and the drag enabler takes the event.
    SP<scripted_drag_handler> drag(new scripted_drag_handler({drag_handler::goes_on}));
    w->start_drag(drag.get());
    ASSERT_TRUE(w->is_dragging());
    // Drops anything journalled while the drag was starting, so that what follows comes from the
    // move alone.
    j.clear();

    EXPECT_TRUE(w->handle_event(move_event(w->platform_window(), 12.5, 7.5)));
    // The basic aspect keeps the position it was told of; the controls got nothing.
    EXPECT_EQ(w->basic_aspect->last_pointer(), (vec2{12.5, 7.5}));
    EXPECT_TRUE(w->basic_aspect->hovered().empty());
    // Type 3 is the move. The root writes to the same journal, so a single entry also proves that
    // no control was reached.
    EXPECT_EQ(j, (journal{"later:taken 3"}));
}

TEST_F(window_impl_test, the_destroyed_event_tells_the_owner_and_later_events_are_not_routed) {
    journal j;
    window_owner owner;
    window_impl* w = make_window(nullptr);
    w->set_handler(&owner);
    auto* a = new recording_aspect("a", &j);
    // This aspect would take a key event, so the false answer below shows that it was never asked.
    a->takes = {px_event_key};
    w->add_aspect(a);
    px_window* pw = w->platform_window();
    // A new window joins the end of the list.
    ASSERT_EQ(window_impl::all_windows().back(), w);

    // Destroys the platform window directly instead of through destroy, so the owner is told at
    // once without running the queue.
    px_destroy_window(pw);
    EXPECT_EQ(owner.destroyed, (std::vector<window_impl*>{w}));
    // The window_impl itself still lives, owned by the fixture; only its link to the platform
    // window is gone.
    EXPECT_EQ(w->platform_window(), nullptr);
    EXPECT_FALSE(w->handle_event(simple_event(nullptr, px_event_key)));
    EXPECT_TRUE(j.empty());
    auto all = window_impl::all_windows();
    EXPECT_EQ(std::find(all.begin(), all.end(), w), all.end());
}

TEST_F(window_impl_test, an_owner_may_release_the_window_while_told_it_is_destroyed) {
    struct releasing_owner : window_handler {
        bool close_requested(window_impl*) override { return true; }
        void window_destroyed(window_impl* w) override { delete w; }
    } owner;
    // Calls the factory directly rather than make_window: the owner deletes this window, and the
    // fixture would delete it a second time.
    window_impl* w = factory_->create_window(200, 100, "released", 0, nullptr);
    ASSERT_TRUE(w);
    w->set_handler(&owner);
    px_destroy_window(w->platform_window());  // no use after free under the sanitizer
    // By now w is only an address to compare with and must not be dereferenced.
    EXPECT_TRUE(window_impl::all_windows().empty() || window_impl::all_windows().back() != w);
}

TEST_F(window_impl_test, close_requests_go_to_the_owner) {
    window_owner owner;
    window_impl* w = make_window(nullptr);
    EXPECT_TRUE(w->close_requested());  // without an owner
    w->set_handler(&owner);
    owner.allow_close = false;
    EXPECT_FALSE(w->close_requested());
    owner.allow_close = true;
    EXPECT_TRUE(w->close_requested());
}

TEST_F(window_impl_test, invalidation_rounds_outward_and_ignores_empty_rectangles) {
    struct invalidation_case {
        rect r;
        irect expected;  // empty: nothing invalidated
    };
    // Left and top round down, right and bottom round up: 0.5 becomes 0, 10.2 becomes 11, and 10.0
    // stays 10. A rectangle with no width or height counts as empty, and so does one whose right
    // lies left of its left, such as 8 to 5.
    const invalidation_case cases[] = {
        {{0.5, 0.5, 10.2, 10.0}, {0, 0, 11, 10}},     {{5, 5, 5, 9}, {}}, {{5, 9, 8, 9}, {}}, {{8, 2, 5, 9}, {}},
        {{1.999, 2.001, 3.001, 4.999}, {1, 2, 4, 5}},
    };
    for (const auto& k : cases) {
        // A new window for each case, so an area invalidated earlier can't blend into the result.
        window_impl* w = make_window(nullptr);
        ASSERT_TRUE(px_headless_invalid_area(w->platform_window()) == irect{});
        w->invalidate_rect(k.r);
        EXPECT_EQ(px_headless_invalid_area(w->platform_window()), k.expected)
            << k.r.left << "," << k.r.top << "," << k.r.right << "," << k.r.bottom;
    }
}

TEST_F(window_impl_test, destroy_posts_one_destruction_and_a_deleted_window_makes_it_do_nothing) {
    window_owner owner;
    window_impl* w = make_window(nullptr);
    w->set_handler(&owner);
    w->destroy();
    // The second call must not post again; the count of one item below depends on that.
    w->destroy();
    EXPECT_TRUE(owner.destroyed.empty());  // deferred
    EXPECT_EQ(run_due_items(*px_ui_work_queue()), 1u);
    EXPECT_EQ(owner.destroyed.size(), 1u);
    EXPECT_EQ(w->platform_window(), nullptr);

    window_impl* gone = make_window(nullptr);
    px_window* pw = gone->platform_window();
    gone->destroy();
    windows_.pop_back();  // deletes it before the posted function runs
    // The posted item still runs and is counted, but finds its window gone. The platform window
    // therefore stays in the list of live ones.
    EXPECT_EQ(run_due_items(*px_ui_work_queue()), 1u);
    const auto& live = px_windows();
    EXPECT_NE(std::find(live.begin(), live.end(), pw), live.end());
    // Its platform window now answers with the defaults.
    EXPECT_FALSE(px_window_handler(pw)->handle_event(simple_event(pw, px_event_key)));
    EXPECT_TRUE(px_window_handler(pw)->close_requested());
}

TEST_F(window_impl_test, the_first_paint_time_is_logged_once_by_pre_paint_and_once_by_paint) {
    // Where this returns true the test ends here; the checks below run in the process that gets
    // false.
    if (support::run_test_in_child()) return;  // once per process: needs a fresh one
    recording_listener lines;
    add_log_listener(&lines);
    window_impl* first = make_window(nullptr);
    window_impl* second = make_window(nullptr);
    for (window_impl* w : {first, second}) {
        px_show_window(w->platform_window());
        EXPECT_TRUE(px_headless_paint(w->platform_window()));
        // Gives the second paint something to do. Two windows painted twice make four paints, yet
        // only one line is expected from each function.
        w->invalidate_rect({0, 0, 10, 10});
        EXPECT_TRUE(px_headless_paint(w->platform_window()));
    }
    // The listener is a local registered by address, so it has to be removed before it goes out of
    // scope.
    remove_log_listener(&lines);
    std::vector<std::string> functions;
    for (const auto& l : lines.lines) {
        // Searching backwards from position 0 can only match at the start, which makes this a
        // prefix test. The prefix is 18 characters long, hence the substr(18) below.
        if (l.text.rfind("first paint time: ", 0) != 0) continue;
        functions.push_back(l.function);
        EXPECT_NE(l.file.find("ui/window_impl"), std::string::npos);
        EXPECT_GE(std::stod(l.text.substr(18)), 0.0);
    }
    EXPECT_EQ(functions, (std::vector<std::string>{"window_impl::pre_paint", "window_impl::paint"}));
}

TEST_F(window_impl_test, a_child_window_takes_the_parents_sources) {
    int bindings = 0, tips = 0;  // stand-ins: the window only passes the pointers on
    window_impl* parent = make_window(nullptr);
    parent->set_binding_source(reinterpret_cast<binding_map*>(&bindings));
    parent->set_tooltip_source(reinterpret_cast<tooltip_source*>(&tips));
    // The child is made after the parent's sources are set, and finds them already there.
    window_impl* child = make_window(nullptr, parent);
    // A window without a parent gets null, so the sources come from the parent and not from shared
    // state.
    window_impl* other = make_window(nullptr);
    EXPECT_EQ(child->binding_source(), parent->binding_source());
    EXPECT_EQ(child->tooltip_source(), parent->tooltip_source());
    EXPECT_EQ(other->binding_source(), nullptr);
    EXPECT_EQ(other->tooltip_source(), nullptr);
}

TEST_F(window_impl_test, animations_tick_every_8_ms_only_while_something_animates) {
    journal j;
    SP<journal_control> root(new journal_control("root", &j));
    SP<journal_control> child(new journal_control("child", &j, {0, 0, 10, 10}));
    control::add_child(root.get(), child.get());
    window_impl* w = make_window(root.get());
    EXPECT_EQ(next_due(), 0);  // an idle window posts nothing

    std::vector<double> steps;
    // The animation sits on a child, so this also covers finding animations below the root.
    control::add_animation(child.get(), new counting_animation(3, &steps));
    // At 7 ms nothing is due; one more millisecond reaches the 8 ms tick.
    EXPECT_EQ(advance_ms(7), 0u);
    EXPECT_EQ(advance_ms(1), 1u);
    EXPECT_EQ(advance_ms(8), 1u);
    EXPECT_EQ(advance_ms(8), 1u);
    const double t0 = double(window_test_t0_us) / 1e6;
    ASSERT_EQ(steps.size(), 3u);
    // Steps get the clock's time in seconds: the first at 8 ms and the third at 24 ms after the
    // start.
    EXPECT_DOUBLE_EQ(steps[0], t0 + 0.008);
    EXPECT_DOUBLE_EQ(steps[2], t0 + 0.024);
    // The last step ended the animation: nothing more is posted.
    EXPECT_EQ(next_due(), 0);
    EXPECT_EQ(advance_ms(80), 0u);

    // Adding again starts the ticks again.
    control::add_animation(child.get(), new counting_animation(1, &steps));
    EXPECT_EQ(advance_ms(8), 1u);
    EXPECT_EQ(steps.size(), 4u);
    EXPECT_EQ(next_due(), 0);
    (void)w;
}

TEST_F(window_impl_test, a_running_drag_keeps_the_ticks_going_and_gets_their_time) {
    // There are no controls, so only the drag can keep the ticks coming.
    window_impl* w = make_window(nullptr);
    SP<scripted_drag_handler> drag(new scripted_drag_handler({drag_handler::goes_on}));
    w->start_drag(drag.get());
    EXPECT_EQ(advance_ms(8), 1u);
    EXPECT_EQ(advance_ms(8), 1u);
    const double t0 = double(window_test_t0_us) / 1e6;
    ASSERT_EQ(drag->ticks.size(), 2u);
    EXPECT_DOUBLE_EQ(drag->ticks[1], t0 + 0.016);
    w->end_drag();
    EXPECT_EQ(advance_ms(8), 1u);  // the tick already posted finds nothing to do
    EXPECT_EQ(next_due(), 0);
    // The tick left over after end_drag ran, but did not reach the handler.
    EXPECT_EQ(drag->ticks.size(), 2u);
}

TEST_F(window_impl_test, a_deleted_window_leaves_its_posted_tick_harmless) {
    SP<journal_control> root(new journal_control("root", nullptr));
    window_impl* w = make_window(root.get());
    std::vector<double> steps;
    control::add_animation(root.get(), new counting_animation(5, &steps));
    // Deletes the window while its tick is still queued. The test's own reference keeps the root
    // alive, so its link to the window can be checked.
    windows_.clear();
    (void)w;
    EXPECT_EQ(root->window_, nullptr);
    // The orphaned item still counts as run, but it steps nothing and posts no successor.
    EXPECT_EQ(advance_ms(8), 1u);
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(next_due(), 0);
}

TEST_F(window_impl_test, the_cursor_comes_from_the_control_under_the_point_or_the_running_drag) {
    journal j;
    SP<journal_control> root(new journal_control("root", &j));
    SP<journal_control> child(new journal_control("child", &j, {10, 10, 50, 50}));
    child->takes = {msg_cursor_at};
    child->cursor = px_cursor_ibeam;
    control::add_child(root.get(), child.get());
    window_impl* w = make_window(root.get());
    EXPECT_EQ(w->cursor_at({20, 20}), px_cursor_ibeam);
    // The child spans 10 to 50, so x = 60 falls on the root alone. The root doesn't take the
    // cursor message, and the arrow is the fallback.
    EXPECT_EQ(w->cursor_at({60, 20}), px_cursor_arrow);
    SP<scripted_drag_handler> drag(new scripted_drag_handler({drag_handler::goes_on}, px_cursor_size_we));
    w->start_drag(drag.get());
    // Same point as in the first check: the drag's cursor wins over the child's.
    EXPECT_EQ(w->cursor_at({20, 20}), px_cursor_size_we);
}

TEST_F(window_impl_test, focus_in_moves_the_window_to_the_end_of_the_list) {
    SP<journal_control> root_a(new journal_control("a", nullptr)), root_b(new journal_control("b", nullptr));
    window_impl* a = make_window(root_a.get());
    window_impl* b = make_window(root_b.get());
    // Keeps only this test's two windows, so other entries in the list can't affect the
    // comparison.
    auto order = [&] {
        std::vector<window_impl*> mine;
        for (window_impl* w : window_impl::all_windows())
            if (w == a || w == b) mine.push_back(w);
        return mine;
    };
    EXPECT_EQ(order(), (std::vector<window_impl*>{a, b}));
    // Answers true here, while the window with bare recording aspects answered false: one of the
    // factory's aspects takes focus-in.
    EXPECT_TRUE(a->handle_event(simple_event(a->platform_window(), px_event_focus_in)));
    EXPECT_EQ(order(), (std::vector<window_impl*>{b, a}));
    EXPECT_EQ(window_impl::all_windows().back(), a);
}

// Fills its frame with its colour; counts its layouts.
class painted_control : public control {
public:
    painted_control(color c, rect f) : fill(c) { frame = f; }
    // Draws from 0,0 in the control's own coordinates; the frame's position is already applied, so
    // a child at 10,10 appears there in the window.
    void paint(px_render_context* context, const rect&) override {
        context->fill_rect({0, 0, frame.width(), frame.height()}, px_fill(fill));
    }
    void layout() override { ++layouts; }
    color fill;
    int32_t layouts = 0;
};

// Needs an image surface with 32-bit pixels. The flush completes pending drawing before the memory
// is read directly, and rows are found by stride because they may be padded. The mask drops the
// top byte, leaving 0xRRGGBB.
uint32_t pixel_at(cairo_surface_t* s, int32_t x, int32_t y) {
    cairo_surface_flush(s);
    const uint8_t* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
    return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFFu;
}

TEST_F(window_impl_test, a_paint_lays_out_what_is_pending_and_paints_the_tree) {
    SP<painted_control> root(new painted_control(color::from_rgba(128, 128, 128), {}));
    SP<painted_control> child(new painted_control(color::from_rgba(255, 0, 0), {10, 10, 30, 30}));
    control::add_child(root.get(), child.get());
    window_impl* w = make_window(root.get(), nullptr, 60, 40);
    px_show_window(w->platform_window());
    // Marks only the child, whose single layout must then come from the paint.
    control::set_needs_layout(child.get());
    ASSERT_TRUE(px_headless_paint(w->platform_window()));
    EXPECT_EQ(child->layouts, 1);
    cairo_surface_t* s = px_headless_surface(w->platform_window());
    ASSERT_TRUE(s);
    // The point 15,15 lies inside the child's 10 to 30 square. The points 5,5 and 35,35 lie
    // outside it and show the root's grey, 128 being 0x80.
    EXPECT_EQ(pixel_at(s, 15, 15), 0xFF0000u);
    EXPECT_EQ(pixel_at(s, 5, 5), 0x808080u);
    EXPECT_EQ(pixel_at(s, 35, 35), 0x808080u);
}

TEST_F(window_impl_test, the_input_client_comes_from_the_focus_chain) {
    struct client_control : journal_control {
        using journal_control::journal_control;
        px_input_client* input_client() override { return client; }
        bool handle_message(int32_t code, void* payload) override {
            // Goes past journal_control for this one code: that class would only say whether the
            // code is in its set, while the base class answers from input_client().
            return code == msg_input_client ? control::handle_message(code, payload)
                                            : journal_control::handle_message(code, payload);
        }
        px_input_client* client = nullptr;
    };
    px_input_client client;
    SP<client_control> root(new client_control("root", nullptr));
    SP<client_control> focused(new client_control("focused", nullptr, {0, 0, 10, 10}));
    SP<client_control> other(new client_control("other", nullptr, {10, 0, 20, 10}));
    control::add_child(root.get(), focused.get());
    control::add_child(root.get(), other.get());
    // Puts this control on the focus chain directly, without any focus events.
    root->focused_child = focused.get();
    window_impl* w = make_window(root.get());
    EXPECT_EQ(w->input_client(), nullptr);
    other->client = &client;
    EXPECT_EQ(w->input_client(), nullptr);  // not focused
    focused->client = &client;
    // Asks through the platform window's handler, so the path from the platform is covered as
    // well.
    EXPECT_EQ(px_window_handler(w->platform_window())->input_client(), &client);
}

}  // namespace
