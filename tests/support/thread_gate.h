#pragma once

#include <gtest/gtest.h>
#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

// How long a test waits for another thread before it fails instead of hanging; generous, since
// nothing asserts how long anything took.
inline constexpr std::chrono::seconds thread_wait_bound{60};

// A one-way gate between threads.
class gate {
public:
    void open() {
        std::lock_guard<std::mutex> g(m_);
        open_ = true;
        c_.notify_all();
    }
    // True once the gate is open; a failure of the test when it stays shut past the bound.
    bool wait() {
        std::unique_lock<std::mutex> l(m_);
        if (c_.wait_for(l, thread_wait_bound, [this] { return open_; })) return true;
        ADD_FAILURE() << "a gate stayed shut";
        return false;
    }

private:
    std::mutex m_;
    std::condition_variable c_;
    bool open_ = false;
};

inline std::string current_thread_name() {
    char name[16] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    return name;
}
