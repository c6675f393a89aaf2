#include "vantrel/text/token_node_pool.h"

#include <cstdlib>
#include <new>
#include <system_error>

#include <sys/mman.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// The blocks are not malloc's, so the address checker learns of freed nodes from here.
#define NODE_POOL_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define NODE_POOL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define NODE_POOL_POISON(p, n) ((void)(p), (void)(n))
#define NODE_POOL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

// The first slot of a block holds its header; the rest are nodes, handed out first from the
// free list of the block and then, untouched so far, in address order.
struct TokenNodePool::Block {
    Block* prev;  // in the list of blocks with room
    Block* next;
    void* free_list;
    uint32_t live;
    uint32_t fresh;  // the first slot never handed out
    bool roomy;
};

namespace {

constexpr uint32_t kSlots = static_cast<uint32_t>(TokenNodePool::kBlockBytes / TokenNodePool::kNodeBytes);
static_assert(sizeof(void*) <= TokenNodePool::kNodeBytes);

// Maps twice the size and trims it to an aligned block, so that a node finds its block by
// rounding its address down; null where the system has no room.
void* map_block() {
    constexpr size_t kBytes = TokenNodePool::kBlockBytes;
    void* p = mmap(nullptr, 2 * kBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    const uintptr_t start = reinterpret_cast<uintptr_t>(p);
    const uintptr_t aligned = (start + kBytes - 1) & ~(uintptr_t(kBytes) - 1);
    if (aligned > start) munmap(p, aligned - start);
    if (aligned + kBytes < start + 2 * kBytes)
        munmap(reinterpret_cast<void*>(aligned + kBytes), start + 2 * kBytes - aligned - kBytes);
    madvise(reinterpret_cast<void*>(aligned), kBytes, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
}

}  // namespace

void TokenNodePool::unlinkRoomy(Block* b) {
    if (b->prev) b->prev->next = b->next;
    else roomy_ = b->next;
    if (b->next) b->next->prev = b->prev;
    b->prev = b->next = nullptr;
    b->roomy = false;
}

TokenNodePool::Block* TokenNodePool::newBlock() {
    void* p = nullptr;
    if (ahead_maker_.joinable()) {
        ahead_maker_.join();
        p = ahead_;
        ahead_ = nullptr;
    }
    if (!p) p = map_block();
    if (!p) throw std::bad_alloc();
    auto* b = new (p) Block{nullptr, nullptr, nullptr, 0, 1, false};
    ++block_count_;
    if (block_count_ >= kAheadFrom) {
        try {
            ahead_maker_ = std::thread([this] {
                auto* q = static_cast<volatile char*>(map_block());
                // A write per page makes it: one huge page, or every small one without them.
                if (q)
                    for (size_t at = 0; at < kBlockBytes; at += 4096) q[at] = 0;
                ahead_ = const_cast<char*>(q);
            });
        } catch (const std::system_error&) {
            // No thread to spare: the next block is mapped when it is needed.
        }
    }
    return b;
}

void TokenNodePool::dropAhead() {
    if (!ahead_maker_.joinable()) return;
    ahead_maker_.join();
    if (ahead_) munmap(ahead_, kBlockBytes);
    ahead_ = nullptr;
}

void* TokenNodePool::allocate(size_t nodes_in_use, bool& pooled) {
    pooled = nodes_in_use >= kPooledFrom;
    if (!pooled) {
        void* p = std::malloc(kNodeBytes);
        if (!p) throw std::bad_alloc();
        return p;
    }
    Block* b = roomy_;
    if (!b) {
        b = spare_ ? spare_ : newBlock();
        spare_ = nullptr;
        b->roomy = true;
        b->next = nullptr;
        b->prev = nullptr;
        roomy_ = b;
    }
    char* base = reinterpret_cast<char*>(b);
    void* node;
    if (b->free_list) {
        node = b->free_list;
        NODE_POOL_UNPOISON(node, sizeof(void*));
        b->free_list = *static_cast<void**>(node);
    } else {
        node = base + size_t(b->fresh++) * kNodeBytes;
    }
    NODE_POOL_UNPOISON(node, kNodeBytes);
    ++b->live;
    if (!b->free_list && b->fresh == kSlots) unlinkRoomy(b);
    return node;
}

void TokenNodePool::free(void* node, bool pooled) {
    if (!pooled) {
        std::free(node);
        return;
    }
    auto* b = reinterpret_cast<Block*>(reinterpret_cast<uintptr_t>(node) & ~(uintptr_t(kBlockBytes) - 1));
    *static_cast<void**>(node) = b->free_list;
    b->free_list = node;
    NODE_POOL_POISON(node, kNodeBytes);
    --b->live;
    if (b->live == 0) {
        if (b->roomy) unlinkRoomy(b);
        if (spare_) {
            NODE_POOL_UNPOISON(spare_, kBlockBytes);
            munmap(spare_, kBlockBytes);
            --block_count_;
        }
        // Reset, so that the kept block hands out its slots in address order again.
        b->free_list = nullptr;
        b->fresh = 1;
        spare_ = b;
        return;
    }
    if (!b->roomy) {
        b->roomy = true;
        b->prev = nullptr;
        b->next = roomy_;
        if (roomy_) roomy_->prev = b;
        roomy_ = b;
    }
}

void TokenNodePool::release() {
    dropAhead();
    if (!spare_) return;
    NODE_POOL_UNPOISON(spare_, kBlockBytes);
    munmap(spare_, kBlockBytes);
    spare_ = nullptr;
    --block_count_;
}

void TokenNodePool::trim() {
    dropAhead();
    for (Block* b = roomy_; b; b = b->next) {
        if (b->fresh >= kSlots) continue;
        // From the first whole page of the untouched slots to the block's end; they read as zeros
        // again when handed out later, as fresh ones do.
        constexpr uintptr_t kPage = 4096;
        const uintptr_t from =
            (reinterpret_cast<uintptr_t>(b) + size_t(b->fresh) * kNodeBytes + kPage - 1) & ~(kPage - 1);
        const uintptr_t end = reinterpret_cast<uintptr_t>(b) + kBlockBytes;
        if (from < end) madvise(reinterpret_cast<void*>(from), end - from, MADV_DONTNEED);
    }
}
