#include "vantrel/text/token_node_pool.h"

#include "vantrel/text/token_storage.h"

#include "support/demo_grammar.h"
#include "tree_checks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr size_t kPerBlock = TokenNodePool::kBlockBytes / TokenNodePool::kNodeBytes - 1;

uintptr_t block_of(const void* node) {
    return reinterpret_cast<uintptr_t>(node) & ~(uintptr_t(TokenNodePool::kBlockBytes) - 1);
}

// Pooled nodes, as a tree past its first kPooledFrom nodes asks for them.
std::vector<void*> take_pooled(TokenNodePool& pool, size_t n) {
    std::vector<void*> nodes;
    for (size_t i = 0; i < n; ++i) {
        bool pooled = false;
        nodes.push_back(pool.allocate(TokenNodePool::kPooledFrom + i, pooled));
        EXPECT_TRUE(pooled);
        std::memset(nodes.back(), 0xA5, TokenNodePool::kNodeBytes);
    }
    return nodes;
}

TEST(TokenNodePool, SmallTreesTakeNoBlock) {
    TokenNodePool pool;
    std::vector<void*> nodes;
    for (size_t i = 0; i < TokenNodePool::kPooledFrom; ++i) {
        bool pooled = true;
        nodes.push_back(pool.allocate(i, pooled));
        EXPECT_FALSE(pooled);
    }
    EXPECT_EQ(pool.blockCount(), 0u);
    for (void* n : nodes) pool.free(n, false);
}

TEST(TokenNodePool, NodesFillAlignedBlocksWithoutOverlap) {
    TokenNodePool pool;
    std::vector<void*> nodes = take_pooled(pool, kPerBlock);
    EXPECT_EQ(pool.blockCount(), 1u);
    std::set<uintptr_t> starts;
    for (void* n : nodes) {
        EXPECT_EQ(reinterpret_cast<uintptr_t>(n) % 64, 0u) << "nodes start on a cache line";
        // The block's first slot holds its header.
        EXPECT_GT(reinterpret_cast<uintptr_t>(n), block_of(n));
        EXPECT_EQ(block_of(n), block_of(nodes[0]));
        starts.insert(reinterpret_cast<uintptr_t>(n));
    }
    EXPECT_EQ(starts.size(), kPerBlock);
    for (auto it = std::next(starts.begin()); it != starts.end(); ++it)
        EXPECT_GE(*it - *std::prev(it), TokenNodePool::kNodeBytes) << "nodes overlap";
    EXPECT_LE(*starts.rbegin() + TokenNodePool::kNodeBytes, block_of(nodes[0]) + TokenNodePool::kBlockBytes);
    nodes.push_back(take_pooled(pool, 1)[0]);
    EXPECT_EQ(pool.blockCount(), 2u);
    EXPECT_NE(block_of(nodes.back()), block_of(nodes[0]));
    for (void* n : nodes) pool.free(n, true);
    EXPECT_EQ(pool.blockCount(), 1u);
}

// A freed slot is handed out again before any new block; an emptied block is given back, all
// but one kept for the next node, and that one goes with release().
TEST(TokenNodePool, FreedSlotsAreReusedAndEmptyBlocksGoBack) {
    TokenNodePool pool;
    std::vector<void*> nodes = take_pooled(pool, 3 * kPerBlock);
    ASSERT_EQ(pool.blockCount(), 3u);
    void* middle = nodes[kPerBlock + 7];
    pool.free(middle, true);
    void* again = take_pooled(pool, 1)[0];
    EXPECT_EQ(again, middle);
    EXPECT_EQ(pool.blockCount(), 3u);

    // Emptying the first two blocks leaves one of them mapped.
    for (size_t i = 0; i < 2 * kPerBlock; ++i) pool.free(nodes[i], true);
    EXPECT_EQ(pool.blockCount(), 2u);
    // The kept block serves the next node before a new one is mapped.
    std::vector<void*> more = take_pooled(pool, kPerBlock);
    EXPECT_EQ(pool.blockCount(), 2u);
    for (void* n : more) pool.free(n, true);
    for (size_t i = 2 * kPerBlock; i < nodes.size(); ++i) pool.free(nodes[i], true);
    EXPECT_EQ(pool.blockCount(), 1u);
    pool.release();
    EXPECT_EQ(pool.blockCount(), 0u);
}

// A text of a few hundred nodes, edited across block edges: the nodes past the first ones come
// from blocks, the text stays the model's, and erasing and resetting give the blocks back.
TEST(TokenNodePool, BigTreeEditsKeepTextAndGiveBlocksBack) {
    std::mt19937 rng(7);
    auto random_text = [&](size_t n) {
        std::u32string t;
        while (t.size() < n) t += std::u32string(1 + rng() % 3, char32_t(U'a' + rng() % 26)) + U" ";
        return t;
    };
    TokenStorage s(make_demo_syntax());
    std::u32string model = random_text(2000000);
    s.insert(0, model);
    ASSERT_GT(s.tree().nodeCount(), TokenNodePool::kPooledFrom + kPerBlock);
    EXPECT_GE(s.tree().nodePool().blockCount(), 2u);
    for (int step = 0; step < 20; ++step) {
        const size_t at = rng() % (model.size() + 1);
        if (step % 2 == 0) {
            const size_t len = std::min(model.size() - at, size_t(1 + rng() % 150000));
            s.erase(Region(static_cast<int64_t>(at), static_cast<int64_t>(at + len)));
            model.erase(at, len);
        } else {
            const std::u32string t = random_text(1 + rng() % 150000);
            s.insert(static_cast<int64_t>(at), t);
            model.insert(at, t);
        }
        ASSERT_EQ(tree_checks::check(s), "") << "step " << step;
        ASSERT_TRUE(s.allText() == model) << "step " << step;
    }
    s.erase(Region(0, s.size()));
    EXPECT_EQ(s.tree().nodeCount(), 1u);
    // At most the block of the node left and the one empty block kept.
    EXPECT_LE(s.tree().nodePool().blockCount(), 2u);
    s.reset();
    EXPECT_EQ(s.tree().nodePool().blockCount(), 0u);
}

// Bytes of address space the process has mapped.
size_t mapped_bytes() {
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0;
    statm >> pages;
    return pages * size_t(sysconf(_SC_PAGESIZE));
}

// Both ways of giving memory back unmap the block made ahead for the next one: kept, it would hold
// a whole block beyond the pool's nodes that no count shows.
TEST(TokenNodePool, TrimAndReleaseUnmapTheBlockMadeAhead) {
    struct Way {
        const char* name;
        void (*give_back)(TokenNodePool& pool, std::vector<void*>& nodes);
        size_t blocks_left;
    };
    const Way ways[] = {
        {"trim", [](TokenNodePool& pool, std::vector<void*>&) { pool.trim(); }, TokenNodePool::kAheadFrom},
        {"release",
         [](TokenNodePool& pool, std::vector<void*>& nodes) {
             for (void* n : nodes) pool.free(n, true);
             nodes.clear();
             pool.release();
         },
         0},
    };
    for (const Way& way : ways) {
        // The first round leaves mapped what the thread that makes the block keeps for the next
        // thread (its stack); the second is measured.
        for (int round = 0; round < 2; ++round) {
            TokenNodePool pool;
            const size_t before = mapped_bytes();
            std::vector<void*> nodes = take_pooled(pool, (TokenNodePool::kAheadFrom - 1) * kPerBlock + 1);
            ASSERT_EQ(pool.blockCount(), TokenNodePool::kAheadFrom);
            way.give_back(pool, nodes);
            const size_t after = mapped_bytes();
            EXPECT_EQ(pool.blockCount(), way.blocks_left) << way.name;
            if (round == 1) {
                EXPECT_LT(after, before + way.blocks_left * TokenNodePool::kBlockBytes + TokenNodePool::kBlockBytes / 2)
                    << way.name << ": " << (after - before) / 1024 << " KiB more mapped";
            }
            for (void* n : nodes) pool.free(n, true);
        }
    }
}

}  // namespace

// Trimming gives the system back the slots a block never handed out, while the nodes in use keep
// their contents, and the trimmed slots serve later nodes as fresh ones.
TEST(TokenNodePool, TrimGivesBackUnusedSlotsOnly) {
    TokenNodePool pool;
    std::vector<void*> nodes = take_pooled(pool, 10);
    pool.trim();
    for (void* n : nodes) {
        const auto* bytes = static_cast<const unsigned char*>(n);
        ASSERT_EQ(bytes[0], 0xA5);
        ASSERT_EQ(bytes[TokenNodePool::kNodeBytes - 1], 0xA5);
    }
    // From the first whole page after the nodes handed out to the block's end.
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t tail_start =
        (reinterpret_cast<uintptr_t>(nodes.back()) + TokenNodePool::kNodeBytes + page - 1) & ~(page - 1);
    const size_t tail_bytes = block_of(nodes.back()) + TokenNodePool::kBlockBytes - tail_start;
    std::vector<unsigned char> resident(tail_bytes / page + 1);
    char* tail = reinterpret_cast<char*>(tail_start);
    ASSERT_EQ(mincore(tail, tail_bytes, resident.data()), 0);
    for (unsigned char r : resident) ASSERT_EQ(r & 1, 0) << "an unused slot stays resident";
    std::vector<void*> more = take_pooled(pool, kPerBlock - 10);
    EXPECT_EQ(pool.blockCount(), 1u);
    for (void* n : more) nodes.push_back(n);
    for (void* n : nodes) pool.free(n, true);
}
