// Delayed and cancellable calls behind an interface, with a work-queue implementation.
#pragma once

#include <cstdint>
#include <functional>

#include "core/ref_counted.h"
#include "core/work_queue.h"

// A one-shot timeout that can be cancelled: pending while it holds its function, spent for good
// once the function has run or been cancelled.
class timeout_work_proxy : public ref_counted {
public:
    explicit timeout_work_proxy(std::function<void()> fn) : fn_(std::move(fn)) {}

    bool pending() const { return bool(fn_); }

    // Runs the function once when it is still pending; its captured state is released when it
    // returns. Call on the queue's thread only.
    void fire();

    // Drops the function without running it. Call on the queue's thread only.
    void cancel() { fn_ = nullptr; }

private:
    std::function<void()> fn_;
};

// Runs functions after a delay on the thread of a work queue.
class timer_scheduler {
public:
    virtual ~timer_scheduler() = default;
    // Not cancellable.
    virtual void post(std::function<void()> fn, int32_t delay_ms) = 0;
    virtual SP<timeout_work_proxy> schedule_timeout(std::function<void()> fn, int32_t delay_ms) = 0;
    // Empties a pending timeout; the queued item stays and does nothing when it falls due.
    virtual void cancel(SP<timeout_work_proxy>& proxy) = 0;
};

class work_queue_timer_scheduler : public timer_scheduler {
public:
    explicit work_queue_timer_scheduler(work_queue* queue) : queue_(queue) {}

    void post(std::function<void()> fn, int32_t delay_ms) override;
    SP<timeout_work_proxy> schedule_timeout(std::function<void()> fn, int32_t delay_ms) override;
    void cancel(SP<timeout_work_proxy>& proxy) override;

private:
    work_queue* queue_;  // not owned
};
