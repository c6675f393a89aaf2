#include "core/work_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

// Every part runs once, each on a slot no other thread uses at that time; a run inside a part
// (the pool busy with its caller) runs its parts on the calling thread; a part's exception
// reaches the caller after the other parts are done.
TEST(WorkPool, RunsEveryPartOnceOnSlotsOfTheirOwn) {
    work_pool pool(3);
    ASSERT_EQ(pool.slots(), 4);
    for (int32_t max_slots : {1, 2, 4, 9}) {
        std::vector<std::atomic<int>> runs(200);
        std::atomic<bool> in_use[4] = {};
        std::atomic<bool> shared_slot{false}, wide{false};
        pool.run(200, max_slots, [&](int32_t part, int32_t slot) {
            if (slot < 0 || slot >= 4 || slot >= max_slots) {
                wide = true;
                return;
            }
            if (in_use[slot].exchange(true)) shared_slot = true;
            runs[size_t(part)].fetch_add(1);
            std::vector<int32_t> inner_slots;
            pool.run(3, 4, [&](int32_t, int32_t inner) { inner_slots.push_back(inner); });
            EXPECT_EQ(inner_slots, (std::vector<int32_t>{0, 0, 0}));
            in_use[slot] = false;
        });
        EXPECT_FALSE(shared_slot) << max_slots;
        EXPECT_FALSE(wide) << max_slots;
        for (const std::atomic<int>& r : runs) EXPECT_EQ(r.load(), 1) << max_slots;
    }

    std::atomic<int> done{0};
    EXPECT_THROW(pool.run(50, 4,
                          [&](int32_t part, int32_t) {
                              if (part == 7) throw std::runtime_error("part 7");
                              done.fetch_add(1);
                          }),
                 std::runtime_error);
    EXPECT_EQ(done.load(), 49);
    // The pool still works after it.
    std::atomic<int> again{0};
    pool.run(10, 4, [&](int32_t, int32_t) { again.fetch_add(1); });
    EXPECT_EQ(again.load(), 10);
}

// Two threads running at once each get all their parts done.
TEST(WorkPool, CallersAtTheSameTimeEachGetTheirPartsDone) {
    work_pool pool(2);
    std::atomic<int> a{0}, b{0};
    std::thread other([&] {
        for (int i = 0; i < 50; ++i) pool.run(20, 3, [&](int32_t, int32_t) { b.fetch_add(1); });
    });
    for (int i = 0; i < 50; ++i) pool.run(20, 3, [&](int32_t, int32_t) { a.fetch_add(1); });
    other.join();
    EXPECT_EQ(a.load(), 1000);
    EXPECT_EQ(b.load(), 1000);
}
