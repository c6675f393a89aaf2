#pragma once

#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>

#include "core/work_queue.h"
#include "support/thread_gate.h"

// Plays the UI thread's runner for a queue: the test thread pumps the queue and sleeps until
// something is posted to it.
class ui_pump : public work_queue_runner {
public:
    explicit ui_pump(work_queue* queue) : queue_(queue) { queue_->set_runner(this); }
    ~ui_pump() override { queue_->set_runner(nullptr); }

    void wake() override {
        std::lock_guard<std::mutex> g(mutex_);
        woken_ = true;
        condition_.notify_all();
    }

    // Runs posted items until done() holds; false when nothing more arrives for a long time
    // (a hang, reported as a failure instead of blocking the test run).
    bool run_until(const std::function<bool()>& done) {
        for (;;) {
            run_due_items(*queue_);
            if (done()) return true;
            std::unique_lock<std::mutex> l(mutex_);
            if (!condition_.wait_for(l, std::chrono::seconds(30), [this] { return woken_; })) return false;
            woken_ = false;
        }
    }

private:
    work_queue* queue_;
    std::mutex mutex_;
    std::condition_variable condition_;
    bool woken_ = false;
};
