// Bump allocator over growing blocks: memory handed out lives until the arena is cleared.
#pragma once

#include <cstddef>
#include <cstdint>

// A block allocator whose memory is released all at once. Each block is one malloc whose
// first 8 bytes link to the previously allocated block. Block sizes start at the initial
// size and double (once per new block) while below the largest size.
class arena {
public:
    explicit arena(int64_t block_size);
    ~arena();
    arena(const arena&) = delete;
    arena& operator=(const arena&) = delete;

    void set_block_sizes(int64_t initial, int64_t largest);
    void set_block_size(int64_t size) { set_block_sizes(size, size); }

    void* alloc(size_t n);                            // no alignment
    void* alloc_aligned(size_t alignment, size_t n);  // alignment: a power of two
    void clear();                                     // frees every block; the block sizes stay

    int64_t next_block_size() const { return next_block_size_; }
    int64_t largest_block_size() const { return largest_block_size_; }
    size_t remaining() const { return static_cast<size_t>(end_ - cursor_); }  // free bytes in the current block

private:
    void new_block(size_t at_least);

    char* head_ = nullptr;  // newest block
    char* cursor_ = nullptr;
    char* end_ = nullptr;
    int64_t next_block_size_;
    int64_t largest_block_size_;
};
