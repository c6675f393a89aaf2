#include "ui/tooltip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/label.h"
#include "ui/theme.h"
#include "window_fixture.h"

namespace {

// Answers has_tooltip; its tip is a themed text tip (none for an empty text).
class tip_control : public control {
public:
    tip_control(rect f, std::string text) : text(std::move(text)) { frame = f; }
    bool has_tooltip() override { return true; }
    SP<control> tooltip() override { return make_tool_tip_control(nullptr, text); }
    void collect_drag_areas(std::vector<drag_area>& areas) override {
        if (draggable) areas.push_back({{0, 0, frame.width(), frame.height()}, this, 0, 1});
    }
    SP<drag_handler> begin_drag(int32_t, const px_event&) override {
        return SP<drag_handler>(new scripted_drag_handler({drag_handler::goes_on}));
    }
    std::string text;
    bool draggable = false;
};

// A focused 200 x 100 window at screen (100, 100) holding two tip controls side by side.
class tooltip_test : public headless_window_test {
protected:
    void SetUp() override {
        headless_window_test::SetUp();
        root = new control;
        first = new tip_control({10, 10, 60, 30}, "First");
        second = new tip_control({60, 10, 110, 30}, "Second");
        control::add_child(root.get(), first.get());
        control::add_child(root.get(), second.get());
        w = make_window(root.get());
        ASSERT_TRUE(w);
        pw = w->platform_window();
        px_move_window(pw, {100, 100}, false);
        w->show();
        px_focus_window(pw);
        aspect = w->tooltip_aspect;
        ASSERT_TRUE(aspect);
    }

    void move(double x, double y) { w->handle_event(move_event(pw, x, y)); }
    // The text of the tip shown, "" for none.
    std::string shown() const {
        window_impl* tip = aspect->tip_window();
        if (!tip || !tip->platform_window() || !px_window_visible(tip->platform_window())) return "";
        auto* label = dynamic_cast<label_control*>(tip->root()->first_child);
        return label ? label->text() : "?";
    }

    SP<control> root;
    SP<tip_control> first, second;
    window_impl* w = nullptr;
    px_window* pw = nullptr;
    window_tooltip_aspect* aspect = nullptr;
};

TEST_F(tooltip_test, the_tip_shows_650_ms_after_entering_and_moves_inside_reschedule_nothing) {
    move(20, 20);
    advance_ms(300);
    move(40, 25);
    advance_ms(349);
    EXPECT_EQ(shown(), "");
    advance_ms(1);
    EXPECT_EQ(shown(), "First");
    EXPECT_TRUE(aspect->tip_mode());
    EXPECT_EQ(aspect->hovered_tip_control(), first.get());
    // The aspect never takes an event: the basic aspect still sees the moves.
    EXPECT_FALSE(aspect->handle_event(move_event(pw, 41, 25)));
}

TEST_F(tooltip_test, leaving_and_coming_back_starts_the_delay_again) {
    move(20, 20);
    advance_ms(300);
    move(150, 80);  // off every tip control
    advance_ms(100);
    move(20, 20);
    advance_ms(649);
    EXPECT_EQ(shown(), "");
    advance_ms(1);
    EXPECT_EQ(shown(), "First");
}

TEST_F(tooltip_test, in_tip_mode_the_next_tip_shows_at_once_and_the_mode_ends_after_a_rest_off_tips) {
    move(20, 20);
    advance_ms(650);
    window_impl* first_tip = aspect->tip_window();
    ASSERT_TRUE(first_tip);
    move(70, 20);
    EXPECT_EQ(shown(), "Second");
    EXPECT_NE(aspect->tip_window(), nullptr);
    EXPECT_EQ(px_windows().size(), 2u);  // the first tip was closed
    move(150, 80);
    EXPECT_EQ(shown(), "");
    EXPECT_TRUE(aspect->tip_mode());
    advance_ms(649);
    EXPECT_TRUE(aspect->tip_mode());
    advance_ms(1);
    EXPECT_FALSE(aspect->tip_mode());
    move(20, 20);
    EXPECT_EQ(shown(), "");
}

TEST_F(tooltip_test, a_click_closes_the_tip_and_the_next_needs_the_full_delay) {
    move(20, 20);
    advance_ms(650);
    EXPECT_EQ(shown(), "First");
    w->handle_event(button_event(pw, 20, 20, px_button_left, 1));
    EXPECT_EQ(shown(), "");
    EXPECT_FALSE(aspect->tip_mode());
    move(70, 20);
    EXPECT_EQ(shown(), "");
    advance_ms(650);
    EXPECT_EQ(shown(), "Second");
    // Leaving the window or losing the focus hides too.
    w->handle_event(simple_event(pw, px_event_leave));
    EXPECT_EQ(shown(), "");
}

TEST_F(tooltip_test, a_press_the_drag_enabler_takes_hides_the_tip) {
    first->draggable = true;
    move(20, 20);
    advance_ms(650);
    ASSERT_EQ(shown(), "First");
    EXPECT_TRUE(w->handle_event(button_event(pw, 20, 20, px_button_left, 1)));
    EXPECT_TRUE(w->is_dragging());
    EXPECT_EQ(shown(), "");
    EXPECT_FALSE(aspect->tip_mode());
    w->end_drag();
}

TEST_F(tooltip_test, no_tip_without_the_focus_or_without_content) {
    // Another window has the keyboard focus.
    SP<control> other_root(new control);
    window_impl* other = make_window(other_root.get());
    px_focus_window(other->platform_window());
    ASSERT_FALSE(w->is_active());
    move(20, 20);
    advance_ms(650);
    EXPECT_EQ(shown(), "");
    EXPECT_FALSE(aspect->tip_mode());

    px_focus_window(pw);
    first->text.clear();
    move(150, 80);
    move(20, 20);
    advance_ms(650);
    EXPECT_EQ(aspect->tip_window(), nullptr);
    EXPECT_EQ(px_windows().size(), 2u);
}

TEST_F(tooltip_test, the_tip_sits_under_the_control_and_stays_on_the_monitor) {
    move(20, 20);
    advance_ms(650);
    px_window* tip = aspect->tip_window()->platform_window();
    vec2 size = px_window_client_size(tip);
    EXPECT_GT(size.x, 0);
    EXPECT_GT(size.y, 0);
    EXPECT_EQ(px_window_screen_origin(tip), (vec2{110, 131}));

    // Near the bottom right corner of the 1920 x 1080 monitor: above the control, shifted left.
    w->handle_event(simple_event(pw, px_event_leave));
    px_move_window(pw, {1820, 1060}, false);
    move(100, 15);
    advance_ms(650);
    ASSERT_EQ(shown(), "Second");
    tip = aspect->tip_window()->platform_window();
    size = px_window_client_size(tip);
    EXPECT_EQ(px_window_screen_origin(tip), (vec2{1920 - size.x, 1060 + 10 - size.y}));
}

}  // namespace
