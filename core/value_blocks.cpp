/*
 * Hands out blocks from aligned chunks for the calling thread and frees a chunk once its live
 * count reaches zero. The thread-local pool holds the current chunk's unused range and a plain
 * count of blocks handed out; allocate_from_new_chunk retires that chunk before it starts another.
 */
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "core/value.h"

namespace value_blocks {
namespace {

constexpr int64_t current_bias = int64_t(1) << 40;
constexpr size_t header_bytes = 16;
static_assert(sizeof(chunk_header) <= header_bytes);
std::atomic<size_t> chunks_alive{0};

}  // namespace

constinit thread_local thread_pool pool;

size_t live_chunks() noexcept { return chunks_alive.load(std::memory_order_relaxed); }

void free_chunk(chunk_header* c) noexcept {
    VALUE_BLOCKS_UNPOISON(c, chunk_size);
    c->~chunk_header();
    std::free(c);
    chunks_alive.fetch_sub(1, std::memory_order_relaxed);
}

void retire_chunk() noexcept {
    if (!pool.end) return;
    auto* c = reinterpret_cast<chunk_header*>(pool.end - chunk_size);
    // live began at 2^40, which keeps it far from zero while the chunk is current; this swaps that
    // bias for the real count. If 3 blocks were handed out and live has since dropped by 1, it
    // goes from 2^40 - 1 to 2.
    int64_t delta = pool.handed - current_bias;
    pool.next = pool.end = nullptr;
    pool.handed = 0;
    if (c->live.fetch_add(delta, std::memory_order_acq_rel) + delta == 0) free_chunk(c);
}

void* allocate_from_new_chunk(size_t bytes) {
    retire_chunk();
    void* memory = std::aligned_alloc(chunk_size, chunk_size);
    if (!memory) throw std::bad_alloc();
    chunks_alive.fetch_add(1, std::memory_order_relaxed);
    new (memory) chunk_header{current_bias};
    char* base = static_cast<char*>(memory);
    // Unused room stays poisoned until it is handed out.
    VALUE_BLOCKS_POISON(base + header_bytes, chunk_size - header_bytes);
    pool.next = base + header_bytes + bytes;
    pool.end = base + chunk_size;
    pool.handed = 1;
    VALUE_BLOCKS_UNPOISON(base + header_bytes, bytes);
    return base + header_bytes;
}

}  // namespace value_blocks
