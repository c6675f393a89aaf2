/*
 * Trims, slices, searches and splits strings by byte through std::string's own find and substr, so
 * a count can cut a multibyte character in two. The functions share no state and do not call one
 * another. Counts and positions outside the text are clamped or give an empty string, so that
 * substr never throws for them.
 */
#include "lumidrafts/common/string_util.h"

std::string TrimString(const std::string& text, const std::string& set) {
    // No hit means the text is empty or holds only bytes of the set. Past that test the search for
    // the start must succeed, with begin at or before end.
    size_t end = text.find_last_not_of(set);
    if (end == std::string::npos) return std::string();
    size_t begin = text.find_first_not_of(set);
    return text.substr(begin, end + 1 - begin);
}

std::string TrimRight(const std::string& text, const std::string& set) {
    size_t end = text.find_last_not_of(set);
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

std::string ToUpper(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string ToLower(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string LeftString(const std::string& text, int n) {
    long len = static_cast<long>(text.size());
    // Counted in long so that negating nothing can overflow: "abcdef" with n = -2 keeps 4 bytes,
    // and n = -6 or lower gives an empty string.
    long count = n < 0 ? len + n : n;
    if (count <= 0) return std::string();
    if (count >= len) return text;
    return text.substr(0, static_cast<size_t>(count));
}

std::string MidString(const std::string& text, int start, int count) {
    // The count is not shortened when start is raised to 0: "abc" from -1 with count 2 gives "ab".
    if (start < 0) start = 0;
    if (static_cast<size_t>(start) >= text.size()) return std::string();
    if (count < 0) return text.substr(static_cast<size_t>(start));
    return text.substr(static_cast<size_t>(start), static_cast<size_t>(count));
}

std::string RightString(const std::string& text, int n) {
    if (n <= 0) return std::string();
    if (static_cast<size_t>(n) >= text.size()) return text;
    return text.substr(text.size() - static_cast<size_t>(n));
}

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0 && text.size() >= prefix.size();
}

bool EndsWith(const std::string& text, const std::string& suffix) {
    // The size test must come first, since the subtraction would wrap for a text shorter than the
    // suffix.
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string ReplaceAll(const std::string& text, const std::string& from, const std::string& to) {
    // An empty from would be found at pos each time without moving it, and the loop would never
    // end.
    if (from.empty()) return text;
    std::string out;
    size_t pos = 0;
    for (;;) {
        size_t hit = text.find(from, pos);
        if (hit == std::string::npos) break;
        out.append(text, pos, hit - pos);
        out += to;
        // Going on after the match keeps matches from overlapping: "aaa" with "aa" to "b" gives
        // "ba".
        pos = hit + from.size();
    }
    out.append(text, pos, std::string::npos);
    return out;
}

std::string RemoveChars(const std::string& text, const std::string& set) {
    if (set.empty()) return text;
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (set.find(c) == std::string::npos) out += c;
    return out;
}

void SplitString(const std::string& text, std::vector<std::string>& out, const std::string& delimiters) {
    size_t pos = 0;
    while (pos < text.size()) {
        size_t begin = text.find_first_not_of(delimiters, pos);
        if (begin == std::string::npos) break;
        size_t end = text.find_first_of(delimiters, begin);
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(begin, end - begin));
        pos = end;
    }
}

void SplitStringByChar(const std::string& text, std::vector<std::string>& out, char delimiter) {
    // An empty text gives no piece at all, while "a," gives "a" and an empty one.
    if (text.empty()) return;
    size_t pos = 0;
    for (;;) {
        size_t hit = text.find(delimiter, pos);
        if (hit == std::string::npos) {
            out.push_back(text.substr(pos));
            return;
        }
        out.push_back(text.substr(pos, hit - pos));
        pos = hit + 1;
    }
}
