// Code-point sets of the regex engine and their set operations.
#pragma once

#include <cstdint>
#include <vector>

struct RegexParser;

// A half-open code-point range [first, end).
struct RegexRange {
    uint32_t first;
    uint32_t end;
    bool operator==(const RegexRange&) const = default;
};

// A set of code points: ASCII in a bitmap, the rest either as general categories (category
// mode, ranges empty) or as explicit ranges (range mode, categoryMask 0 and ignored).
class RegexCharSet {
public:
    uint32_t ascii[4] = {0, 0, 0, 0};  // bit i of word k is code point 32k + i
    uint32_t categoryMask = 0;         // bit c: every code point of 128 and above in category c
    std::vector<RegexRange> ranges;    // sorted, disjoint, never touching

    bool rangeMode() const { return !ranges.empty(); }

    void addRange(uint32_t first, uint32_t end);
    // Also every case partner of every code point of the range.
    void addRangeFolded(uint32_t first, uint32_t end);
    void addCategory(int category);
    void addCategories(uint32_t mask);
    void negate();

    // category: the general category of codePoint, needed only from 128 on.
    bool contains(uint32_t codePoint, int category) const {
        if (codePoint < 128) return (ascii[codePoint >> 5] >> (codePoint & 31)) & 1;
        if (ranges.empty()) return (categoryMask >> category) & 1;
        return containsRange(codePoint);
    }
    bool contains(uint32_t codePoint) const;  // looks the category up itself

    bool operator==(const RegexCharSet& other) const;

    // Inserts [first, end) into the range list, keeping it sorted and merged.
    void insertRange(uint32_t first, uint32_t end);

private:
    bool containsRange(uint32_t codePoint) const;
    void setAsciiBits(uint32_t first, uint32_t end);
    void toRangeMode();
};

RegexCharSet regexSetUnion(const RegexCharSet& a, const RegexCharSet& b);
RegexCharSet regexSetIntersection(const RegexCharSet& a, const RegexCharSet& b);

// The index of an equal set in the list, appending a copy when there is none.
int32_t internRegexSet(const RegexCharSet& set, std::vector<RegexCharSet>& setList);

// Adds the POSIX class of that (lower-case) name; false for an unknown name.
bool addPosixClass(const char32_t* nameBegin, const char32_t* nameEnd, bool ignoreCase, RegexCharSet& set);

// The set of a class escape token (Word to NotHexDigit).
RegexCharSet regexEscapeSet(int tokenKind);

// Reads the name of \p{...} at the parser's cursor (after the brace and any ^) into a fresh set;
// on failure records the parser's error and returns false.
bool parseRegexProperty(RegexParser& parser, bool negated, bool ignoreCase, RegexCharSet& set);
