/*
 * Hashes texts into an open-addressed table of pointers to arena records, so interning an equal
 * text again yields the same pointer. Lookups and insertions both go through probe, which needs a
 * power-of-two table with a free slot; intern grows the table before the free slots could run out.
 * A pool frees just its bucket array, so a copied pool depends on the source's arena as well as on
 * its own. The process-wide pool receives the property-list keys during static initialization.
 */
#include "vantrel/text/lexer/interned_string.h"

#include "core/arena.h"
#include "core/murmur_hash.h"

#include <cstdlib>
#include <cstring>

substring InternedString::text() const {
    if (!record_) return substring();
    return substring(record_->bytes(), record_->bytes() + record_->length);
}

namespace {

uint32_t hash_text(substring text) { return murmur_hash2(text.data(), text.size(), 7); }

bool same_text(const interned_record* record, substring text) {
    return record->length == text.size() && std::memcmp(record->bytes(), text.data(), text.size()) == 0;
}

}  // namespace

InternedStringPool::InternedStringPool(arena& records) : arena_(&records) {}

InternedStringPool::InternedStringPool(const InternedStringPool& source, arena& records) : arena_(&records) {
    // An empty source still gives one bucket, so probe has a free slot to stop at.
    uint32_t capacity = 1;
    while (capacity < source.capacity_) capacity *= 2;
    buckets_ = static_cast<const interned_record**>(std::calloc(capacity, sizeof(*buckets_)));
    capacity_ = capacity;
    for (uint32_t i = 0; i < source.capacity_; ++i) {
        const interned_record* r = source.buckets_[i];
        if (!r) continue;
        buckets_[probe(substring(r->bytes(), r->bytes() + r->length))] = r;
        // Counting the shared records makes the ids of new ones continue after them, without
        // repeats.
        ++count_;
    }
}

InternedStringPool::~InternedStringPool() { std::free(buckets_); }

uint32_t InternedStringPool::probe(substring text) const {
    const uint32_t mask = capacity_ - 1;
    uint32_t index = hash_text(text) & mask;
    // The step grows by one each time (offsets 1, 3, 6, ...), which reaches every slot of a
    // power-of-two table. Without a free slot, the search for an absent text would not end.
    for (uint32_t step = 1; buckets_[index] && !same_text(buckets_[index], text); ++step) index = (index + step) & mask;
    return index;
}

void InternedStringPool::grow(uint32_t capacity) {
    const interned_record** old = buckets_;
    const uint32_t old_capacity = capacity_;
    buckets_ = static_cast<const interned_record**>(std::calloc(capacity, sizeof(*buckets_)));
    capacity_ = capacity;
    for (uint32_t i = 0; i < old_capacity; ++i) {
        const interned_record* r = old[i];
        if (r) buckets_[probe(substring(r->bytes(), r->bytes() + r->length))] = r;
    }
    std::free(old);
}

InternedString InternedStringPool::find(substring text) const {
    if (!buckets_) return InternedString();
    return InternedString(buckets_[probe(text)]);
}

InternedString InternedStringPool::intern(substring text) {
    if (buckets_) {
        const interned_record* found = buckets_[probe(text)];
        if (found) return InternedString(found);
    }
    // Header (id and length, 8 bytes) and text share one block, without a terminator. The text is
    // copied, so callers may pass a temporary.
    auto* record = static_cast<interned_record*>(arena_->alloc_aligned(8, text.size() + 8));
    record->id = count_;
    record->length = static_cast<uint32_t>(text.size());
    if (!text.empty()) std::memcpy(const_cast<char*>(record->bytes()), text.data(), text.size());
    // Keeps the table at most half full: with 2 of 4 buckets used, 2 * 2 + 2 = 6 exceeds 4 and it
    // grows to 8. Growing moves the records, hence the fresh probe afterwards.
    if (2 * count_ + 2 > capacity_) grow(2 * capacity_ > 2 ? 2 * capacity_ : 2);
    buckets_[probe(text)] = record;
    ++count_;
    return InternedString(record);
}

InternedStringPool& interned_string_pool() {
    struct process_pool {
        // Declared before pool, which is constructed with its address.
        arena records{1024};
        InternedStringPool pool{records};
    };
    static process_pool instance;
    return instance.pool;
}

namespace interned_keys {
// The identifier itself becomes the text, so renaming a constant changes the key.
#define INTERNED_KEY(name) const InternedString name = interned_string_pool().intern(#name)
INTERNED_KEY(applyEndPatternLast);
INTERNED_KEY(begin);
INTERNED_KEY(beginCaptures);
INTERNED_KEY(captures);
INTERNED_KEY(content);
INTERNED_KEY(contentName);
INTERNED_KEY(end);
INTERNED_KEY(endCaptures);
INTERNED_KEY(fileTypes);
INTERNED_KEY(firstLineMatch);
INTERNED_KEY(foldingStartMarker);
INTERNED_KEY(foldingStopMarker);
INTERNED_KEY(hidden);
INTERNED_KEY(include);
INTERNED_KEY(match);
INTERNED_KEY(name);
INTERNED_KEY(patterns);
INTERNED_KEY(repository);
INTERNED_KEY(scope);
INTERNED_KEY(scopeName);
INTERNED_KEY(settings);
INTERNED_KEY(tabTrigger);
INTERNED_KEY(value);
#undef INTERNED_KEY
}  // namespace interned_keys
