#include "core/semaphore.h"

#include <semaphore.h>

#include <cerrno>

namespace {
constexpr int32_t max_count = 0x40000000;
}

struct semaphore_record {
    sem_t sem;
};

semaphore_handle semaphore_create(int32_t initial_count) {
    if (initial_count < 0 || initial_count > max_count) return nullptr;
    auto* s = new semaphore_record;
    if (sem_init(&s->sem, 0, static_cast<unsigned>(initial_count)) != 0) {
        delete s;
        return nullptr;
    }
    return s;
}

void semaphore_close(semaphore_handle semaphore) {
    if (!semaphore) return;
    sem_destroy(&semaphore->sem);
    delete semaphore;
}

void semaphore_release(semaphore_handle semaphore) {
    if (!semaphore) return;
    int value = 0;
    if (sem_getvalue(&semaphore->sem, &value) == 0 && value >= max_count) return;
    sem_post(&semaphore->sem);
}

void semaphore_wait(semaphore_handle semaphore) {
    if (!semaphore) return;
    while (sem_wait(&semaphore->sem) != 0 && errno == EINTR) {}
}

int32_t semaphore_count_for_testing(semaphore_handle semaphore) {
    int value = 0;
    if (!semaphore || sem_getvalue(&semaphore->sem, &value) != 0) return -1;
    return value;
}
