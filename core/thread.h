// Thin thread functions: create, join, name and sleep.
#pragma once

#include <cstdint>

// Thin thread functions over the platform's threads.

struct thread_record;
using thread_handle = thread_record*;
using thread_function = void (*)(void*);

// Starts a thread with the default stack size running fn(arg). Null when it cannot be started.
thread_handle create_thread(thread_function fn, void* arg);

// Waits for the thread to end and releases the handle; false when the wait fails (a null
// handle, or a thread waiting for itself).
bool join_thread(thread_handle handle);

// Names the calling thread as debuggers and process listings show it (at most 15 bytes kept).
void set_thread_name(const char* name);

// Suspends the calling thread.
void sleep_ms(uint32_t ms);
