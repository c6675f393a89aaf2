// A named block of shared memory (shm_open and mmap) that processes create or open.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A named block of shared memory as one process sees it. The name is any text without "/";
// the process that creates the block owns it (only its user may open it), holds a lock on it
// while it has it open and removes the name when it closes it; a process that opens the block
// keeps its view until it closes it.
struct shared_mapping {
    void* view = nullptr;
    int handle = -1;  // the block's descriptor when this process created it, else -1
    size_t size = 0;
    std::string object_name;

    // Makes a new zero-filled block of size bytes under the name and maps all of it; the peer
    // attaches with open. A name whose creator still has it open is refused; a block left by
    // a creator of this user that has ended is replaced, one of another user is not. False
    // (view and handle cleared) on failure.
    bool create(const char* name, uint32_t size);

    // Maps the first size bytes of an existing block of the name that belongs to this user,
    // is closed to other users and is at least that long. False (view cleared) on failure.
    bool open(const char* name, uint32_t size);

    // Removes the name of a block this process created, so that no other process can open it
    // from now on; those that have it open keep it, and close removes nothing more.
    void remove_name();

    void close();
};
