/*
 * Wraps std::thread in a heap record whose pointer is the handle. Each successful create_thread
 * needs one successful join_thread, which frees the record.
 */
#include "core/thread.h"

#include <pthread.h>

#include <chrono>
#include <cstring>
#include <thread>

struct thread_record {
    std::thread thread;
};

thread_handle create_thread(thread_function fn, void* arg) {
    auto* record = new thread_record;
    try {
        record->thread = std::thread(fn, arg);
    } catch (...) {
        delete record;
        return nullptr;
    }
    return record;
}

bool join_thread(thread_handle handle) {
    if (!handle) return false;
    if (handle->thread.get_id() == std::this_thread::get_id()) return false;
    try {
        if (handle->thread.joinable()) handle->thread.join();
    } catch (...) {
        return false;
    }
    // Destroying a std::thread that is still joinable ends the process, so the record is freed
    // only after the join; on failure the handle stays valid.
    delete handle;
    return true;
}

void set_thread_name(const char* name) {
    if (!name) return;
    char shortened[16];
    std::strncpy(shortened, name, sizeof shortened - 1);
    // strncpy leaves no terminator when the name fills the 15 bytes.
    shortened[sizeof shortened - 1] = 0;
    pthread_setname_np(pthread_self(), shortened);
}

void sleep_ms(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
