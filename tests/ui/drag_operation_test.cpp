/*
 * Runs a drag operation between two headless windows and checks what the drop target and the drag
 * source are told, and in which order. Every pointer event is sent to the origin window, even when
 * the pointer is elsewhere; the operation works out which window and control lie under it. The
 * target and the source write to one journal, so their relative order can be compared. A preview
 * window follows the pointer, hides while a target holds the drag and goes away when the operation
 * ends.
 */
#include "ui/drag_operation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "px/fill.h"
#include "px/headless/headless.h"
#include "px/keys.h"
#include "px/render_context.h"
#include "ui/drag_enabler.h"
#include "window_fixture.h"

namespace {

// Cuts the fractions off, so points in the journal read as whole pixels.
std::string point_text(vec2 p) { return std::to_string(int(p.x)) + "," + std::to_string(int(p.y)); }

// Journals the drag messages it gets with their points; takes drag_enter when told to.
class drop_target : public control {
public:
    drop_target(const char* name, journal* j, rect f, bool accepts) : label(name), log(j), accepts(accepts) {
        frame = f;
    }
    bool handle_message(int32_t code, void* payload) override {
        const char* name = code == msg_drag_enter   ? "enter"
                           : code == msg_drag_move  ? "move"
                           : code == msg_drag_leave ? "leave"
                           : code == msg_drop       ? "drop"
                                                    : nullptr;
        // This code has to be split off before the cast below, because its payload is a double and
        // not a drag_message.
        if (code == msg_drag_autoscroll) {
            log->push_back(label + ":autoscroll " + std::to_string(*static_cast<double*>(payload)));
            return true;
        }
        if (!name) return control::handle_message(code, payload);
        auto* m = static_cast<drag_message*>(payload);
        log->push_back(label + ":" + name + " " + point_text(m->point));
        // Only the enter can be refused. A refusing target still journals it, but does not become
        // the operation's target.
        return code != msg_drag_enter || accepts;
    }
    void paint(px_render_context* context, const rect&) override {
        context->fill_rect({0, 0, frame.width(), frame.height()}, px_fill(color::from_rgba(0, 0, 255)));
    }

    std::string label;
    journal* log;
    bool accepts;
};

class recording_source : public drag_source {
public:
    explicit recording_source(journal* j) : log(j) {}
    void dragged_away() override { log->push_back("source:on target"); }
    void drag_cancelled() override { log->push_back("source:cancelled"); }
    // The data is compared by address: the suffix appears when the source is handed some other
    // object than the one the drag was started with, and makes the expected text fail to match.
    void drag_dropped_outside(vec2 point, drag_data* data) override {
        log->push_back("source:outside " + point_text(point) + (data == expected_data ? "" : " (other data)"));
    }
    journal* log;
    drag_data* expected_data = nullptr;
};

// The origin window at screen (0, 0) and a second window at (300, 0), both 200 x 100; the second
// holds a target at (50, 20, 150, 80). The dragged picture is a 40 x 20 control.
class drag_operation_test : public headless_window_test {
protected:
    void SetUp() override {
        headless_window_test::SetUp();
        origin_root = new control;
        other_root = new control;
        target = new drop_target("target", &j, {50, 20, 150, 80}, true);
        control::add_child(other_root.get(), target.get());
        origin = make_window(origin_root.get());
        other = make_window(other_root.get());
        ASSERT_TRUE(origin && other);
        place(origin, {0, 0});
        place(other, {300, 0});
        // The picture has no journal because it is only painted. It must not be sent drag
        // messages, since those write through the pointer.
        picture = new drop_target("picture", nullptr, {0, 0, 40, 20}, false);
        data = new drag_data;
        source.expected_data = data.get();
    }
    void TearDown() override {
        picture = nullptr;
        data = nullptr;
        headless_window_test::TearDown();
    }
    static void place(window_impl* w, vec2 at) {
        px_move_window(w->platform_window(), at, false);
        w->show();
    }

    // The point is where the drag starts in the origin window and {5, 5} is the pointer's place
    // within the picture. The handler returned belongs to the running operation, so the pointer
    // must not be used once the drag is over.
    drag_operation_handler* start(vec2 point = {10, 10}) {
        return start_drag_operation(origin, picture.get(), factory_.get(), &source, data.get(), point, {5, 5});
    }
    // The origin window sits at screen (0, 0), so its coordinates equal screen coordinates.
    // Subtracting 300 from x gives the place in the other window: 360 is 60 there.
    void move(double x, double y) { origin->handle_event(move_event(origin->platform_window(), x, y)); }
    void release(double x, double y) {
        origin->handle_event(button_event(origin->platform_window(), x, y, px_button_left, 0));
    }
    size_t window_count() { return px_windows().size(); }

    journal j;
    recording_source source{&j};
    SP<control> origin_root, other_root, picture;
    SP<drop_target> target;
    SP<drag_data> data;
    window_impl *origin = nullptr, *other = nullptr;
};

TEST_F(drag_operation_test, the_preview_shows_the_picture_under_the_pointer_and_is_never_the_window_there) {
    drag_operation_handler* op = start({10, 10});
    ASSERT_TRUE(op);
    EXPECT_TRUE(origin->is_dragging());
    px_window* preview = op->preview()->platform_window();
    ASSERT_TRUE(preview);
    EXPECT_EQ(window_count(), 3u);
    EXPECT_TRUE(px_window_visible(preview));
    // The start point less the grab offset: (10, 10) - (5, 5).
    EXPECT_EQ(px_window_screen_origin(preview), (vec2{5, 5}));
    EXPECT_EQ(px_window_client_size(preview), (vec2{40, 20}));
    ASSERT_TRUE(px_headless_paint(preview));
    // Cairo requires a flush before the pixels of an image surface are read directly.
    cairo_surface_t* s = px_headless_surface(preview);
    cairo_surface_flush(s);
    // The stride counts bytes, so it is applied before the cast. Row 10, column 20 is the middle
    // of the 40 x 20 picture, and the mask drops the top byte to leave the blue that paint filled
    // in.
    auto* row = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s) + 10 * cairo_image_surface_get_stride(s));
    EXPECT_EQ(row[20] & 0xFFFFFF, 0x0000FFu);

    // Over the desktop the preview alone is under the pointer.
    move(250, 50);
    EXPECT_EQ(px_window_screen_origin(preview), (vec2{245, 45}));
    // The preview covers x 245 to 285 here, so a plain lookup by position would find it. It has to
    // be skipped, or it would always hide the window meant to receive the drag.
    EXPECT_EQ(op->window_at({250, 50}), nullptr);
    EXPECT_EQ(op->window_at({310, 10}), other);
    EXPECT_EQ(op->window_at({10, 10}), origin);
}

TEST_F(drag_operation_test, a_drop_on_a_target_reaches_the_source_once) {
    drag_operation_handler* op = start();
    px_window* preview = op->preview()->platform_window();
    move(360, 30);  // (60, 30) in the other window
    EXPECT_EQ(op->target(), target.get());
    EXPECT_FALSE(px_window_visible(preview));
    move(370, 40);
    release(370, 40);
    EXPECT_FALSE(origin->is_dragging());
    // Points reach the target in the coordinates of its window, not its own: (60, 30), not (10,
    // 10). The first contact sends an enter without a move, and the source hears of the success
    // before the target gets the drop.
    EXPECT_EQ(j, (journal{"target:enter 60,30", "target:move 70,40", "source:on target", "target:drop 70,40"}));
    // The operation is gone with its preview; nothing more reaches the source.
    EXPECT_EQ(window_count(), 2u);
    move(10, 10);
    EXPECT_EQ(j.size(), 4u);
}

TEST_F(drag_operation_test, a_release_where_no_control_takes_the_drag_is_a_drop_outside) {
    struct release_case {
        vec2 at;  // in the origin window
        const char* outcome;
    };
    target->accepts = false;
    // The outside point is the pointer less the grab offset, which is the picture's top left
    // corner: (360, 30) gives (355, 25).
    const release_case cases[] = {
        {{360, 30}, "source:outside 355,25"},  // over the other window, the target refusing
        {{250, 50}, "source:outside 245,45"},  // over the desktop
        {{20, 30}, "source:outside 15,25"},    // over the origin window itself
    };
    for (const auto& k : cases) {
        j.clear();
        start();
        move(k.at.x, k.at.y);
        release(k.at.x, k.at.y);
        EXPECT_FALSE(origin->is_dragging());
        ASSERT_FALSE(j.empty());
        EXPECT_EQ(j.back(), k.outcome);
        // Counts the source's entries, since the last one alone would not show an outcome reported
        // twice.
        EXPECT_EQ(std::count_if(j.begin(), j.end(), [](const std::string& s) { return s.rfind("source:", 0) == 0; }),
                  1);
        EXPECT_EQ(window_count(), 2u);
    }
}

TEST_F(drag_operation_test, the_target_is_kept_within_the_margin_and_left_beyond_it) {
    drag_operation_handler* op = start();
    px_window* preview = op->preview()->platform_window();
    move(360, 30);
    // 19 pixels left of the target (at x 50 in its window) still keeps it.
    move(331, 30);
    EXPECT_EQ(op->target(), target.get());
    // Now 21 pixels from the target's edge, x 29 against 50. The target is left and the preview
    // comes back.
    move(329, 30);
    EXPECT_EQ(op->target(), nullptr);
    EXPECT_TRUE(px_window_visible(preview));
    // Off the window's left edge: the origin window is not there, the target window is within the
    // margin, but the target was already left.
    EXPECT_EQ(j, (journal{"target:enter 60,30", "target:move 31,30", "target:leave 29,30"}));
    move(360, 30);
    move(250, 30);
    // Even with the pointer outside the target's window, the leave is given in that window's
    // coordinates: 250 - 300 = -50.
    EXPECT_EQ(j.back(), "target:leave -50,30");
    EXPECT_TRUE(px_window_visible(preview));
}

TEST_F(drag_operation_test, escape_leaves_the_target_cancels_and_closes_the_preview) {
    start();
    move(360, 30);
    px_event key;
    key.type = px_event_key;
    key.window = origin->platform_window();
    key.key = {1, px_key_escape, 0};
    origin->handle_event(key);
    EXPECT_FALSE(origin->is_dragging());
    // A key carries no pointer position, so the leave repeats the last known one. The target is
    // told before the source.
    EXPECT_EQ(j, (journal{"target:enter 60,30", "target:leave 60,30", "source:cancelled"}));
    EXPECT_EQ(window_count(), 2u);
}

TEST_F(drag_operation_test, a_window_destroyed_with_the_drag_running_cancels_it) {
    // Fetched now, because the operation goes away with its window. Afterwards the pointer is only
    // compared with the list and never followed.
    px_window* preview = start()->preview()->platform_window();
    move(360, 30);
    windows_.erase(windows_.begin());  // the origin window
    EXPECT_EQ(j, (journal{"target:enter 60,30", "target:leave 60,30", "source:cancelled"}));
    EXPECT_EQ(std::count(px_windows().begin(), px_windows().end(), preview), 0);
}

TEST_F(drag_operation_test, ticks_send_the_target_the_time_since_the_previous_tick) {
    drag_operation_handler* op = start();
    // Without a target the tick sends nothing, but its time is still kept as the start of the next
    // interval.
    op->tick(now_seconds() + 0.5);
    EXPECT_TRUE(j.empty());
    move(360, 30);
    op->tick(now_seconds() + 0.75);
    // The interval runs from the earlier tick, 0.75 - 0.5, and not from the moment the target was
    // entered.
    EXPECT_EQ(j.back(), "target:autoscroll 0.250000");
}

}  // namespace
