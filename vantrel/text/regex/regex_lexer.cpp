/*
 * Cuts a decoded pattern into tokens, one per call, for the grammar code that builds the syntax
 * tree. Text outside brackets and text inside a character class have separate entry points, since
 * the same character can mean different things in each; both share the escape reader. The state
 * lives in the RegexParser passed in: reading starts at its cursor and moves it on. Errors are
 * recorded there through fail() and answered with an End token, so a caller has to ask failed() to
 * tell a refused pattern from a finished one.
 */
#include "vantrel/text/regex/regex_grammar.h"
#include "vantrel/text/regex/regex_parser.h"

#include <algorithm>

namespace {

// Extended mode skips these ASCII blanks only; other Unicode spaces, such as the no-break space,
// stay literals.
bool isBlank(char32_t c) { return (c >= 9 && c <= 13) || c == 32; }

int digitValue(char32_t c) {
    if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
    // 99 is above every base in use, so the one test d >= base in readNumber turns away non-digits
    // as well as digits too large for the base, such as 8 in octal.
    return 99;
}

// Reads exactly n digits of the base at pos; the cursor moves past them.
bool readNumber(RegexParser& p, size_t pos, size_t n, int base, uint64_t& value) {
    // pos must not lie beyond p.end, or this unsigned subtraction would wrap and let the loop read
    // past the pattern.
    if (p.end - pos < n) {
        p.fail("Unexpected EOF", pos);
        return false;
    }
    value = 0;
    for (size_t i = 0; i < n; ++i) {
        int d = digitValue(p.pattern[pos + i]);
        if (d >= base) {
            p.fail(base == 8    ? "Invalid octal digit"
                   : base == 10 ? "Invalid decimal digit"
                                : "Invalid hex digit",
                   pos + i);
            return false;
        }
        // Hex "1F" goes 0, 1, then 1 * 16 + 15 = 31. The sum cannot overflow, because callers pass
        // at most 8 hex or 11 decimal digits.
        value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
    }
    p.cursor = pos + n;
    return true;
}

RegexToken charToken(size_t start, uint32_t c) { return regexToken(RegexToken::Char, start, static_cast<int32_t>(c)); }

// \C-X, \M-X and \cX: X upper-cased, XOR 0x40, at most 31.
RegexToken controlEscape(RegexParser& p, size_t backslash, size_t xPos, uint32_t orBits) {
    if (xPos >= p.end) {
        p.fail("Invalid escape", backslash);
        return regexToken(RegexToken::End, backslash);
    }
    uint32_t x = static_cast<uint32_t>(p.pattern[xPos]);
    // For \ca, 97 becomes 65 and the XOR gives 1. For \c? the XOR turns 63 into 127, which is
    // above 31 and refused.
    if (x >= 'a' && x <= 'z') x -= 32;
    x ^= 0x40;
    if (x > 31) {
        p.fail("Invalid escape", backslash);
        return regexToken(RegexToken::End, backslash);
    }
    p.cursor = xPos + 1;
    // orBits joins only after the range test, which 0x80 would fail: \M-a gives 1 | 0x80 = 129.
    return charToken(backslash, x | orBits);
}

// After a backslash; the cursor stands on the escape's letter.
RegexToken readEscape(RegexParser& p, size_t backslash) {
    // Both callers have checked that a code point follows the backslash, so the read below needs
    // no bounds test.
    size_t at = p.cursor;
    char32_t c = p.pattern[at];
    p.cursor = at + 1;
    switch (c) {
    case 't': return charToken(backslash, 9);
    case 'n': return charToken(backslash, 10);
    case 'v': return charToken(backslash, 11);
    case 'f': return charToken(backslash, 12);
    case 'r': return charToken(backslash, 13);
    case 'e': return charToken(backslash, 27);
    case 'b': return charToken(backslash, 11);
    case '0': {
        uint64_t v = 0;
        // Reading starts at the 0 itself, so it counts as the first of exactly three digits: \012
        // is 1 * 8 + 2 = 10, and \0 followed by fewer than two octal digits is an error.
        if (!readNumber(p, at, 3, 8, v)) return regexToken(RegexToken::End, backslash);
        return charToken(backslash, static_cast<uint32_t>(v));
    }
    case 'x': {
        uint64_t v = 0;
        if (at + 1 < p.end && p.pattern[at + 1] == U'{') {
            size_t brace = at + 1;
            // The closing brace may stand at brace + 9 at the latest, which leaves room for 8 hex
            // digits. In \x{1F600} at the start of a pattern, brace is 2 and close is 8, so 5
            // digits are read.
            size_t limit = std::min(p.end, brace + 10);
            size_t close = brace + 1;
            while (close < limit && p.pattern[close] != U'}') ++close;
            if (close >= limit) {
                p.fail("Expected }", std::min(p.end, brace + 9));
                return regexToken(RegexToken::End, backslash);
            }
            if (close == brace + 1) {
                p.fail("Expected hex digit", close);
                return regexToken(RegexToken::End, backslash);
            }
            if (!readNumber(p, brace + 1, close - brace - 1, 16, v)) return regexToken(RegexToken::End, backslash);
            // Instructions and ranges hold code points only; a larger value would be cut short.
            if (v > 0x10FFFF) {
                p.fail("Code point out of range", backslash);
                return regexToken(RegexToken::End, backslash);
            }
            // readNumber stopped on the closing brace, which still has to be passed.
            p.cursor = close + 1;
            return charToken(backslash, static_cast<uint32_t>(v));
        }
        if (!readNumber(p, at + 1, 2, 16, v)) return regexToken(RegexToken::End, backslash);
        return charToken(backslash, static_cast<uint32_t>(v));
    }
    case 'w': return regexToken(RegexToken::Word, backslash);
    case 'W': return regexToken(RegexToken::NotWord, backslash);
    case 's': return regexToken(RegexToken::Space, backslash);
    case 'S': return regexToken(RegexToken::NotSpace, backslash);
    case 'd': return regexToken(RegexToken::Digit, backslash);
    case 'D': return regexToken(RegexToken::NotDigit, backslash);
    case 'h': return regexToken(RegexToken::HexDigit, backslash);
    case 'H': return regexToken(RegexToken::NotHexDigit, backslash);
    case 'p':
    case 'P': {
        if (at + 1 >= p.end || p.pattern[at + 1] != U'{') {
            p.fail("Expected {", backslash);
            return regexToken(RegexToken::End, backslash);
        }
        bool negated = c == U'P';
        // The cursor is left on the first code point of the property's name, which
        // parseRegexProperty reads from there. A ^ flips the sense, so \P{^ yields a plain
        // Property token.
        p.cursor = at + 2;
        if (p.cursor < p.end && p.pattern[p.cursor] == U'^') {
            negated = !negated;
            ++p.cursor;
        }
        return regexToken(negated ? RegexToken::NotProperty : RegexToken::Property, backslash);
    }
    case 'c': return controlEscape(p, backslash, at + 1, 0);
    case 'C':
    case 'M':
        if (at + 1 >= p.end || p.pattern[at + 1] != U'-') {
            p.fail("Invalid escape", backslash);
            return regexToken(RegexToken::End, backslash);
        }
        return controlEscape(p, backslash, at + 2, c == U'M' ? 0x80 : 0);
    // Any other escaped code point stands for itself, which is how \. and \[ become literals.
    default: return charToken(backslash, static_cast<uint32_t>(c));
    }
}

// `{` at the cursor: a counted repetition, or a literal `{`.
RegexToken readRepeat(RegexParser& p) {
    size_t open = p.cursor;
    // At most 11 code points fit between the braces. When no closing brace turns up in that
    // window, or nothing stands between the braces, the { is a literal and the text after it is
    // lexed again as ordinary pattern.
    size_t limit = std::min(p.end, open + 13);
    size_t close = open + 1;
    while (close < limit && p.pattern[close] != U'}') ++close;
    if (close >= limit || close == open + 1) {
        p.cursor = open + 1;
        return charToken(open, '{');
    }
    size_t comma = open + 1;
    while (comma < close && p.pattern[comma] != U',') ++comma;
    uint64_t min = 0, max = 0;
    bool ok = true;
    // Either side of the comma may be left out: {,5} keeps min at 0, and {3,} keeps max at 0,
    // which stands for no maximum.
    if (comma > open + 1) ok = readNumber(p, open + 1, comma - open - 1, 10, min);
    if (ok && comma < close && close > comma + 1) ok = readNumber(p, comma + 1, close - comma - 1, 10, max);
    if (!ok) {
        p.cursor = open + 1;
        return charToken(open, '{');
    }
    // With no comma the scan ends with comma equal to close, and the one count serves as both
    // bounds: {3} gives min 3 and max 3.
    if (comma == close) max = min;
    // These limits must come before the casts to uint16_t below, and they keep both counts within
    // the 16 bits that each gets in a node. A max of 0 skips the order test, or {3,} would be
    // refused as 0 < 3.
    if (min > 999) {
        p.fail("Repeat must be less than 1,000", open + 1);
    } else if (max > 999) {
        p.fail("Repeat must be less than 1,000", comma + 1);
    } else if (max != 0 && max < min) {
        p.fail("Maximum repeat is smaller than minimum", comma + 1);
    }
    if (p.failed()) return regexToken(RegexToken::End, open);
    p.cursor = close + 1;
    RegexToken t = regexToken(RegexToken::Repeat, open);
    // Only ? is taken as a suffix here. A + after the closing brace becomes a token of its own,
    // which parseSequence refuses as a quantifier on a quantifier.
    if (p.cursor < p.end && p.pattern[p.cursor] == U'?') {
        t.kind = RegexToken::LazyRepeat;
        ++p.cursor;
    }
    t.min = static_cast<uint16_t>(min);
    t.max = static_cast<uint16_t>(max);
    t.length = static_cast<uint8_t>(p.cursor - open);
    return t;
}

// `(?` followed by an option letter or `-`, the cursor at that letter.
RegexToken readOptions(RegexParser& p, size_t open, int32_t options) {
    // Starts from the options in force and edits them: letters before a - set their bits, and
    // letters after it clear theirs, so (?i-m) turns ignore-case on and dot-all off while extended
    // stays as it was.
    bool clear = false;
    while (p.cursor < p.end) {
        char32_t c = p.pattern[p.cursor];
        int32_t bit = 0;
        if (c == U':' || c == U')') {
            ++p.cursor;
            // A colon makes the options hold for the group's body only, while a closing bracket
            // makes them hold for the rest of the enclosing sequence.
            return regexToken(c == U':' ? RegexToken::OptionsGroupOpen : RegexToken::SetOptions, open, options);
        }
        if (c == U'-') {
            clear = true;
        } else if (c == U'i') {
            bit = RegexOptionIgnoreCase;
        } else if (c == U'm') {
            bit = RegexOptionDotAll;
        } else if (c == U'x') {
            bit = RegexOptionExtended;
        } else {
            p.fail("Undefined group option", p.cursor);
            return regexToken(RegexToken::End, open);
        }
        // A - leaves bit at 0, so this line changes nothing for it.
        options = clear ? options & ~bit : options | bit;
        ++p.cursor;
    }
    return regexToken(RegexToken::End, open);
}

}  // namespace

// Reads the next token outside a character class. The options come in on each call because they
// can change in mid-pattern, and they decide here how blanks, # and the dot are read.
RegexToken nextToken(RegexParser& p, int32_t options) {
    for (;;) {
        // Once an error is recorded each further call yields End, which makes the parsing loops
        // unwind without reading on.
        if (p.failed()) return regexToken(RegexToken::End, p.end);
        if (options & RegexOptionExtended) {
            // A # comment stops at the newline, which the next round then skips as a blank.
            // Skipping happens between tokens only: in "a* ?" the ? is no longer a lazy suffix but
            // a second quantifier.
            while (p.cursor < p.end) {
                char32_t c = p.pattern[p.cursor];
                if (isBlank(c)) {
                    ++p.cursor;
                } else if (c == U'#') {
                    while (p.cursor < p.end && p.pattern[p.cursor] != U'\n') ++p.cursor;
                } else {
                    break;
                }
            }
        }
        if (p.cursor >= p.end) return regexToken(RegexToken::End, p.end);
        size_t at = p.cursor;
        char32_t c = p.pattern[at];
        // Past the end these become 0, which equals none of the characters they are compared with,
        // so the cases below need no bounds tests of their own.
        char32_t c1 = at + 1 < p.end ? p.pattern[at + 1] : 0;
        char32_t c2 = at + 2 < p.end ? p.pattern[at + 2] : 0;
        p.cursor = at + 1;
        switch (c) {
        case '(':
            if (c1 != U'?') return regexToken(RegexToken::GroupOpen, at);
            if (c2 == U'#') {
                // The first closing bracket ends the comment; a backslash before it does not keep
                // it open.
                size_t close = at + 3;
                while (close < p.end && p.pattern[close] != U')') ++close;
                if (close >= p.end) {
                    p.fail("Unexpected EOF while looking for end of comment", p.end);
                    return regexToken(RegexToken::End, p.end);
                }
                p.cursor = close + 1;
                continue;  // a comment yields nothing
            }
            if (c2 == U'i' || c2 == U'm' || c2 == U'x' || c2 == U'-') {
                p.cursor = at + 2;
                return readOptions(p, at, options);
            }
            if (c2 == U'=' || c2 == U'!' || c2 == U':') {
                p.cursor = at + 3;
                return regexToken(c2 == U'='   ? RegexToken::LookAhead
                                  : c2 == U'!' ? RegexToken::NegativeLookAhead
                                               : RegexToken::NonCapturingOpen,
                                  at);
            }
            if (c2 == U'<') {
                char32_t c3 = at + 3 < p.end ? p.pattern[at + 3] : 0;
                p.fail(c3 == U'='   ? "Look behind is not supported"
                       : c3 == U'!' ? "Negative look behind is not supported"
                                    : "Named captures are not supported",
                       at);
                return regexToken(RegexToken::End, at);
            }
            if (c2 == U'>') {
                p.fail("Atomic groups are not supported", at);
                return regexToken(RegexToken::End, at);
            }
            // An unknown letter after (? leaves the ? in place as the next token, so (?a) fails in
            // parseSequence as a quantifier with nothing before it.
            return regexToken(RegexToken::GroupOpen, at);
        case ')': return regexToken(RegexToken::GroupClose, at);
        case '|': return regexToken(RegexToken::Alternate, at);
        case '^': return regexToken(RegexToken::LineStart, at);
        case '$': return regexToken(RegexToken::LineEnd, at);
        case '*':
        case '+':
        case '?': {
            // The token kinds lie in the order plain, lazy, possessive for each quantifier, so
            // adding 1 or 2 picks the variant: *? is Star + 1, LazyStar. Reordering the enum would
            // break this.
            int32_t base = c == U'?' ? RegexToken::Optional : c == U'*' ? RegexToken::Star : RegexToken::Plus;
            if (c1 == U'?') {
                p.cursor = at + 2;
                return regexToken(base + 1, at);
            }
            if (c1 == U'+') {
                p.cursor = at + 2;
                return regexToken(base + 2, at);
            }
            return regexToken(base, at);
        }
        // The dot's meaning is fixed as it is read: in .(?m). the first dot stops at newlines and
        // the second does not, if dot-all was off before.
        case '.': return regexToken(options & RegexOptionDotAll ? RegexToken::AnyChar : RegexToken::AnyButNewline, at);
        case '[':
            if (c1 == U'^') {
                p.cursor = at + 2;
                return regexToken(RegexToken::NegatedClassOpen, at);
            }
            return regexToken(RegexToken::ClassOpen, at);
        // readRepeat expects the cursor on the brace itself, so the step past it is undone.
        case '{': p.cursor = at; return readRepeat(p);
        case '\\':
            if (at + 1 >= p.end) {
                p.fail("Unexpected EOF", p.end);
                return regexToken(RegexToken::End, p.end);
            }
            // These escapes have a meaning of their own only outside a class, so they are picked
            // out before the shared reader sees them.
            switch (c1) {
            case '1':
            case '2':
            case '3':
            case '4':
            case '5':
            case '6':
            case '7':
            case '8':
            case '9': p.fail("Back references are unsupported", at); return regexToken(RegexToken::End, at);
            case 'G': p.fail("\\G is unsupported", at); return regexToken(RegexToken::End, at);
            case 'g': p.fail("\\g is unsupported", at); return regexToken(RegexToken::End, at);
            case 'k': p.fail("\\k is unsupported", at); return regexToken(RegexToken::End, at);
            case 'A': p.cursor = at + 2; return regexToken(RegexToken::TextStart, at);
            case 'B': p.cursor = at + 2; return regexToken(RegexToken::NotWordBoundary, at);
            case 'Z':
            case 'z': p.cursor = at + 2; return regexToken(RegexToken::TextEnd, at);
            case 'b': p.cursor = at + 2; return regexToken(RegexToken::WordBoundary, at);
            default: return readEscape(p, at);
            }
        // A closing square bracket or brace with no opener also ends up here, as a literal.
        default: return charToken(at, static_cast<uint32_t>(c));
        }
    }
}

// Reads the next token inside a character class. previous is the token before this one and settles
// whether ] and - are literals. No options are taken, so blanks and # are literals here even in
// extended mode.
RegexToken nextClassToken(RegexParser& p, const RegexToken& previous) {
    if (p.failed() || p.cursor >= p.end) return regexToken(RegexToken::End, p.end);
    size_t at = p.cursor;
    char32_t c = p.pattern[at];
    char32_t c1 = at + 1 < p.end ? p.pattern[at + 1] : 0;
    p.cursor = at + 1;
    switch (c) {
    case ']':
        // A ] right after the opening bracket is a member, not the end: []a] holds ] and a.
        if (previous.kind == RegexToken::ClassOpen || previous.kind == RegexToken::NegatedClassOpen)
            return charToken(at, ']');
        return regexToken(RegexToken::ClassClose, at);
    case '-': {
        bool beforeAnd = c1 == U'&' && at + 2 < p.end && p.pattern[at + 2] == U'&';
        bool beforeClose = at + 1 < p.end && c1 == U']';
        // A - forms a range only after a literal and with something to range to. It is a range in
        // [a-z], but a literal in [-a], [a-], [\d-z] and [a-&&b].
        if (previous.kind == RegexToken::Char && !beforeClose && !beforeAnd)
            return regexToken(RegexToken::ClassRange, at);
        return charToken(at, '-');
    }
    case '&':
        if (c1 == U'&') {
            p.cursor = at + 2;
            return regexToken(RegexToken::ClassIntersection, at);
        }
        return charToken(at, '&');
    case '[':
        if (c1 == U':') {
            // The name runs up to the next :] however far away that is. In [[:alpha:]] the inner
            // bracket is at 1, so the name spans 3 to 8, end excluded, and the cursor goes to 10,
            // on the outer closing bracket.
            size_t close = at + 2;
            while (close + 1 < p.end && !(p.pattern[close] == U':' && p.pattern[close + 1] == U']')) ++close;
            if (close + 1 >= p.end) {
                p.fail("Unclosed POSIX bracket in character class", p.end);
                return regexToken(RegexToken::End, p.end);
            }
            RegexToken t = regexToken(RegexToken::PosixClass, at);
            t.nameBegin = static_cast<uint32_t>(at + 2);
            t.nameEnd = static_cast<uint32_t>(close);
            p.cursor = close + 2;
            return t;
        }
        if (c1 == U'^') {
            p.cursor = at + 2;
            return regexToken(RegexToken::NegatedClassOpen, at);
        }
        return regexToken(RegexToken::ClassOpen, at);
    case '\\':
        if (at + 1 >= p.end) {
            p.fail("Unexpected EOF", p.end);
            return regexToken(RegexToken::End, p.end);
        }
        // Anchors and back references do not exist in a class, so [\A] holds the letter A and [\1]
        // the digit 1.
        return readEscape(p, at);
    default: return charToken(at, static_cast<uint32_t>(c));
    }
}
