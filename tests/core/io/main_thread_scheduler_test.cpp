/*
 * Checks that a continuation attached to a file read runs on the thread pumping
 * px_ui_work_queue(), and that a future's shared state dies with its last holder. The test thread
 * plays the UI thread: it drains that queue through ui_pump until the second continuation sets its
 * flag, then inspects both futures.
 */
#include "core/io/main_thread_scheduler.h"

#include <gtest/gtest.h>

#include <thread>

#include "core/io/default_file_system.h"
#include "support/temp_dir.h"
#include "ui_pump.h"

namespace {

TEST(MainThreadScheduler, ContinuesOnTheUiThreadAndFulfilsTheReturnedFuture) {
    support::temp_dir dir;
    std::string file = dir / "f";
    support::temp_dir::write(file, "abc");
    ui_pump pump(px_ui_work_queue());
    // Nothing pumps this queue, so both continuations have to arrive through px_ui_work_queue()
    // alone.
    work_queue io_main_queue;
    {
        default_file_system fs(&io_main_queue, 1);
        std::thread::id ui = std::this_thread::get_id();
        bool on_ui = false;
        future<size_t> length =
            px_main_thread_scheduler::then(fs.read_file(file, 100), [&](const optional<std::string>& bytes) {
                on_ui = std::this_thread::get_id() == ui;
                return bytes.has_value ? bytes.value.size() : size_t(0);
            });
        bool chained = false;
        future<std::monostate> done = px_main_thread_scheduler::then(length, [&](const size_t&) { chained = true; });
        ASSERT_TRUE(pump.run_until([&] { return chained; }));
        EXPECT_TRUE(on_ui);
        ASSERT_TRUE(length.is_ready());
        EXPECT_EQ(length.get(), 3u);
        EXPECT_TRUE(done.is_ready());
    }
    px_ui_work_queue()->clear();
}

TEST(Future, StateIsFreedWhenNeitherSideIsLeft) {
    struct tracked {
        std::shared_ptr<int> p;
    };
    std::weak_ptr<int> watch;
    {
        promise<tracked> p;
        future<tracked> f = p.get_future();
        auto value = std::make_shared<int>(1);
        watch = value;
        f.then([f] {});  // a continuation holding its own future is released once it ran
        p.set_value(tracked{std::move(value)});
    }
    // The value was moved into the promise, so a state kept alive by the captured f would still
    // hold the int here.
    EXPECT_TRUE(watch.expired());
}

}  // namespace
