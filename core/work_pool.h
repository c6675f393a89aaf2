// A few threads kept for work that the calling thread splits into parts and waits for.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class work_pool {
public:
    // Runs a part on the slot of the thread running it: 0 is the calling thread, the pool's
    // threads that join the run take 1, 2 and so on, so no two threads of a run share a slot.
    using part_function = std::function<void(int32_t part, int32_t slot)>;

    // Up to workers threads, started on first need.
    explicit work_pool(int32_t workers);
    ~work_pool();
    work_pool(const work_pool&) = delete;
    work_pool& operator=(const work_pool&) = delete;

    // The process's pool: as many threads as the processor has cores, less one, at most 7.
    static work_pool& shared();

    // The slots a run can use, the calling thread's included.
    int32_t slots() const { return static_cast<int32_t>(workers_) + 1; }

    // Runs every part in [0, parts) on the calling thread and at most max_slots - 1 of the
    // pool's threads, and returns when all are done, rethrowing the first exception a part
    // threw. While the pool runs another caller's parts, the calling thread runs them all itself.
    void run(int32_t parts, int32_t max_slots, const part_function& part);

private:
    void start();
    void work();
    void take_parts(int32_t slot);

    const int32_t workers_;
    std::mutex busy_;  // held by the caller whose parts the pool runs
    std::mutex lock_;
    std::condition_variable wake_, done_;
    std::vector<std::thread> threads_;
    const part_function* job_ = nullptr;  // guarded by lock_
    int32_t parts_ = 0;
    int32_t next_part_ = 0;
    int32_t joined_ = 0;  // pool threads inside the job
    int32_t wanted_ = 0;  // pool threads the job may still take
    int32_t slots_taken_ = 0;
    uint64_t generation_ = 0;
    bool stopping_ = false;
    std::exception_ptr failure_;
};
