// observable: a value that tells its listeners when it changes.
#pragma once

#include <utility>

#include "core/stream_source.h"

// A value whose listeners are told when a new, different value is stored. UI thread only.
template <class T>
class observable : public stream_source_base {
public:
    observable() = default;
    explicit observable(T initial) : value_(std::move(initial)) {}

    const T& get() const { return value_; }

    // Stores the value and notifies the listeners when it differs from the current one.
    void set(T v) {
        if (v == value_) return;
        value_ = std::move(v);
        notify();
    }

private:
    T value_{};
};
