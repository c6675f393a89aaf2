/*
 * Grows the buffer by moving its bytes from the inline array to the heap, and has the destructor
 * free only a heap block.
 */
#include "core/inline_buffer.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <ostream>

inline_buffer::~inline_buffer() {
    if (data_ != inline_) std::free(data_);
}

void inline_buffer::reserve(size_t n) {
    if (n <= capacity_) return;
    // The capacity is 32 bits wide; doubling past 2^31 would wrap.
    if (n > (size_t{1} << 31)) throw std::bad_alloc();
    // Asking for 1500 bytes from 512 goes through 1024 to 2048.
    uint32_t capacity = capacity_;
    while (capacity < n) capacity *= 2;
    char* block;
    if (data_ == inline_) {
        block = static_cast<char*>(std::malloc(capacity));
        if (!block) throw std::bad_alloc();
        std::memcpy(block, inline_, size_);
    } else {
        block = static_cast<char*>(std::realloc(data_, capacity));
        // On failure realloc leaves the old block allocated, and data_ still points to it when
        // this throws.
        if (!block) throw std::bad_alloc();
    }
    data_ = block;
    capacity_ = capacity;
}

void inline_buffer::resize(size_t n) {
    reserve(n);
    size_ = static_cast<uint32_t>(n);
}

std::ostream& operator<<(std::ostream& os, const inline_buffer& b) {
    return os.write(b.data(), static_cast<std::streamsize>(b.size()));
}
