#include "core/queue_runner.h"

#include <chrono>
#include <cstdint>
#include <vector>

basic_queue_runner::basic_queue_runner(work_queue* queue) : queue_(queue) { queue_->set_runner(this); }

basic_queue_runner::~basic_queue_runner() { queue_->set_runner(nullptr); }

void basic_queue_runner::wake() {
    {
        std::lock_guard<std::mutex> guard(mutex_);
        woken_ = true;
    }
    condition_.notify_one();
}

thread_queue_runner::thread_queue_runner(work_queue* queue) : basic_queue_runner(queue) {
    thread_ = create_thread(&thread_queue_runner::thread_main, this);
}

thread_queue_runner::~thread_queue_runner() {
    // Off the queue before this part of the object goes: a post on another thread calls wake
    // through it.
    queue_->set_runner(nullptr);
    if (running_.load()) stop();
}

void thread_queue_runner::stop() {
    running_.store(false);
    wake();
    if (thread_) {
        join_thread(thread_);
        thread_ = nullptr;
    }
}

void thread_queue_runner::thread_main(void* self) { static_cast<thread_queue_runner*>(self)->run(); }

void thread_queue_runner::run() {
    set_thread_name("thread_queue");
    int64_t next_due = 0;
    std::vector<work_queue::entry> items;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            if (next_due == 0) {
                condition_.wait(lock, [this] { return woken_; });
            } else {
                while (!woken_) {
                    int64_t remaining = next_due - queue_->now();
                    if (remaining <= 0) break;
                    if (remaining > INT32_MAX) remaining = INT32_MAX;
                    if (condition_.wait_for(lock, std::chrono::milliseconds(remaining)) == std::cv_status::timeout)
                        break;
                }
            }
            woken_ = false;
        }
        bool running = running_.load();
        queue_->take_due(items, next_due);
        for (auto& e : items) {
            e.second->run();
            delete e.second;
        }
        items.clear();
        if (!running) break;
    }
}
