// A modal loop disables the owner of its window: input to the owner is dropped while it runs and
// reaches it again afterwards.
#include <gtest/gtest.h>

#include "px/headless/headless.h"
#include "support/px_recording_handler.h"
#include "support/thread_gate.h"

namespace {

class headless_modal_owner : public ::testing::Test {
protected:
    void SetUp() override {
        px_headless_install();
        main_handler_ = new recording_handler(&main_events_);
        main_ = px_create_window(main_handler_, nullptr, 400, 300, "main", 0);
        ASSERT_TRUE(main_);
        px_show_window(main_);
        dialog_ = px_create_window(new recording_handler(&dialog_events_), main_, 200, 100, "dialog",
                                   px_window_owned | px_window_no_menu_centred);
        ASSERT_TRUE(dialog_);
        guard_ = px_set_timeout(
            [] {
                ADD_FAILURE() << "the loop did not end";
                px_quit();
            },
            int32_t(std::chrono::milliseconds(thread_wait_bound).count()));
    }
    void TearDown() override {
        px_cancel_timeout(guard_);
        px_headless_uninstall();
    }

    // Every kind of input the owner can be sent.
    void inject_input_to_main(uint32_t time) {
        px_headless_motion(main_, {10, 10}, time);
        px_headless_button(main_, {10, 10}, px_button_left, true, time + 1);
        px_headless_button(main_, {10, 10}, px_button_left, false, time + 2);
        px_headless_key(main_, true, 'a', 0, u"a");
        px_headless_utf16(main_, u"b");
        px_scroll_payload wheel{};
        wheel.notches_y = 1;
        px_headless_scroll(main_, {10, 10}, wheel);
        px_headless_scroll_bar(main_, false, px_scroll_bar_line_forward);
    }
    size_t input_events() const {
        size_t n = 0;
        for (const px_event& e : main_events_)
            if (e.type <= px_event_scroll && e.type != px_event_leave) ++n;
        return n;
    }

    std::vector<px_event> main_events_, dialog_events_;
    recording_handler* main_handler_ = nullptr;
    px_window *main_ = nullptr, *dialog_ = nullptr;
    SP<px_timeout_work_proxy> guard_;
};

TEST_F(headless_modal_owner, the_owner_takes_no_input_while_the_modal_loop_runs) {
    bool disabled_inside = false, closed_by_user = true;
    px_post_function(
        [&] {
            disabled_inside = !px_window_enabled(main_) && px_window_enabled(dialog_);
            main_events_.clear();
            inject_input_to_main(1000);
            // The user cannot close the disabled owner either.
            px_headless_close(main_);
            px_post_function(
                [&] {
                    closed_by_user = px_windows().size() < 2;
                    px_end_modal(dialog_, 3);
                },
                0);
        },
        0);
    EXPECT_EQ(px_run_modal(dialog_), 3);
    EXPECT_TRUE(disabled_inside);
    EXPECT_FALSE(closed_by_user);
    EXPECT_EQ(input_events(), 0u);

    EXPECT_TRUE(px_window_enabled(main_));
    inject_input_to_main(5000);
    px_headless_dispatch();
    EXPECT_EQ(of_type(main_events_, px_event_button).size(), 2u);
    EXPECT_EQ(of_type(main_events_, px_event_key).size(), 1u);
    EXPECT_EQ(of_type(main_events_, px_event_character).size(), 2u);  // "a" untaken, then "b"
    EXPECT_EQ(of_type(main_events_, px_event_scroll).size(), 2u);
    EXPECT_FALSE(of_type(main_events_, px_event_move).empty());
}

TEST_F(headless_modal_owner, the_owner_is_enabled_again_however_the_loop_ends) {
    struct way {
        const char* name;
        std::function<void(px_window*)> end;
        int code;
    };
    const way ways[] = {
        {"end modal", [](px_window* d) { px_end_modal(d, 9); }, 9},
        {"user close", [](px_window* d) { px_headless_close(d); }, -1},
        {"destroyed", [](px_window* d) { px_destroy_window(d); }, -1},
    };
    for (const way& w : ways) {
        SCOPED_TRACE(w.name);
        if (!dialog_)
            dialog_ =
                px_create_window(new recording_handler(&dialog_events_), main_, 200, 100, "dialog", px_window_owned);
        ASSERT_TRUE(dialog_);
        px_window* d = dialog_;
        bool disabled_inside = false;
        px_post_function(
            [&] {
                disabled_inside = !px_window_enabled(main_);
                w.end(d);
            },
            0);
        EXPECT_EQ(px_run_modal(d), w.code);
        EXPECT_TRUE(disabled_inside);
        EXPECT_TRUE(px_window_enabled(main_));
        EXPECT_EQ(px_windows(), std::vector<px_window*>{main_});
        dialog_ = nullptr;
    }
}

TEST_F(headless_modal_owner, a_quit_during_the_loop_leaves_the_owner_enabled) {
    px_post_function([] { px_quit(); }, 0);
    EXPECT_EQ(px_run_modal(dialog_), -1);
    EXPECT_TRUE(px_window_enabled(main_));
    // A modal loop started after the quit returns at once and does not leave the owner disabled.
    EXPECT_EQ(px_run_modal(dialog_), -1);
    EXPECT_TRUE(px_window_enabled(main_));
}

TEST_F(headless_modal_owner, a_nested_modal_window_keeps_its_owner_dialog_disabled_until_it_ends) {
    px_window* inner =
        px_create_window(new recording_handler(&dialog_events_), dialog_, 100, 50, "inner", px_window_owned);
    ASSERT_TRUE(inner);
    bool main_disabled_in_inner = false, dialog_disabled_in_inner = false, dialog_enabled_after_inner = false;
    px_post_function(
        [&] {
            px_post_function(
                [&] {
                    main_disabled_in_inner = !px_window_enabled(main_);
                    dialog_disabled_in_inner = !px_window_enabled(dialog_);
                    px_end_modal(inner, 1);
                },
                0);
            EXPECT_EQ(px_run_modal(inner), 1);
            dialog_enabled_after_inner = px_window_enabled(dialog_) && !px_window_enabled(main_);
            px_end_modal(dialog_, 2);
        },
        0);
    EXPECT_EQ(px_run_modal(dialog_), 2);
    EXPECT_TRUE(main_disabled_in_inner);
    EXPECT_TRUE(dialog_disabled_in_inner);
    EXPECT_TRUE(dialog_enabled_after_inner);
    EXPECT_TRUE(px_window_enabled(main_));
}

TEST_F(headless_modal_owner, the_owner_going_during_the_loop_is_not_touched_afterwards) {
    px_post_function(
        [&] {
            // Destroying the owner takes its owned dialog's link away; the loop still ends.
            px_destroy_window(main_);
            main_ = nullptr;
            px_end_modal(dialog_, 4);
        },
        0);
    EXPECT_EQ(px_run_modal(dialog_), 4);
    EXPECT_TRUE(px_windows().empty());
}

}  // namespace
