// A counting semaphore between threads of one process.
#pragma once

#include <cstdint>

// An unnamed counting semaphore of this process, counting up to 0x40000000.
struct semaphore_record;
using semaphore_handle = semaphore_record*;

// Null when it cannot be made (also for a negative or too large initial count).
semaphore_handle semaphore_create(int32_t initial_count);
void semaphore_close(semaphore_handle semaphore);
// Adds 1 to the count unless it is at its maximum.
void semaphore_release(semaphore_handle semaphore);
// Waits without a time limit until the count is above 0, then takes 1 from it.
void semaphore_wait(semaphore_handle semaphore);

// Test seam: the current count.
int32_t semaphore_count_for_testing(semaphore_handle semaphore);
