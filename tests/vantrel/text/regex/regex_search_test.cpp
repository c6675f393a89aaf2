/*
 * Checks which match and groups RegexProgram reports, through find over UTF-8 and through search
 * over UTF-32. Tables of MatchCase go through expectEverywhere, which runs each case three ways:
 * compiled with default options, compiled with compileDirect, and as a one-entry list. findWith
 * and searchList turn the pointers they get back into code point positions, so the three results
 * compare as plain Result values. Tests of list order, ranges, flags and invalid input use
 * searchList or the program itself, because they need arguments or outputs that the tables have no
 * place for.
 */
#include "vantrel/text/regex/regex_program.h"

#include "core/utf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Groups = std::vector<std::pair<int, int>>;  // (start, length) in code points; (-1, -1) not taking part

// The default value stands for no match, so a search that finds nothing is compared as a whole,
// with no case of its own.
struct Result {
    int start = -1, length = 0;
    Groups groups;
    bool operator==(const Result&) const = default;
};

// GoogleTest prints a Result through this when a comparison fails. It is found by argument lookup,
// so it has to stay in the namespace of Result. A match of two characters at 0 with one group
// reads "0+2 [ 0+1 ]".
std::ostream& operator<<(std::ostream& os, const Result& r) {
    os << r.start << "+" << r.length << " [";
    for (auto [s, l] : r.groups) os << " " << s << "+" << l;
    return os << " ]";
}

int codePoints(const char* b, const char* e) { return static_cast<int>(utf8_count_code_points(substring(b, e))); }

// The first match through find (UTF-8), positions turned into code points.
Result findWith(const std::string& pattern, const std::string& subject, int options) {
    RegexProgram p;
    std::string message;
    // EXPECT rather than ASSERT, since the ASSERT macros return without a value and so don't
    // compile in a function that returns a Result.
    EXPECT_TRUE(p.compile(substring(pattern), options, &message)) << pattern << ": " << message;
    RegexByteSpan m;
    std::vector<RegexByteSpan> groups;
    Result r;
    if (!p.find(substring(subject), m, groups)) return r;
    const char* base = subject.data();
    // Byte pointers become code point counts from the subject's begin. For an "x" followed by two
    // two-byte characters, a match on those two starts at byte 1 and spans four bytes, which gives
    // start 1 and length 2.
    r.start = codePoints(base, m.first);
    r.length = codePoints(m.first, m.second);
    // A null begin marks a group that took no part. An empty group has a real pointer and keeps
    // its position with length 0, so the two stay distinct.
    for (auto [b, e] : groups)
        r.groups.push_back(b ? std::make_pair(codePoints(base, b), codePoints(b, e)) : std::make_pair(-1, -1));
    return r;
}

// The same through a one-entry list searched over UTF-32.
Result searchList(const std::string& pattern, const std::string& subject, uint32_t patternFlags = 0,
                  uint32_t searchFlags = 0, int rangeStart = 0, int rangeEnd = -1) {
    RegexProgram p;
    // The last field limits the captures, and -1 keeps them all. compileList returns how many
    // patterns were refused, so 0 means this one was accepted.
    EXPECT_EQ(p.compileList({{pattern, patternFlags, -1}}), 0) << pattern;
    std::u32string text = utf8_to_u32string(substring(subject));
    const char32_t* b = text.data();
    // Offsets count code points from the text begin, and a negative rangeEnd stands for the text
    // end.
    RegexSpan range{b + rangeStart, rangeEnd < 0 ? b + text.size() : b + rangeEnd};
    RegexSpan m;
    std::vector<RegexSpan> groups;
    RegexScratch scratch;
    Result r;
    // The range says where to search, while the second span gives the whole text, so that anchors
    // and word boundaries can look at characters outside the range.
    int index = p.search(range, {b, b + text.size()}, searchFlags, m, groups, scratch);
    if (index < 0) {
        EXPECT_TRUE(groups.empty());
        return r;
    }
    EXPECT_EQ(index, 0);
    r.start = static_cast<int>(m.first - b);
    r.length = static_cast<int>(m.second - m.first);
    for (auto [gb, ge] : groups)
        r.groups.push_back(gb ? std::make_pair(static_cast<int>(gb - b), static_cast<int>(ge - gb))
                              : std::make_pair(-1, -1));
    return r;
}

// A case whose pattern has groups must list them all when it matches, since the group vectors are
// compared with their sizes.
struct MatchCase {
    const char* pattern;
    const char* subject;
    int start, length;  // start -1: no match
    Groups groups = {};
};

void expectEverywhere(const MatchCase& c) {
    // For a no-match case the length and groups of the table row are dropped, which makes want
    // equal to the default Result that both helpers return.
    Result want{c.start, c.start < 0 ? 0 : c.length, c.start < 0 ? Groups{} : c.groups};
    EXPECT_EQ(findWith(c.pattern, c.subject, 0), want) << "optimised: /" << c.pattern << "/ on \"" << c.subject << "\"";
    EXPECT_EQ(findWith(c.pattern, c.subject, RegexProgram::compileDirect), want)
        << "direct: /" << c.pattern << "/ on \"" << c.subject << "\"";
    EXPECT_EQ(searchList(c.pattern, c.subject), want) << "list: /" << c.pattern << "/ on \"" << c.subject << "\"";
}

// A line start needs a character after the newline: "\n^" fails on "a\n" but matches at 1 in
// "a\nb". Also, \Z accepts only the very end, so "a\Z" fails on "a\n".
TEST(RegexSearch, Anchors) {
    const MatchCase cases[] = {
        {"^a", "a", 0, 1},     {"^b", "ab", -1, 0},   {"^b", "a\nb", 2, 1}, {"\n^", "a\n", -1, 0},
        {"\n^", "a\nb", 1, 1}, {"a$", "a\nb", 0, 1},  {"$", "ab", 2, 0},    {"b$", "ab", 1, 1},
        {"\\Aa", "ba", -1, 0}, {"a\\z", "ab", -1, 0}, {"a\\Z", "ba", 1, 1}, {"a\\Z", "a\n", -1, 0},
        {"^$", "", 0, 0},      {"^", "x", 0, 0},      {"x^", "x", -1, 0},   {"$\n^", "a\nb", 1, 1},
    };
    for (const MatchCase& c : cases) expectEverywhere(c);
}

// The underscore counts as a word character, so in "__ " the only boundary after one is at 2 and
// "_\b" matches the second. Text with no word character has no boundary, not even at its begin or
// end.
TEST(RegexSearch, WordBoundaries) {
    const MatchCase cases[] = {
        {"\\bab", "cab ab", 4, 2},
        {"\\Bab", "cab", 1, 2},
        {"a\\b", "a", 0, 1},
        {"\\b", "", -1, 0},
        {"\\b", " ", -1, 0},
        {"\\b", " a", 1, 0},
        {"\xC3\xA9\\b", "\xC3\xA9", 0, 1},
        {"\\B", "ab", 1, 0},
        {"_\\b", "__ ", 1, 1},
        {"\\b\\w+\\b", "..abc..", 2, 3},
    };
    for (const MatchCase& c : cases) expectEverywhere(c);
}

// Covers set operations, Unicode properties and the edges of negated sets. In "aebcd",
// [a-z&&[^aeiou]]+ skips the two vowels and takes "bcd", start 2 and length 3. A negated set
// reaches up to U+10FFFE but leaves out U+10FFFF, which the two [^\x{100}] cases pin down.
TEST(RegexSearch, Classes) {
    const MatchCase cases[] = {
        {"[a-c]+", "xxabcd", 2, 3},
        {"[^a-c]+", "abxy", 2, 2},
        {"\\d+", "a123", 1, 3},
        {"\\w+", "  h\xC3\xA9llo_1 ", 2, 7},
        {"\\s+", "a \t\nb", 1, 3},
        {"\\S+", " \xC2\xA0x", 2, 1},
        {"\\h+", "xyz0aFg", 3, 3},
        {"\\H", "0aF-", 3, 1},
        {"[[:alpha:]]+", "12ab3", 2, 2},
        {"[[:print:]]+", "\x01\t a\x02", 1, 3},
        {"\\p{Lu}+", "abCDe", 2, 2},
        {"\\p{L&}+", "1aB\xC3\x85\xD7\x90", 1, 3},
        {"[\\x{100}-\\x{200}]", "a\xC4\x80", 1, 1},
        {"[a-z&&[^aeiou]]+", "aebcd", 2, 3},
        {"[^a&&b]", "\n", 0, 1},
        {"\\p{^L}+", "ab12", 2, 2},
        {"[^\\x{100}]", "\xC4\x80\xF4\x8F\xBF\xBE", 1, 1},
        {"[^\\x{100}]", "\xC4\x80\xF4\x8F\xBF\xBF", -1, 0},
        {"[\\w\\x{100}-\\x{200}]+", "-\xC3\xA9\xC4\x81\xCE\xB1-", 1, 3},
        {".", "\n", -1, 0},
        {"(?m).", "\n", 0, 1},
        {"[]a]+", "x]a", 1, 2},
        {"[a-]+", "x-a", 1, 2},
        {"[\\b]", "\v", 0, 1},
    };
    for (const MatchCase& c : cases) expectEverywhere(c);
}

// An option set inside a group ends with that group: ((?i)a)b matches "Ab" but not "AB". Negated
// sets stay exact under folding, so (?i)[^a] must not accept "A" by way of its other case.
TEST(RegexSearch, IgnoreCase) {
    const MatchCase cases[] = {
        {"(?i)abc", "xAbC", 1, 3},
        {"(?i)k", "\xE2\x84\xAA", 0, 1},
        {"(?i)[a-c]+", "ABC", 0, 3},
        {"(?i)[k]", "\xE2\x84\xAA", 0, 1},
        {"(?i)\xCF\x83+", "\xCE\xA3\xCF\x82", 0, 2},
        {"a(?i)b", "aB", 0, 2},
        {"a(?i)b", "AB", -1, 0},
        {"((?i)a)b", "AB", -1, 0},
        {"((?i)a)b", "Ab", 0, 2, {{0, 1}}},
        {"(?i:a)b", "AB", -1, 0},
        {"(?i)\\p{Lu}", "a", 0, 1},
        {"(?i)[[:upper:]]", "a", 0, 1},
        {"(?i)[^a]", "A", -1, 0},
        {"(?i)\\W", "A", -1, 0},
        {"(?i)a(?-i)a", "AA", -1, 0},
    };
    for (const MatchCase& c : cases) expectEverywhere(c);
}

// A repeated group keeps its last pass, so (a)+ on "aaa" reports (2, 1). A group that a later pass
// doesn't enter keeps its older value: ((a)|b)+ on "ab" gives (1, 1) for the outer group and still
// (0, 1) for the inner one.
TEST(RegexSearch, Captures) {
    const MatchCase cases[] = {
        {"(a)|b", "b", 0, 1, {{-1, -1}}},
        {"(a)+", "aaa", 0, 3, {{2, 1}}},
        {"(a*)(b)", "aab", 0, 3, {{0, 2}, {2, 1}}},
        {"(?:(a)|(b))+", "ab", 0, 2, {{0, 1}, {1, 1}}},
        {"((a)|b)+", "ab", 0, 2, {{1, 1}, {0, 1}}},
        {"(a)(?:x|(y))", "ax", 0, 2, {{0, 1}, {-1, -1}}},
        {"x(a?)y", "xy", 0, 2, {{1, 0}}},
        {"(?=(a))a", "a", 0, 1, {{0, 1}}},
        {"(a)(?!(b))", "ac", 0, 1, {{0, 1}, {-1, -1}}},
        {"(\xC3\xA9+)", "x\xC3\xA9\xC3\xA9", 1, 2, {{1, 2}}},
    };
    for (const MatchCase& c : cases) expectEverywhere(c);
}

// A look-ahead takes no characters, so a(?=b) on "acab" ends right after the second a, with length
// 1. Negative ones hold at the end of the text, which is why a(?!$) matches "a" and (?!a) matches
// empty at 1.
TEST(RegexSearch, LookAhead) {
    const MatchCase cases[] = {
        {"a(?=b)", "acab", 2, 1},
        {"a(?!b)", "abac", 2, 1},
        {"a(?!$)", "a", 0, 1},
        {"(?=a)", "ba", 1, 0},
        {"(?!a)", "a", 1, 0},
        {"a(?=b)b", "ab", 0, 2},
        {"(?=.*c)a", "abc", 0, 1},
        {"(?=.*c)a", "ab", -1, 0},
        {"a(?=(?!c)\\w)", "acab", 2, 1},
        // A look-ahead at the end of the final look-ahead does not move the match end.
        {"(?=a(?=b))x*", "ab", 0, 0},
        {"x(?=a(?=b))", "xab", 0, 1},
        {"x(?=a(?=b(?=c)))", "xabc", 0, 1},
    };
    for (const MatchCase& c : cases) expectEverywhere(c);
}

// The earliest start wins before greed or laziness is considered: a*?b on "aaab" takes all four
// characters from 0, not just the final "ab". At one start, the earlier alternative wins over a
// longer one, so a|ab on "ab" has length 1.
TEST(RegexSearch, QuantifierPriority) {
    const MatchCase cases[] = {
        {"a*?b", "aaab", 0, 4},
        {"a*?", "aaa", 0, 0},
        {"a??", "aa", 0, 0},
        {"a??b", "ab", 0, 2},
        {"a*", "aaa", 0, 3},
        {"a+?", "aaa", 0, 1},
        {"a{2,3}", "aaaa", 0, 3},
        {"a{2,3}?", "aaaa", 0, 2},
        {"a{2}", "aaa", 0, 2},
        {"a{,2}", "aaa", 0, 2},
        {"a{2,}", "aaaa", 0, 4},
        {"(?:a|)b", "b", 0, 1},
        {"(?:a|)b", "ab", 0, 2},
        {"a|ab", "ab", 0, 1},
        {"ab|a", "ab", 0, 2},
        {"(?:a*)*b", "aab", 0, 3},
        {"(a*)+", "b", 0, 0, {{0, 0}}},
        {"(?:a|b)*?c", "abc", 0, 3},
        {"a+?b+?", "aabb", 0, 3},
        {"x{0}", "xx", 0, 2},  // no maximum, as {0,}
        {"a{1,3}?b", "aaab", 0, 4},
        {"(?:ab)+", "ababa", 0, 4},
        {"(?:ab)+?", "abab", 0, 2},
        // Skipping a loop whose body ends in a loop of its own must not enter that inner loop.
        {"(?:ab+)*?c", "bc", 1, 1},
        {"(?:ab+)*c", "bc", 1, 1},
        {"(?:a.\naa+)*?", "a\n", 0, 0},
        {"(?:ab*)*?c", "bbc", 2, 1},
        {"(?:a(b)*)*?c", "bc", 1, 1, {{-1, -1}}},
        // A lazy bounded repeat tries all alternatives of one more pass before the pass after it.
        {".(?:Bc..|\\w){1,3}?[\\nc]", "_ABc 1A\n", 0, 8},
        {"(?:(ab)|(a)){0,2}?b", "abab", 0, 4, {{0, 2}, {2, 1}}},
    };
    for (const MatchCase& c : cases) expectEverywhere(c);
}

TEST(RegexSearch, PositiveLookAheadAtTheRangeEndDependsOnTheGenerator) {
    // The optimised program evaluates a final look-ahead in place; the direct one runs it as a
    // sub-search, which fails at the end of the range.
    EXPECT_EQ(findWith("a(?=$)", "a", 0), (Result{0, 1, {}}));
    EXPECT_EQ(findWith("a(?=$)", "a", RegexProgram::compileDirect), (Result{}));
}

// The earliest start decides first and the list order only breaks ties: with "b" and "ab" on "ab",
// the second pattern wins from 0. Refused patterns keep their place in the numbering, so "abd"
// after the refused "a(" is still index 2.
TEST(RegexSearch, ListPriorityAndPatternIndex) {
    const struct {
        std::vector<std::string> patterns;
        const char* subject;
        int index, start, length;
    } cases[] = {
        {{"ab", "a"}, "ab", 0, 0, 2},
        {{"a", "ab"}, "ab", 0, 0, 1},
        {{"b", "ab"}, "ab", 1, 0, 2},
        {{"x", "y", "z"}, "z", 2, 0, 1},
        {{"a(", "abc", "abd"}, "xabd", 2, 1, 3},
        {{"\\d+", "\\w+"}, "ab12", 1, 0, 4},
        {{"(", "("}, "(", -1, 0, 0},
    };
    for (const auto& c : cases) {
        std::vector<RegexPatternSpec> specs;
        for (const std::string& p : c.patterns) specs.push_back({p, 0, -1});
        RegexProgram p;
        // The count of refused patterns is not checked, because some cases contain refused
        // patterns on purpose.
        p.compileList(specs);
        std::u32string text = utf8_to_u32string(substring(c.subject));
        RegexSpan all{text.data(), text.data() + text.size()};
        // Starts as null so that the check for an untouched match below can tell.
        RegexSpan m{nullptr, nullptr};
        std::vector<RegexSpan> groups;
        RegexScratch scratch;
        EXPECT_EQ(p.search(all, all, 0, m, groups, scratch), c.index) << c.subject;
        if (c.index >= 0) {
            EXPECT_EQ(m.first - text.data(), c.start) << c.subject;
            EXPECT_EQ(m.second - m.first, c.length) << c.subject;
        } else {
            EXPECT_EQ(m.first, nullptr);  // untouched
        }
    }
}

TEST(RegexSearch, CaptureLimitAndSlotsPerPattern) {
    RegexProgram p;
    ASSERT_EQ(p.compileList({{"(a)(b)", 0, 1}, {"(x)(y)(z)", 0, -1}}), 0);
    // Each group takes two slots. The limit of 1 cuts the first pattern to one group and 2 slots,
    // while the second keeps three groups and 6.
    EXPECT_EQ(p.patternSlots, (std::vector<int32_t>{2, 6}));
    // The largest need of one pattern, not the sum, which would be 8.
    EXPECT_EQ(p.slotCount, 6);
    EXPECT_EQ(p.maxGroups, 3);
    std::u32string text = U"ab xyz";
    RegexSpan all{text.data(), text.data() + text.size()};
    RegexSpan m;
    std::vector<RegexSpan> groups;
    RegexScratch scratch;
    ASSERT_EQ(p.search(all, all, 0, m, groups, scratch), 0);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].first - text.data(), 0);
    // Starting at the space puts "ab" out of reach, so the second pattern matches and its third
    // group, the z, stands at 5 of the whole text.
    RegexSpan rest{text.data() + 2, text.data() + text.size()};
    ASSERT_EQ(p.search(rest, all, 0, m, groups, scratch), 1);
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[2].first - text.data(), 5);
}

TEST(RegexSearch, RangesInsideTheText) {
    const struct {
        const char* pattern;
        const char* subject;
        int rangeStart, rangeEnd;
        int start, length;
    } cases[] = {
        {"b$", "abc", 0, 2, 1, 1},    // the range end counts as a line end
        {"\\bb", "ab", 1, 2, -1, 0},  // the character before the range decides
        {"\\bb", " b", 1, 2, 1, 1},   {"^b", "a\nb", 2, 3, 2, 1},
        {"\\Ab", "ab", 1, 2, -1, 0},  {"b\\z", "abc", 0, 2, -1, 0},  // the text end is not the range end
        {"\n^", "a\nb", 0, 2, 1, 1},                                 // a line start at the range end inside the text
        {"a(?!$)", "ab", 0, 1, 0, 1},  // at the range end a negative look-ahead holds untested
    };
    for (const auto& c : cases) {
        // Expected starts count from the text begin, not from the range start.
        Result want{c.start, c.start < 0 ? 0 : c.length, {}};
        EXPECT_EQ(searchList(c.pattern, c.subject, 0, 0, c.rangeStart, c.rangeEnd), want) << c.pattern;
    }
}

// Both flags have to meet for the first rule: the pattern flag alone, with search flags 0, still
// lets a* match empty at 0 of "b".
TEST(RegexSearch, EmptyMatchFlags) {
    // NoEmptyAtStart after an empty match: not empty at the start, but non-empty there or empty later.
    EXPECT_EQ(searchList("a*", "b", RegexPatternNoEmptyAtStart, RegexSearchAfterEmptyMatch), (Result{1, 0, {}}));
    EXPECT_EQ(searchList("a*", "ab", RegexPatternNoEmptyAtStart, RegexSearchAfterEmptyMatch), (Result{0, 1, {}}));
    EXPECT_EQ(searchList("a*", "b", RegexPatternNoEmptyAtStart, 0), (Result{0, 0, {}}));
    // From 1, the empty match at the range start is refused and the next one, at the text end, is
    // taken.
    EXPECT_EQ(searchList("x*", "ab", RegexPatternNoEmptyAtStart, RegexSearchAfterEmptyMatch, 1), (Result{2, 0, {}}));
    // NonEmpty never matches the empty string.
    EXPECT_EQ(searchList("a*", "ba", RegexPatternNonEmpty), (Result{1, 1, {}}));
    // The look-ahead holds but its match is empty, so nothing is left to report.
    EXPECT_EQ(searchList("(?=a)", "a", RegexPatternNonEmpty), (Result{}));
    EXPECT_EQ(searchList("a(?=b)|c", "abc", RegexPatternNonEmpty), (Result{0, 1, {}}));
}

TEST(RegexSearch, FindStopsAtInvalidUtf8) {
    RegexProgram p;
    ASSERT_TRUE(p.compile(substring("b"), 0));
    RegexByteSpan m;
    std::vector<RegexByteSpan> groups;
    // The literal is split because a hex escape takes every hex digit that follows, and the b
    // would become part of it. The valid b behind the invalid byte must not be found.
    EXPECT_FALSE(p.find(substring(std::string("a\xFF"
                                              "b")),
                        m, groups));
    // A match that is complete before the invalid byte still counts.
    EXPECT_TRUE(p.find(substring(std::string("b\xFF")), m, groups));
    ASSERT_TRUE(p.compile(substring("$"), 0));
    EXPECT_FALSE(p.find(substring(std::string("a\xE2\x82")), m, groups));  // no final step after a cut sequence
}

// With every pattern refused there is no code to run, though sets is still filled. Both searches
// then report failure.
TEST(RegexSearch, ProgramWithoutCodeLeavesOutputsAlone) {
    RegexProgram p;
    EXPECT_EQ(p.compileList({{"(", 0, -1}, {"a)", 0, -1}}), 2);
    EXPECT_TRUE(p.code.empty());
    EXPECT_FALSE(p.sets.empty());
    std::u32string text = U"a";
    RegexSpan all{text.data(), text.data() + 1};
    RegexSpan m{nullptr, nullptr};
    // Three entries go in, so a search that cleared the vector would show.
    std::vector<RegexSpan> groups(3);
    RegexScratch scratch;
    EXPECT_EQ(p.search(all, all, 0, m, groups, scratch), -1);
    EXPECT_EQ(groups.size(), 3u);
    RegexByteSpan bm;
    std::vector<RegexByteSpan> bg;
    EXPECT_FALSE(p.find(substring("a"), bm, bg));
}

// A program from compile has no list index to give, so search returns -1 even when it matched. The
// match span has to be read instead, here the b at 1.
TEST(RegexSearch, SinglePatternProgramFillsTheMatchButReturnsMinusOne) {
    RegexProgram p;
    ASSERT_TRUE(p.compile(substring("(b)"), 0));
    std::u32string text = U"ab";
    RegexSpan all{text.data(), text.data() + 2};
    RegexSpan m{nullptr, nullptr};
    std::vector<RegexSpan> groups;
    RegexScratch scratch;
    EXPECT_EQ(p.search(all, all, 0, m, groups, scratch), -1);
    EXPECT_EQ(m.first, text.data() + 1);
}

// The group is saved on each of the 200000 passes, well past 65535, and the last pass at 199999
// must be the one reported. The second pattern adds a group that never takes part.
TEST(RegexSearch, LongLinesAndManyCapturesStayCorrect) {
    // Far more capture entries than 16-bit links could address.
    std::string subject(200000, 'a');
    subject += "b";
    Result r = findWith("(a)+b", subject, 0);
    EXPECT_EQ(r, (Result{0, 200001, {{199999, 1}}}));
    EXPECT_EQ(searchList("(?:(a)|(c))+b", subject), (Result{0, 200001, {{199999, 1}, {-1, -1}}}));
}

}  // namespace
