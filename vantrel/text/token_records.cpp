#include "vantrel/text/token_records.h"

#include <algorithm>
#include <mutex>
#include <new>

#include <sys/mman.h>

char* g_token_records_base = nullptr;

namespace {

// 2^32 units of 8 bytes; a system that will not reserve that much gets the largest half that it
// will, down to 1 GiB.
constexpr size_t kRangeBytes = size_t(1) << 35;
constexpr size_t kSmallestRange = size_t(1) << 30;

struct Range {
    std::mutex mutex;
    size_t blocks = 0;   // blocks the range holds
    uint32_t fresh = 1;  // next block never handed out; block 0 stays unused so no ref is 0
    std::vector<uint32_t> free;

    Range() {
        for (size_t bytes = kRangeBytes; bytes >= kSmallestRange; bytes /= 2) {
            void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
            if (p != MAP_FAILED) {
                g_token_records_base = static_cast<char*>(p);
                blocks = bytes / TokenRecords::kBlockBytes;
                return;
            }
        }
    }
};

Range& range() {
    static Range* r = new Range;  // lives as long as the process: records may outlive static storages
    return *r;
}

char* block_start(uint32_t block) { return g_token_records_base + size_t(block) * TokenRecords::kBlockBytes; }

}  // namespace

TokenRecords::TokenRecords() { range(); }

void TokenRecords::newBlock() {
    Range& r = range();
    uint32_t block;
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        if (!r.free.empty()) {
            block = r.free.back();
            r.free.pop_back();
        } else if (r.fresh < r.blocks) {
            block = r.fresh++;
        } else {
            throw std::bad_alloc();
        }
    }
    blocks_.push_back(block);
    next_ = block_start(block);
    end_ = next_ + kBlockBytes;
}

void TokenRecords::clear() {
    if (blocks_.empty()) return;
    // The pages go back to the system, a run of neighbouring blocks at a time; the blocks stay
    // reserved for the next records.
    std::sort(blocks_.begin(), blocks_.end());
    for (size_t i = 0; i < blocks_.size();) {
        size_t j = i + 1;
        while (j < blocks_.size() && blocks_[j] == blocks_[j - 1] + 1) ++j;
        madvise(block_start(blocks_[i]), (j - i) * kBlockBytes, MADV_DONTNEED);
        i = j;
    }
    Range& r = range();
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        r.free.insert(r.free.end(), blocks_.begin(), blocks_.end());
    }
    std::vector<uint32_t>().swap(blocks_);
    next_ = end_ = nullptr;
}
