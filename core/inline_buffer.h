// A byte buffer with inline storage for small contents that moves to the heap when it grows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>

#include "core/substring.h"

// A growable byte buffer with 512 bytes of inline storage for short texts. It grows by
// doubling its capacity and never shrinks; new bytes are not cleared.
class inline_buffer {
public:
    static constexpr uint32_t inline_capacity = 512;

    inline_buffer() = default;
    ~inline_buffer();
    inline_buffer(const inline_buffer&) = delete;
    inline_buffer& operator=(const inline_buffer&) = delete;

    void reserve(size_t n);
    void resize(size_t n);

    char* data() { return data_; }
    const char* data() const { return data_; }
    size_t size() const { return size_; }
    size_t capacity() const { return capacity_; }
    bool is_inline() const { return data_ == inline_; }

    substring view() const { return substring(data_, data_ + size_); }
    std::string str() const { return std::string(data_, size_); }
    void append_to(std::string& out) const { out.append(data_, size_); }

private:
    uint32_t size_ = 0;
    uint32_t capacity_ = inline_capacity;
    char* data_ = inline_;
    alignas(8) char inline_[inline_capacity];
};

std::ostream& operator<<(std::ostream& os, const inline_buffer& b);
