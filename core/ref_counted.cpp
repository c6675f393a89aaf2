#include "core/ref_counted.h"

void ref_counted::release() const {
    if (count_.fetch_sub(1, std::memory_order_acq_rel) == 1) const_cast<ref_counted*>(this)->destroy();
}

void ref_counted::destroy() { delete this; }

weak_ref_block* ref_counted::weak_block() {
    weak_ref_block* block = weak_.load(std::memory_order_acquire);
    if (block) return block;
    auto* fresh = new weak_ref_block{{this}, {1}};
    if (weak_.compare_exchange_strong(block, fresh, std::memory_order_acq_rel, std::memory_order_acquire)) return fresh;
    delete fresh;  // another thread installed its block first
    return block;
}

ref_counted::~ref_counted() {
    weak_ref_block* block = weak_.load(std::memory_order_acquire);
    if (!block) return;
    block->object.store(nullptr, std::memory_order_release);
    if (block->count.fetch_sub(1, std::memory_order_acq_rel) == 1) delete block;
}
