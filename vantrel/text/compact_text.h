// The text of one undo modification, kept as UTF-8 in the smallest of three forms: up to 12
// bytes inline, up to 63 bytes on the heap, longer texts zlib-compressed on the heap. Text that
// is not valid Unicode (lone surrogates, values above U+10FFFF) has no UTF-8 form; it keeps its
// UTF-32 units on the heap, so that undo gives back exactly what was erased.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class compact_text {
public:
    compact_text() = default;
    explicit compact_text(const std::u32string& text);
    // The same record of a text of `length` units that read(at, count) gives piece by piece:
    // a long text is compressed as it is read, never held whole in either form. read is called
    // on the constructing thread only.
    using reader = std::function<std::u32string(int64_t at, int64_t count)>;
    compact_text(int64_t length, const reader& read);
    compact_text(const compact_text& other);
    compact_text& operator=(const compact_text& other);
    compact_text(compact_text&& other) noexcept;
    compact_text& operator=(compact_text&& other) noexcept;
    ~compact_text();

    // Empties the record.
    void clear();
    std::u32string text() const;
    // The text in order, in pieces of about a million units for a long compressed text (one
    // piece otherwise), so that it need never be whole in memory.
    void forEachPiece(const std::function<void(const std::u32string&)>& take) const;
    // A compressed text long enough to come in several pieces.
    bool isLong() const { return is_compressed() && second_word() > kPieceBytes; }
    static constexpr int32_t kPieceBytes = 1 << 20;

    static constexpr uint32_t compressed_flag = 0x80000000u;
    static constexpr uint32_t inline_capacity = 12;
    static constexpr uint32_t compress_from = 64;

    // The length word: the stored byte count, with compressed_flag for zlib data and for
    // UTF-32 units (told apart by the second word).
    uint32_t length_word() const { return length_; }
    bool is_inline() const { return length_ <= inline_capacity; }
    bool is_compressed() const { return (length_ & compressed_flag) != 0 && second_word() >= 0; }
    bool is_units() const { return (length_ & compressed_flag) != 0 && second_word() == units_marker; }

private:
    // The second word of the UTF-32 form; compressed text has its UTF-8 length there.
    static constexpr int32_t units_marker = -2;

    uint32_t stored_size() const { return length_ & ~compressed_flag; }
    // Heap forms: the UTF-8 length before compression (-1 for uncompressed text, units_marker
    // for UTF-32 units) and the block.
    int32_t second_word() const;
    char* heap_bytes() const;
    void set_heap(int32_t second, char* bytes);
    const char* stored_bytes() const;
    void assign_bytes(uint32_t length_word, int32_t second, const char* bytes);

    uint32_t length_ = 0;
    // Inline bytes, or the second word followed by the heap pointer.
    alignas(4) unsigned char storage_[12] = {};
};
