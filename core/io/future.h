// Single-continuation futures and promises, and the optional result of an operation that can fail.
#pragma once

#include <functional>
#include <utility>

#include "core/ref_counted.h"
#include "core/spin_lock.h"

// A value that may be missing: the result of an operation that can fail.
template <class T>
struct optional {
    bool has_value = false;
    T value{};

    optional() = default;
    optional(T v) : has_value(true), value(std::move(v)) {}
    explicit operator bool() const { return has_value; }
};

// The state shared by a promise and its futures: the value, whether it is ready, and one
// continuation. Freed when the last handle (or the request holding a promise) goes.
template <class T>
class future_state : public ref_counted {
public:
    spin_lock lock;
    bool ready = false;
    std::function<void()> continuation;
    T value{};
};

// The reading side of a single-continuation future.
template <class T>
class future {
public:
    future() = default;
    explicit future(SP<future_state<T>> state) : state_(std::move(state)) {}

    bool valid() const { return bool(state_); }

    bool is_ready() const {
        state_->lock.lock();
        bool r = state_->ready;
        state_->lock.unlock();
        return r;
    }

    // Only once is_ready() is true (or inside the continuation).
    const T& get() const { return state_->value; }

    // Calls fn at once on this thread when the value is ready; otherwise fn replaces any earlier
    // continuation and runs on the thread that fulfils the future. A continuation that holds
    // this future keeps the state alive until it has run.
    void then(std::function<void()> fn) const {
        state_->lock.lock();
        if (state_->ready) {
            state_->lock.unlock();
            fn();
            return;
        }
        state_->continuation = std::move(fn);
        state_->lock.unlock();
    }

    future_state<T>* state() const { return state_.get(); }

private:
    SP<future_state<T>> state_;
};

// The writing side: fulfilled once, on the thread that did the work.
template <class T>
class promise {
public:
    promise() : state_(new future_state<T>) {}

    future<T> get_future() const { return future<T>(state_); }

    void set_value(T v) const {
        state_->value = std::move(v);
        state_->lock.lock();
        state_->ready = true;
        // Taken out under the lock, so that a continuation attached at the same moment runs
        // exactly once, and so that it is released once it has run.
        std::function<void()> fn = std::move(state_->continuation);
        state_->continuation = nullptr;
        state_->lock.unlock();
        if (fn) fn();
    }

private:
    SP<future_state<T>> state_;
};
