/*
 * Tests how log_message_router passes log lines on to its listeners. A line logged on the UI
 * thread arrives during the log call, while a line from another thread waits in the UI queue until
 * the test pumps it. The tests log through the global functions, not through the router, and then
 * look at what the recording listener received. They also cover replay of kept lines, listeners
 * that log or remove listeners while being called, and a router destroyed with lines still queued.
 */
#include "core/log_message_router.h"

#include "support/recording_listener.h"
#include "test_ui_queue.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

namespace {

using texts = std::vector<std::string>;

class LogMessageRouter : public ::testing::Test {
protected:
    void log_on_worker(texts lines) {
        std::thread worker([&] {
            for (const std::string& text : lines) log_message("work", "core/worker.cpp", 9, text.c_str());
        });
        // After the join every worker line has been logged, so a test can pump right away and
        // count on an exact number of tasks.
        worker.join();
    }

    // Declared before the router, so the queue exists first and is destroyed last.
    scoped_test_ui_queue queue;
    std::unique_ptr<log_message_router> router = std::make_unique<log_message_router>();
    recording_listener console;
};

}  // namespace

TEST_F(LogMessageRouter, UiThreadLineArrivesBeforeLogReturns) {
    router->add_listener(&console);
    log_message("load", "ui/loader.cpp", 4, "on the ui thread");
    EXPECT_EQ(console.texts(), texts{"on the ui thread"});
    EXPECT_EQ(console.lines[0].thread, std::this_thread::get_id());
}

TEST_F(LogMessageRouter, WorkerLinesArriveInOrderWhenTheQueueRuns) {
    router->add_listener(&console);
    log_on_worker({"one", "two", "three"});
    EXPECT_TRUE(console.lines.empty());
    log_message("load", "ui/loader.cpp", 4, "ui");
    // The UI line overtakes the three worker lines logged before it, so order holds within a
    // thread but not across threads.
    EXPECT_EQ(console.texts(), texts{"ui"});

    // One task per worker line, each posted with delay 0.
    EXPECT_EQ(queue.pump(), 3);
    EXPECT_EQ(console.texts(), (texts{"ui", "one", "two", "three"}));
    const auto& last = console.lines.back();
    EXPECT_EQ(last.function, "work");
    EXPECT_EQ(last.file, "core/worker.cpp");
    EXPECT_EQ(last.line_number, 9);
    // The listener runs on the thread that pumps, not on the worker that logged.
    EXPECT_EQ(last.thread, std::this_thread::get_id());
    EXPECT_EQ(queue.delays(), (std::vector<int32_t>{0, 0, 0}));
}

TEST_F(LogMessageRouter, ReplayShowsLinesKeptUntilBufferingStops) {
    log_message("f", "f.cpp", 1, "start");
    log_raw_message("raw");
    log_on_worker({"worker"});
    queue.pump();

    router->add_listener(&console);
    router->replay(&console);
    // Adding the listener delivered nothing old; the three lines came once, from replay.
    EXPECT_EQ(console.texts(), (texts{"start", "raw", "worker"}));
    EXPECT_TRUE(console.lines[1].raw);
    EXPECT_EQ(console.lines[1].line_number, -1);

    router->stop_buffering();
    log_message("f", "f.cpp", 1, "later");
    EXPECT_EQ(console.lines.back().text, "later");
    recording_listener opened_late;
    router->replay(&opened_late);
    // Stopping also discards the lines kept before it, while live delivery goes on.
    EXPECT_TRUE(opened_late.lines.empty());
}

TEST_F(LogMessageRouter, ListenerLoggingWhileReplayedSeesTheOldLines) {
    for (int i = 0; i < 20; ++i) log_message("f", "f.cpp", 1, ("line " + std::to_string(i)).c_str());
    router->add_listener(&console);
    console.on_line = [&] {
        // The size check lets only the first line trigger a log call; otherwise each nested line
        // would log another without end.
        if (console.lines.size() == 1) log_message("f", "f.cpp", 1, "logged while replaying");
    };
    router->replay(&console);
    ASSERT_EQ(console.lines.size(), 21u);  // the new line itself, then all twenty kept lines
    EXPECT_EQ(console.lines[1].text, "logged while replaying");
    EXPECT_EQ(console.lines[20].text, "line 19");
}

TEST_F(LogMessageRouter, ListenerAddedTwiceHearsEveryLineTwice) {
    router->add_listener(&console);
    router->add_listener(&console);
    log_message("f", "f.cpp", 1, "x");
    EXPECT_EQ(console.texts(), (texts{"x", "x"}));
    // Each add makes its own entry and one removal takes out just one, so adds and removals must
    // be paired.
    router->remove_listener(&console);
    log_message("f", "f.cpp", 1, "y");
    EXPECT_EQ(console.texts(), (texts{"x", "x", "y"}));
}

TEST_F(LogMessageRouter, ListenersMayRemoveListenersWhileCalled) {
    auto closing = std::make_unique<recording_listener>();
    auto removed = std::make_unique<recording_listener>();
    // The closing listener is added first so that it acts before the other two have been called
    // for this line. The router must then still reach the console but not call the deleted
    // listener.
    router->add_listener(closing.get());
    router->add_listener(&console);
    router->add_listener(removed.get());
    // The first removes itself and the third, and deletes the third.
    closing->on_line = [&] {
        router->remove_listener(closing.get());
        router->remove_listener(removed.get());
        removed.reset();
    };
    log_message("f", "f.cpp", 1, "one");
    log_message("f", "f.cpp", 1, "two");
    EXPECT_EQ(closing->texts(), texts{"one"});
    EXPECT_EQ(console.texts(), (texts{"one", "two"}));
}

TEST_F(LogMessageRouter, LinesStillQueuedWhenTheRouterGoesAreDropped) {
    router->add_listener(&console);
    log_on_worker({"late"});
    // The router goes before the pump, so the worker's line is still a task in the queue with
    // nobody left to receive it.
    router.reset();
    EXPECT_EQ(queue.pump(), 1);  // frees the line without touching the router
    log_message("f", "f.cpp", 1, "no router");
    EXPECT_TRUE(console.lines.empty());
}
