/*
 * Sends mouse and key events through a headless window to a button and checks the clicks it
 * reports, its attribute bits and the window's drag state. A press starts a drag, and the release
 * that ends it gives a click only if the pointer is on the button and no hold callback has run
 * meanwhile. The later tests ask the button directly for its size hints, its caption's place and
 * its tool tip, which depends on the key bindings the window was given.
 */
#include "ui/button.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "px/keys.h"
#include "ui/key_binding.h"
#include "ui/label.h"
#include "window_fixture.h"

namespace {

// A 200 x 100 window holding a button at (20, 20, 80, 50).
class button_test : public headless_window_test {
protected:
    void SetUp() override {
        headless_window_test::SetUp();
        root = new control;
        button = new button_control;
        control::add_child(root.get(), button.get());
        w = make_window(root.get());
        ASSERT_TRUE(w);
        pw = w->platform_window();
        control::set_frame(button.get(), {20, 20, 80, 50});
        button->set_on_click_with_modifiers([this](int32_t modifiers) { clicks.push_back(modifiers); });
    }

    void press(double x, double y) { w->handle_event(button_event(pw, x, y, px_button_left, 1)); }
    // The state holds the modifier and mouse button bits that go along with the release.
    void release(double x, double y, int32_t state = 0) {
        px_event e = button_event(pw, x, y, px_button_left, 0);
        e.button.state = state;
        w->handle_event(e);
    }
    void move(double x, double y) { w->handle_event(move_event(pw, x, y)); }
    bool has(uint64_t bit) const { return (button->attributes & bit) != 0; }

    SP<control> root;
    SP<button_control> button;
    window_impl* w = nullptr;
    px_window* pw = nullptr;
    std::vector<int32_t> clicks;
};

TEST_F(button_test, a_release_on_the_button_clicks_once_with_its_modifiers) {
    press(30, 30);
    EXPECT_TRUE(w->is_dragging());
    EXPECT_TRUE(has(attribute_pressed));
    // Leaving the button clears the hover bit but does not end the drag, so coming back and
    // releasing still counts as a click.
    move(100, 30);
    EXPECT_FALSE(has(attribute_hover));
    // The last position inside the frame (20, 20, 80, 50), as its right and bottom edges do not
    // belong to it.
    move(79, 49);
    EXPECT_TRUE(has(attribute_hover));
    // The state also carries a mouse button bit. The click has to receive px_mod_ctrl alone, so
    // that bit must be masked out.
    release(79, 49, px_mod_ctrl | px_state_left);
    EXPECT_EQ(clicks, (std::vector<int32_t>{px_mod_ctrl}));
    EXPECT_FALSE(w->is_dragging());
    EXPECT_FALSE(has(attribute_pressed));
    EXPECT_FALSE(has(attribute_clicked));
}

TEST_F(button_test, a_release_off_the_button_or_escape_gives_no_click) {
    press(30, 30);
    move(80, 30);  // the right edge is outside
    EXPECT_FALSE(has(attribute_hover));
    release(80, 30);
    EXPECT_TRUE(clicks.empty());
    EXPECT_FALSE(has(attribute_pressed));
    EXPECT_FALSE(w->is_dragging());

    press(30, 30);
    px_event key = simple_event(pw, px_event_key);
    key.key = {1, px_key_escape, 0};
    w->handle_event(key);
    EXPECT_FALSE(w->is_dragging());
    EXPECT_FALSE(has(attribute_pressed));
    // Escape has already ended the drag, so this release gives no click although it is on the
    // button.
    release(30, 30);
    EXPECT_TRUE(clicks.empty());
}

TEST_F(button_test, only_the_left_button_presses_and_other_buttons_pass_on) {
    px_event right = button_event(pw, 30, 30, px_button_right, 1);
    // Asked directly, past the window, so that the result shows the button leaving the event to
    // others.
    EXPECT_FALSE(button->on_key(right));
    EXPECT_FALSE(button->on_key(move_event(pw, 30, 30)));
    w->handle_event(right);
    EXPECT_FALSE(w->is_dragging());
    press(30, 30);
    // A right button during the press is not the handler's.
    w->handle_event(button_event(pw, 30, 30, px_button_right, 0));
    EXPECT_TRUE(w->is_dragging());
    release(30, 30);
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(button_test, a_held_button_repeats_its_hold_callback_and_gives_no_click) {
    std::vector<double> holds;
    button->set_on_hold([&](double seconds) { holds.push_back(seconds); });
    press(30, 30);
    advance_ms(8);
    advance_ms(8);
    ASSERT_EQ(holds.size(), 2u);
    // The callback receives the seconds since it last ran, not since the press: two ticks of 8 ms
    // give 0.008 twice, not 0.008 and 0.016.
    EXPECT_NEAR(holds[0], 0.008, 1e-6);
    EXPECT_NEAR(holds[1], 0.008, 1e-6);
    // Off the button the callback waits.
    move(150, 30);
    advance_ms(8);
    EXPECT_EQ(holds.size(), 2u);
    move(30, 30);
    advance_ms(8);
    ASSERT_EQ(holds.size(), 3u);
    // The tick spent off the button called nothing, but its time is not lost: 8 ms away and 8 ms
    // back make 0.016.
    EXPECT_NEAR(holds[2], 0.016, 1e-6);
    release(30, 30);
    // Once the hold callback has run, the release on the button no longer counts as a click.
    EXPECT_TRUE(clicks.empty());

    // A quick click before any tick still clicks.
    press(30, 30);
    release(30, 30);
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(button_test, size_hints_take_the_caption_the_scaled_minimum_and_the_margins) {
    px_set_dpi_scale(1.5);
    button->set_min_size({20, 20});
    button->set_content_margin({2, 4, 2, 4});  // 3, 6, 3, 6 pixels
    size_hints h = button->size_hints();
    // The scale is shared by all windows, so it is put back before the checks. min_size still
    // answers 30 afterwards, because 20 was turned into 30 pixels when it was set.
    px_set_dpi_scale(1.0);
    EXPECT_EQ(button->min_size(), (vec2{30, 30}));
    // 30 plus the margins 3 + 3 is 36 wide, and 30 plus 6 + 6 is 42 high. Without a caption the
    // preferred size is the margins alone, 6 by 12.
    EXPECT_EQ(h.min, (vec2{36, 42}));
    EXPECT_EQ(h.max.y, 42);
    EXPECT_EQ(h.preferred, (vec2{6, 12}));

    // With a caption: its hints plus the margins; the maximum height is the minimum.
    button->set_label("OK");
    auto* label = dynamic_cast<label_control*>(button->first_child);
    ASSERT_TRUE(label);
    vec2 text = label->size_hints().min;
    h = button->size_hints();
    // The minimum size bounds the caption, not the whole button: each axis takes the larger of
    // text and 30 before the margins are added.
    EXPECT_EQ(h.min, (vec2{std::max(text.x, 30.0) + 6, std::max(text.y, 30.0) + 12}));
    EXPECT_EQ(h.max.y, h.min.y);
    EXPECT_GE(h.max.x, h.min.x);

    // The caption is centred inside the margins.
    control::set_frame(button.get(), {0, 0, 100, 60});
    button->layout();
    // The margins leave 100 - 6 = 94 by 60 - 12 = 48 for the caption. Rounding down keeps it on
    // whole pixels: a text 31 wide would start at 3 + 31 = 34.
    EXPECT_EQ(label->frame.left, 3 + std::floor((94 - text.x) / 2));
    EXPECT_EQ(label->frame.top, 6 + std::floor((48 - text.y) / 2));
    button->set_label("Cancel");
    EXPECT_EQ(label->text(), "Cancel");
    // A new caption changes the text of the existing label; a second label beside it would show up
    // as a sibling.
    EXPECT_EQ(button->first_child, label);
    EXPECT_EQ(label->next_sibling, nullptr);
}

TEST_F(button_test, the_tool_tip_names_the_command_binding) {
    EXPECT_FALSE(button->has_tooltip());
    button->set_tooltip_command("save");
    EXPECT_TRUE(button->has_tooltip());
    // Without bindings there are no keys to show, and an empty text makes no tip.
    EXPECT_EQ(button->tip_text(), "");
    EXPECT_FALSE(button->tooltip());
    binding_map bindings;
    key_binding b;
    b.key_count = 1;
    ASSERT_TRUE(key_match_from_string("ctrl+s", b.keys[0]));
    b.command = "save";
    bindings.add(b);
    w->set_binding_source(&bindings);
    const std::string keys = "Ctrl+S";
    EXPECT_EQ(button->tip_text(), keys);
    button->set_tooltip_text("Save");
    EXPECT_EQ(button->tip_text(), "Save (" + keys + ")");
    SP<control> tip = button->tooltip();
    ASSERT_TRUE(tip);
    EXPECT_EQ(dynamic_cast<label_control*>(tip->first_child)->text(), "Save (" + keys + ")");

    // A command without a binding shows the text alone.
    button->set_tooltip_command("close");
    // Without keys to show, the brackets go as well.
    EXPECT_EQ(button->tip_text(), "Save");
    // The bindings live on this function's stack while the window lasts until TearDown, so the
    // window has to let go of them here.
    w->set_binding_source(nullptr);
}

}  // namespace
