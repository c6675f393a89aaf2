// A one-word spin lock with a backoff that pauses, then yields.
#pragma once

#include <atomic>
#include <cstdint>

// The wait between two failed attempts to take a spin_lock: 2, 3, 5, 9 and 17 pause
// instructions, then a yield of the time slice before every further attempt.
class spin_backoff {
public:
    // The number of pauses of the next wait, or 0 when the next wait is a yield.
    int next_pauses();
    // Performs the next wait.
    void wait();

private:
    int step_ = 1;
};

// A lock for very short sections: one 32-bit word, 0 free and 1 taken, so that it also
// works inside memory shared between processes (all-zero memory is a free lock).
class spin_lock {
public:
    spin_lock() = default;
    spin_lock(const spin_lock&) = delete;
    spin_lock& operator=(const spin_lock&) = delete;

    void lock();
    void unlock();

private:
    bool try_take();

    std::atomic<int32_t> word_{0};
};

static_assert(sizeof(spin_lock) == sizeof(int32_t));
static_assert(std::atomic<int32_t>::is_always_lock_free);
