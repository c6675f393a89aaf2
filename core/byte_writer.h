// Growing little-endian writer of numbers, strings and buffers (the counterpart of byte_reader).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/substring.h"

// One entry of a symbol list: where a symbol is and its name.
struct symbol_location {
    uint32_t row;
    uint32_t column;
    std::string name;
};

// Appends fixed little-endian encodings; strings and byte blocks carry a uint32 length in
// front. Grows by doubling. Over caller storage it writes in place until that is outgrown,
// then moves to a heap block of its own and leaves the caller's storage alone.
class byte_writer {
public:
    byte_writer() = default;
    // owns: the writer frees storage (a malloc block) when done with it.
    byte_writer(void* storage, size_t size, bool owns)
        : begin_(static_cast<uint8_t*>(storage)), cursor_(begin_), end_(begin_ + size), owns_(owns) {}
    ~byte_writer();
    byte_writer(const byte_writer&) = delete;
    byte_writer& operator=(const byte_writer&) = delete;

    void write_u8(uint8_t v) { write_fixed(v); }
    void write_u16(uint16_t v) { write_fixed(v); }
    void write_u32(uint32_t v) { write_fixed(v); }
    void write_u64(uint64_t v) { write_fixed(v); }
    void write(const void* data, size_t n);
    void write_substring(substring s);
    void write_string(const std::string& s) { write_substring(substring(s)); }
    // The count, then row, column and name of each entry.
    void write_symbol_list(const std::vector<symbol_location>& symbols);

    const uint8_t* data() const { return begin_; }
    size_t size() const { return static_cast<size_t>(cursor_ - begin_); }
    size_t capacity() const { return static_cast<size_t>(end_ - begin_); }
    bool owns() const { return owns_ != 0; }

private:
    template <class T>
    void write_fixed(T v) {
        uint8_t bytes[sizeof(T)];
        for (size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<uint8_t>(v >> (8 * i));
        write(bytes, sizeof(T));
    }
    void make_room(size_t n);

    uint8_t* begin_ = nullptr;
    uint8_t* cursor_ = nullptr;
    uint8_t* end_ = nullptr;
    int32_t owns_ = 1;
};
