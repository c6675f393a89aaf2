/*
 * Compares, searches, trims and splits byte ranges without owning or changing the bytes. Searches
 * return pointers into the range and trimming returns narrower ranges, so the results are valid
 * only as long as the underlying bytes; c_str and copy place a duplicate in an arena instead. Both
 * orderings share one byte loop and differ only in the fold they pass to it. A default range holds
 * null pointers, which is why several methods test for emptiness before calling memcmp, memchr or
 * memcpy.
 */
#include "core/substring.h"

#include "core/arena.h"

#include <cstring>
#include <ostream>

namespace {

// Only ASCII letters fold. Other bytes are sign-extended, so 0xE9 becomes -23 and orders before
// ASCII, just as in the case-sensitive compare.
int fold(char c) { return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : static_cast<signed char>(c); }

// A NUL byte counts as part of every set, as the set's own terminator.
bool in_set(const char* set, char c) { return std::strchr(set, c) != nullptr; }

template <class Fold>
int32_t compare_bytes(substring a, substring b, Fold f) {
    size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        // Equal bytes fold alike: a common stretch (paths share long folders) goes a word at a time.
        while (n - i >= 8 && std::memcmp(a.begin() + i, b.begin() + i, 8) == 0) i += 8;
        // The word-wise skip can land exactly on n, for example after 16 equal bytes; without this
        // check the next line would read past the end.
        if (i == n) break;
        int x = f(a[i]);
        int y = f(b[i]);
        if (x != y) return x - y;
    }
    // With "abc" against "abcde" the loop finds no difference in 3 bytes and the result is 3 - 5 =
    // -2.
    return static_cast<int32_t>(a.size() - b.size());
}

// The caller must have checked that both sides hold at least n bytes.
bool equal_nocase(const char* a, const char* b, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (fold(a[i]) != fold(b[i])) return false;
    return true;
}

}  // namespace

substring::substring(const char* cstr) : begin_(cstr), end_(cstr ? cstr + std::strlen(cstr) : cstr) {}

int32_t substring::compare(substring other) const {
    return compare_bytes(*this, other, [](char c) { return static_cast<int>(static_cast<signed char>(c)); });
}

int32_t substring::compare_nocase(substring other) const { return compare_bytes(*this, other, fold); }

bool substring::starts_with(substring prefix) const {
    // The size test comes first so that memcmp stays inside this range.
    return prefix.size() <= size() && (prefix.empty() || std::memcmp(begin_, prefix.begin_, prefix.size()) == 0);
}

bool substring::ends_with(substring suffix) const {
    return suffix.size() <= size() &&
           (suffix.empty() || std::memcmp(end_ - suffix.size(), suffix.begin_, suffix.size()) == 0);
}

bool substring::ends_with_nocase(substring suffix) const {
    return suffix.size() <= size() && equal_nocase(end_ - suffix.size(), suffix.begin_, suffix.size());
}

const char* substring::find(substring needle) const {
    if (needle.empty()) return begin_;
    if (needle.size() > size()) return nullptr;
    // The last position at which the whole needle still fits; the size check above keeps it from
    // falling before begin_.
    const char* last = end_ - needle.size();
    for (const char* p = begin_; p <= last; ++p) {
        // Jumps to the next possible first byte, looking only at starts up to last. For "abd" in
        // "abcabd", last is offset 3: the match at 0 fails, the scan resumes at 1 and memchr finds
        // the "a" at 3.
        p = static_cast<const char*>(std::memchr(p, needle[0], static_cast<size_t>(last - p) + 1));
        if (!p) return nullptr;
        if (std::memcmp(p, needle.begin_, needle.size()) == 0) return p;
    }
    return nullptr;
}

const char* substring::find_nocase(substring needle) const {
    if (needle.empty()) return begin_;
    if (needle.size() > size()) return nullptr;
    for (const char* p = begin_; p <= end_ - needle.size(); ++p)
        if (equal_nocase(p, needle.begin_, needle.size())) return p;
    return nullptr;
}

const char* substring::find_char(char c) const {
    if (empty()) return nullptr;
    return static_cast<const char*>(std::memchr(begin_, c, size()));
}

const char* substring::rfind_char(char c) const {
    // Steps back before reading, so end_ itself is never dereferenced.
    for (const char* p = end_; p != begin_;)
        if (*--p == c) return p;
    return nullptr;
}

const char* substring::find_first_of(const char* set) const {
    for (const char* p = begin_; p != end_; ++p)
        if (in_set(set, *p)) return p;
    return nullptr;
}

substring substring::trim_left(const char* set) const {
    const char* b = begin_;
    while (b != end_ && in_set(set, *b)) ++b;
    return substring(b, end_);
}

substring substring::trim_right(const char* set) const {
    const char* e = end_;
    while (e != begin_ && in_set(set, e[-1])) --e;
    return substring(begin_, e);
}

// When every byte is in the set, trim_right already shrinks the range to nothing and trim_left has
// nothing to do, leaving an empty range at begin().
substring substring::trim(const char* set) const { return trim_right(set).trim_left(set); }

substring substring::substr(size_t offset) const {
    return offset >= size() ? substring(end_, end_) : substring(begin_ + offset, end_);
}

const char* substring::c_str(arena& a) const {
    // One extra byte for the terminator, so an empty range still yields a valid "". NUL bytes
    // inside the range are copied as they are and end the string early for a C reader.
    char* p = static_cast<char*>(a.alloc(size() + 1));
    if (!empty()) std::memcpy(p, begin_, size());
    p[size()] = 0;
    return p;
}

substring substring::copy(arena& a) const {
    char* p = static_cast<char*>(a.alloc(size()));
    if (!empty()) std::memcpy(p, begin_, size());
    return substring(p, p + size());
}

bool operator==(substring a, substring b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size()) == 0);
}

std::ostream& operator<<(std::ostream& os, substring s) {
    return os.write(s.data(), static_cast<std::streamsize>(s.size()));
}

std::vector<substring> substring::split_any(substring text, substring separators) {
    std::vector<substring> pieces;
    auto is_separator = [&](char c) {
        for (char s : separators)
            if (s == c) return true;
        return false;
    };
    // Start of the piece being read, or null between pieces. This is what drops empty pieces:
    // "a,,b" split at "," gives "a" and "b".
    const char* start = nullptr;
    for (const char* p = text.begin(); p != text.end(); ++p) {
        if (is_separator(*p)) {
            if (start) pieces.emplace_back(start, p);
            start = nullptr;
        } else if (!start) {
            start = p;
        }
    }
    // The last piece has no separator after it to close it.
    if (start) pieces.emplace_back(start, text.end());
    return pieces;
}
