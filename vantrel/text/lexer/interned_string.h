// Interned strings: unique immutable texts that compare by identity, and their pools.
#pragma once

#include <cstdint>

#include "core/substring.h"

class arena;

// One interned text: its id within the pool that made it, its byte length, then the bytes.
struct interned_record {
    uint32_t id;
    uint32_t length;
    const char* bytes() const { return reinterpret_cast<const char*>(this + 1); }
};

// A unique, immutable text: equal texts of one pool family are one record, so two
// InternedStrings compare by identity. A default InternedString holds no record, which
// differs from the interned empty text.
class InternedString {
public:
    InternedString() = default;
    explicit InternedString(const interned_record* record) : record_(record) {}

    const interned_record* record() const { return record_; }
    bool null() const { return record_ == nullptr; }
    explicit operator bool() const { return record_ != nullptr; }
    // Text, length and id of the record; empty and 0 for the null string.
    substring text() const;
    uint32_t length() const { return record_ ? record_->length : 0; }
    uint32_t id() const { return record_ ? record_->id : 0; }

    bool operator==(const InternedString& other) const { return record_ == other.record_; }

private:
    const interned_record* record_ = nullptr;
};

// A hash set of records over an arena that owns them (not owned by the pool). Not locked: one
// thread interns into a pool at a time.
class InternedStringPool {
public:
    explicit InternedStringPool(arena& records);
    // Shares the source's records; new records go to the given arena.
    InternedStringPool(const InternedStringPool& source, arena& records);
    ~InternedStringPool();
    InternedStringPool(const InternedStringPool&) = delete;
    InternedStringPool& operator=(const InternedStringPool&) = delete;

    InternedString intern(substring text);
    // The record of an equal text already interned, else the null string; never adds one.
    InternedString find(substring text) const;

    uint32_t capacity() const { return capacity_; }
    uint32_t count() const { return count_; }

private:
    uint32_t probe(substring text) const;
    void grow(uint32_t capacity);

    const interned_record** buckets_ = nullptr;
    uint32_t capacity_ = 0;
    uint32_t count_ = 0;
    arena* arena_;
};

// The process-wide pool, made on first use. Only start-up code interns into it; afterwards it
// is only copied.
InternedStringPool& interned_string_pool();

// Property-list keys interned into the process-wide pool at start-up.
namespace interned_keys {
extern const InternedString applyEndPatternLast, begin, beginCaptures, captures, content, contentName, end, endCaptures,
    fileTypes, firstLineMatch, foldingStartMarker, foldingStopMarker, hidden, include, match, name, patterns,
    repository, scope, scopeName, settings, tabTrigger, value;
}
