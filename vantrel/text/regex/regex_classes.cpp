/*
 * Parses a bracketed character class into a RegexCharSet. parseClass reads tokens up to the
 * closing bracket and unites what they stand for into set, calling itself for nested classes and
 * for the right side of an intersection. The previous token is carried along because the tokenizer
 * needs it and a range takes its first character from it.
 */
#include "vantrel/text/regex/regex_char_set.h"
#include "vantrel/text/regex/regex_grammar.h"
#include "vantrel/text/regex/regex_parser.h"

#include "core/utf.h"

// Expects an empty set, since a negated class flips the whole of it at the end. On failure the set
// may be partly filled.
bool RegexGrammar::parseClass(const RegexToken& open, bool ci, RegexCharSet& set) {
    if (!enter(open.start)) return false;
    RegexToken previous = open;
    bool negated = open.kind == RegexToken::NegatedClassOpen;
    bool closed = false;
    while (!closed && !p_.failed()) {
        RegexToken t = nextClassToken(p_, previous);
        switch (t.kind) {
        case RegexToken::Char:
            if (ci) set.addRangeFolded(static_cast<uint32_t>(t.value), static_cast<uint32_t>(t.value) + 1);
            else set.addRange(static_cast<uint32_t>(t.value), static_cast<uint32_t>(t.value) + 1);
            break;
        case RegexToken::ClassRange: {
            RegexToken last = nextClassToken(p_, t);
            if (last.kind != RegexToken::Char) {
                p_.fail("Expected character in range", p_.cursor);
                break;
            }
            // In [a-c] the a was already added as a Char; the range then takes 97 from previous
            // and 99 from last and adds [97,100).
            uint32_t first = static_cast<uint32_t>(previous.value), end = static_cast<uint32_t>(last.value);
            if (first > end) {
                p_.fail("Empty range", p_.cursor);
                break;
            }
            if (ci) set.addRangeFolded(first, end + 1);
            else set.addRange(first, end + 1);
            break;
        }
        case RegexToken::PosixClass: {
            const char32_t* b = p_.pattern.data() + t.nameBegin;
            const char32_t* e = p_.pattern.data() + t.nameEnd;
            if (!addPosixClass(b, e, ci, set))
                p_.fail("Unknown POSIX class: " + utf32_to_utf8(usubstring(b, e)), p_.cursor);
            break;
        }
        case RegexToken::Property:
        case RegexToken::NotProperty: {
            RegexCharSet prop;
            if (parseRegexProperty(p_, t.kind == RegexToken::NotProperty, ci, prop)) set = regexSetUnion(set, prop);
            break;
        }
        case RegexToken::Word:
        case RegexToken::NotWord:
        case RegexToken::Space:
        case RegexToken::NotSpace:
        case RegexToken::Digit:
        case RegexToken::NotDigit:
        case RegexToken::HexDigit:
        case RegexToken::NotHexDigit: set = regexSetUnion(set, regexEscapeSet(t.kind)); break;
        case RegexToken::ClassOpen:
        case RegexToken::NegatedClassOpen: {
            RegexCharSet inner;
            if (parseClass(t, ci, inner)) set = regexSetUnion(set, inner);
            // The nested call has consumed its closing bracket, so previous must show a closed
            // class rather than an opening one.
            t = regexToken(RegexToken::ClassClose, t.start);
            break;
        }
        case RegexToken::ClassIntersection: {
            RegexCharSet rest;
            RegexToken restOpen = t;
            restOpen.kind = RegexToken::ClassIntersection;
            --p_.depth;  // the rest closes this class's own bracket
            bool ok = parseClass(restOpen, ci, rest);
            ++p_.depth;
            // The right side has itself read any further intersections and the closing bracket, so
            // this class ends here. Negation comes later: [^a-z&&b] is the complement of b alone.
            if (ok) set = regexSetIntersection(set, rest);
            closed = true;
            break;
        }
        case RegexToken::ClassClose: closed = true; break;
        default: p_.fail("Unclosed character class", p_.end); break;
        }
        previous = t;
    }
    --p_.depth;
    if (p_.failed()) return false;
    if (negated) set.negate();
    return true;
}
