#include "vantrel/ui/fold_buttons.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "text_control_window_fixture.h"
#include "vantrel/text/text_buffer_selection.h"

namespace {

// A header line with an indented block of two lines below it, and a second such block.
const std::u32string blocks = U"a\n    b\n    c\nd\n    e\n    f\n";

struct FoldButtons : text_control_window_fixture {
    void SetUp() override {
        text_control_window_fixture::SetUp();
        set_text(blocks);
    }
    px_event move(double x, double speed) {
        px_event e;
        e.type = px_event_move;
        e.window = pw;
        e.move = {};
        e.move.x = x;
        e.move.y = 5;
        e.move.velocity_x = speed;
        return e;
    }
    // The pointer over the gutter and over the text, slow (resting) or fast.
    void in_gutter(double speed) { EXPECT_FALSE(control->on_key(move(5, speed))); }
    void over_text() { EXPECT_FALSE(control->on_key(move(150, 0))); }
    const std::vector<SP<fold_button_control>>& buttons() { return control->fold_buttons(); }
    float opacity() { return buttons().empty() ? -1.0f : buttons()[0]->opacity(); }
    bool animating() { return ::control::find_animation(control.get(), "fold_button_animation") != nullptr; }
    // Runs the control's animations at the time.
    void step(double seconds) {
        set_time(now + seconds);
        ::control::step_animations(control.get(), now);
    }
    int button_children() {
        int n = 0;
        for (::control* c = control->first_child; c; c = c->next_sibling)
            n += dynamic_cast<fold_button_control*>(c) != nullptr;
        return n;
    }
    // Presses and releases the left button at the point, through the window.
    void click(vec2 p) {
        for (int32_t clicks : {1, 0}) {
            px_event e;
            e.type = px_event_button;
            e.window = pw;
            e.button = {p.x, p.y, px_button_left, clicks, clicks ? px_state_left : 0};
            window->handle_event(e);
        }
    }
};

TEST_F(FoldButtons, HiddenUntilThePointerRestsInTheGutterAndFadingWhenItLeaves) {
    control->update_fold_buttons();
    EXPECT_TRUE(buttons().empty());  // hidden: no lines are asked for
    EXPECT_EQ(button_children(), 0);

    // A fast sweep shows them only 1/30 s after the last move.
    in_gutter(500);
    ASSERT_EQ(buttons().size(), 2u);
    EXPECT_EQ(button_children(), 2);
    EXPECT_EQ(opacity(), 0.0f);
    EXPECT_TRUE(animating());
    step(0.02);
    EXPECT_EQ(opacity(), 0.0f);
    in_gutter(500);  // still moving: the wait starts again
    step(0.03);
    EXPECT_EQ(opacity(), 0.0f);
    step(0.01);
    EXPECT_EQ(opacity(), 1.0f);
    EXPECT_FALSE(animating());

    // Leaving the gutter fades them out over 0.18 s along a smooth step.
    over_text();
    EXPECT_TRUE(animating());
    step(0.09);
    EXPECT_NEAR(opacity(), 0.5f, 1e-6);
    for (const SP<fold_button_control>& b : buttons()) EXPECT_EQ(b->opacity(), opacity());
    step(0.045);
    EXPECT_NEAR(opacity(), 0.15625f, 1e-6);  // f = 0.25: f squared times (3 - 2f)
    step(0.05);
    EXPECT_EQ(opacity(), 0.0f);
    EXPECT_FALSE(animating());
    // Hidden again: the next update lets the buttons go.
    control->update_fold_buttons();
    EXPECT_TRUE(buttons().empty());
    EXPECT_EQ(button_children(), 0);
}

TEST_F(FoldButtons, ARestingPointerShowsThemAtOnceAlsoDuringTheFade) {
    in_gutter(40);
    ASSERT_EQ(buttons().size(), 2u);
    EXPECT_EQ(opacity(), 1.0f);
    EXPECT_FALSE(animating());
    over_text();
    step(0.09);
    EXPECT_LT(opacity(), 1.0f);
    in_gutter(40);
    EXPECT_EQ(opacity(), 1.0f);
    // The fade's animation finds the buttons shown and stops.
    step(0.01);
    EXPECT_EQ(opacity(), 1.0f);
    EXPECT_FALSE(animating());
}

TEST_F(FoldButtons, LeavingTheControlFadesShownButtonsAndCancelsWaitingOnes) {
    in_gutter(40);
    control->handle_message(msg_mouse_leave, nullptr);
    EXPECT_TRUE(animating());
    step(0.2);
    EXPECT_EQ(opacity(), 0.0f);
    EXPECT_FALSE(animating());

    in_gutter(500);  // about to show
    control->handle_message(msg_mouse_leave, nullptr);
    step(0.05);
    EXPECT_EQ(opacity(), 0.0f);
    EXPECT_FALSE(animating());
}

TEST_F(FoldButtons, WithoutFadingTheyAlwaysShowAtFullOpacity) {
    use_settings({{"fade_fold_buttons", value(false)}});
    ASSERT_EQ(buttons().size(), 2u);
    EXPECT_EQ(opacity(), 1.0f);
    over_text();
    control->handle_message(msg_mouse_leave, nullptr);
    step(0.1);
    EXPECT_EQ(opacity(), 1.0f);
    EXPECT_FALSE(animating());
    // Without the gutter or the setting there are none.
    use_settings({{"fade_fold_buttons", value(false)}, {"fold_buttons", value(false)}});
    EXPECT_TRUE(buttons().empty());
    use_settings({{"fade_fold_buttons", value(false)}, {"gutter", value(false)}});
    EXPECT_TRUE(buttons().empty());
    EXPECT_EQ(button_children(), 0);
}

TEST_F(FoldButtons, ButtonsSitBesideTheirLinesAndStayWhenTheyStayInView) {
    use_settings({{"fade_fold_buttons", value(false)}});
    ASSERT_EQ(buttons().size(), 2u);
    const double h = view()->lineHeight();
    // Beside the header lines, for the blocks' first lines; open.
    EXPECT_EQ(buttons()[0]->offset, 2);
    EXPECT_EQ(buttons()[1]->offset, 16);
    EXPECT_EQ(buttons()[0]->frame.top, view()->textToLayout(0).y + std::floor(h * 0.5));
    EXPECT_EQ(buttons()[1]->frame.top, view()->textToLayout(14).y + std::floor(h * 0.5));
    for (const SP<fold_button_control>& b : buttons()) EXPECT_TRUE(b->attributes & attribute_expanded);
    // Updating again after a scroll by a line keeps the buttons of lines still shown.
    const std::vector<SP<fold_button_control>> before = buttons();
    view()->setViewportPositions(vec2{0, h}, vec2{0, h});
    control->update_fold_buttons();
    ASSERT_FALSE(buttons().empty());
    EXPECT_EQ(buttons().back().get(), before.back().get());
    EXPECT_EQ(button_children(), int(buttons().size()));
}

TEST_F(FoldButtons, ClickingFoldsTheBlockAndClickingAgainUnfoldsIt) {
    use_settings({{"fade_fold_buttons", value(false)}});
    ASSERT_EQ(buttons().size(), 2u);
    // Without a theme the buttons have no size; give the first one room to be clicked.
    fold_button_control* first = buttons()[0].get();
    const vec2 at{first->frame.left, first->frame.top};
    ::control::set_frame(first, {at.x, at.y, at.x + 8, at.y + 8});
    click({at.x + 4, at.y + 4});
    // From the end of the header line to the end of the block's last line, whose newline shows.
    EXPECT_EQ(view()->selection()->folds().size(), 1u);
    EXPECT_TRUE(view()->selection()->folds()[0].sameEnds(Region(1, 13)));
    EXPECT_EQ(text(), blocks);

    // The folded line's button is closed and refers to the line itself.
    ASSERT_FALSE(buttons().empty());
    first = buttons()[0].get();
    EXPECT_FALSE(first->attributes & attribute_expanded);
    EXPECT_EQ(first->offset, 0);
    ::control::set_frame(first, {at.x, at.y, at.x + 8, at.y + 8});
    click({at.x + 4, at.y + 4});
    EXPECT_TRUE(view()->selection()->folds().empty());
    ASSERT_EQ(buttons().size(), 2u);
    EXPECT_TRUE(buttons()[0]->attributes & attribute_expanded);
}

TEST(FoldButtonOpacity, ByState) {
    EXPECT_EQ(fold_buttons_opacity(fold_buttons_shown, 0, 5), 1.0);
    EXPECT_EQ(fold_buttons_opacity(fold_buttons_about_to_show, 0, 5), 0.0);
    EXPECT_EQ(fold_buttons_opacity(fold_buttons_hidden, 0, 5), 0.0);
    EXPECT_EQ(fold_buttons_opacity(fold_buttons_fading, 10, 10), 1.0);
    EXPECT_NEAR(fold_buttons_opacity(fold_buttons_fading, 10, 10.18), 0.0, 1e-9);
    EXPECT_EQ(fold_buttons_opacity(fold_buttons_fading, 10, 11), 0.0);
}

}  // namespace
