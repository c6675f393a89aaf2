#pragma once

#include <pthread.h>

#include <condition_variable>
#include <mutex>
#include <string>

// A one-way gate between threads.
class gate {
public:
    void open() {
        std::lock_guard<std::mutex> g(m_);
        open_ = true;
        c_.notify_all();
    }
    void wait() {
        std::unique_lock<std::mutex> l(m_);
        c_.wait(l, [this] { return open_; });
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
