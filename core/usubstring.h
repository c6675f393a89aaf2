// usubstring: a non-owning range of UTF-32 code points.
#pragma once

#include <cstddef>
#include <string>

class arena;

// A non-owning range [begin, end) of 32-bit code points.
class usubstring {
public:
    usubstring() = default;
    usubstring(const char32_t* begin, const char32_t* end) : begin_(begin), end_(end) {}
    usubstring(const std::u32string& s) : begin_(s.data()), end_(s.data() + s.size()) {}

    const char32_t* begin() const { return begin_; }
    const char32_t* end() const { return end_; }
    const char32_t* data() const { return begin_; }
    size_t size() const { return static_cast<size_t>(end_ - begin_); }
    bool empty() const { return begin_ == end_; }
    char32_t operator[](size_t i) const { return begin_[i]; }

    std::u32string str() const { return std::u32string(begin_, end_); }
    // A copy in the arena at 4-byte alignment followed by one zero code point, which the
    // returned range does not include.
    usubstring copy(arena& a) const;

private:
    const char32_t* begin_ = nullptr;
    const char32_t* end_ = nullptr;
};

bool operator==(usubstring a, usubstring b);
