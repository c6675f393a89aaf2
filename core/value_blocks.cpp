#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "core/value.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define VALUE_BLOCKS_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define VALUE_BLOCKS_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define VALUE_BLOCKS_POISON(p, n) ((void)(p), (void)(n))
#define VALUE_BLOCKS_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace value_blocks {
namespace {

// A chunk starts with its count of live blocks. While it is a thread's current chunk the count
// carries a bias far above any number of blocks, so that blocks released meanwhile (on any thread)
// never bring it to zero; retiring the chunk trades the bias for the blocks handed out.
struct chunk_header {
    std::atomic<int64_t> live;
};
constexpr int64_t current_bias = int64_t(1) << 40;
constexpr size_t header_bytes = 16;
static_assert(sizeof(chunk_header) <= header_bytes);
std::atomic<size_t> chunks_alive{0};

chunk_header* chunk_of(void* block) {
    return reinterpret_cast<chunk_header*>(reinterpret_cast<uintptr_t>(block) & ~uintptr_t(chunk_size - 1));
}

void free_chunk(chunk_header* c) noexcept {
    VALUE_BLOCKS_UNPOISON(c, chunk_size);
    c->~chunk_header();
    std::free(c);
    chunks_alive.fetch_sub(1, std::memory_order_relaxed);
}

}  // namespace

constinit thread_local thread_pool pool;

void mark_allocated(void* block, size_t bytes) noexcept { VALUE_BLOCKS_UNPOISON(block, bytes); }

size_t live_chunks() noexcept { return chunks_alive.load(std::memory_order_relaxed); }

void retire_chunk() noexcept {
    if (!pool.end) return;
    auto* c = reinterpret_cast<chunk_header*>(pool.end - chunk_size);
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
    // Unused room stays poisoned: a stray read of a released block is caught as on the heap.
    VALUE_BLOCKS_POISON(base + header_bytes, chunk_size - header_bytes);
    pool.next = base + header_bytes + bytes;
    pool.end = base + chunk_size;
    pool.handed = 1;
    mark_allocated(base + header_bytes, bytes);
    return base + header_bytes;
}

void release_pooled(void* block, size_t bytes) noexcept {
    VALUE_BLOCKS_POISON(block, (bytes + 7) & ~size_t(7));
    chunk_header* c = chunk_of(block);
    if (c->live.fetch_sub(1, std::memory_order_acq_rel) == 1) free_chunk(c);
}

}  // namespace value_blocks
