#include "core/arena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// The block in use holds the request plus its 8-byte link word; malloc may hand out a few
// bytes more than asked for.
void expect_new_block(const arena& a, size_t taken, size_t block_size) {
    size_t usable = a.remaining() + taken + 8;
    EXPECT_GE(usable, block_size);
    EXPECT_LT(usable, block_size + 32);
}

TEST(Arena, OneLargeRequestGetsItsOwnBlock) {
    arena a(4096);
    char* p = static_cast<char*>(a.alloc(10000));
    std::memset(p, 1, 10000);
    expect_new_block(a, 10000, 10008);
    EXPECT_EQ(a.next_block_size(), 4096);
}

struct growth_case {
    int64_t initial, largest;
    std::vector<size_t> blocks;
};

TEST(Arena, BlocksDoubleUpToTheLargestSize) {
    const growth_case cases[] = {
        {4096, 65536, {4096, 8192, 16384, 32768, 65536, 65536}},
        {4096, 4096, {4096, 4096, 4096}},
        {3000, 4096, {3000, 6000, 6000}},  // one doubling may pass the largest size
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.initial);
        arena a(1);
        a.set_block_sizes(c.initial, c.largest);
        for (size_t expected : c.blocks) {
            // Ask for one byte more than is left, so each request opens a new block.
            size_t n = a.remaining() + 1;
            char* p = static_cast<char*>(a.alloc(n));
            std::memset(p, 2, n);
            expect_new_block(a, n, expected);
        }
    }
}

TEST(Arena, SmallRequestsShareABlock) {
    arena a(256);
    char* first = static_cast<char*>(a.alloc(10));
    char* second = static_cast<char*>(a.alloc(20));
    EXPECT_EQ(second, first + 10);
    EXPECT_NE(a.alloc(0), nullptr);
    arena fresh(256);
    EXPECT_NE(fresh.alloc(0), nullptr);  // even an empty first request gets a real address
}

TEST(Arena, AlignedRequests) {
    arena a(4096);
    a.alloc(1);
    for (size_t alignment : {1, 2, 8, 16, 64, 256}) {
        void* p = a.alloc_aligned(alignment, 3);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignment, 0u) << alignment;
    }
    // A request larger than a block: the new block has room for the alignment as well.
    char* big = static_cast<char*>(a.alloc_aligned(64, 5000));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(big) % 64, 0u);
    std::memset(big, 3, 5000);
}

TEST(Arena, ClearFreesAndKeepsServing) {
    arena a(128);
    a.set_block_sizes(128, 1024);
    for (int i = 0; i < 50; ++i) std::memset(a.alloc(100), 4, 100);
    a.clear();
    EXPECT_EQ(a.remaining(), 0u);
    EXPECT_EQ(a.largest_block_size(), 1024);
    std::memset(a.alloc(100), 5, 100);
}

}  // namespace
