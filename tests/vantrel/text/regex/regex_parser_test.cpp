/*
 * Feeds patterns to the parser and checks either the refusal, with its message and position, or
 * the tree. The fixture gathers the parser's outputs into one Parsed value, and show turns a tree
 * into a short string so that a whole shape is compared at once. Nodes live in the fixture's
 * arena, which lasts for one test, so several results can be held side by side.
 */
#include "vantrel/text/regex/regex_parser.h"

#include "core/arena.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The -1 defaults differ from any valid count or position, so a test can tell a field the parser
// left alone from one it set to zero.
struct Parsed {
    RegexNode* root = nullptr;
    int32_t groups = -1;
    std::string message;
    int32_t line = -1, column = -1;
    std::vector<RegexCharSet> sets;
};

class RegexParserTest : public ::testing::Test {
protected:
    // A limit of -1 captures every group; a limit of 0 or more is the number of groups that may
    // capture. The flags add assertions after the pattern.
    Parsed parse(const std::string& pattern, uint32_t flags = 0, int32_t limit = -1) {
        Parsed p;
        p.root = parseRegex(substring(pattern), flags, limit, &p.groups, p.sets, mem_, &p.message, &p.line, &p.column);
        return p;
    }
    arena mem_{4096};
};

// Line and column start at zero, and the column counts code points, not bytes: two two-byte
// letters and a bracket report column 3.
struct Refusal {
    std::string pattern;
    std::string message;
    int32_t line, column;
};

TEST_F(RegexParserTest, RefusalsCarryMessageLineAndColumn) {
    // The column is not always the start of the faulty construct. For a look-behind it is the
    // opening bracket, for a stray close bracket the place after it. The first pattern is split
    // into two literals because a hex escape takes all hex digits that follow, and would swallow
    // the c.
    const Refusal cases[] = {
        {"ab\xFF"
         "c",
         "Invalid UTF-8", 0, 2},
        {"(?#abc", "Unexpected EOF while looking for end of comment", 0, 6},
        {"(?iq)", "Undefined group option", 0, 3},
        {"a(?<=b)", "Look behind is not supported", 0, 1},
        {"(?<!b)", "Negative look behind is not supported", 0, 0},
        {"(?<n>b)", "Named captures are not supported", 0, 0},
        {"(?>b)", "Atomic groups are not supported", 0, 0},
        {"x{1000}", "Repeat must be less than 1,000", 0, 2},
        {"x{1,1000}", "Repeat must be less than 1,000", 0, 4},
        {"x{3,2}", "Maximum repeat is smaller than minimum", 0, 4},
        {"ab\\", "Unexpected EOF", 0, 3},
        {"\\x4", "Unexpected EOF", 0, 2},
        {"\\0", "Unexpected EOF", 0, 1},
        {"(a", "Unexpected EOF", 0, 2},
        {"((?i", "Unexpected EOF", 0, 4},
        {"a\\1", "Back references are unsupported", 0, 1},
        {"\\G", "\\G is unsupported", 0, 0},
        {"x\\g<1>", "\\g is unsupported", 0, 1},
        {"\\k<n>", "\\k is unsupported", 0, 0},
        {"\\x{123456789}", "Expected }", 0, 11},
        {"\\x{12", "Expected }", 0, 5},
        {"\\x{}", "Expected hex digit", 0, 3},
        {"\\c1", "Invalid escape", 0, 0},
        {"a\\c", "Invalid escape", 0, 1},
        {"\\Ca", "Invalid escape", 0, 0},
        {"\\M-", "Invalid escape", 0, 0},
        {"\\p", "Expected {", 0, 0},
        {"\\PL", "Expected {", 0, 0},
        {"\\08", "Unexpected EOF", 0, 1},
        {"\\018", "Invalid octal digit", 0, 3},
        {"\\xAZ", "Invalid hex digit", 0, 3},
        {"x{a}", "Invalid decimal digit", 0, 2},
        {"x{1,2,3}", "Invalid decimal digit", 0, 5},
        {"[[:alpha", "Unclosed POSIX bracket in character class", 0, 8},
        {"[a-\\w]", "Expected character in range", 0, 5},
        {"[z-a]", "Empty range", 0, 4},
        {"[[:foo:]]", "Unknown POSIX class: foo", 0, 8},
        {"[[:^alpha:]]", "Unknown POSIX class: ^alpha", 0, 11},
        {"[abc", "Unclosed character class", 0, 4},
        {"*a", "Unexpected quantifier", 0, 0},
        {"(?P<n>x)", "Unexpected quantifier", 0, 1},
        {"a**", "Invalid target for quantifier", 0, 2},
        {"a+?+", "Invalid target for quantifier", 0, 3},
        {"a{2}{3}", "Invalid target for quantifier", 0, 4},
        {"a*+", "Possessive quantifiers are unsupported", 0, 3},
        {"a?+", "Possessive quantifiers are unsupported", 0, 3},
        {"a)", "Unexpected close bracket", 0, 2},
        {"\\p{", "Expected }", 0, 3},
        {"\\p{abcdefghijklmnopqrstuvwxyz0123456789}", "Expected }", 0, 32},
        {"\\p{}", "Expected category name", 0, 3},
        {"a\\p{^Foo}", "Unknown category name \"Foo\"", 0, 5},
        {"\\p{lu}", "Unknown category name \"lu\"", 0, 3},
        {"ab\ncd(", "Unexpected EOF", 1, 3},
        {"(?x)\n  *", "Unexpected quantifier", 1, 2},
        {"\xC3\xA9\xC3\xA9)", "Unexpected close bracket", 0, 3},
        // Limits of this engine: such patterns go to the fallback like any refused one.
        {"\\x{110000}", "Code point out of range", 0, 0},
        {"(?:(?:a{999}){999})", "Pattern is too large", 0, 13},
        {std::string(300, '(') + std::string(300, ')'), "Pattern nests too deeply", 0, kRegexMaxNesting},
    };
    for (const Refusal& c : cases) {
        Parsed p = parse(c.pattern);
        EXPECT_EQ(p.root, nullptr) << c.pattern;
        EXPECT_EQ(p.message, c.message) << c.pattern;
        EXPECT_EQ(p.line, c.line) << c.pattern;
        EXPECT_EQ(p.column, c.column) << c.pattern;
    }
}

TEST_F(RegexParserTest, AcceptsWhatOnlyLooksOdd) {
    // An unfinished or empty repeat such as x{2,3 or x{} is read as plain characters, and a close
    // bracket right after the start of a class is a member. The unclosed (?i is accepted at top
    // level, but inside another group it is refused, as the refusal table shows.
    const char* cases[] = {
        "",        "(?i",    "x{2,3",     "x{}",    "x{",           "x{0000000000001}", "[]]",         "[^]a]",
        "|",       "a|*",    "(?:a*)+",   "\\M-a",  "(?#c)a",       "[a-z&&[^aeiou]]",  "\\p{^L}",     "[a-]",
        "[a-z-0]", "\\R",    "a{,3}",     "a{3,}?", "(?x) a b # c", "\\x{10FFFF}",      "[\\b\\1\\A]", "[&a&&b]",
        "\\ab\\.", "(?=a)*", "a\xE2\x82",  // a sequence cut off at the end is dropped
    };
    for (const char* c : cases) {
        // Null means refusal and nothing else here: even the empty pattern gives a node.
        Parsed p = parse(c);
        EXPECT_NE(p.root, nullptr) << c << ": " << p.message;
    }
}

// The tree written out: C(l,r) concat, A(l,r) alternation, 'x' char, E empty, S3 set, Q?(...) etc.
std::string show(const RegexNode* n) {
    if (!n) return "_";
    switch (n->kind) {
    case RegexNode::Concat: return "C(" + show(n->left) + "," + show(n->right) + ")";
    case RegexNode::Char:
        // Printable ASCII is written as itself, anything else as # and its decimal value, so the
        // Kelvin sign 0x212A reads #8490.
        return n->a >= 32 && n->a < 127 ? std::string(1, static_cast<char>(n->a)) : "#" + std::to_string(n->a);
    case RegexNode::AnyChar: return "ANY";
    case RegexNode::AnyButNewline: return ".";
    case RegexNode::Set: return "S" + std::to_string(n->a);
    case RegexNode::Empty: return "E";
    // The mask picks the condition bits to look at, and the second number is the value they must
    // have. A word boundary is 16/16 and its opposite 16/0.
    case RegexNode::Assert: return "@" + std::to_string(n->assertMask()) + "/" + std::to_string(n->assertExpected());
    case RegexNode::LookAhead: return "LA(" + show(n->left) + ")";
    case RegexNode::NegativeLookAhead: return "NLA(" + show(n->left) + ")";
    case RegexNode::Alternation: return "A(" + show(n->left) + "," + show(n->right) + ")";
    case RegexNode::Capture: return "G" + std::to_string(n->b) + "(" + show(n->left) + ")";
    // A maximum of 0 means no upper bound, so x{3,} is written with 3,0. It follows that x{0}
    // gives 0,0, the same numbers as zero or more.
    case RegexNode::Repeat:
    case RegexNode::LazyRepeat:
        return std::string(n->kind == RegexNode::Repeat ? "R" : "LR") + std::to_string(n->repeatMin()) + "," +
               std::to_string(n->repeatMax()) + "(" + show(n->left) + ")";
    default: {
        // The kinds not handled above must be exactly these six, numbered consecutively from
        // Optional in the order of the names. A new kind without its own case would index outside
        // the array.
        static const char* names[] = {"?", "??", "*", "*?", "+", "+?"};
        return std::string(names[n->kind - RegexNode::Optional]) + "(" + show(n->left) + ")";
    }
    }
}

TEST_F(RegexParserTest, BuildsTheDocumentedTrees) {
    // Concatenation nests to the right and alternation to the left. A quantifier straight after a
    // bar applies to the whole alternation so far: a|* becomes a star over a or empty.
    // Case-insensitive letters are spelled out as alternatives, three for k because the Kelvin
    // sign folds to it, while a digit stays a single character.
    const struct {
        const char* pattern;
        const char* tree;
    } cases[] = {
        {"", "E"},
        {"abc", "C(a,C(b,c))"},
        {"a|b|c", "A(A(a,b),c)"},
        {"|a", "A(E,a)"},
        {"a|", "A(a,E)"},
        {"|", "A(E,E)"},
        {"a|*", "*(A(a,E))"},
        {"a|b*", "A(a,*(b))"},
        {"(?:a*)*", "*(C(*(a),E))"},
        {"(a)(b)", "C(G0(a),G1(b))"},
        {"x{2,3}", "R2,3(x)"},
        {"x{3,}?", "LR3,0(x)"},
        {"x{0}", "R0,0(x)"},
        {"x{2,3", "C(x,C({,C(2,C(,,3))))"},
        {"(?x)a b # c", "C(a,b)"},
        {"(?x)[a b]", "S1"},
        {"(?i)k", "A(A(k,#8490),K)"},
        {"(?i)1", "1"},
        {"a(?i)b", "C(a,A(b,B))"},
        {"((?i)a)b", "C(G0(A(a,A)),b)"},
        {"(?i:a)b", "C(A(a,A),b)"},
        {"(?i)a|b", "A(A(a,A),A(b,B))"},
        {"^a$", "C(@4/4,C(a,@8/8))"},
        {"\\b\\B\\A\\Z\\z", "C(@16/16,C(@16/0,C(@1/1,C(@2/2,@2/2))))"},
        {"(?=a)(?!b)", "C(LA(a),NLA(b))"},
        {"(?m).(?-m).", "C(ANY,.)"},
        {"\\x41\\x{42}\\cA\\M-a\\e", "C(A,C(B,C(#1,C(#129,#27))))"},
        {"\\t\\n\\v\\f\\r", "C(#9,C(#10,C(#11,C(#12,#13))))"},
    };
    for (const auto& c : cases) {
        Parsed p = parse(c.pattern);
        // A refusal ends the test with the parser's message; show would print the null root as an
        // underscore.
        ASSERT_NE(p.root, nullptr) << c.pattern << ": " << p.message;
        EXPECT_EQ(show(p.root), c.tree) << c.pattern;
    }
}

TEST_F(RegexParserTest, OctalEscapeReadsThreeDigits) {
    // All three digits belong to the escape: octal 012 is 1 times 8 plus 2, a newline, with no
    // characters left over.
    Parsed p = parse("\\012");
    ASSERT_NE(p.root, nullptr);
    EXPECT_EQ(show(p.root), "#10");
}

TEST_F(RegexParserTest, CaptureLimitCountsGroupsFromTheLeft) {
    // Groups past the limit still group but leave no capture node, so the second one shrinks to a
    // plain b.
    Parsed one = parse("(a)(b)", 0, 1);
    ASSERT_NE(one.root, nullptr);
    EXPECT_EQ(one.groups, 1);
    EXPECT_EQ(show(one.root), "C(G0(a),b)");
    Parsed none = parse("(a)", 0, 0);
    EXPECT_EQ(none.groups, 0);
    EXPECT_EQ(show(none.root), "a");
    Parsed all = parse("((a)(b))(c)");
    // Numbers follow the opening brackets, so the outer group is 0 and the two inside it are 1 and
    // 2, although they close first.
    EXPECT_EQ(all.groups, 4);
    EXPECT_EQ(show(all.root), "C(G0(C(G1(a),G2(b))),G3(c))");
}

TEST_F(RegexParserTest, PatternFlagsAppendTheirAssertions) {
    // An expected value of 0 makes the assertion hold only while its condition bit is clear. It is
    // joined to the finished pattern from the right, so with both flags the trees nest to the
    // left, non-empty check first.
    EXPECT_EQ(show(parse("a", RegexPatternNonEmpty).root), "C(a,@32/0)");
    EXPECT_EQ(show(parse("a", RegexPatternNoEmptyAtStart).root), "C(a,@64/0)");
    EXPECT_EQ(show(parse("a", RegexPatternNonEmpty | RegexPatternNoEmptyAtStart).root), "C(C(a,@32/0),@64/0)");
}

TEST_F(RegexParserTest, WordClassIsAlwaysSetZeroAndEqualSetsShareAnIndex) {
    // Index 0 is taken by the word class before the pattern is read, so [ab] becomes 1. [ba] has
    // the same members and reuses it, leaving two sets for four classes.
    Parsed p = parse("[ab][ba]\\w[[:word:]]");
    ASSERT_NE(p.root, nullptr);
    EXPECT_EQ(show(p.root), "C(S1,C(S1,C(S0,S0)))");
    EXPECT_EQ(p.sets.size(), 2u);
    Parsed refused = parse("(");
    EXPECT_EQ(refused.root, nullptr);
    EXPECT_EQ(refused.groups, -1);  // nothing stored on a refusal
}

TEST_F(RegexParserTest, NullSinksAreAllowed) {
    std::vector<RegexCharSet> sets;
    // The group count, message, line and column pointers may be null both when a pattern is
    // refused and when it is accepted. The set list and the arena are still needed, since the tree
    // refers to them.
    EXPECT_EQ(parseRegex(substring("a)"), 0, -1, nullptr, sets, mem_, nullptr, nullptr, nullptr), nullptr);
    EXPECT_NE(parseRegex(substring("a"), 0, -1, nullptr, sets, mem_, nullptr, nullptr, nullptr), nullptr);
}

}  // namespace
