/*
 * Shares the numbered parts of a job between the calling thread and a few waiting threads. run
 * publishes the job under lock_, wakes the threads and takes parts itself; when none is left it
 * withdraws the job and waits until joined_ is zero. The destructor sets stopping_ and joins the
 * threads.
 */
#include "core/work_pool.h"

#include <algorithm>

#include "core/thread.h"

work_pool::work_pool(int32_t workers) : workers_(std::max<int32_t>(workers, 0)) {}

work_pool::~work_pool() {
    {
        std::lock_guard<std::mutex> hold(lock_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
}

work_pool& work_pool::shared() {
    // hardware_concurrency may give 0 for unknown; the clamp turns the resulting -1 into 0
    // workers, and run then does all parts on the caller.
    static work_pool pool(std::clamp<int32_t>(static_cast<int32_t>(std::thread::hardware_concurrency()) - 1, 0, 7));
    return pool;
}

void work_pool::start() {
    if (!threads_.empty() || workers_ == 0) return;
    threads_.reserve(static_cast<size_t>(workers_));
    for (int32_t i = 0; i < workers_; ++i) threads_.emplace_back([this] { work(); });
}

void work_pool::take_parts(int32_t slot) {
    // Parts are handed out one at a time under the lock: a part is far longer than the hand-out.
    while (true) {
        int32_t part;
        const part_function* job;
        {
            std::lock_guard<std::mutex> hold(lock_);
            if (!job_ || next_part_ >= parts_) return;
            part = next_part_++;
            job = job_;
        }
        // An exception leaving a pool thread would end the process, and one leaving the caller
        // here would unwind run while others still use the job. The first is kept, and the
        // remaining parts still run.
        try {
            (*job)(part, slot);
        } catch (...) {
            std::lock_guard<std::mutex> hold(lock_);
            if (!failure_) failure_ = std::current_exception();
        }
    }
}

void work_pool::work() {
    set_thread_name("work pool");
    uint64_t seen = 0;
    while (true) {
        int32_t slot;
        {
            std::unique_lock<std::mutex> hold(lock_);
            // generation_ changes once per run, so a thread that has done its share does not join
            // the same run again; wanted_ caps how many join.
            wake_.wait(hold, [&] { return stopping_ || (job_ && generation_ != seen && wanted_ > 0); });
            if (stopping_) return;
            seen = generation_;
            --wanted_;
            ++joined_;
            // Slots in the order the threads join: below the caller's max_slots.
            slot = ++slots_taken_;
        }
        take_parts(slot);
        {
            std::lock_guard<std::mutex> hold(lock_);
            --joined_;
        }
        done_.notify_all();
    }
}

void work_pool::run(int32_t parts, int32_t max_slots, const part_function& part) {
    std::unique_lock<std::mutex> own(busy_, std::try_to_lock);
    // With max_slots 4, 7 workers and 3 parts this is min(3, 7, 2) = 2 helpers, as the caller
    // works too.
    const int32_t helpers = std::min({max_slots - 1, workers_, parts - 1});
    if (!own.owns_lock() || helpers <= 0) {
        for (int32_t i = 0; i < parts; ++i) part(i, 0);
        return;
    }
    {
        std::lock_guard<std::mutex> hold(lock_);
        start();
        job_ = &part;
        parts_ = parts;
        next_part_ = 0;
        wanted_ = helpers;
        slots_taken_ = 0;
        failure_ = nullptr;
        ++generation_;
    }
    wake_.notify_all();
    take_parts(0);
    std::exception_ptr failure;
    {
        std::unique_lock<std::mutex> hold(lock_);
        // No thread joins once the job is withdrawn; the ones inside finish their parts.
        job_ = nullptr;
        wanted_ = 0;
        // The threads inside hold a pointer to part, which belongs to the caller, so run must not
        // return before they leave.
        done_.wait(hold, [&] { return joined_ == 0; });
        failure = failure_;
        failure_ = nullptr;
    }
    if (failure) std::rethrow_exception(failure);
}
