#include "core/arena.h"

#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <new>

namespace {
constexpr size_t link_size = 8;  // the pointer to the previous block

uintptr_t align_up(uintptr_t p, size_t alignment) {
    return (p + alignment - 1) & ~static_cast<uintptr_t>(alignment - 1);
}
}  // namespace

arena::arena(int64_t block_size) : next_block_size_(block_size), largest_block_size_(block_size) {}

arena::~arena() { clear(); }

void arena::set_block_sizes(int64_t initial, int64_t largest) {
    next_block_size_ = initial;
    largest_block_size_ = largest;
}

void arena::new_block(size_t at_least) {
    size_t size = next_block_size_ > 0 ? static_cast<size_t>(next_block_size_) : 0;
    if (size < at_least) size = at_least;
    char* block = static_cast<char*>(std::malloc(size));
    if (!block) throw std::bad_alloc();
    std::memcpy(block, &head_, sizeof head_);
    head_ = block;
    cursor_ = block + link_size;
    end_ = block + malloc_usable_size(block);
    if (next_block_size_ < largest_block_size_) next_block_size_ *= 2;
}

void* arena::alloc(size_t n) {
    // A first call always makes a block, so even a 0-byte request gets a real address.
    if (!head_ || remaining() < n) {
        if (n > SIZE_MAX - link_size) throw std::bad_alloc();
        new_block(n + link_size);
    }
    char* p = cursor_;
    cursor_ += n;
    return p;
}

void* arena::alloc_aligned(size_t alignment, size_t n) {
    if (alignment == 0) alignment = 1;
    if (head_) {
        uintptr_t p = align_up(reinterpret_cast<uintptr_t>(cursor_), alignment);
        uintptr_t e = reinterpret_cast<uintptr_t>(end_);
        if (p <= e && e - p >= n) {
            cursor_ = reinterpret_cast<char*>(p + n);
            return reinterpret_cast<char*>(p);
        }
    }
    if (n > SIZE_MAX - link_size - alignment) throw std::bad_alloc();
    new_block(alignment + n + link_size);
    char* p = reinterpret_cast<char*>(align_up(reinterpret_cast<uintptr_t>(cursor_), alignment));
    cursor_ = p + n;
    return p;
}

void arena::clear() {
    while (head_) {
        char* previous;
        std::memcpy(&previous, head_, sizeof previous);
        std::free(head_);
        head_ = previous;
    }
    cursor_ = end_ = nullptr;
}
