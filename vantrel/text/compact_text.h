// The text of one undo modification, kept as UTF-8 in the smallest of three forms: up to 12
// bytes inline, up to 63 bytes on the heap, longer texts zlib-compressed on the heap.
#pragma once

#include <cstdint>
#include <string>

class compact_text {
public:
    compact_text() = default;
    explicit compact_text(const std::u32string& text);
    compact_text(const compact_text& other);
    compact_text& operator=(const compact_text& other);
    ~compact_text();

    // Empties the record.
    void clear();
    std::u32string text() const;

    static constexpr uint32_t compressed_flag = 0x80000000u;
    static constexpr uint32_t inline_capacity = 12;
    static constexpr uint32_t compress_from = 64;

    // The length word: the stored byte count, with compressed_flag for zlib data.
    uint32_t length_word() const { return length_; }
    bool is_inline() const { return length_ <= inline_capacity; }
    bool is_compressed() const { return (length_ & compressed_flag) != 0; }

private:
    uint32_t stored_size() const { return length_ & ~compressed_flag; }
    // Heap forms: the UTF-8 length before compression (-1 for uncompressed text) and the block.
    int32_t second_word() const;
    char* heap_bytes() const;
    void set_heap(int32_t second, char* bytes);
    const char* stored_bytes() const;
    void assign_bytes(uint32_t length_word, int32_t second, const char* bytes);

    uint32_t length_ = 0;
    // Inline bytes, or the second word followed by the heap pointer.
    alignas(4) unsigned char storage_[12] = {};
};
