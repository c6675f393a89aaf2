#include "core/timer_scheduler.h"

void timeout_work_proxy::fire() {
    if (!fn_) return;
    // Moved out before the call, so that a function that cancels its own timeout does not
    // destroy itself while it runs.
    std::function<void()> fn = std::move(fn_);
    fn_ = nullptr;
    fn();
}

void work_queue_timer_scheduler::post(std::function<void()> fn, int32_t delay_ms) {
    queue_->post_function(std::move(fn), delay_ms);
}

SP<timeout_work_proxy> work_queue_timer_scheduler::schedule_timeout(std::function<void()> fn, int32_t delay_ms) {
    SP<timeout_work_proxy> proxy(new timeout_work_proxy(std::move(fn)));
    queue_->post_function([proxy] { proxy->fire(); }, delay_ms);
    return proxy;
}

void work_queue_timer_scheduler::cancel(SP<timeout_work_proxy>& proxy) {
    if (proxy) proxy->cancel();
}
