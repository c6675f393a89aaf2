// RegexProgram: instruction encoding, compiling single patterns and pattern lists, searching.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/substring.h"
#include "vantrel/text/regex/regex_char_set.h"
#include "vantrel/text/regex/regex_flags.h"

class byte_reader;
class byte_writer;
struct RegexScratch;

// Instruction opcodes (bits 0 to 5 of a word). A one-operand instruction keeps its operand in
// bits 6 to 31; a two-operand one its first operand in bits 6 to 18 and its second in 19 to 31.
enum RegexOpcode : uint32_t {
    RegexOpChar,
    RegexOpTestChar,
    RegexOpAny,
    RegexOpAnyButNewline,
    RegexOpTestNotNewline,
    RegexOpSet,
    RegexOpTestSet,
    RegexOpRangeStep,
    RegexOpRangeStepOr,
    RegexOpTable,
    RegexOpTableOr,
    RegexOpAssert,
    RegexOpLookAhead,
    RegexOpNegativeLookAhead,
    RegexOpMarkEnd,
    RegexOpJump,
    RegexOpSplit,
    RegexOpSave,
    RegexOpMatch,
    RegexOpFail,
    RegexOpCount,
};

constexpr uint32_t kRegexOperandLimit = 1u << 26;      // one operand: below this
constexpr uint32_t kRegexHalfOperandLimit = 1u << 13;  // each of two operands: below this
// Instruction words one program may hold; past this a pattern is refused as too complex.
constexpr uint32_t kRegexMaxCode = 1u << 20;

inline uint32_t regexWord(RegexOpcode op, uint32_t operand = 0) { return op | operand << 6; }
inline uint32_t regexWord2(RegexOpcode op, uint32_t first, uint32_t second) { return op | first << 6 | second << 19; }
inline RegexOpcode regexOp(uint32_t word) { return static_cast<RegexOpcode>(word & 63); }
inline uint32_t regexOperand(uint32_t word) { return word >> 6; }
inline uint32_t regexFirst(uint32_t word) { return (word >> 6) & 0x1FFF; }
inline uint32_t regexSecond(uint32_t word) { return word >> 19; }

// Flags of RegexProgram::search.
enum RegexSearchFlag : uint32_t {
    RegexSearchAnchored = 1,         // used inside the engine only
    RegexSearchAfterEmptyMatch = 2,  // the previous match was empty, exactly at this search start
    // Threads start wherever the skip leaves the search, also where a program whose every path
    // asserts a line start first could not match (the same matches, without the line-start gate:
    // for measuring it).
    RegexSearchNoLineStartGate = 4,
    // A pattern list's new threads run their first steps each time rather than replaying them
    // from the scratch (the same matches: for tests and measuring).
    RegexSearchNoStartSteps = 8,
    // A program that asserts a line start first is run by the machine alone, not depth first
    // from the line start before it (the same matches: for tests and measuring).
    RegexSearchNoBacktracking = 16,
};

// One entry of a pattern list.
struct RegexPatternSpec {
    std::string text;           // UTF-8 pattern
    uint32_t flags = 0;         // RegexPatternFlag bits
    int32_t captureLimit = -1;  // compared as unsigned: only the first captureLimit groups are recorded

    bool operator==(const RegexPatternSpec& other) const {
        return text == other.text && flags == other.flags && captureLimit == other.captureLimit;
    }
    void write(byte_writer& w) const;
    void read(byte_reader& r);
};

// A set of code points a match may start with: ASCII exactly, the rest as a whole.
struct RegexCandidates {
    uint32_t ascii[4] = {};  // bit i of word k is code point 32k + i
    bool nonAscii = false;   // every code point from 128 on

    bool contains(uint32_t c) const { return c < 128 ? (ascii[c >> 5] >> (c & 31)) & 1 : nonAscii; }
    bool all() const { return nonAscii && (ascii[0] & ascii[1] & ascii[2] & ascii[3]) == ~0u; }
    bool empty() const { return !nonAscii && !(ascii[0] | ascii[1] | ascii[2] | ascii[3]); }
    bool operator==(const RegexCandidates& other) const = default;
};

// Where a match can start, derived from a program's code and sets and never stored: a thread
// started at pc 0 dies at once unless the character there is a candidate (those of atBegin at
// the text begin, those of elsewhere anywhere else). Searches step over the positions between
// candidates; the default steps over nothing.
struct RegexStartSkip {
    bool active = false;       // elsewhere is not every character
    bool beginActive = false;  // atBegin is not every character
    RegexCandidates elsewhere;
    RegexCandidates atBegin;
    int32_t single = -1;  // the one code point of elsewhere, when it holds only one
    bool none = false;    // elsewhere is empty: only the text begin can start a match
    // Every path from pc 0 asserts a line start before it consumes or matches: away from the
    // text begin a thread started where the character before is not a newline dies at once.
    bool lineStart = false;
    // Such a program without look-aheads, which a depth-first run from the line start decides
    // (regex_search.cpp).
    bool depthFirst = false;
    // Where a lone live thread runs ahead: per pc an index into loops, -1 for none (empty when
    // no pc has one). The thread's step on those ASCII characters (never a newline, never at
    // the range end) leaves it at its pc with its captures unchanged, every other branch dying.
    std::vector<int32_t> loopAt;
    std::vector<RegexCandidates> loops;
    // Code points the text must hold from a position for a thread started there to match: prefix
    // away from the text begin (empty unless active), beginPrefix at it (empty unless
    // beginActive); the 8 forms are their UTF-8 bytes, cut before a code point that has none.
    std::u32string prefix;
    std::u32string beginPrefix;
    std::string prefix8;
    std::string beginPrefix8;
    // The whole program is these characters and a Match of number literalNumber: a match is
    // the first place that holds them (empty for any other program).
    std::u32string literal;
    uint32_t literalNumber = 0;

    bool operator==(const RegexStartSkip& other) const = default;
};

using RegexSpan = std::pair<const char32_t*, const char32_t*>;
using RegexByteSpan = std::pair<const char*, const char*>;

// A compiled program: instruction words for a breadth-first virtual machine plus the character
// sets they name. Read-only once compiled, so any number of searches may share it.
class RegexProgram {
public:
    enum CompileOption : int { compileDirect = 4 };

    std::vector<uint32_t> code;
    std::vector<RegexCharSet> sets;     // set 0 is the word class
    int32_t slotCount = 0;              // two capture slots per recorded group
    std::vector<int32_t> patternSlots;  // per list entry: twice its groups, or -1 when left out
    int32_t maxGroups = 0;
    // Derived by compile, compileList and read from the fields above; whoever changes those by
    // hand calls deriveStartSkip again (or leaves the default, which skips nothing).
    RegexStartSkip startSkip;
    // Names this code for the start steps a scratch keeps (see RegexScratch); new with every
    // deriveStartSkip.
    uint64_t startId = 0;

    // One pattern; options compileDirect selects the plain translation. False on a refusal,
    // with the message, line and column stored where pointers are given.
    bool compile(substring pattern, int options, std::string* errorMessage = nullptr, int32_t* errorLine = nullptr,
                 int32_t* errorColumn = nullptr);
    // A fresh program from a pattern list; returns the number of patterns left out.
    int compileList(const std::vector<RegexPatternSpec>& patterns);

    // Searches range within text (both in one UTF-32 buffer). Returns the list index of the
    // winning pattern, or -1 when nothing matches (a single-pattern program also gives -1 but
    // fills matchOut).
    int search(RegexSpan range, RegexSpan text, uint32_t flags, RegexSpan& matchOut,
               std::vector<RegexSpan>& capturesOut, RegexScratch& scratch) const;
    // The first match in UTF-8 text; groups as byte ranges, (null, null) when not taking part.
    bool find(substring text, RegexByteSpan& matchOut, std::vector<RegexByteSpan>& capturesOut) const;

    bool handles(int index) const {
        return index >= 0 && static_cast<size_t>(index) < patternSlots.size() && patternSlots[index] != -1;
    }

    void write(byte_writer& w) const;
    // Fills a fresh program from its stored form. A program whose operands do not hold together
    // (a jump outside the code, a missing set, a slot past slotCount ...) is rejected: false, and
    // the program is left empty.
    bool read(byte_reader& r);
    // Whether every instruction's operands fit this program.
    bool valid() const;
    // Fills startSkip from the code and the sets.
    void deriveStartSkip();
};

// The caller-owned working memory of searches, reused from search to search (one at a time).
struct RegexScratch {
    RegexScratch() = default;
    ~RegexScratch();
    RegexScratch(const RegexScratch&) = delete;
    RegexScratch& operator=(const RegexScratch&) = delete;

    void* threads = nullptr;  // thread lists, grown with realloc and never shrunk
    size_t threadBytes = 0;
    uint32_t threadCapacity = 0;        // instructions the lists have room for
    uint32_t stamp = 0;                 // step counter behind the lists' membership marks
    void* captures = nullptr;           // capture arena
    size_t captureCapacity = 0;         // entries
    std::vector<RegexScratch*> nested;  // lists of look-ahead sub-searches, one per depth
    // What a thread started at pc 0 of a pattern list does on each ASCII character and set of
    // position flags, per program: worked out once and replayed (regex_search.cpp).
    void* startSteps = nullptr;
    // The depth-first run's marks and stack (regex_search.cpp).
    void* backtracking = nullptr;
};
