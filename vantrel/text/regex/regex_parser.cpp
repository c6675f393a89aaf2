/*
 * Turns a UTF-8 pattern into a syntax tree by recursive descent: the text is decoded to code
 * points, then tokens are gathered into a list per group and folded into nodes from the arena.
 * Each node carries the number of instructions it expands to, worked out from its children as it
 * is built, so oversized patterns are refused while parsing. The functions share one RegexParser,
 * which holds the cursor, the nesting depth, the group count and the first error. After an error
 * they still return valid nodes, and parseRegex discards the tree at the end.
 */
#include "vantrel/text/regex/regex_parser.h"

#include "core/arena.h"
#include "core/unicode_tables.h"
#include "core/utf.h"
#include "vantrel/text/regex/regex_grammar.h"

#include <algorithm>
#include <new>

void RegexParser::fail(std::string_view message, size_t position) {
    if (failed()) return;
    // Clamping to end also keeps errorPos from ever equalling npos, which would make failed() miss
    // the error.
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

constexpr uint32_t kSizeCap = 0xFFFFFFFF;

// Adds in 64 bits and saturates, so a huge size stays huge instead of wrapping to a small one that
// would pass checkSize.
uint32_t addSize(uint64_t a, uint64_t b) { return static_cast<uint32_t>(std::min<uint64_t>(a + b, kSizeCap)); }

uint32_t nodeSize(const RegexNode& n) {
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
        // Counts one copy of the body for each possible round, or min + 1 when there is no
        // maximum. With a body of size 1, a{2,5} costs 5 * 3 = 15 and a{3,} costs 4 * 3 = 12.
        uint64_t copies = max ? min + (max - min) : min + 1;
        return addSize(copies * (l + 2), 0);
    }
    default: return addSize(l, 2);
    }
}

}  // namespace

// Needed after a node's operand is filled in late, and before the node gets a parent, because a
// parent reads its children's sizes once, when it is built.
void RegexGrammar::resize(RegexNode& n) { n.size = nodeSize(n); }

bool RegexGrammar::checkSize(const RegexNode* n, size_t position) {
    if (n->size <= kRegexMaxPatternSize) return true;
    p_.fail("Pattern is too large", position);
    return false;
}

RegexNode* RegexGrammar::charNode(uint32_t c, bool ignoreCase) {
    RegexNode* n = node(RegexNode::Char, nullptr, nullptr, c);
    if (!ignoreCase) return n;
    // Walks the case variants until they come back to c, giving up after 8 steps in case they
    // never do. Each variant adds an Alternation and a Char, so a letter with one other case has
    // size 1 + 1 + 2 = 4.
    uint32_t x = unicode_next_case_variant(c);
    for (int steps = 0; x != c && steps < 8; ++steps) {
        n = node(RegexNode::Alternation, n, node(RegexNode::Char, nullptr, nullptr, x));
        x = unicode_next_case_variant(x);
    }
    return n;
}

RegexNode* RegexGrammar::assertNode(uint32_t mask, uint32_t expected) {
    // The mask picks the conditions to test and expected gives the values they must have: \b has
    // the bit in both halves, \B in the mask only. Both must fit in 16 bits.
    return node(RegexNode::Assert, nullptr, nullptr, mask | expected << 16);
}

RegexNode* RegexGrammar::setNode(const RegexCharSet& set) {
    return node(RegexNode::Set, nullptr, nullptr, static_cast<uint32_t>(internRegexSet(set, *p_.sets)));
}

RegexNode* RegexGrammar::reduce(std::vector<RegexNode*>& items) {
    // Folds from the right, so that an open Alternation receives all that follows it as one
    // operand. For a|bc the list is Alternation(a, missing), b, c: first b and c are joined, then
    // the result fills the missing side.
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
    // Nothing followed the last |, so that branch matches the empty text, as in "a|".
    if (n->kind == RegexNode::Alternation && !n->right) {
        n->right = node(RegexNode::Empty);
        resize(*n);
    }
    return n;
}

bool RegexGrammar::enter(size_t position) {
    // A refused entry leaves depth raised, which does no harm as the recorded error ends the
    // parse.
    if (++p_.depth <= kRegexMaxNesting) return true;
    p_.fail("Pattern nests too deeply", position);
    return false;
}

RegexNode* RegexGrammar::parseGroupBody(int32_t options, size_t open) {
    if (!enter(open)) return node(RegexNode::Empty);
    RegexNode* body = parseSequence(options, RegexToken::GroupClose);
    --p_.depth;
    return body;
}

// Parses up to the terminator: GroupClose inside a group, End for the whole pattern. options is a
// copy, so a change made inside a group ends with that group. The early exits return
// reduce(items), which is never null, so callers can use the result before they look at failed().
RegexNode* RegexGrammar::parseSequence(int32_t options, int32_t terminator) {
    std::vector<RegexNode*> items;
    items.reserve(8);
    for (;;) {
        RegexToken t = nextToken(p_, options);
        bool ci = (options & RegexOptionIgnoreCase) != 0;
        // This test has to precede the switch, where End and GroupClose are errors: an End inside
        // a group means a missing bracket.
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
            // Everything so far becomes the left side and the list starts afresh, so a|b|c nests
            // as (a|b)|c.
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
            // Token kinds come in threes with a possessive form, node kinds in twos without it.
            // Taking off a third of the offset closes the gaps: LazyPlus is at 7 among the tokens,
            // and 7 - 7 / 3 = 5 is its place among the nodes.
            int32_t kind = t.kind == RegexToken::Repeat       ? RegexNode::Repeat
                           : t.kind == RegexToken::LazyRepeat ? RegexNode::LazyRepeat
                                                              : RegexNode::Optional + (t.kind - RegexToken::Optional) -
                                                                    (t.kind - RegexToken::Optional) / 3;
            RegexNode* q =
                node(kind, body, nullptr, 0, static_cast<uint32_t>(t.min) | static_cast<uint32_t>(t.max) << 16);
            items.back() = q;
            // Checked at once because nested repeats multiply: (a{999}){999} comes to 999 * (2999
            // + 2) = 2997999, far over the limit.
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
                // The index is taken before the body is parsed, so groups count by their opening
                // brackets: in (a(b)) the outer is 0 and the inner 1. Past captureLimit a group
                // falls through and merely groups.
                uint32_t group = static_cast<uint32_t>(p_.groups++);
                item = node(RegexNode::Capture, parseGroupBody(options, t.start), nullptr, 0, group);
                break;
            }
            [[fallthrough]];
        case RegexToken::NonCapturingOpen:
        case RegexToken::OptionsGroupOpen: {
            item = parseGroupBody(t.kind == RegexToken::OptionsGroupOpen ? t.value : options, t.start);
            // The wrapper hides the inner quantifier from the isQuantifier test above, so (?:a*)*
            // is accepted while a** is refused.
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

RegexNode* newRegexNode(arena& mem, int32_t kind, RegexNode* left, RegexNode* right, uint32_t a, uint32_t b) {
    void* at = mem.alloc_aligned(alignof(RegexNode), sizeof(RegexNode));
    RegexNode* n = new (at) RegexNode{kind, left, right, a, b, 0, 0};
    // The size can only be reckoned once the operands are in place, so it starts at 0 and is set
    // next.
    n->size = nodeSize(*n);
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
    // UTF-8 yields at most one code point per byte, so the byte count is room enough; the excess
    // is cut off after decoding.
    p.pattern.resize(pattern.size());
    const char* in = pattern.begin();
    char32_t* out = p.pattern.data();
    int rc = utf8_decode_utf32(in, pattern.end(), out, p.pattern.data() + p.pattern.size(), false);
    p.pattern.resize(static_cast<size_t>(out - p.pattern.data()));
    // Must be set before any fail(), which clamps the error position to it.
    p.end = p.pattern.size();
    if (rc == utf_invalid) p.fail("Invalid UTF-8", p.end);

    RegexNode* root = nullptr;
    if (!p.failed()) {
        internRegexSet(regexEscapeSet(RegexToken::Word), setList);  // always set 0: \b relies on it
        RegexGrammar parser(p);
        root = parser.parseSequence(0, RegexToken::End);
        // The assertion follows the whole pattern and so is tested where a match would end: with
        // expected 0 it holds only if that place is not the match start.
        if (!p.failed() && (patternFlags & RegexPatternNonEmpty))
            root = parser.node(RegexNode::Concat, root, parser.assertNode(RegexAtMatchStart, 0));
        if (!p.failed() && (patternFlags & RegexPatternNoEmptyAtStart))
            root = parser.node(RegexNode::Concat, root, parser.assertNode(RegexAtRepeatedEmpty, 0));
        // The assertions just added count towards the limit too, so the finished root is measured
        // once more.
        if (!p.failed()) parser.checkSize(root, p.end);
    }
    if (p.failed()) {
        int32_t line = 0, column = 0;
        p.lineAndColumn(p.errorPos, line, column);
        if (errorLine) *errorLine = line;
        if (errorColumn) *errorColumn = column;
        return nullptr;
    }
    // Written on success only; a refused pattern leaves the caller's count untouched.
    if (groupCount) *groupCount = p.groups;
    return root;
}
