// The UI thread's work queue, posting to it and cancellable timeouts on it.
#pragma once

#include <cstdint>
#include <functional>

#include "core/ref_counted.h"
#include "core/ui_post.h"
#include "core/work_queue.h"

// The process-wide work queue of the UI thread, created empty at start-up. The platform layer
// drives it; a program without one (a test) runs it with run_due_items on its UI thread.
work_queue* px_ui_work_queue();

// Posts an item to the UI queue, which takes ownership of it.
void px_post_work_item(work_item* item, int32_t delay_ms);

// The poster that feeds px_post_callback and px_post_function into a work queue; installed over
// the UI queue with set_ui_poster by whoever drives that queue.
class work_queue_ui_poster : public ui_poster {
public:
    explicit work_queue_ui_poster(work_queue* queue) : queue_(queue) {}
    void post(std::function<void()> fn, int32_t delay_ms) override;

private:
    work_queue* queue_;  // not owned
};

// A timeout on the UI queue: the posted item calls the function when it is still set; cancel
// empties it. Unlike timeout_work_proxy the function stays set after it has run.
class px_timeout_work_proxy : public ref_counted {
public:
    explicit px_timeout_work_proxy(std::function<void()> fn) : fn_(std::move(fn)) {}
    void fire();
    void cancel() { fn_ = nullptr; }  // UI thread only
    bool pending() const { return bool(fn_); }

private:
    std::function<void()> fn_;
};

SP<px_timeout_work_proxy> px_set_timeout(std::function<void()> fn, int32_t delay_ms);
