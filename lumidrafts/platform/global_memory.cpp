/*
 * Hands out zero-filled heap blocks behind opaque handles, each handle being the address of a
 * Block record. The set of live records, guarded by one mutex, is consulted before a handle is
 * dereferenced, so an unknown handle gives null, FALSE or 0, or comes back from GlobalFree. The
 * lock count only decides what GlobalUnlock answers and does not hold back a free.
 */
#include "lumidrafts/platform/global_memory.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_set>

namespace {

struct Block {
    size_t size;
    int locks;
    unsigned char* data;
};

std::mutex& blocksMutex() {
    static std::mutex* m = new std::mutex;
    return *m;
}

std::unordered_set<Block*>& blocks() {
    static auto* set = new std::unordered_set<Block*>;
    return *set;
}

Block* live(HGLOBAL memory) {
    auto* b = reinterpret_cast<Block*>(memory);
    std::lock_guard<std::mutex> lock(blocksMutex());
    return blocks().count(b) != 0 ? b : nullptr;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT, size_t bytes) {
    if (bytes == 0 || bytes > kMaxGlobalAlloc) return nullptr;
    auto* data = static_cast<unsigned char*>(std::calloc(bytes, 1));
    if (data == nullptr) return nullptr;
    auto* b = new Block{bytes, 0, data};
    std::lock_guard<std::mutex> lock(blocksMutex());
    blocks().insert(b);
    return reinterpret_cast<HGLOBAL>(b);
}

void* GlobalLock(HGLOBAL memory) {
    Block* b = live(memory);
    if (b == nullptr) return nullptr;
    ++b->locks;
    return b->data;
}

BOOL GlobalUnlock(HGLOBAL memory) {
    Block* b = live(memory);
    if (b == nullptr || b->locks == 0) return FALSE;
    // Two locks need two unlocks: the first gives TRUE, the second FALSE, the same answer as for a
    // block that was not locked.
    return --b->locks > 0 ? TRUE : FALSE;
}

size_t GlobalSize(HGLOBAL memory) {
    Block* b = live(memory);
    return b == nullptr ? 0 : b->size;
}

HGLOBAL GlobalFree(HGLOBAL memory) {
    auto* b = reinterpret_cast<Block*>(memory);
    {
        std::lock_guard<std::mutex> lock(blocksMutex());
        if (blocks().erase(b) == 0) return memory;
    }
    std::free(b->data);
    delete b;
    return nullptr;
}
