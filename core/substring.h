// substring: a non-owning range of UTF-8 bytes with comparison and search helpers.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

class arena;

// A non-owning byte range [begin, end). The bytes may be anything, NUL included.
// Comparisons treat bytes as signed 8-bit values, so 0x80-0xFF order before 0x00-0x7F.
class substring {
public:
    substring() = default;
    substring(const char* begin, const char* end) : begin_(begin), end_(end) {}
    substring(const std::string& s) : begin_(s.data()), end_(s.data() + s.size()) {}
    substring(const char* cstr);  // a NUL-terminated string; null gives an empty range

    const char* begin() const { return begin_; }
    const char* end() const { return end_; }
    const char* data() const { return begin_; }
    // The maximal runs of characters that are none of the separators; no piece is empty.
    static std::vector<substring> split_any(substring text, substring separators);
    size_t size() const { return static_cast<size_t>(end_ - begin_); }
    bool empty() const { return begin_ == end_; }
    char operator[](size_t i) const { return begin_[i]; }

    // Negative, zero or positive: the first differing (signed) byte decides; with a common
    // prefix the shorter one is smaller and the result is the length difference.
    int32_t compare(substring other) const;
    int32_t compare_nocase(substring other) const;  // A-Z folded to a-z on both sides

    bool starts_with(substring prefix) const;
    bool ends_with(substring suffix) const;
    bool ends_with_nocase(substring suffix) const;

    // Searches return a pointer into this range, or null when absent.
    const char* find(substring needle) const;  // an empty needle gives begin()
    const char* find_nocase(substring needle) const;
    const char* find_char(char c) const;
    const char* rfind_char(char c) const;
    const char* find_first_of(const char* set) const;  // set: NUL-terminated; a NUL byte is in every set

    substring trim_left(const char* set) const;
    substring trim_right(const char* set) const;
    substring trim(const char* set) const;
    substring substr(size_t offset) const;  // an offset past the end gives an empty range at end()

    std::string str() const { return std::string(begin_, end_); }
    const char* c_str(arena& a) const;  // a copy plus a NUL in the arena
    substring copy(arena& a) const;     // a copy in the arena, unaligned

private:
    const char* begin_ = nullptr;
    const char* end_ = nullptr;
};

bool operator==(substring a, substring b);
inline std::strong_ordering operator<=>(substring a, substring b) { return a.compare(b) <=> 0; }
inline int32_t compare_nocase(substring a, substring b) { return a.compare_nocase(b); }

std::ostream& operator<<(std::ostream& os, substring s);
