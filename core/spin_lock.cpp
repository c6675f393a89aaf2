#include "core/spin_lock.h"

#include <sched.h>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define SPIN_PAUSE() _mm_pause()
#else
#define SPIN_PAUSE() std::atomic_signal_fence(std::memory_order_seq_cst)
#endif

int spin_backoff::next_pauses() {
    if (step_ > 16) return 0;
    int pauses = step_ + 1;
    step_ *= 2;
    return pauses;
}

void spin_backoff::wait() {
    int pauses = next_pauses();
    if (pauses == 0) {
        sched_yield();
        return;
    }
    for (int i = 0; i < pauses; ++i) SPIN_PAUSE();
}

// Sequentially consistent operations give the full fences around taking and freeing the
// word (a locked instruction on x86), also against other processes sharing it.
bool spin_lock::try_take() {
    int32_t expected = 0;
    return word_.compare_exchange_strong(expected, 1, std::memory_order_seq_cst);
}

void spin_lock::lock() {
    if (try_take()) return;
    spin_backoff backoff;
    do {
        backoff.wait();
    } while (!try_take());
}

void spin_lock::unlock() { word_.store(0, std::memory_order_seq_cst); }
