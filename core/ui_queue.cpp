#include "core/ui_queue.h"

work_queue* px_ui_work_queue() {
    // Never destroyed: threads may still post to it while the process exits.
    static work_queue* queue = new work_queue;
    return queue;
}

namespace {
// Created during start-up, so that the queue exists before any thread can race to create it.
work_queue* const ui_queue_at_start_up = px_ui_work_queue();
}  // namespace

void px_post_work_item(work_item* item, int32_t delay_ms) { px_ui_work_queue()->post(item, delay_ms); }

void work_queue_ui_poster::post(std::function<void()> fn, int32_t delay_ms) {
    queue_->post_function(std::move(fn), delay_ms);
}

void px_timeout_work_proxy::fire() {
    if (!fn_) return;
    // A copy runs, so that the function may cancel its own timeout while it runs.
    std::function<void()> fn = fn_;
    fn();
}

SP<px_timeout_work_proxy> px_set_timeout(std::function<void()> fn, int32_t delay_ms) {
    SP<px_timeout_work_proxy> proxy(new px_timeout_work_proxy(std::move(fn)));
    px_ui_work_queue()->post_function([proxy] { proxy->fire(); }, delay_ms);
    return proxy;
}
