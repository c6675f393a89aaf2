/*
 * Writes sets as one-class patterns, lets the parser intern them, and checks the result by
 * membership, by equality or by its raw fields. setOf is the route from pattern text to set: the
 * root node of the tree holds an index into the list of sets that the parser filled. The insertion
 * test also builds a set by hand with addRange, then combines it with parsed ones. Sets come in
 * two forms, by category mask and by explicit ranges, and several tests check that the form does
 * not change the answer.
 */
#include "vantrel/text/regex/regex_char_set.h"

#include "core/arena.h"
#include "core/unicode_category.h"
#include "vantrel/text/regex/regex_parser.h"

#include <gtest/gtest.h>

namespace {

// The set a one-class pattern interns.
RegexCharSet setOf(const std::string& pattern) {
    arena mem(4096);
    std::vector<RegexCharSet> sets;
    RegexNode* n = parseRegex(substring(pattern), 0, -1, nullptr, sets, mem, nullptr, nullptr, nullptr);
    EXPECT_TRUE(n && n->kind == RegexNode::Set) << pattern;
    // The list is local, so the set is returned by value. A pattern that is refused or is not a
    // single class fails the expectation above and yields an empty set, which lets the caller run
    // on without a null node.
    return n && n->kind == RegexNode::Set ? sets[n->a] : RegexCharSet();
}

TEST(RegexCharSet, ExplicitRangesSwitchToRangeMode) {
    RegexCharSet s = setOf("[a-z\\x{100}]");
    // Word 3 of the bitmap covers 96 to 127, so a (97) is bit 1 and z (122) is bit 26. Ranges
    // above ASCII are half open: the single code point 0x100 is stored as 0x100 to 0x101.
    EXPECT_EQ(s.ascii[3], 0x07FFFFFEu);  // a-z
    EXPECT_EQ(s.ranges, (std::vector<RegexRange>{{0x100, 0x101}}));
    EXPECT_EQ(s.categoryMask, 0u);

    RegexCharSet w = setOf("[\\w\\x{2000}-\\x{2010}]");
    ASSERT_TRUE(w.rangeMode());
    EXPECT_TRUE(w.contains(0x3B1));    // a Greek letter, through the converted word categories
    EXPECT_TRUE(w.contains(0x2005));   // the explicit range
    EXPECT_FALSE(w.contains(0x2011));  // a dash outside it
    EXPECT_TRUE(w.contains('_'));

    // Without an explicit range beyond ASCII the class stays a category mask.
    RegexCharSet plain = setOf("\\w");
    EXPECT_FALSE(plain.rangeMode());
    EXPECT_EQ(plain.categoryMask, 0x9FFu);
}

TEST(RegexCharSet, RangeModeComplementStopsBeforeTheLastCodePoint) {
    RegexCharSet s = setOf("[^\\x{100}]");
    EXPECT_TRUE(s.contains(0x10FFFE));
    EXPECT_FALSE(s.contains(0x10FFFF));
    EXPECT_FALSE(s.contains(0x100));
    EXPECT_TRUE(s.contains(0xFF));
}

TEST(RegexCharSet, SameSetsWrittenDifferentlyAreEqual) {
    // Each side is parsed with its own list, so equality has to compare contents, not indices. In
    // the 0x80 pair the added code point is a control character, which the intersection with the
    // word class removes again.
    const std::pair<const char*, const char*> equal[] = {
        {"[[:alpha:]]", "\\p{Alpha}"},
        {"[ab]", "[ba]"},
        {"\\w", "[[:word:]]"},
        {"[^\\W]", "\\w"},
        {"\\d", "\\p{Nd}"},
        {"[\\w\\x{80}-\\x{80}&&\\w]", "\\w"},
        {"\\p{L}", "\\p{Letter}"},
        {"[\\x{0}-\\x{10FFFF}&&\\p{Lu}]", "\\p{Lu}"},  // range mode against category mode
    };
    for (auto [a, b] : equal) EXPECT_TRUE(setOf(a) == setOf(b)) << a << " " << b;
    const std::pair<const char*, const char*> different[] = {{"[ab]", "[abc]"}, {"\\w", "\\W"}, {"\\p{Lu}", "\\p{Ll}"}};
    for (auto [a, b] : different) EXPECT_FALSE(setOf(a) == setOf(b)) << a << " " << b;

    // Interning returns the index of an equal set already in the list and appends only a new one,
    // hence 0, 0, 1 and a final size of 2.
    std::vector<RegexCharSet> list;
    EXPECT_EQ(internRegexSet(setOf("[[:alpha:]]"), list), 0);
    EXPECT_EQ(internRegexSet(setOf("\\p{Alpha}"), list), 0);
    EXPECT_EQ(internRegexSet(setOf("\\d"), list), 1);
    EXPECT_EQ(list.size(), 2u);
}

TEST(RegexCharSet, NamedClassMembers) {
    // Negation applies after the intersection: in [^a-z&&[aeiou]] the intersection is the vowels,
    // so b is a member and a is not. Negating a-z first would leave nothing in common with the
    // vowels, and b would fail.
    const struct {
        const char* pattern;
        uint32_t c;
        bool member;
    } cases[] = {
        {"[[:print:]]", 9, true},        {"[[:print:]]", 13, true},       {"[[:print:]]", 7, false},
        {"[[:print:]]", 0x2028, true},   {"[[:graph:]]", ' ', false},     {"[[:graph:]]", 0xA0, false},
        {"[[:graph:]]", 0x301, true},    {"[[:blank:]]", 9, true},        {"[[:blank:]]", 10, false},
        {"[[:space:]]", 0x85, false},    {"[[:space:]]", 0x3000, true},   {"[[:xdigit:]]", 'F', true},
        {"[[:xdigit:]]", 'g', false},    {"[[:ascii:]]", 0x7F, true},     {"[[:ascii:]]", 0x80, false},
        {"[[:other:]]", 0xE000, true},   {"[[:alnum:]]", 0x301, true},    {"[[:punct:]]", '$', false},
        {"\\p{L&}", 0x1C5, true},        {"\\p{L&}", 0x2B0, false},       {"\\p{Cn}", 0x378, true},
        {"\\p{Unassigned}", 'a', false}, {"\\P{L}", '1', true},           {"\\p{^L}", 'a', false},
        {"(?i)[[:lower:]]", 'A', true},  {"[[:lower:]]", 'A', false},     {"(?i)\\p{Lowercase_Letter}", 0x5D0, true},
        {"(?i)[a-c]", 'B', true},        {"(?i)[k]", 0x212A, true},       {"(?i)[\\x{212A}]", 'k', true},
        {"(?i)\\w", 0x212A, true},       {"[a-z&&[^aeiou]]", 'e', false}, {"[a-z&&[^aeiou]]", 'f', true},
        {"[^a-z&&[aeiou]]", 'b', true},  {"[^a-z&&[aeiou]]", 'a', false}, {"[\\p{Lu}\\d]", '5', true},
    };
    for (const auto& c : cases) EXPECT_EQ(setOf(c.pattern).contains(c.c), c.member) << c.pattern << " " << c.c;
}

TEST(RegexCharSet, InsertionKeepsRangesSortedAndMerged) {
    RegexCharSet s;
    // The ranges arrive out of order on purpose of coverage: 500-600 and 590-700 overlap, and
    // 100-1000 then swallows everything before it. Its part below 128 goes to the bitmap, so the
    // stored range starts at 128.
    s.addRange(500, 600);
    s.addRange(200, 300);
    s.addRange(300, 350);  // touches: merged
    s.addRange(590, 700);
    s.addRange(100, 1000);
    s.addRange(2000, 2001);
    EXPECT_EQ(s.ranges, (std::vector<RegexRange>{{128, 1000}, {2000, 2001}}));
    EXPECT_EQ(s.ascii[3], 0xFFFFFFF0u);  // 100..127
    RegexCharSet u = regexSetUnion(s, setOf("\\p{Zs}"));
    EXPECT_TRUE(u.contains(0x3000));
    EXPECT_TRUE(u.contains(' '));
    // The class end is inclusive, and 0x7D0 is 2000, so the one-element range 2000 to 2001
    // survives while 128 to 1000 is cut to start at 0x150.
    RegexCharSet i = regexSetIntersection(u, setOf("[\\x{150}-\\x{7D0}]"));
    EXPECT_EQ(i.ranges, (std::vector<RegexRange>{{0x150, 1000}, {2000, 2001}}));
    EXPECT_FALSE(i.contains(' '));
}

}  // namespace
