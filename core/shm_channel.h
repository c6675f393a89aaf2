// A one-way stream of length-prefixed messages between processes over a named shared block.
#pragma once

#include <semaphore.h>

#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "core/inline_buffer.h"
#include "core/shared_mapping.h"

static_assert(std::endian::native == std::endian::little, "the channel's layout is little-endian");

// The ring at the start of a channel's block: two indexes on cache lines of their own,
// then the data. One byte always stays free, so equal indexes mean empty. The sender alone
// moves the write index and the receiver alone the read index, each after copying its bytes.
// Either side sets closed when it disconnects, so that the other side's waits end too: a
// sender stops at once, a receiver once it has read what was sent before.
struct shm_ring {
    static constexpr uint32_t capacity = 0xff80;

    alignas(64) std::atomic<uint64_t> write_index;
    std::atomic<uint32_t> closed;
    char unused_after_closed[52];
    std::atomic<uint64_t> read_index;
    char unused_after_read[56];
    unsigned char data[capacity];

    // Each copies at most n bytes and returns how many it copied, or -1 when an index
    // found in the block is out of range (a broken or hostile peer).
    int32_t read(void* bytes, uint32_t n);
    int32_t write(const void* bytes, uint32_t n);
};
static_assert(sizeof(shm_ring) == 65536);
static_assert(offsetof(shm_ring, closed) == 8);
static_assert(offsetof(shm_ring, read_index) == 64);
static_assert(offsetof(shm_ring, data) == 128);
static_assert(std::atomic<uint64_t>::is_always_lock_free);
static_assert(std::atomic<uint32_t>::is_always_lock_free);

// The two auto-reset events of a channel, as semaphores shared between the processes,
// kept in the block right after the ring.
struct shm_events {
    sem_t read_event;   // data arrived; starts not signalled
    sem_t write_event;  // room was made; starts signalled
};

// A one-way stream of length-prefixed messages (a little-endian uint32 length, then the
// bytes) from one sending process to one receiving thread through a named block. A
// message longer than the ring passes in pieces while the receiver reads.
struct shm_channel {
    // Longest message either side accepts; a longer length from the peer drops the channel.
    static constexpr uint32_t max_message_length = 256u << 20;
    static constexpr uint32_t block_size = sizeof(shm_ring) + sizeof(shm_events);

    sem_t* read_event = nullptr;
    sem_t* write_event = nullptr;
    std::mutex send_mutex;                 // keeps each message of this process's senders together
    std::atomic<shm_ring*> ring{nullptr};  // null once disconnected
    shared_mapping mapping;

    // Makes a new channel of the name (its block private to this user) with empty ring;
    // null on failure.
    static shm_channel* create(const char* name);
    // Attaches to the channel another process of this user created; null on failure.
    static shm_channel* open(const char* name);

    // True while the channel is still attached after the message. A message longer than
    // max_message_length is not sent, and the result is false.
    bool send(const void* bytes, uint32_t length);
    // One message into out; yields spin_count times while the ring is empty before it
    // waits. True while still attached; after a disconnect out holds what was read. A
    // channel the sender closed gives what it sent first, then detaches.
    bool receive(inline_buffer& out, int32_t spin_count);
    // Detaches this side, marks the channel closed for the other side, and wakes both sides'
    // waiting calls, which then return false.
    void disconnect();
    // Releases the block; no thread may be inside send or receive.
    void close();
    static void destroy(shm_channel* channel);

private:
    bool write_all(const unsigned char* bytes, uint32_t n);
    uint32_t read_all(unsigned char* bytes, uint32_t n, int32_t spin_count, bool within_message);
};
