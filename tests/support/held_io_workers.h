// The io workers of a pool held busy until the test lets them go, so that a request posted to
// them (a stat, say) stays outstanding meanwhile.
#pragma once

#include <condition_variable>
#include <mutex>

#include "core/io/default_file_system.h"
#include "support/thread_gate.h"

class held_workers {
public:
    held_workers(io_worker_pool* pool, int count) : count_(count) {
        for (int i = 0; i < count; ++i) {
            auto hold = [this] {
                started_.open_one();
                release_.wait();
                finished_.open_one();
            };
            pool->post(SP<io_request>(new bound_io_request<decltype(hold)>(hold)), 0);
        }
        started_.wait_for(count);
    }
    // Waits for the workers to leave, since they use this object.
    ~held_workers() {
        release_.open();
        finished_.wait_for(count_);
    }
    held_workers(const held_workers&) = delete;
    held_workers& operator=(const held_workers&) = delete;

private:
    struct counter {
        void open_one() {
            std::lock_guard<std::mutex> g(m);
            ++n;
            c.notify_all();
        }
        void wait_for(int count) {
            std::unique_lock<std::mutex> l(m);
            EXPECT_TRUE(c.wait_for(l, thread_wait_bound, [&] { return n >= count; }));
        }
        std::mutex m;
        std::condition_variable c;
        int n = 0;
    };
    int count_;
    counter started_, finished_;
    gate release_;
};
