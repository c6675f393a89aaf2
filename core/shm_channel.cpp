#include "core/shm_channel.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <new>

namespace {

constexpr uint64_t ring_capacity = shm_ring::capacity;
constexpr int32_t sender_spins = 1000;

// Auto-reset event over a semaphore: setting a set event leaves it set. Two setters racing
// may let one extra wait through; every waiter looks at the ring again, so that is harmless.
void signal_event(sem_t* event) {
    int value = 0;
    if (sem_getvalue(event, &value) == 0 && value > 0) return;
    sem_post(event);
}

void wait_event(sem_t* event) {
    while (sem_wait(event) != 0 && errno == EINTR) {}
}

// The rounds a side spins before it waits on an event. A round is a few processor pauses, not
// a yield: on a busy machine a yield gives the processor away for a whole time slice, and a
// peer that answered in microseconds was seen milliseconds later, on each side of a round trip.
// The spin also ends after a short time, and a peer that is slower is waited for asleep: a spin
// that went on would keep a peer woken on this processor from running. Waiting for a message,
// whose peer may have to work out an answer first, the spin ends after 10 us; within a message,
// whose peer is copying the next part (a full ring takes several microseconds either way), after
// 100 us, so that a long message does not sleep and wake for every ring of it.
constexpr std::chrono::microseconds message_spin{10};
constexpr std::chrono::microseconds part_spin{100};

class spin_rounds {
public:
    spin_rounds(int32_t rounds, std::chrono::microseconds most) : rounds_(rounds), most_(most) {}

    // One more round, false once the rounds or the time are spent.
    bool next() {
        if (done_ >= rounds_) return false;
        if (done_ == 0) start_ = std::chrono::steady_clock::now();
        else if (done_ % 4 == 0 && std::chrono::steady_clock::now() - start_ > most_) return false;
        ++done_;
        for (int i = 0; i < 8; ++i) pause();
        return true;
    }
    void reset() { done_ = 0; }

private:
    static void pause() {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#elif defined(__aarch64__)
        asm volatile("yield");
#else
        std::atomic_signal_fence(std::memory_order_seq_cst);
#endif
    }

    int32_t rounds_;
    std::chrono::microseconds most_;
    int32_t done_ = 0;
    std::chrono::steady_clock::time_point start_;
};

}  // namespace

int32_t shm_ring::read(void* bytes, uint32_t n) {
    uint64_t w = write_index.load(std::memory_order_acquire);
    uint64_t r = read_index.load(std::memory_order_relaxed);
    if (w >= ring_capacity || r >= ring_capacity) return -1;
    uint64_t available = (w - r + ring_capacity) % ring_capacity;
    uint32_t k = static_cast<uint32_t>(std::min<uint64_t>(n, available));
    if (k == 0) return 0;
    uint32_t first = static_cast<uint32_t>(std::min<uint64_t>(k, ring_capacity - r));
    std::memcpy(bytes, data + r, first);
    std::memcpy(static_cast<unsigned char*>(bytes) + first, data, k - first);
    read_index.store((r + k) % ring_capacity, std::memory_order_release);
    return static_cast<int32_t>(k);
}

int32_t shm_ring::write(const void* bytes, uint32_t n) {
    uint64_t r = read_index.load(std::memory_order_acquire);
    uint64_t w = write_index.load(std::memory_order_relaxed);
    if (w >= ring_capacity || r >= ring_capacity) return -1;
    uint64_t room = (r - w + ring_capacity - 1) % ring_capacity;
    uint32_t k = static_cast<uint32_t>(std::min<uint64_t>(n, room));
    if (k == 0) return 0;
    uint32_t first = static_cast<uint32_t>(std::min<uint64_t>(k, ring_capacity - w));
    std::memcpy(data + w, bytes, first);
    std::memcpy(data, static_cast<const unsigned char*>(bytes) + first, k - first);
    write_index.store((w + k) % ring_capacity, std::memory_order_release);
    return static_cast<int32_t>(k);
}

shm_channel* shm_channel::create(const char* name) {
    auto* channel = new shm_channel;
    if (!channel->mapping.create(name, block_size)) {
        delete channel;
        return nullptr;
    }
    auto* block = static_cast<unsigned char*>(channel->mapping.view);
    auto* ring = new (block) shm_ring;
    ring->write_index.store(0, std::memory_order_relaxed);
    ring->read_index.store(0, std::memory_order_relaxed);
    ring->closed.store(0, std::memory_order_relaxed);
    auto* events = reinterpret_cast<shm_events*>(block + sizeof(shm_ring));
    if (sem_init(&events->read_event, 1, 0) != 0 || sem_init(&events->write_event, 1, 1) != 0) {
        destroy(channel);
        return nullptr;
    }
    channel->read_event = &events->read_event;
    channel->write_event = &events->write_event;
    channel->ring.store(ring, std::memory_order_release);
    return channel;
}

shm_channel* shm_channel::open(const char* name) {
    auto* channel = new shm_channel;
    if (!channel->mapping.open(name, block_size)) {
        delete channel;
        return nullptr;
    }
    auto* block = static_cast<unsigned char*>(channel->mapping.view);
    auto* events = reinterpret_cast<shm_events*>(block + sizeof(shm_ring));
    channel->read_event = &events->read_event;
    channel->write_event = &events->write_event;
    channel->ring.store(reinterpret_cast<shm_ring*>(block), std::memory_order_release);
    return channel;
}

bool shm_channel::write_all(const unsigned char* bytes, uint32_t n) {
    // Only a full ring is waited for: its receiver is reading the rest of a message.
    spin_rounds spin(sender_spins, part_spin);
    while (n > 0) {
        shm_ring* r = ring.load(std::memory_order_acquire);
        if (!r) return false;
        // A receiver that went makes no more room.
        if (r->closed.load(std::memory_order_acquire)) {
            disconnect();
            return false;
        }
        int32_t k = r->write(bytes, n);
        if (k < 0) {
            disconnect();
            return false;
        }
        if (k > 0) {
            bytes += k;
            n -= static_cast<uint32_t>(k);
            spin.reset();
            // A receiver asleep on a long message reads this part while the rest is written.
            if (n > 0) signal_event(read_event);
        } else if (!spin.next()) {
            signal_event(read_event);
            wait_event(write_event);
        }
    }
    return true;
}

uint32_t shm_channel::read_all(unsigned char* bytes, uint32_t n, int32_t spin_count, bool within_message) {
    uint32_t done = 0;
    spin_rounds spin(spin_count, within_message ? part_spin : message_spin);
    while (done < n) {
        shm_ring* r = ring.load(std::memory_order_acquire);
        if (!r) break;
        int32_t k = r->read(bytes + done, n - done);
        // A sender that went sends no more: what it wrote before it closed is read first.
        if (k == 0 && r->closed.load(std::memory_order_acquire)) {
            k = r->read(bytes + done, n - done);
            if (k == 0) k = -1;
        }
        if (k < 0) {
            disconnect();
            break;
        }
        if (k > 0) {
            done += static_cast<uint32_t>(k);
            spin.reset();
            // A sender asleep on a full ring writes on into the room this made.
            if (done < n) signal_event(write_event);
        } else if (!spin.next()) {
            signal_event(write_event);
            wait_event(read_event);
        }
    }
    return done;
}

bool shm_channel::send(const void* bytes, uint32_t length) {
    if (length > max_message_length) return false;
    {
        std::lock_guard<std::mutex> guard(send_mutex);
        if (!ring.load(std::memory_order_acquire)) return false;
        const unsigned char prefix[4] = {static_cast<unsigned char>(length), static_cast<unsigned char>(length >> 8),
                                         static_cast<unsigned char>(length >> 16),
                                         static_cast<unsigned char>(length >> 24)};
        if (write_all(prefix, 4)) write_all(static_cast<const unsigned char*>(bytes), length);
    }
    if (read_event) signal_event(read_event);
    return ring.load(std::memory_order_acquire) != nullptr;
}

bool shm_channel::receive(inline_buffer& out, int32_t spin_count) {
    unsigned char prefix[4] = {};
    if (read_all(prefix, 4, spin_count, false) < 4) {
        out.resize(0);
        return false;
    }
    uint32_t length = prefix[0] | uint32_t(prefix[1]) << 8 | uint32_t(prefix[2]) << 16 | uint32_t(prefix[3]) << 24;
    if (length > max_message_length) {
        // Whatever the peer sends after this cannot be framed any more.
        disconnect();
        out.resize(0);
        return false;
    }
    out.resize(length);
    uint32_t got = read_all(reinterpret_cast<unsigned char*>(out.data()), length, spin_count, true);
    if (got < length) out.resize(got);
    if (write_event) signal_event(write_event);
    return ring.load(std::memory_order_acquire) != nullptr;
}

void shm_channel::disconnect() {
    if (shm_ring* r = ring.exchange(nullptr, std::memory_order_acq_rel)) r->closed.store(1, std::memory_order_release);
    if (write_event) signal_event(write_event);
    if (read_event) signal_event(read_event);
}

void shm_channel::close() {
    ring.store(nullptr, std::memory_order_release);
    // The events live in the block and may still be in use by the peer: they go with it.
    read_event = nullptr;
    write_event = nullptr;
    mapping.close();
}

void shm_channel::destroy(shm_channel* channel) {
    if (!channel) return;
    channel->close();
    delete channel;
}
