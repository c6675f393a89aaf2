/*
 * Converts, compares, searches, trims, splits and copies UTF-32 text, working code point by code
 * point with no state kept between calls. Range arguments carry their own length, while the
 * utf32_str functions and the set of find_first_of rely on a terminating 0.
 */
#include "vantrel/text/utf32_text.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/arena.h"
#include "core/json.h"
#include "core/unicode_tables.h"
#include "core/utf.h"

bool value_to_utf32(const value& v, std::u32string& out) {
    if (!v.is_string()) return false;
    out = utf8_to_utf32(v.as_string());
    return true;
}

// Takes strtoll's rules: leading white space and a sign are accepted, reading stops at the first
// other character ("12px" gives 12), and values out of range are clamped.
int64_t usubstring_to_int(usubstring text) { return std::strtoll(utf32_to_utf8(text).c_str(), nullptr, 10); }

std::u32string int_to_utf32(int32_t n) {
    const std::string digits = std::to_string(n);
    return std::u32string(digits.begin(), digits.end());
}

std::u32string utf32_to_lower(usubstring text) {
    std::u32string out(text.begin(), text.end());
    for (char32_t& c : out) c = static_cast<char32_t>(unicode_tolower(static_cast<uint32_t>(c)));
    return out;
}

bool is_upper_case(char32_t c) { return unicode_tolower(static_cast<uint32_t>(c)) != static_cast<uint32_t>(c); }

const char32_t* utf32_strchr(const char32_t* s, char32_t c) {
    for (; *s; ++s)
        if (*s == c) return s;
    // Like strchr, a search for 0 finds the terminator itself.
    return c == 0 ? s : nullptr;
}

size_t utf32_strlen(const char32_t* s) {
    size_t n = 0;
    while (s[n]) ++n;
    return n;
}

int utf32_compare(const char32_t* a, const char32_t* b, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        // The difference is tested before the terminator, so a string that ends early sorts first:
        // its 0 is below any other code point.
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
        if (a[i] == 0) return 0;
    }
    return 0;
}

bool utf32_less(usubstring a, usubstring b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end());
}

bool starts_with(usubstring text, usubstring prefix) {
    // The size test must come first, because std::equal would read past the end of a shorter text.
    return prefix.size() <= text.size() && std::equal(prefix.begin(), prefix.end(), text.begin());
}

bool ends_with(usubstring text, usubstring suffix) {
    return suffix.size() <= text.size() && std::equal(suffix.begin(), suffix.end(), text.end() - suffix.size());
}

const char32_t* find(usubstring text, usubstring needle) {
    const char32_t* found = std::search(text.begin(), text.end(), needle.begin(), needle.end());
    // An empty needle matches at the start. In an empty text that start is also the end, so the
    // needle is checked before the end is taken to mean "not found".
    return found == text.end() && !needle.empty() ? nullptr : found;
}

// A 0 inside the text is skipped, since utf32_strchr would report the set's terminator as a match
// for it.
const char32_t* find_first_of(usubstring text, const char32_t* set) {
    for (const char32_t* p = text.begin(); p != text.end(); ++p)
        if (*p && utf32_strchr(set, *p)) return p;
    return nullptr;
}

usubstring trim(usubstring text, const char* ascii_set) {
    // The 0 is excluded because strchr would find it at the end of every set.
    auto trimmed = [ascii_set](char32_t c) { return c < 128 && c != 0 && std::strchr(ascii_set, int(c)); };
    const char32_t* b = text.begin();
    const char32_t* e = text.end();
    while (b < e && trimmed(*b)) ++b;
    while (e > b && trimmed(e[-1])) --e;
    return usubstring(b, e);
}

usubstring copy_to_arena(usubstring text, arena& a, bool terminate) {
    // The allocation below asks for at least one element, so an empty text without a terminator
    // still makes a non-zero request.
    const size_t n = text.size() + (terminate ? 1 : 0);
    char32_t* out =
        static_cast<char32_t*>(a.alloc_aligned(alignof(char32_t), std::max<size_t>(n, 1) * sizeof(char32_t)));
    std::copy(text.begin(), text.end(), out);
    if (terminate) out[text.size()] = 0;
    return usubstring(out, out + text.size());
}

void append_json_escaped(substring text, inline_buffer& out) {
    inline_buffer quoted;
    write_json(value(text), quoted);
    // Without the quotes the writer puts around it.
    const size_t at = out.size();
    // The writer's two quotes are left out: a"b is written as "a\"b", 6 bytes, of which the 4 from
    // offset 1 are appended.
    const size_t n = quoted.size() - 2;
    out.resize(at + n);
    std::memcpy(out.data() + at, quoted.data() + 1, n);
}

void replaceAll(std::u32string& text, usubstring pattern, usubstring replacement) {
    // An empty pattern would match at every position, and with an empty replacement the search
    // would never advance.
    if (pattern.empty()) return;
    const std::u32string_view needle(pattern.data(), pattern.size());
    for (size_t at = text.find(needle); at != std::u32string::npos; at = text.find(needle, at + replacement.size())) {
        text.replace(at, pattern.size(), replacement.data(), replacement.size());
    }
}

std::vector<std::u32string> splitAtClass(usubstring text, uint32_t class_mask) {
    // Starting with one piece makes the count right without a final step: "a,,b" split at commas
    // gives "a", "" and "b", and an empty text gives one empty piece.
    std::vector<std::u32string> pieces(1);
    for (char32_t c : text) {
        if (unicode_isctype(c, class_mask)) pieces.emplace_back();
        else pieces.back() += c;
    }
    return pieces;
}
