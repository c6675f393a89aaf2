/*
 * Feeds raw motion, button, key, text, scroll and close input to a headless window and checks the
 * px events that its handler records. A test makes its px_headless calls, runs
 * px_headless_dispatch to have them delivered, and then reads events_, usually filtered by type.
 * Times are passed in as milliseconds, so click counts and velocities do not depend on how fast
 * the test runs.
 */
#include <gtest/gtest.h>

#include "px/headless/headless.h"
#include "support/px_recording_handler.h"

namespace {

// Gives each test a shown window of 400 by 300 whose handler appends to events_.
class headless_events : public ::testing::Test {
protected:
    void SetUp() override {
        px_headless_install();
        handler_ = new recording_handler(&events_);
        window_ = px_create_window(handler_, nullptr, 400, 300, "events", 0);
        ASSERT_TRUE(window_);
        px_show_window(window_);
        // Drops the events of creating and showing the window, so tests can count from zero.
        events_.clear();
    }
    // The members are destroyed only after this, so events_ can still take whatever the uninstall
    // brings.
    void TearDown() override { px_headless_uninstall(); }

    // Returns the click counts of the presses in order. Releases carry a count of 0 and are
    // skipped.
    std::vector<int32_t> press_clicks() {
        std::vector<int32_t> out;
        for (const px_event& e : of_type(events_, px_event_button))
            if (e.button.clicks) out.push_back(e.button.clicks);
        return out;
    }

    std::vector<px_event> events_;
    recording_handler* handler_ = nullptr;
    px_window* window_ = nullptr;
};

TEST_F(headless_events, fifty_moves_in_one_batch_give_one_move_and_one_flushed_move) {
    for (int i = 0; i < 50; ++i)
        px_headless_motion(window_, {10.0 + i, 20.0 + i}, 1000 + uint32_t(i) * 10, px_state_left);
    px_headless_dispatch();
    std::vector<px_event> moves = of_type(events_, px_event_move);
    // The first motion is delivered as it is and the other 49 are merged into one move at the last
    // position.
    ASSERT_EQ(moves.size(), 2u);
    // Whole input positions come out at the pixel's centre, so 10 becomes 10.5.
    EXPECT_DOUBLE_EQ(moves[0].move.x, 10.5);
    EXPECT_DOUBLE_EQ(moves[0].move.y, 20.5);
    EXPECT_EQ(moves[0].move.state, px_state_left);
    EXPECT_DOUBLE_EQ(moves[1].move.x, 59.5);
    EXPECT_DOUBLE_EQ(moves[1].move.y, 69.5);
    EXPECT_DOUBLE_EQ(moves[1].move.dx, 49);
    // The flushed move reports no buttons, although each motion was sent with the left one down.
    EXPECT_EQ(moves[1].move.state, 0);
    // 49 pixels in 490 ms.
    EXPECT_NEAR(moves[1].move.velocity_x, 100, 1e-9);
}

TEST_F(headless_events, a_press_is_preceded_by_the_latest_position) {
    px_headless_motion(window_, {5, 5}, 100);
    px_headless_motion(window_, {30, 40}, 110);
    px_headless_button(window_, {30, 40}, px_button_left, true, 120);
    px_headless_dispatch();
    // The move to (5, 5), then the held move to (30, 40), flushed so that the handler knows the
    // position before the press, then the press itself.
    ASSERT_EQ(events_.size(), 3u);
    EXPECT_EQ(events_[1].type, px_event_move);
    EXPECT_DOUBLE_EQ(events_[1].move.x, 30.5);
    EXPECT_EQ(events_[2].type, px_event_button);
}

TEST_F(headless_events, left_clicks_count_one_two_three_then_one_again) {
    uint32_t t = 5000;
    for (int i = 0; i < 4; ++i) {
        px_headless_button(window_, {50, 50}, px_button_left, true, t);
        px_headless_button(window_, {50, 50}, px_button_left, false, t + 30);
        t += 100;
    }
    px_headless_dispatch();
    // Presses 100 ms apart in one place belong together, but the count starts over after three.
    EXPECT_EQ(press_clicks(), (std::vector<int32_t>{1, 2, 3, 1}));
    // Four presses and four releases; none is swallowed, unlike with the right button below.
    EXPECT_EQ(of_type(events_, px_event_button).size(), 8u);
}

TEST_F(headless_events, clicks_too_slow_or_too_far_apart_stay_single) {
    struct row {
        const char* name;
        uint32_t second_time;
        vec2 second_pos;
        std::vector<int32_t> clicks;
    };
    // second_time runs from the first press to the second. 200 ms still joins them and 700 ms does
    // not, nor does a distance of 10 pixels.
    const row rows[] = {
        {"in time and place", 200, {50, 50}, {1, 2}},
        {"too late", 200 + 500, {50, 50}, {1, 1}},
        {"too far", 200, {60, 50}, {1, 1}},
    };
    uint32_t base = 100000;
    for (const row& r : rows) {
        events_.clear();
        px_headless_button(window_, {50, 50}, px_button_left, true, base);
        px_headless_button(window_, {50, 50}, px_button_left, false, base + 10);
        px_headless_button(window_, r.second_pos, px_button_left, true, base + r.second_time);
        px_headless_button(window_, r.second_pos, px_button_left, false, base + r.second_time + 10);
        px_headless_dispatch();
        EXPECT_EQ(press_clicks(), r.clicks) << r.name;
        // Moves the next row far ahead in time, so its first press cannot join the clicks of this
        // one.
        base += 100000;
    }
}

TEST_F(headless_events, a_right_double_click_gives_one_press_and_one_release) {
    px_headless_button(window_, {50, 50}, px_button_right, true, 1000);
    px_headless_button(window_, {50, 50}, px_button_right, false, 1050);
    px_headless_button(window_, {50, 50}, px_button_right, true, 1100);
    px_headless_button(window_, {50, 50}, px_button_right, false, 1150);
    px_headless_dispatch();
    std::vector<px_event> buttons = of_type(events_, px_event_button);
    // The second press and its release, 100 ms after the first pair, give no events.
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0].button.button, px_button_right);
    EXPECT_EQ(buttons[0].button.clicks, 1);
    EXPECT_EQ(buttons[1].button.clicks, 0);
}

TEST_F(headless_events, surrogates_pair_and_broken_pairs_are_dropped) {
    struct row {
        const char* name;
        std::u16string units;
        std::vector<int32_t> code_points;
    };
    // A high surrogate waits for its partner. When 'a' follows instead, both units are lost; a
    // lone low one is dropped by itself, and the 'b' after it survives.
    const row rows[] = {
        {"pair", u"\U0001F600", {0x1F600}},
        {"lone high then a", {char16_t(0xD83D), u'a'}, {}},
        {"lone low", {char16_t(0xDE00), u'b'}, {'b'}},
        {"plain", u"x\u00e9", {'x', 0xE9}},
    };
    for (const row& r : rows) {
        events_.clear();
        px_headless_utf16(window_, r.units);
        px_headless_dispatch();
        std::vector<int32_t> got;
        for (const px_event& e : of_type(events_, px_event_character)) got.push_back(e.character.code_point);
        EXPECT_EQ(got, r.code_points) << r.name;
    }
}

TEST_F(headless_events, a_handled_key_gives_no_character_and_an_unhandled_one_does) {
    // Returning true marks the key as handled, which suppresses its character.
    handler_->take = [](const px_event& e) { return e.type == px_event_key && e.key.key_code == 'a'; };
    px_headless_key(window_, true, 'a', px_mod_ctrl, u"a");
    px_headless_key(window_, true, 'b', 0, u"b");
    px_headless_dispatch();
    std::vector<px_event> keys = of_type(events_, px_event_key);
    // Both keys still reach the handler; only the characters differ.
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].key.modifiers, px_mod_ctrl);
    std::vector<px_event> chars = of_type(events_, px_event_character);
    ASSERT_EQ(chars.size(), 1u);
    EXPECT_EQ(chars[0].character.code_point, 'b');
}

TEST_F(headless_events, touchpad_scrolls_begin_after_a_stop_and_end_with_it) {
    px_scroll_payload pixels{};
    pixels.pixels_y = 4;
    px_scroll_payload stop{};
    stop.is_stop = 1;
    px_headless_scroll(window_, {10, 10}, pixels);
    px_headless_scroll(window_, {10, 10}, pixels);
    px_headless_scroll(window_, {10, 10}, stop);
    px_headless_scroll(window_, {10, 10}, pixels);
    px_headless_dispatch();
    std::vector<int32_t> phases;
    for (const px_event& e : of_type(events_, px_event_scroll)) phases.push_back(e.scroll.phase);
    // The first scroll begins the gesture, the second updates it, the stop ends it, and the next
    // one begins a new gesture.
    EXPECT_EQ(phases, (std::vector<int32_t>{px_phase_begin, px_phase_update, px_phase_end, px_phase_begin}));
}

TEST_F(headless_events, a_wheel_over_an_owned_popup_scrolls_the_popup) {
    std::vector<px_event> popup_events;
    px_window* popup =
        px_create_window(new recording_handler(&popup_events), window_, 50, 50, "popup", px_window_popup);
    px_move_window(popup, {px_window_screen_origin(window_).x + 100, px_window_screen_origin(window_).y + 100}, false);
    px_show_window_inactive(popup);
    px_scroll_payload wheel{};
    wheel.notches_y = -1;
    // Aimed at the owner, at (110, 120). The popup's origin is at (100, 100) there, so it receives
    // (10, 20), or (10.5, 20.5) at the pixel's centre.
    px_headless_scroll(window_, {110, 120}, wheel);
    px_headless_dispatch();
    EXPECT_TRUE(of_type(events_, px_event_scroll).empty());
    std::vector<px_event> got = of_type(popup_events, px_event_scroll);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_DOUBLE_EQ(got[0].scroll.x, 10.5);
    EXPECT_DOUBLE_EQ(got[0].scroll.y, 20.5);
    // The handler writes into a local vector, so the popup has to go before the test body returns.
    px_destroy_window(popup);
}

TEST_F(headless_events, an_owned_popup_follows_its_owner) {
    std::vector<px_event> popup_events;
    px_window* popup =
        px_create_window(new recording_handler(&popup_events), window_, 50, 50, "popup", px_window_popup);
    vec2 o = px_window_screen_origin(window_);
    px_move_window(popup, {o.x + 10, o.y + 20}, false);
    px_move_window(window_, {300, 200}, false);
    // The popup keeps its offset of (10, 20) from the owner, which is now at (300, 200).
    EXPECT_EQ(px_window_screen_origin(popup), (vec2{310, 220}));
    px_destroy_window(popup);
}

TEST_F(headless_events, a_refused_close_keeps_the_window) {
    handler_->allow_close = false;
    px_headless_close(window_);
    px_headless_dispatch();
    EXPECT_EQ(px_windows().size(), 1u);
    handler_->allow_close = true;
    px_headless_close(window_);
    px_headless_dispatch();
    EXPECT_TRUE(px_windows().empty());
    // events_ belongs to the fixture, so it can be read after the window is gone.
    ASSERT_FALSE(events_.empty());
    EXPECT_EQ(events_.back().type, px_event_destroyed);
}

}  // namespace
