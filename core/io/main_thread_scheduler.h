// Continues a future on the UI thread.
#pragma once

#include <type_traits>
#include <utility>
#include <variant>

#include "core/io/future.h"
#include "core/ui_queue.h"

// Continues a future on the UI thread: when the source is fulfilled, a work item posted to the
// UI queue calls the function with the source's value and then fulfils the future it returned.
class px_main_thread_scheduler {
public:
    template <class T, class F>
    using result_of = std::conditional_t<std::is_void_v<std::invoke_result_t<F&, const T&>>, std::monostate,
                                         std::invoke_result_t<F&, const T&>>;

    template <class T, class F>
    static future<result_of<T, F>> then(const future<T>& source, F fn) {
        using R = result_of<T, F>;
        promise<R> result;
        // The raw state: a continuation holding the source would keep its own state alive.
        future_state<T>* state = source.state();
        source.then([state, result, fn = std::move(fn)]() mutable {
            px_post_work_item(new sched_work_item<T, R, F>(SP<future_state<T>>(state), result, std::move(fn)), 0);
        });
        return result.get_future();
    }

private:
    template <class T, class R, class F>
    class sched_work_item : public work_item {
    public:
        sched_work_item(SP<future_state<T>> source, promise<R> result, F fn)
            : source_(std::move(source)), result_(std::move(result)), fn_(std::move(fn)) {}
        void run() override {
            if constexpr (std::is_void_v<std::invoke_result_t<F&, const T&>>) {
                fn_(source_->value);
                result_.set_value(R{});
            } else {
                result_.set_value(fn_(source_->value));
            }
        }

    private:
        SP<future_state<T>> source_;
        promise<R> result_;
        F fn_;
    };
};
