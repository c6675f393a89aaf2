#pragma once

#include <chrono>
#include <cstdint>

#include "core/thread.h"
#include "core/ui_post.h"
#include "core/ui_queue.h"
#include "core/work_queue.h"

// The UI thread of a test: the process-wide UI work queue, fed by px_post_* and the io pool,
// run on the test's own thread. Waits are bounded and generous; they end as soon as the
// awaited state is reached.
class test_ui_loop {
public:
    test_ui_loop() : poster_(px_ui_work_queue()) { set_ui_poster(&poster_); }
    ~test_ui_loop() {
        set_ui_poster(nullptr);
        px_ui_work_queue()->clear();
    }
    test_ui_loop(const test_ui_loop&) = delete;
    test_ui_loop& operator=(const test_ui_loop&) = delete;

    work_queue* queue() { return px_ui_work_queue(); }

    // Runs the items that fall due until done() holds; false when it still does not after
    // timeout_ms.
    template <class F>
    bool run_until(F done, int32_t timeout_ms = 10000) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        for (;;) {
            run_due_items(*queue());
            if (done()) return true;
            if (std::chrono::steady_clock::now() > end) return false;
            sleep_ms(1);
        }
    }

    // Runs items until the queue is empty, delayed ones included, and done() holds (by default
    // at once).
    bool drain(int32_t timeout_ms = 10000) {
        return run_until(
            [this] {
                int64_t next = 0;
                return run_due_items(*queue(), &next) == 0 && next == 0;
            },
            timeout_ms);
    }

private:
    work_queue_ui_poster poster_;
};
