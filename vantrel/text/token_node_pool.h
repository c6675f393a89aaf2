// Memory for the nodes of a token tree: a tree of many nodes takes them from large
// aligned blocks mapped in huge pages where the system allows it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <thread>

// A small tree takes its nodes from malloc; once it holds kPooledFrom nodes, new nodes come
// from 2 MiB blocks, so that loading a big text faults a few huge pages instead of a page per
// node. A block is given back as soon as its last node is freed, except that one empty block is
// kept for the next node (an edit near a block's end would otherwise map and unmap a block for
// every node it makes and frees); that one goes with release() or the pool. A pool past its
// first blocks has the next one mapped and its pages made on a thread of its own while it fills
// the current one, so that a growing text does not wait for the system to clear its pages.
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
    // Unmaps the kept empty block and the one made ahead; blocks that still hold nodes stay.
    void release();
    // Gives the system back the pages of slots never handed out in blocks being filled, and the
    // block made ahead: a huge page is faulted whole, so after a load the last block would
    // otherwise hold up to 2 MiB more than its nodes.
    void trim();
    // Blocks mapped, the kept empty one included, the one being made ahead not.
    size_t blockCount() const { return block_count_; }

    // Blocks mapped at once from which the next one is made ahead.
    static constexpr size_t kAheadFrom = 2;

private:
    struct Block;
    Block* newBlock();
    void unlinkRoomy(Block* b);
    void dropAhead();

    Block* roomy_ = nullptr;  // blocks with a free slot, the one most recently given one first
    Block* spare_ = nullptr;  // the empty block kept
    size_t block_count_ = 0;
    void* ahead_ = nullptr;  // mapped by ahead_maker_, read once it is joined
    std::thread ahead_maker_;
};
