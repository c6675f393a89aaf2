// Runners of a work queue: the basic one driven by its owner, and one on a thread of its own.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "core/thread.h"
#include "core/work_queue.h"

// A runner that sleeps on a condition variable until it is woken or its next item falls due.
class basic_queue_runner : public work_queue_runner {
public:
    explicit basic_queue_runner(work_queue* queue);  // attaches itself to the queue
    ~basic_queue_runner() override;                  // detaches from the queue

    void wake() override;

protected:
    work_queue* queue_;
    std::mutex mutex_;
    std::condition_variable condition_;
    bool woken_ = true;
    std::atomic<bool> running_{true};
};

// Drives a queue on a thread of its own, named "thread_queue", from construction until stop().
class thread_queue_runner : public basic_queue_runner {
public:
    explicit thread_queue_runner(work_queue* queue);
    ~thread_queue_runner() override;

    // Ends the thread after one last pass; items posted after that pass stay in the queue.
    void stop();

private:
    static void thread_main(void* self);
    void run();

    thread_handle thread_ = nullptr;
};
