// The regex parser: tokens, syntax-tree nodes and the parse state with its limits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/substring.h"
#include "vantrel/text/regex/regex_char_set.h"
#include "vantrel/text/regex/regex_flags.h"

class arena;

struct RegexToken {
    enum Kind : int32_t {
        End,
        Char,
        AnyChar,
        AnyButNewline,
        GroupOpen,
        NonCapturingOpen,
        OptionsGroupOpen,
        GroupClose,
        SetOptions,
        Alternate,
        Optional,
        LazyOptional,
        PossessiveOptional,
        Star,
        LazyStar,
        PossessiveStar,
        Plus,
        LazyPlus,
        PossessivePlus,
        Repeat,
        LazyRepeat,
        WordBoundary,
        NotWordBoundary,
        LineStart,
        LineEnd,
        TextStart,
        TextEnd,
        LookAhead,
        NegativeLookAhead,
        ClassOpen,
        NegatedClassOpen,
        ClassClose,
        ClassIntersection,
        ClassRange,
        PosixClass,
        Word,
        NotWord,
        Space,
        NotSpace,
        Digit,
        NotDigit,
        HexDigit,
        NotHexDigit,
        Property,
        NotProperty,
    };
    int32_t kind = End;
    int32_t value = 0;                    // a literal's code point, or an option group's option bits
    uint8_t length = 0;                   // code points a counted repetition spans
    uint16_t min = 0, max = 0;            // counted repetitions; max 0 = no maximum
    uint32_t start = 0;                   // where the token begins in the pattern
    uint32_t nameBegin = 0, nameEnd = 0;  // the name of a PosixClass
};

// A syntax-tree node; allocated from the compile call's arena and never freed singly.
struct RegexNode {
    enum Kind : int32_t {
        Concat,
        Char,
        AnyChar,
        AnyButNewline,
        Set,
        Empty,
        Assert,
        LookAhead,
        NegativeLookAhead,
        Alternation,
        Optional,
        LazyOptional,
        Star,
        LazyStar,
        Plus,
        LazyPlus,
        Repeat,
        LazyRepeat,
        Capture,
    };
    int32_t kind;
    RegexNode* left;   // the child, or the left operand
    RegexNode* right;  // the right operand (an Alternation's may be missing while parsing)
    uint32_t a;        // a code point, a set index, or an assertion's mask | expected << 16
    uint32_t b;        // min | max << 16 of a repeat, or a capture's group index
    int32_t patternNumber;
    uint32_t size;  // instructions the node expands to, saturated; bounds pathological patterns

    uint16_t assertMask() const { return static_cast<uint16_t>(a); }
    uint16_t assertExpected() const { return static_cast<uint16_t>(a >> 16); }
    uint16_t repeatMin() const { return static_cast<uint16_t>(b); }
    uint16_t repeatMax() const { return static_cast<uint16_t>(b >> 16); }
    bool isQuantifier() const { return kind >= Optional && kind <= LazyRepeat; }
};

// Limits that keep pathological patterns from exhausting memory, time or the stack.
constexpr uint32_t kRegexMaxPatternSize = 100000;  // expanded instructions of one pattern
constexpr int kRegexMaxNesting = 256;              // groups and classes inside each other

// The state of one parse; positions are indexes of code points in the decoded pattern.
struct RegexParser {
    std::u32string pattern;
    size_t cursor = 0;
    size_t end = 0;
    size_t errorPos = npos;
    std::string* errorMessage = nullptr;
    std::vector<RegexCharSet>* sets = nullptr;
    int32_t groups = 0;
    int32_t captureLimit = -1;  // compared as unsigned: -1 means no limit
    arena* mem = nullptr;
    int depth = 0;

    static constexpr size_t npos = static_cast<size_t>(-1);

    bool failed() const { return errorPos != npos; }
    // Only the first error of a parse counts.
    void fail(std::string_view message, size_t position);
    // The 0-based line and column of a position.
    void lineAndColumn(size_t position, int32_t& line, int32_t& column) const;
};

// A node from the arena, its size reckoned from its operands.
RegexNode* newRegexNode(arena& mem, int32_t kind, RegexNode* left = nullptr, RegexNode* right = nullptr, uint32_t a = 0,
                        uint32_t b = 0);

RegexToken nextToken(RegexParser& parser, int32_t options);
RegexToken nextClassToken(RegexParser& parser, const RegexToken& previous);

// Parses a UTF-8 pattern. Returns the tree, or null when the pattern is refused; then the
// message, line and column of the first error are stored where pointers are given.
RegexNode* parseRegex(substring pattern, uint32_t patternFlags, int32_t captureLimit, int32_t* groupCount,
                      std::vector<RegexCharSet>& setList, arena& mem, std::string* errorMessage, int32_t* errorLine,
                      int32_t* errorColumn);
