/*
 * Drives NotificationManager and follows each error along its path: a log line straight away, a
 * function posted to the UI queue, and a dialog once that function runs. The fixture stands at all
 * three points as log listener, UI poster and dialog hook, so nothing appears on screen and the
 * clock stands still unless a test moves it. A test reports its errors, calls run_posted, and then
 * compares the recorded boxes and lines. Calls can come from worker threads, so the posting and
 * logging callbacks share a mutex, while the test body reads the records after the threads have
 * joined.
 */
#include "vantrel/ui/notification_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/clock.h"
#include "core/log.h"
#include "core/ui_post.h"
#include "px/dialogs.h"
#include "support/lines.h"
#include "vantrel/text/notification_target.h"

namespace {

// Holds posted work until the test runs it, records every log line with its function and every
// dialog asked, and fixes the clock.
class NotificationTest : public testing::Test, public ui_poster, public log_listener {
protected:
    void SetUp() override {
        set_ui_poster(this);
        add_log_listener(this);
        px_set_dialog_hook([this](const px_dialog_request& r) {
            // Just error dialogs without an owner window are recorded. The OK answer returns at
            // once, so no test waits for a user.
            if (r.kind == px_dialog_error && r.owner == nullptr) boxes.push_back(r.text);
            return px_dialog_answer{px_response_ok, {}};
        });
        at(100000);
    }
    // The singleton is destroyed while the poster, listener and hook are still installed. These
    // all refer to this fixture, so they have to be unregistered before it dies. Work still in
    // posted is dropped without running.
    void TearDown() override {
        NotificationManager::destroyInstance();
        px_set_dialog_hook(nullptr);
        remove_log_listener(this);
        set_ui_poster(nullptr);
        clear_test_time();
    }

    void post(std::function<void()> fn, int32_t delay_ms) override {
        std::lock_guard<std::mutex> hold(mutex);
        delays.push_back(delay_ms);
        posted.push_back(std::move(fn));
    }
    void log(const log_location& where, const char* text) override {
        std::lock_guard<std::mutex> hold(mutex);
        // Lines logged under other function names are ignored, so the size of lines counts
        // reported errors and nothing else.
        if (std::string(where.function) == "NotificationManager::errorMessage") lines.push_back(text);
    }
    void run_posted() {
        // The queue is swapped out under the lock and run after it is released. A function that
        // posted or logged while the lock was held would block on this non-recursive mutex. Work
        // posted during the run waits for the next call.
        std::vector<std::function<void()>> work;
        {
            std::lock_guard<std::mutex> hold(mutex);
            work.swap(posted);
        }
        for (auto& w : work) w();
    }
    static void at(int64_t ms) { set_test_time_us(ms * 1000); }

    std::mutex mutex;
    std::vector<std::function<void()>> posted;
    std::vector<int32_t> delays;
    std::vector<std::string> lines, boxes;
};

TEST_F(NotificationTest, RepeatsOfTheLastShownErrorWithinTwoSecondsAreDropped) {
    struct step {
        int64_t at_ms;
        const char* text;
    };
    struct scenario {
        const char* name;
        std::vector<step> steps;
        std::vector<std::string> boxes;
    };
    // The interval counts from the last box shown, not from the last call. In the final row the
    // call at 1500 is dropped and the one at 2000 is shown, being 2000 ms after the box at 0; had
    // the drop restarted the interval, just 500 ms would have passed. In "A, B, A" the second A is
    // shown after 20 ms because B was shown in between.
    const std::vector<scenario> scenarios = {
        {"A, A", {{0, "A"}, {10, "A"}}, {"A"}},
        {"A, B, A", {{0, "A"}, {10, "B"}, {20, "A"}}, {"A", "B", "A"}},
        {"A, A just before 2 s", {{0, "A"}, {1999, "A"}}, {"A"}},
        {"A, A at 2 s", {{0, "A"}, {2000, "A"}}, {"A", "A"}},
        {"a dropped repeat does not restart the interval", {{0, "A"}, {1500, "A"}, {2000, "A"}}, {"A", "A"}},
    };
    for (const scenario& s : scenarios) {
        SCOPED_TRACE(s.name);
        lines.clear();
        boxes.clear();
        // Each scenario gets a new manager, since the clock goes back to 100000 and a remembered
        // text or time would carry over.
        NotificationManager manager(false);
        for (const step& e : s.steps) {
            at(100000 + e.at_ms);
            manager.errorMessage(e.text);
        }
        EXPECT_TRUE(boxes.empty()) << "boxes are shown from the UI queue";
        run_posted();
        EXPECT_EQ(boxes, s.boxes);
        EXPECT_EQ(lines.size(), s.steps.size()) << "every error is logged";
        for (size_t i = 0; i < s.steps.size() && i < lines.size(); ++i)
            EXPECT_EQ(lines[i], std::string("error: ") + s.steps[i].text);
    }
    // delays is not cleared between scenarios, so this covers the posts of all five.
    for (int32_t d : delays) EXPECT_EQ(d, 0);
}

TEST_F(NotificationTest, HeadlessManagerOnlyLogs) {
    NotificationManager manager(true);
    manager.errorMessage("A");
    manager.errorMessage("A");
    manager.errorMessage("B");
    run_posted();
    EXPECT_TRUE(posted.empty());
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(lines, (std::vector<std::string>{"error: A", "error: A", "error: B"}));
}

TEST_F(NotificationTest, ErrorsFromWorkerThreadsAreShownOnTheQueue) {
    NotificationManager manager(false);
    std::vector<std::thread> workers;
    for (int i = 0; i < 4; ++i)
        workers.emplace_back([&manager, i] {
            // Threads 1 and 3 send "odd", 0 and 2 send "even": 4 * 50 = 200 log lines. The clock
            // does not move, so the two-second interval never runs out and two equal neighbours
            // among the boxes would mean that a repeat got through.
            for (int k = 0; k < 50; ++k) manager.errorMessage(i % 2 ? "odd" : "even");
        });
    for (std::thread& t : workers) t.join();
    EXPECT_TRUE(boxes.empty());
    run_posted();
    EXPECT_EQ(lines.size(), 200u);
    ASSERT_GE(boxes.size(), 1u);
    for (size_t i = 1; i < boxes.size(); ++i) EXPECT_NE(boxes[i], boxes[i - 1]) << "never the same text twice in a row";
}

TEST_F(NotificationTest, InstanceIsTheTextEnginesTarget) {
    EXPECT_FALSE(NotificationManager::exists());
    NotificationManager::setInstance(new NotificationManager(false));
    ASSERT_TRUE(NotificationManager::exists());
    EXPECT_EQ(current_notification_target(), NotificationManager::instance());
    // Goes the whole way: the engine's free function reaches the current target, which is this
    // manager, and from there the queue and the box.
    report_error_message("from the engine");
    run_posted();
    EXPECT_EQ(boxes, (std::vector<std::string>{"from the engine"}));
    NotificationManager::destroyInstance();
    EXPECT_FALSE(NotificationManager::exists());
    EXPECT_EQ(current_notification_target(), nullptr);
    NotificationManager::destroyInstance();  // nothing left to delete
}

TEST_F(NotificationTest, StatusTextsGoToTheHandler) {
    NotificationManager manager(false);
    manager.statusMessage("stored");
    EXPECT_EQ(manager.status(), "stored") << "no handler: only stored";
    std::vector<std::string> seen;
    manager.setStatusHandler([&](const std::string& t) { seen.push_back(t); });
    manager.statusMessage("Line 3");
    manager.clearStatus();
    EXPECT_EQ(seen, (std::vector<std::string>{"Line 3", ""}));
    EXPECT_EQ(manager.status(), "");
    manager.setStatusHandler([&](const std::string& t) { seen.push_back("second " + t); });
    manager.statusMessage("x");
    EXPECT_EQ(seen.back(), "second x");
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(lines.empty());
}

}  // namespace
