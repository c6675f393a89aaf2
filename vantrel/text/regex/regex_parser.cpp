#include "vantrel/text/regex/regex_parser.h"

#include "core/arena.h"
#include "core/unicode_tables.h"
#include "core/utf.h"

#include <algorithm>
#include <new>

void RegexParser::fail(std::string_view message, size_t position) {
    if (failed()) return;
    errorPos = std::min(position, end);
    if (errorMessage) errorMessage->assign(message);
}

void RegexParser::lineAndColumn(size_t position, int32_t& line, int32_t& column) const {
    int32_t l = 0;
    size_t lineStart = 0;
    for (size_t i = 0; i < position && i < pattern.size(); ++i) {
        if (pattern[i] == U'\n') {
            ++l;
            lineStart = i + 1;
        }
    }
    line = l;
    column = static_cast<int32_t>(position - lineStart);
}

namespace {

bool isBlank(char32_t c) { return (c >= 9 && c <= 13) || c == 32; }

RegexToken token(int32_t kind, size_t start, int32_t value = 0) {
    RegexToken t;
    t.kind = kind;
    t.value = value;
    t.start = static_cast<uint32_t>(start);
    return t;
}

int digitValue(char32_t c) {
    if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
    return 99;
}

// Reads exactly n digits of the base at pos; the cursor moves past them.
bool readNumber(RegexParser& p, size_t pos, size_t n, int base, uint64_t& value) {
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
        value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
    }
    p.cursor = pos + n;
    return true;
}

RegexToken charToken(size_t start, uint32_t c) { return token(RegexToken::Char, start, static_cast<int32_t>(c)); }

// \C-X, \M-X and \cX: X upper-cased, XOR 0x40, at most 31.
RegexToken controlEscape(RegexParser& p, size_t backslash, size_t xPos, uint32_t orBits) {
    if (xPos >= p.end) {
        p.fail("Invalid escape", backslash);
        return token(RegexToken::End, backslash);
    }
    uint32_t x = static_cast<uint32_t>(p.pattern[xPos]);
    if (x >= 'a' && x <= 'z') x -= 32;
    x ^= 0x40;
    if (x > 31) {
        p.fail("Invalid escape", backslash);
        return token(RegexToken::End, backslash);
    }
    p.cursor = xPos + 1;
    return charToken(backslash, x | orBits);
}

// After a backslash; the cursor stands on the escape's letter.
RegexToken readEscape(RegexParser& p, size_t backslash) {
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
        if (!readNumber(p, at, 3, 8, v)) return token(RegexToken::End, backslash);
        return charToken(backslash, static_cast<uint32_t>(v));
    }
    case 'x': {
        uint64_t v = 0;
        if (at + 1 < p.end && p.pattern[at + 1] == U'{') {
            size_t brace = at + 1;
            size_t limit = std::min(p.end, brace + 10);
            size_t close = brace + 1;
            while (close < limit && p.pattern[close] != U'}') ++close;
            if (close >= limit) {
                p.fail("Expected }", std::min(p.end, brace + 9));
                return token(RegexToken::End, backslash);
            }
            if (close == brace + 1) {
                p.fail("Expected hex digit", close);
                return token(RegexToken::End, backslash);
            }
            if (!readNumber(p, brace + 1, close - brace - 1, 16, v)) return token(RegexToken::End, backslash);
            // Instructions and ranges hold code points only; a larger value would be cut short.
            if (v > 0x10FFFF) {
                p.fail("Code point out of range", backslash);
                return token(RegexToken::End, backslash);
            }
            p.cursor = close + 1;
            return charToken(backslash, static_cast<uint32_t>(v));
        }
        if (!readNumber(p, at + 1, 2, 16, v)) return token(RegexToken::End, backslash);
        return charToken(backslash, static_cast<uint32_t>(v));
    }
    case 'w': return token(RegexToken::Word, backslash);
    case 'W': return token(RegexToken::NotWord, backslash);
    case 's': return token(RegexToken::Space, backslash);
    case 'S': return token(RegexToken::NotSpace, backslash);
    case 'd': return token(RegexToken::Digit, backslash);
    case 'D': return token(RegexToken::NotDigit, backslash);
    case 'h': return token(RegexToken::HexDigit, backslash);
    case 'H': return token(RegexToken::NotHexDigit, backslash);
    case 'p':
    case 'P': {
        if (at + 1 >= p.end || p.pattern[at + 1] != U'{') {
            p.fail("Expected {", backslash);
            return token(RegexToken::End, backslash);
        }
        bool negated = c == U'P';
        p.cursor = at + 2;
        if (p.cursor < p.end && p.pattern[p.cursor] == U'^') {
            negated = !negated;
            ++p.cursor;
        }
        return token(negated ? RegexToken::NotProperty : RegexToken::Property, backslash);
    }
    case 'c': return controlEscape(p, backslash, at + 1, 0);
    case 'C':
    case 'M':
        if (at + 1 >= p.end || p.pattern[at + 1] != U'-') {
            p.fail("Invalid escape", backslash);
            return token(RegexToken::End, backslash);
        }
        return controlEscape(p, backslash, at + 2, c == U'M' ? 0x80 : 0);
    default: return charToken(backslash, static_cast<uint32_t>(c));
    }
}

// `{` at the cursor: a counted repetition, or a literal `{`.
RegexToken readRepeat(RegexParser& p) {
    size_t open = p.cursor;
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
    if (comma > open + 1) ok = readNumber(p, open + 1, comma - open - 1, 10, min);
    if (ok && comma < close && close > comma + 1) ok = readNumber(p, comma + 1, close - comma - 1, 10, max);
    if (!ok) {
        p.cursor = open + 1;
        return charToken(open, '{');
    }
    if (comma == close) max = min;
    if (min > 999) {
        p.fail("Repeat must be less than 1,000", open + 1);
    } else if (max > 999) {
        p.fail("Repeat must be less than 1,000", comma + 1);
    } else if (max != 0 && max < min) {
        p.fail("Maximum repeat is smaller than minimum", comma + 1);
    }
    if (p.failed()) return token(RegexToken::End, open);
    p.cursor = close + 1;
    RegexToken t = token(RegexToken::Repeat, open);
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
    bool clear = false;
    while (p.cursor < p.end) {
        char32_t c = p.pattern[p.cursor];
        int32_t bit = 0;
        if (c == U':' || c == U')') {
            ++p.cursor;
            return token(c == U':' ? RegexToken::OptionsGroupOpen : RegexToken::SetOptions, open, options);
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
            return token(RegexToken::End, open);
        }
        options = clear ? options & ~bit : options | bit;
        ++p.cursor;
    }
    return token(RegexToken::End, open);
}

}  // namespace

RegexToken nextToken(RegexParser& p, int32_t options) {
    for (;;) {
        if (p.failed()) return token(RegexToken::End, p.end);
        if (options & RegexOptionExtended) {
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
        if (p.cursor >= p.end) return token(RegexToken::End, p.end);
        size_t at = p.cursor;
        char32_t c = p.pattern[at];
        char32_t c1 = at + 1 < p.end ? p.pattern[at + 1] : 0;
        char32_t c2 = at + 2 < p.end ? p.pattern[at + 2] : 0;
        p.cursor = at + 1;
        switch (c) {
        case '(':
            if (c1 != U'?') return token(RegexToken::GroupOpen, at);
            if (c2 == U'#') {
                size_t close = at + 3;
                while (close < p.end && p.pattern[close] != U')') ++close;
                if (close >= p.end) {
                    p.fail("Unexpected EOF while looking for end of comment", p.end);
                    return token(RegexToken::End, p.end);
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
                return token(c2 == U'='   ? RegexToken::LookAhead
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
                return token(RegexToken::End, at);
            }
            if (c2 == U'>') {
                p.fail("Atomic groups are not supported", at);
                return token(RegexToken::End, at);
            }
            return token(RegexToken::GroupOpen, at);
        case ')': return token(RegexToken::GroupClose, at);
        case '|': return token(RegexToken::Alternate, at);
        case '^': return token(RegexToken::LineStart, at);
        case '$': return token(RegexToken::LineEnd, at);
        case '*':
        case '+':
        case '?': {
            int32_t base = c == U'?' ? RegexToken::Optional : c == U'*' ? RegexToken::Star : RegexToken::Plus;
            if (c1 == U'?') {
                p.cursor = at + 2;
                return token(base + 1, at);
            }
            if (c1 == U'+') {
                p.cursor = at + 2;
                return token(base + 2, at);
            }
            return token(base, at);
        }
        case '.': return token(options & RegexOptionDotAll ? RegexToken::AnyChar : RegexToken::AnyButNewline, at);
        case '[':
            if (c1 == U'^') {
                p.cursor = at + 2;
                return token(RegexToken::NegatedClassOpen, at);
            }
            return token(RegexToken::ClassOpen, at);
        case '{': p.cursor = at; return readRepeat(p);
        case '\\':
            if (at + 1 >= p.end) {
                p.fail("Unexpected EOF", p.end);
                return token(RegexToken::End, p.end);
            }
            switch (c1) {
            case '1':
            case '2':
            case '3':
            case '4':
            case '5':
            case '6':
            case '7':
            case '8':
            case '9': p.fail("Back references are unsupported", at); return token(RegexToken::End, at);
            case 'G': p.fail("\\G is unsupported", at); return token(RegexToken::End, at);
            case 'g': p.fail("\\g is unsupported", at); return token(RegexToken::End, at);
            case 'k': p.fail("\\k is unsupported", at); return token(RegexToken::End, at);
            case 'A': p.cursor = at + 2; return token(RegexToken::TextStart, at);
            case 'B': p.cursor = at + 2; return token(RegexToken::NotWordBoundary, at);
            case 'Z':
            case 'z': p.cursor = at + 2; return token(RegexToken::TextEnd, at);
            case 'b': p.cursor = at + 2; return token(RegexToken::WordBoundary, at);
            default: return readEscape(p, at);
            }
        default: return charToken(at, static_cast<uint32_t>(c));
        }
    }
}

RegexToken nextClassToken(RegexParser& p, const RegexToken& previous) {
    if (p.failed() || p.cursor >= p.end) return token(RegexToken::End, p.end);
    size_t at = p.cursor;
    char32_t c = p.pattern[at];
    char32_t c1 = at + 1 < p.end ? p.pattern[at + 1] : 0;
    p.cursor = at + 1;
    switch (c) {
    case ']':
        if (previous.kind == RegexToken::ClassOpen || previous.kind == RegexToken::NegatedClassOpen)
            return charToken(at, ']');
        return token(RegexToken::ClassClose, at);
    case '-': {
        bool beforeAnd = c1 == U'&' && at + 2 < p.end && p.pattern[at + 2] == U'&';
        bool beforeClose = at + 1 < p.end && c1 == U']';
        if (previous.kind == RegexToken::Char && !beforeClose && !beforeAnd) return token(RegexToken::ClassRange, at);
        return charToken(at, '-');
    }
    case '&':
        if (c1 == U'&') {
            p.cursor = at + 2;
            return token(RegexToken::ClassIntersection, at);
        }
        return charToken(at, '&');
    case '[':
        if (c1 == U':') {
            size_t close = at + 2;
            while (close + 1 < p.end && !(p.pattern[close] == U':' && p.pattern[close + 1] == U']')) ++close;
            if (close + 1 >= p.end) {
                p.fail("Unclosed POSIX bracket in character class", p.end);
                return token(RegexToken::End, p.end);
            }
            RegexToken t = token(RegexToken::PosixClass, at);
            t.nameBegin = static_cast<uint32_t>(at + 2);
            t.nameEnd = static_cast<uint32_t>(close);
            p.cursor = close + 2;
            return t;
        }
        if (c1 == U'^') {
            p.cursor = at + 2;
            return token(RegexToken::NegatedClassOpen, at);
        }
        return token(RegexToken::ClassOpen, at);
    case '\\':
        if (at + 1 >= p.end) {
            p.fail("Unexpected EOF", p.end);
            return token(RegexToken::End, p.end);
        }
        return readEscape(p, at);
    default: return charToken(at, static_cast<uint32_t>(c));
    }
}

namespace {

constexpr uint32_t kSizeCap = 0xFFFFFFFF;

uint32_t addSize(uint64_t a, uint64_t b) { return static_cast<uint32_t>(std::min<uint64_t>(a + b, kSizeCap)); }

class Parser {
public:
    explicit Parser(RegexParser& p) : p_(p) {}

    RegexNode* node(int32_t kind, RegexNode* left = nullptr, RegexNode* right = nullptr, uint32_t a = 0,
                    uint32_t b = 0) {
        return newRegexNode(*p_.mem, kind, left, right, a, b);
    }

    // Re-reckons a node whose operands changed.
    static void resize(RegexNode& n) { n.size = sizeOf(n); }

    static uint32_t sizeOf(const RegexNode& n) {
        uint64_t l = n.left ? n.left->size : 0, r = n.right ? n.right->size : 0;
        switch (n.kind) {
        case RegexNode::Concat: return addSize(l, r);
        case RegexNode::Empty: return 0;
        case RegexNode::Char:
        case RegexNode::AnyChar:
        case RegexNode::AnyButNewline:
        case RegexNode::Set:
        case RegexNode::Assert: return 1;
        case RegexNode::Alternation: return addSize(l + r, 2);
        case RegexNode::Optional:
        case RegexNode::LazyPlus: return addSize(l, 1);
        case RegexNode::Repeat:
        case RegexNode::LazyRepeat: {
            uint64_t min = n.repeatMin(), max = n.repeatMax();
            uint64_t copies = max ? min + (max - min) : min + 1;
            return addSize(copies * (l + 2), 0);
        }
        default: return addSize(l, 2);
        }
    }

    // Refuses a pattern whose expansion passes the cap.
    bool checkSize(const RegexNode* n, size_t position) {
        if (n->size <= kRegexMaxPatternSize) return true;
        p_.fail("Pattern is too large", position);
        return false;
    }

    RegexNode* charNode(uint32_t c, bool ignoreCase) {
        RegexNode* n = node(RegexNode::Char, nullptr, nullptr, c);
        if (!ignoreCase) return n;
        uint32_t x = unicode_next_case_variant(c);
        for (int steps = 0; x != c && steps < 8; ++steps) {
            n = node(RegexNode::Alternation, n, node(RegexNode::Char, nullptr, nullptr, x));
            x = unicode_next_case_variant(x);
        }
        return n;
    }

    RegexNode* assertNode(uint32_t mask, uint32_t expected) {
        return node(RegexNode::Assert, nullptr, nullptr, mask | expected << 16);
    }

    RegexNode* setNode(const RegexCharSet& set) {
        return node(RegexNode::Set, nullptr, nullptr, static_cast<uint32_t>(internRegexSet(set, *p_.sets)));
    }

    // Combines the items from the back.
    RegexNode* reduce(std::vector<RegexNode*>& items) {
        while (items.size() >= 2) {
            RegexNode* y = items.back();
            items.pop_back();
            RegexNode* x = items.back();
            if (x->kind == RegexNode::Alternation && !x->right) {
                x->right = y;
                resize(*x);
            } else {
                items.back() = node(RegexNode::Concat, x, y);
            }
            checkSize(items.back(), p_.cursor);
        }
        if (items.empty()) return node(RegexNode::Empty);
        RegexNode* n = items.back();
        items.clear();
        if (n->kind == RegexNode::Alternation && !n->right) {
            n->right = node(RegexNode::Empty);
            resize(*n);
        }
        return n;
    }

    bool enter(size_t position) {
        if (++p_.depth <= kRegexMaxNesting) return true;
        p_.fail("Pattern nests too deeply", position);
        return false;
    }

    RegexNode* parseGroupBody(int32_t options, size_t open) {
        if (!enter(open)) return node(RegexNode::Empty);
        RegexNode* body = parseSequence(options, RegexToken::GroupClose);
        --p_.depth;
        return body;
    }

    RegexNode* parseSequence(int32_t options, int32_t terminator);
    bool parseClass(const RegexToken& open, bool ignoreCase, RegexCharSet& out);

private:
    RegexParser& p_;
};

bool Parser::parseClass(const RegexToken& open, bool ci, RegexCharSet& set) {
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
            t = token(RegexToken::ClassClose, t.start);
            break;
        }
        case RegexToken::ClassIntersection: {
            RegexCharSet rest;
            RegexToken restOpen = t;
            restOpen.kind = RegexToken::ClassIntersection;
            --p_.depth;  // the rest closes this class's own bracket
            bool ok = parseClass(restOpen, ci, rest);
            ++p_.depth;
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

RegexNode* Parser::parseSequence(int32_t options, int32_t terminator) {
    std::vector<RegexNode*> items;
    items.reserve(8);
    for (;;) {
        RegexToken t = nextToken(p_, options);
        bool ci = (options & RegexOptionIgnoreCase) != 0;
        if (t.kind == terminator) break;
        RegexNode* item = nullptr;
        switch (t.kind) {
        case RegexToken::End: p_.fail("Unexpected EOF", p_.end); return reduce(items);
        case RegexToken::Char: item = charNode(static_cast<uint32_t>(t.value), ci); break;
        case RegexToken::AnyChar: item = node(RegexNode::AnyChar); break;
        case RegexToken::AnyButNewline: item = node(RegexNode::AnyButNewline); break;
        case RegexToken::WordBoundary: item = assertNode(RegexAtWordBoundary, RegexAtWordBoundary); break;
        case RegexToken::NotWordBoundary: item = assertNode(RegexAtWordBoundary, 0); break;
        case RegexToken::LineStart: item = assertNode(RegexAtLineStart, RegexAtLineStart); break;
        case RegexToken::LineEnd: item = assertNode(RegexAtLineEnd, RegexAtLineEnd); break;
        case RegexToken::TextStart: item = assertNode(RegexAtTextStart, RegexAtTextStart); break;
        case RegexToken::TextEnd: item = assertNode(RegexAtTextEnd, RegexAtTextEnd); break;
        case RegexToken::Alternate: {
            RegexNode* left = reduce(items);
            item = node(RegexNode::Alternation, left, nullptr);
            break;
        }
        case RegexToken::Optional:
        case RegexToken::LazyOptional:
        case RegexToken::Star:
        case RegexToken::LazyStar:
        case RegexToken::Plus:
        case RegexToken::LazyPlus:
        case RegexToken::Repeat:
        case RegexToken::LazyRepeat: {
            if (items.empty()) {
                p_.fail("Unexpected quantifier", t.start);
                return reduce(items);
            }
            RegexNode* body = items.back();
            if (body->kind == RegexNode::Alternation && !body->right) {
                body->right = node(RegexNode::Empty);
                resize(*body);
            }
            if (body->isQuantifier()) {
                p_.fail("Invalid target for quantifier", t.start);
                return reduce(items);
            }
            int32_t kind = t.kind == RegexToken::Repeat       ? RegexNode::Repeat
                           : t.kind == RegexToken::LazyRepeat ? RegexNode::LazyRepeat
                                                              : RegexNode::Optional + (t.kind - RegexToken::Optional) -
                                                                    (t.kind - RegexToken::Optional) / 3;
            RegexNode* q =
                node(kind, body, nullptr, 0, static_cast<uint32_t>(t.min) | static_cast<uint32_t>(t.max) << 16);
            items.back() = q;
            checkSize(q, t.start);
            continue;
        }
        case RegexToken::PossessiveOptional:
        case RegexToken::PossessiveStar:
        case RegexToken::PossessivePlus:
            p_.fail("Possessive quantifiers are unsupported", p_.cursor);
            return reduce(items);
        case RegexToken::GroupOpen:
            if (static_cast<uint32_t>(p_.groups) < static_cast<uint32_t>(p_.captureLimit)) {
                uint32_t group = static_cast<uint32_t>(p_.groups++);
                item = node(RegexNode::Capture, parseGroupBody(options, t.start), nullptr, 0, group);
                break;
            }
            [[fallthrough]];
        case RegexToken::NonCapturingOpen:
        case RegexToken::OptionsGroupOpen: {
            item = parseGroupBody(t.kind == RegexToken::OptionsGroupOpen ? t.value : options, t.start);
            if (item->isQuantifier()) item = node(RegexNode::Concat, item, node(RegexNode::Empty));
            break;
        }
        case RegexToken::LookAhead:
        case RegexToken::NegativeLookAhead:
            item = node(t.kind == RegexToken::LookAhead ? RegexNode::LookAhead : RegexNode::NegativeLookAhead,
                        parseGroupBody(options, t.start));
            break;
        case RegexToken::SetOptions: options = t.value; continue;
        case RegexToken::ClassOpen:
        case RegexToken::NegatedClassOpen: {
            RegexCharSet set;
            if (!parseClass(t, ci, set)) return reduce(items);
            item = setNode(set);
            break;
        }
        case RegexToken::Property:
        case RegexToken::NotProperty: {
            RegexCharSet set;
            if (!parseRegexProperty(p_, t.kind == RegexToken::NotProperty, ci, set)) return reduce(items);
            item = setNode(set);
            break;
        }
        case RegexToken::Word:
        case RegexToken::NotWord:
        case RegexToken::Space:
        case RegexToken::NotSpace:
        case RegexToken::Digit:
        case RegexToken::NotDigit:
        case RegexToken::HexDigit:
        case RegexToken::NotHexDigit: item = setNode(regexEscapeSet(t.kind)); break;
        case RegexToken::GroupClose: p_.fail("Unexpected close bracket", p_.cursor); return reduce(items);
        default: p_.fail("Unexpected token", t.start); return reduce(items);
        }
        if (p_.failed()) return reduce(items);
        checkSize(item, t.start);
        items.push_back(item);
    }
    return reduce(items);
}

}  // namespace

RegexNode* newRegexNode(arena& mem, int32_t kind, RegexNode* left, RegexNode* right, uint32_t a, uint32_t b) {
    void* at = mem.alloc_aligned(alignof(RegexNode), sizeof(RegexNode));
    RegexNode* n = new (at) RegexNode{kind, left, right, a, b, 0, 0};
    n->size = Parser::sizeOf(*n);
    return n;
}

RegexNode* parseRegex(substring pattern, uint32_t patternFlags, int32_t captureLimit, int32_t* groupCount,
                      std::vector<RegexCharSet>& setList, arena& mem, std::string* errorMessage, int32_t* errorLine,
                      int32_t* errorColumn) {
    RegexParser p;
    p.errorMessage = errorMessage;
    p.sets = &setList;
    p.captureLimit = captureLimit;
    p.mem = &mem;
    p.pattern.resize(pattern.size());
    const char* in = pattern.begin();
    char32_t* out = p.pattern.data();
    int rc = utf8_decode_utf32(in, pattern.end(), out, p.pattern.data() + p.pattern.size(), false);
    p.pattern.resize(static_cast<size_t>(out - p.pattern.data()));
    p.end = p.pattern.size();
    if (rc == utf_invalid) p.fail("Invalid UTF-8", p.end);

    RegexNode* root = nullptr;
    if (!p.failed()) {
        internRegexSet(regexEscapeSet(RegexToken::Word), setList);  // always set 0: \b relies on it
        Parser parser(p);
        root = parser.parseSequence(0, RegexToken::End);
        if (!p.failed() && (patternFlags & RegexPatternNonEmpty))
            root = parser.node(RegexNode::Concat, root, parser.assertNode(RegexAtMatchStart, 0));
        if (!p.failed() && (patternFlags & RegexPatternNoEmptyAtStart))
            root = parser.node(RegexNode::Concat, root, parser.assertNode(RegexAtRepeatedEmpty, 0));
        if (!p.failed()) parser.checkSize(root, p.end);
    }
    if (p.failed()) {
        int32_t line = 0, column = 0;
        p.lineAndColumn(p.errorPos, line, column);
        if (errorLine) *errorLine = line;
        if (errorColumn) *errorColumn = column;
        return nullptr;
    }
    if (groupCount) *groupCount = p.groups;
    return root;
}
