// A non-copyable mutex and its scoped lock.
#pragma once

#include <mutex>

// The ordinary mutex of the runtime. A thread that holds it may enter it again; it must
// leave it as often as it entered.
class critical_section {
public:
    critical_section() = default;
    critical_section(const critical_section&) = delete;
    critical_section& operator=(const critical_section&) = delete;

    void enter() { mutex_.lock(); }
    void leave() { mutex_.unlock(); }

private:
    std::recursive_mutex mutex_;
};

// Holds a critical_section for the life of the scope.
class critical_section_lock {
public:
    explicit critical_section_lock(critical_section& section) : section_(&section) { section_->enter(); }
    ~critical_section_lock() { section_->leave(); }
    critical_section_lock(const critical_section_lock&) = delete;
    critical_section_lock& operator=(const critical_section_lock&) = delete;

private:
    critical_section* section_;
};
