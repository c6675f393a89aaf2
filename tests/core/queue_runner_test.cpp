/*
 * Tests the thread that drains a work_queue: posting order, delayed items, stopping, and posts
 * from several threads. Gates make the threads meet at known points, and a fake clock replaces
 * real delays where due times matter. Results are checked after a gate opens or the runner has
 * stopped.
 */
#include "core/queue_runner.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "fake_clock.h"
#include "support/thread_gate.h"

namespace {

// Counts its deletion through a pointer to an outside counter, since the item itself is gone by
// the time the test looks.
struct counted_item : work_item {
    explicit counted_item(std::atomic<int>* deleted) : deleted(deleted) {}
    ~counted_item() override { ++*deleted; }
    void run() override { ran = true; }
    std::atomic<int>* deleted;
    bool ran = false;
};

TEST(ThreadQueueRunner, RunsItemsInPostingOrderOnItsOwnThread) {
    work_queue queue;
    thread_queue_runner runner(&queue);
    // The vectors need no lock: only the runner's thread fills them, and the test reads them after
    // the last item has run.
    std::vector<int> order;
    std::vector<std::string> names;
    gate done;
    for (int i = 0; i < 100; ++i)
        queue.post_function([&, i] {
            order.push_back(i);
            names.push_back(current_thread_name());
            if (i == 99) done.open();
        });
    done.wait();
    runner.stop();
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(order[i], i);
    for (auto& n : names) EXPECT_EQ(n, "thread_queue");
}

TEST(ThreadQueueRunner, ItemFallingDueWhileBusyRunsWithoutAnotherPost) {
    work_queue queue(fake_clock::read);
    gate busy, release, delayed_ran;
    // Holds the runner inside the first item until the clock has moved past the second item's due
    // time.
    queue.post_function([&] {
        busy.open();
        release.wait();
    });
    queue.post_function([&] { delayed_ran.open(); }, 50);
    thread_queue_runner runner(&queue);
    ASSERT_TRUE(busy.wait());
    fake_clock::advance(60);  // the delayed item falls due while the first one runs
    release.open();
    // Nothing is posted from here on: the runner must find the item by itself.
    EXPECT_TRUE(delayed_ran.wait());
    runner.stop();
}

TEST(ThreadQueueRunner, StopRunsWhatIsDueAndLeavesTheRest) {
    work_queue queue(fake_clock::read);
    std::atomic<int> deleted{0};
    std::atomic<int> ran{0};
    for (int i = 0; i < 5; ++i) queue.post_function([&] { ++ran; });
    queue.post(new counted_item(&deleted), 100000);  // never due during the test
    {
        thread_queue_runner runner(&queue);
        // Stopping makes a last pass over the due items, so all five run although the runner may
        // have barely started.
        runner.stop();
        EXPECT_EQ(ran.load(), 5);
        // The runner stays registered with the queue after stop(); its destructor takes it off.
        EXPECT_EQ(queue.runner(), &runner);
        queue.post_function([&] { ++ran; });  // after the last pass: stays queued
    }
    EXPECT_EQ(queue.runner(), nullptr);
    EXPECT_EQ(ran.load(), 5);
    EXPECT_EQ(deleted.load(), 0);
    // Deletes the two remaining items without running them. This must happen inside the test,
    // because the counters they refer to are destroyed before the queue.
    queue.clear();
    EXPECT_EQ(deleted.load(), 1);
    EXPECT_EQ(ran.load(), 5);
}

TEST(ThreadQueueRunner, PostsFromManyThreadsAllRun) {
    work_queue queue;
    std::atomic<int> ran{0};
    {
        thread_queue_runner runner(&queue);
        std::vector<std::thread> posters;
        for (int t = 0; t < 4; ++t)
            posters.emplace_back([&] {
                for (int i = 0; i < 250; ++i) queue.post_function([&] { ++ran; });
            });
        // Joining first puts all 4 * 250 posts in the queue before stop() makes its last pass.
        for (auto& p : posters) p.join();
        runner.stop();  // the last pass takes everything posted before it
    }
    EXPECT_EQ(ran.load(), 1000);
}

}  // namespace
