// Option, pattern-list and position flags of the regex engine.
#pragma once

#include <cstdint>

// Option bits of a group, as (?imx) sets them.
enum RegexOption : int32_t {
    RegexOptionExtended = 1,    // x: blanks and # comments between tokens are skipped
    RegexOptionDotAll = 2,      // m: . also matches a newline
    RegexOptionIgnoreCase = 4,  // i
};

// Flags of a pattern-list entry (RegexPatternSpec::flags).
enum RegexPatternFlag : uint32_t {
    RegexPatternNonEmpty = 1,        // never matches the empty string
    RegexPatternNoEmptyAtStart = 2,  // no empty match at the search start after an empty match
};

// Position flags an Assert tests.
enum RegexPositionFlag : uint32_t {
    RegexAtTextStart = 1,
    RegexAtTextEnd = 2,
    RegexAtLineStart = 4,
    RegexAtLineEnd = 8,
    RegexAtWordBoundary = 16,
    RegexAtMatchStart = 32,
    RegexAtRepeatedEmpty = 64,
};
