/*
 * Checks the message loop on the headless back end: posted items, timeouts, deferred callbacks,
 * modal loops and the ways a loop ends. Tests queue their work first and then call px_run or
 * px_run_modal, which return once an item quits or a window goes away. Since a lost item would
 * leave such a loop running for good, each test sets a guard timeout before it runs the loop and
 * cancels it afterwards.
 */
#include <glib.h>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "px/headless/headless.h"
#include "support/px_recording_handler.h"
#include "support/thread_gate.h"

namespace {

class headless_loop : public ::testing::Test {
protected:
    void SetUp() override { px_headless_install(); }
    void TearDown() override { px_headless_uninstall(); }

    // Ends the loop with a failure if the test's own ending never comes.
    void guard_loop() {
        guard_ = px_set_timeout(
            [] {
                ADD_FAILURE() << "the loop did not end";
                px_quit();
            },
            int32_t(std::chrono::milliseconds(thread_wait_bound).count()));
    }
    // Must follow each guarded loop, or the guard would stay pending after the loop it was meant
    // for.
    void TearDownGuard() { px_cancel_timeout(guard_); }

    SP<px_timeout_work_proxy> guard_;
};

TEST_F(headless_loop, posts_from_other_threads_run_in_order_on_the_ui_thread) {
    guard_loop();
    const std::thread::id ui = std::this_thread::get_id();
    std::vector<int> seen;
    bool wrong_thread = false;
    std::vector<std::thread> workers;
    // Each worker posts its own run of numbers; runs of one worker must stay in order.
    constexpr int per_worker = 250;
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([&, t] {
            for (int i = 0; i < per_worker; ++i)
                px_post_function(
                    [&, t, i] {
                        // These items run one at a time in the loop, so seen and wrong_thread need
                        // no lock.
                        if (std::this_thread::get_id() != ui) wrong_thread = true;
                        // The number holds both worker and position: 517 is item 17 of worker 2.
                        seen.push_back(t * per_worker + i);
                        if (seen.size() == 4 * per_worker) px_quit();
                    },
                    0);
        });
    // All 1000 items are posted before the loop starts, and none can arrive after it has ended.
    for (std::thread& w : workers) w.join();
    px_run();
    TearDownGuard();
    ASSERT_EQ(seen.size(), size_t(4 * per_worker));
    EXPECT_FALSE(wrong_thread);
    // Starts below the smallest number, 0. Workers may mix freely, but the numbers of each one
    // must rise.
    int last[4] = {-1, -1, -1, -1};
    for (int v : seen) {
        int t = v / per_worker;
        EXPECT_LT(last[t], v);
        last[t] = v;
    }
}

TEST_F(headless_loop, an_item_posted_by_an_item_runs_in_a_later_turn_and_delayed_items_run_once_without_a_window) {
    guard_loop();
    std::vector<std::string> order;
    int delayed_runs = 0;
    px_post_function(
        [&] {
            order.push_back("first");
            // Goes to the back of the queue, behind "second", which is already waiting.
            px_post_function([&] { order.push_back("posted by first"); }, 0);
        },
        0);
    px_post_function([&] { order.push_back("second"); }, 0);
    px_post_function(
        [&] {
            ++delayed_runs;
            // Let anything wrongly repeated show before the loop ends.
            px_post_function([] { px_quit(); }, 30);
        },
        20);
    // With no window at all, the loop must keep going until the delayed item has run.
    ASSERT_TRUE(px_windows().empty());
    px_run();
    TearDownGuard();
    EXPECT_EQ(delayed_runs, 1);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "posted by first"}));
}

TEST_F(headless_loop, a_cancelled_timeout_never_runs_even_when_cancelled_just_before_it_is_due) {
    guard_loop();
    bool fired = false, kept = false;
    SP<px_timeout_work_proxy> t = px_set_timeout([&] { fired = true; }, 20);
    // Has the same delay as t, to show that cancelling takes out only the one timeout.
    SP<px_timeout_work_proxy> keep = px_set_timeout([&] { kept = true; }, 20);
    // Posted first with the same delay, so it runs just before the one it cancels.
    px_post_function([&] { px_cancel_timeout(t); }, 10);
    // t would be due at 20 ms, so quitting at 60 leaves time for a wrong run to show.
    px_post_function([] { px_quit(); }, 60);
    px_run();
    TearDownGuard();
    EXPECT_FALSE(fired);
    EXPECT_TRUE(kept);
    EXPECT_FALSE(t->pending());
}

TEST_F(headless_loop, a_modal_loop_returns_its_code_and_quit_ends_both_loops) {
    guard_loop();
    std::vector<px_event> main_events, dialog_events;
    px_window* main = px_create_window(new recording_handler(&main_events), nullptr, 400, 300, "main", 0);
    ASSERT_TRUE(main);
    int first = 0, second = 0;
    bool after_second = false;
    px_post_function(
        [&] {
            px_window* dialog = px_create_window(new recording_handler(&dialog_events), main, 200, 100, "dialog",
                                                 px_window_owned | px_window_no_menu_centred);
            // Posted before px_run_modal blocks, so it runs inside the modal loop and ends it with
            // code 7.
            px_post_function([&, dialog] { px_end_modal(dialog, 7); }, 0);
            first = px_run_modal(dialog);
            // The dialog closed itself; the main window and loop are still there.
            EXPECT_EQ(px_windows().size(), 1u);
            px_window* again =
                px_create_window(new recording_handler(&dialog_events), main, 200, 100, "again", px_window_owned);
            // Runs in the inner loop. Quitting ends that one with -1, and then px_run as well.
            px_post_function([] { px_quit(); }, 0);
            second = px_run_modal(again);
            // Reached because px_run_modal returns normally to the item that called it, even on a
            // quit.
            after_second = true;
        },
        0);
    px_run();
    TearDownGuard();
    EXPECT_EQ(first, 7);
    EXPECT_EQ(second, -1);
    EXPECT_TRUE(after_second);
    EXPECT_TRUE(px_windows().empty());  // px_run destroyed what was left
    EXPECT_EQ(of_type(main_events, px_event_destroyed).size(), 1u);
}

TEST_F(headless_loop, destroying_a_window_ends_only_the_loop_it_runs_modally) {
    guard_loop();
    std::vector<px_event> events;
    px_window* main = px_create_window(new recording_handler(&events), nullptr, 400, 300, "main", 0);
    px_window* other = px_create_window(new recording_handler(&events), main, 100, 100, "other", px_window_owned);
    px_window* dialog = px_create_window(new recording_handler(&events), main, 100, 100, "dialog", px_window_owned);
    bool modal_still_running_after_other = false;
    px_post_function(
        [&] {
            px_destroy_window(other);
            // Can run only if the dialog's loop is still turning after the other window is gone.
            px_post_function([&] { modal_still_running_after_other = true; }, 0);
            px_post_function([&] { px_destroy_window(dialog); }, 5);
        },
        0);
    // Called straight from the test, with no px_run around it. Destroying the dialog without
    // px_end_modal gives -1.
    int code = px_run_modal(dialog);
    TearDownGuard();
    EXPECT_EQ(code, -1);
    EXPECT_TRUE(modal_still_running_after_other);
    EXPECT_EQ(px_windows(), std::vector<px_window*>{main});
    // No px_run cleans up here, and the handler writes into a local vector, so the window must go
    // before the test returns.
    px_destroy_window(main);
}

TEST_F(headless_loop, closing_the_last_window_ends_the_main_loop) {
    guard_loop();
    std::vector<px_event> events;
    px_window* w = px_create_window(new recording_handler(&events), nullptr, 100, 100, "w", 0);
    px_show_window(w);
    // Sent before the loop starts and dealt with inside it. Nothing here calls px_quit, so losing
    // the last window has to end the loop.
    px_headless_close(w);
    px_run();
    TearDownGuard();
    EXPECT_TRUE(px_windows().empty());
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().type, px_event_destroyed);
}

TEST_F(headless_loop, deferred_callbacks_run_after_the_item_that_deferred_them) {
    std::vector<int> order;
    px_post_function(
        [&] {
            px_defer([&] {
                order.push_back(2);
                // Deferred from a deferred callback, and still run before the next posted item,
                // which adds 4.
                px_defer([&] { order.push_back(3); });
            });
            order.push_back(1);
        },
        0);
    px_post_function(
        [&] {
            order.push_back(4);
            px_quit();
        },
        0);
    guard_loop();
    px_run();
    TearDownGuard();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
}

// A toolkit's message box runs a loop of its own from inside an item; what falls due or is posted
// meanwhile must still run, whether the item came in through a post or a timer.
TEST_F(headless_loop, items_run_while_an_item_runs_a_loop_of_its_own) {
    for (int32_t first_delay : {0, 5}) {
        SCOPED_TRACE(first_delay);
        std::vector<std::string> order;
        bool timed_out = false;
        // Stands in for the message box: an item that blocks in its own GLib loop until work from
        // the px queue ends it.
        auto box = [&] {
            GMainLoop* inner = g_main_loop_new(nullptr, FALSE);
            px_post_function([&] { order.push_back("delayed"); }, 10);
            px_post_function(
                [&, inner] {
                    order.push_back("posted");
                    // Quits 20 ms after "posted" has run, which leaves time for "delayed", due at
                    // 10 ms.
                    px_post_function([inner] { g_main_loop_quit(inner); }, 20);
                },
                0);
            // Not through the queue, which is what the test is about.
            std::pair<GMainLoop*, bool*> bound_data(inner, &timed_out);
            // Bounds the inner loop with a plain GLib timer, which fires even if the px queue is
            // stuck. bound_data is on this stack frame, so the timer must be gone before the
            // lambda returns.
            guint bound = g_timeout_add(
                guint(std::chrono::milliseconds(thread_wait_bound).count()),
                [](gpointer data) {
                    auto* p = static_cast<std::pair<GMainLoop*, bool*>*>(data);
                    *p->second = true;
                    g_main_loop_quit(p->first);
                    return G_SOURCE_REMOVE;
                },
                &bound_data);
            g_main_loop_run(inner);
            // If the timer has fired, G_SOURCE_REMOVE has already removed it, and its id must not
            // be removed again.
            if (!timed_out) g_source_remove(bound);
            g_main_loop_unref(inner);
            order.push_back("loop ended");
            px_post_function([] { px_quit(); }, 0);
        };
        // Posted from a running item, so that it comes in through the queue's own wake or timer.
        px_post_function([&] { px_post_function(box, first_delay); }, 0);
        // Set again on each pass, since the previous pass cancelled its guard.
        guard_loop();
        px_run();
        TearDownGuard();
        EXPECT_FALSE(timed_out);
        EXPECT_EQ(order, (std::vector<std::string>{"posted", "delayed", "loop ended"}));
    }
}

}  // namespace
