// Memory for the nodes of a token tree: a tree of many nodes takes them from large
// aligned blocks mapped in huge pages where the system allows it.
#pragma once

#include <cstddef>
#include <cstdint>

// A small tree takes its nodes from malloc; once it holds kPooledFrom nodes, new nodes come
// from 2 MiB blocks, so that loading a big text faults a few huge pages instead of a page per
// node. A block is given back as soon as its last node is freed, except that one empty block is
// kept for the next node (an edit near a block's end would otherwise map and unmap a block for
// every node it makes and frees); that one goes with release() or the pool.
class TokenNodePool {
public:
    static constexpr size_t kNodeBytes = 2112;  // a node of 494 token references, 64-byte aligned
    static constexpr size_t kBlockBytes = size_t(2) << 20;
    static constexpr size_t kPooledFrom = 64;

    TokenNodePool() = default;
    ~TokenNodePool() { release(); }
    TokenNodePool(const TokenNodePool&) = delete;
    TokenNodePool& operator=(const TokenNodePool&) = delete;

    // Uninitialised memory for one node; pooled tells whether it came from a block.
    void* allocate(size_t nodes_in_use, bool& pooled);
    void free(void* node, bool pooled);
    // Unmaps the kept empty block; blocks that still hold nodes stay.
    void release();
    // Gives the system back the pages of slots never handed out in blocks being filled: a huge
    // page is faulted whole, so after a load the last block would otherwise hold up to 2 MiB more
    // than its nodes.
    void trim();
    // Blocks mapped, the kept empty one included.
    size_t blockCount() const { return block_count_; }

private:
    struct Block;
    Block* newBlock();
    void unlinkRoomy(Block* b);

    Block* roomy_ = nullptr;  // blocks with a free slot, the one most recently given one first
    Block* spare_ = nullptr;  // the empty block kept
    size_t block_count_ = 0;
};
