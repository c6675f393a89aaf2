#include "vantrel/text/token_records.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace {

// Records of many sizes from two stores: each reference names its own record, none is 0, and
// none overlaps another, also when the stores fill blocks at the same time on two threads.
TEST(TokenRecords, ReferencesNameTheirOwnRecords) {
    TokenRecords a, b;
    std::vector<std::pair<void*, size_t>> made[2];
    auto fill = [&](TokenRecords& store, std::vector<std::pair<void*, size_t>>& out, unsigned char mark) {
        for (size_t i = 0; i < 40000; ++i) {
            const size_t bytes = 24 + i % 1000;
            void* p = store.allocate(bytes);
            std::memset(p, mark, bytes);
            out.push_back({p, bytes});
        }
    };
    std::thread other([&] { fill(b, made[1], 0xBB); });
    fill(a, made[0], 0xAA);
    other.join();
    EXPECT_GT(a.blockCount(), 1u);
    std::set<uint32_t> refs;
    for (int s = 0; s < 2; ++s) {
        const unsigned char mark = s == 0 ? 0xAA : 0xBB;
        for (auto [p, bytes] : made[s]) {
            EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % TokenRecords::kUnit, 0u);
            const uint32_t ref = TokenRecords::refOf(static_cast<const Token*>(p));
            ASSERT_NE(ref, 0u);
            ASSERT_EQ(static_cast<void*>(TokenRecords::at(ref)), p);
            ASSERT_TRUE(refs.insert(ref).second);
            const auto* c = static_cast<const unsigned char*>(p);
            ASSERT_TRUE(c[0] == mark && c[bytes - 1] == mark) << "a record was written over";
        }
    }
}

// Clearing gives the pages back to the system, and its blocks serve the next records.
TEST(TokenRecords, ClearGivesPagesBackAndBlocksServeAgain) {
    TokenRecords store;
    void* first = store.allocate(64);
    for (size_t i = 0; i < 3 * TokenRecords::kBlockBytes / 512; ++i) std::memset(store.allocate(512), 1, 512);
    const size_t blocks = store.blockCount();
    ASSERT_GE(blocks, 3u);
    store.clear();
    EXPECT_EQ(store.blockCount(), 0u);
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> resident(TokenRecords::kBlockBytes / page);
    void* block = reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(first) & ~(page - 1));
    ASSERT_EQ(mincore(block, page, resident.data()), 0);
    EXPECT_EQ(resident[0] & 1, 0) << "a cleared block stays resident";
    auto* again = static_cast<unsigned char*>(store.allocate(64));
    EXPECT_EQ(again[0], 0) << "a block handed out again reads as zeros";
    EXPECT_EQ(store.blockCount(), 1u);
}

}  // namespace
