// Little-endian reader of fixed-size numbers, strings and buffers from a byte range.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class inline_buffer;

// Reads fixed little-endian encodings from a byte range it does not own. Reading never fails:
// a fixed-width value with too few bytes left reads as 0 and moves the cursor to the end, and a
// declared length is bounded by the bytes that remain, so damaged data gives short strings and
// zeros, never a huge allocation.
class byte_reader {
public:
    byte_reader(const void* begin, const void* end)
        : begin_(static_cast<const uint8_t*>(begin)), cursor_(begin_), end_(static_cast<const uint8_t*>(end)) {}

    void read_u8(uint8_t& v);
    void read_u16(uint16_t& v);
    void read_u32(uint32_t& v);
    void read_u64(uint64_t& v);
    size_t read_bytes(void* out, size_t n);  // copies min(n, remaining()); returns the count
    void read_string(std::string& out);      // a uint32 length, then up to that many bytes
    void read_buffer(inline_buffer& out);    // the same into a buffer resized to the bytes read

    const uint8_t* begin() const { return begin_; }
    const uint8_t* cursor() const { return cursor_; }
    const uint8_t* end() const { return end_; }
    size_t remaining() const { return static_cast<size_t>(end_ - cursor_); }
    bool at_end() const { return cursor_ == end_; }

private:
    template <class T>
    void read_fixed(T& v);
    size_t read_length();

    const uint8_t* begin_;
    const uint8_t* cursor_;
    const uint8_t* end_;
};
