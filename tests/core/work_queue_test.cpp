#include "core/work_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "fake_clock.h"

namespace {

// Records its name when run and counts its destruction.
struct named_item : work_item {
    named_item(std::string n, std::vector<std::string>* log, int* deleted)
        : name(std::move(n)), log(log), deleted(deleted) {}
    ~named_item() override {
        if (deleted) ++*deleted;
    }
    void run() override { log->push_back(name); }
    std::string name;
    std::vector<std::string>* log;
    int* deleted;
};

struct WorkQueue : ::testing::Test {
    work_queue queue{fake_clock::read};
    std::vector<std::string> ran;
    int deleted = 0;

    void post(const char* name, int32_t delay) { queue.post(new named_item(name, &ran, &deleted), delay); }
    int64_t pump() {
        int64_t next = -1;
        run_due_items(queue, &next);
        return next;
    }
};

TEST_F(WorkQueue, OrdersByDueTimeKeepingPostingOrderForTies) {
    int64_t t0 = fake_clock::read();
    post("late1", 100);
    post("now1", 0);
    post("late2", 100);
    post("mid", 50);
    post("now2", 0);
    post("past", -10);  // due before now: runs in the first pass, among the timed items

    EXPECT_EQ(pump(), t0 + 50);
    EXPECT_EQ(ran, (std::vector<std::string>{"now1", "now2", "past"}));

    fake_clock::advance(49);
    EXPECT_EQ(pump(), t0 + 50);
    EXPECT_EQ(ran.size(), 3u);

    fake_clock::advance(51);
    EXPECT_EQ(pump(), 0);
    EXPECT_EQ(ran, (std::vector<std::string>{"now1", "now2", "past", "mid", "late1", "late2"}));
    EXPECT_EQ(deleted, 6);
}

TEST_F(WorkQueue, TakeDueOfOnlyImmediateItemsHandsOverAll) {
    post("a", 0);
    post("b", 0);
    std::vector<work_queue::entry> out;
    int64_t next = -1;
    queue.take_due(out, next);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(next, 0);
    for (auto& e : out) delete e.second;
    queue.take_due(out, next);
    EXPECT_TRUE(out.empty());
}

TEST_F(WorkQueue, ClearDeletesWithoutRunning) {
    post("a", 0);
    post("b", 1000);
    queue.clear();
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(pump(), 0);
    EXPECT_TRUE(ran.empty());
}

TEST_F(WorkQueue, WrapsFunctionsAndCallbacks) {
    int calls = 0;
    queue.post_function([&] { calls += 1; });
    queue.post_callback([](void* p) { *static_cast<int*>(p) += 10; }, &calls);
    pump();
    EXPECT_EQ(calls, 11);
}

// A runner whose wake works on memory of its own, as every real runner's does.
struct locked_runner : work_queue_runner {
    explicit locked_runner(work_queue& queue) : queue(queue) { queue.set_runner(this); }
    ~locked_runner() override { queue.set_runner(nullptr); }
    void wake() override {
        std::lock_guard<std::mutex> hold(lock);
        ++wakes;
    }
    work_queue& queue;
    std::mutex lock;
    int wakes = 0;
};

// Runners come and go (a back end installed and removed) while another thread posts: once a
// runner has left the queue no post is still inside its wake, so it may go at once.
TEST(WorkQueueRunner, ARunnerThatLeftIsNotWokenWhileAnotherThreadPosts) {
    work_queue queue;
    std::atomic<bool> done{false};
    std::atomic<int> posts{0};
    std::thread poster([&] {
        while (!done.load()) {
            queue.post_function([] {});
            posts.fetch_add(1);
        }
    });
    for (int round = 0; round < 20000; ++round) {
        const int before = posts.load();
        auto runner = std::make_unique<locked_runner>(queue);
        // The runner stays until the poster has posted while it was there.
        for (int spins = 0; posts.load() < before + 2 && spins < 1000000; ++spins) {}
        runner.reset();
        if (round % 64 == 0) queue.clear();
    }
    done.store(true);
    poster.join();
    queue.clear();
}

}  // namespace
