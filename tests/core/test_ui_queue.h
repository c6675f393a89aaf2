#pragma once

#include "core/ui_post.h"

#include <deque>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

// Stands in for the UI thread's work queue: any thread posts, the test runs the items on
// its own thread with pump(). Delays are recorded, not waited for.
class test_ui_queue : public ui_poster {
public:
    void post(std::function<void()> fn, int32_t delay_ms) override {
        std::lock_guard<std::mutex> lock(mutex_);
        items_.push_back(std::move(fn));
        delays_.push_back(delay_ms);
    }

    // Runs items, including ones posted meanwhile, until none is left; returns how many ran.
    int pump() {
        int ran = 0;
        for (;;) {
            std::function<void()> fn;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (items_.empty()) return ran;
                fn = std::move(items_.front());
                items_.pop_front();
            }
            fn();
            ++ran;
        }
    }

    std::vector<int32_t> delays() {
        std::lock_guard<std::mutex> lock(mutex_);
        return delays_;
    }

private:
    std::mutex mutex_;
    std::deque<std::function<void()>> items_;
    std::vector<int32_t> delays_;
};

// Installs a test_ui_queue for the life of the scope; what is still queued at the end runs.
class scoped_test_ui_queue : public test_ui_queue {
public:
    scoped_test_ui_queue() { set_ui_poster(this); }
    ~scoped_test_ui_queue() override {
        set_ui_poster(nullptr);
        pump();
    }
};
