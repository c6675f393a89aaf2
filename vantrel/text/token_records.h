// Memory for token records that nodes and the token set name by 32 bits. Every storage of the
// process takes its records from one reserved address range, in blocks of its own, so a record
// is named by its distance from the range's start in 8-byte units: half the bytes of a pointer
// for every token of the text. Pages are committed as records are written; a storage's blocks go
// back to the range (and their pages to the system) when it is cleared.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct Token;

// The start of the range; set before the first record is made.
extern char* g_token_records_base;

class TokenRecords {
public:
    static constexpr size_t kUnit = 8;
    static constexpr size_t kBlockBytes = size_t(64) << 10;
    // The largest record a block holds.
    static constexpr size_t kMaxRecord = kBlockBytes;

    TokenRecords();
    ~TokenRecords() { clear(); }
    TokenRecords(const TokenRecords&) = delete;
    TokenRecords& operator=(const TokenRecords&) = delete;

    static Token* at(uint32_t ref) { return reinterpret_cast<Token*>(g_token_records_base + size_t(ref) * kUnit); }
    static uint32_t refOf(const Token* t) {
        return static_cast<uint32_t>((reinterpret_cast<const char*>(t) - g_token_records_base) / kUnit);
    }

    // bytes (at most kMaxRecord) of 8-byte aligned memory, never at ref 0. Throws std::bad_alloc
    // when the range is used up.
    void* allocate(size_t bytes) {
        bytes = (bytes + kUnit - 1) & ~(kUnit - 1);
        if (size_t(end_ - next_) < bytes) newBlock();
        void* p = next_;
        next_ += bytes;
        return p;
    }
    // Gives every block back.
    void clear();
    size_t blockCount() const { return blocks_.size(); }

private:
    void newBlock();

    std::vector<uint32_t> blocks_;  // block numbers in the range
    char* next_ = nullptr;
    char* end_ = nullptr;
};
