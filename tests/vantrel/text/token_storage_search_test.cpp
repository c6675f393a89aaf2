/*
 * Checks searching and word collection on a TokenStorage filled with demo text. The regex tests go
 * through findAll, findAllInRegions and find, which report offsets into the whole text although
 * that text is held as tokens spread over nodes. Found regions are flattened to pairs of ends, so
 * a failed comparison prints plain numbers and the order of matches counts too. The later tests
 * collect words, for completion and from the buffer, and compare copies of them.
 */
#include "vantrel/text/token_storage.h"

#include "support/demo_grammar.h"
#include "vantrel/text/util/regex_error.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Ends = std::vector<std::pair<int64_t, int64_t>>;

Ends ends_of(const RegionSet& set) {
    Ends out;
    for (const Region& r : set) out.emplace_back(r.a, r.b);
    return out;
}

struct SearchFixture : testing::Test {
    void load(const std::u32string& text) { s.insert(0, text); }
    Ends all(const std::u32string& pattern, uint32_t flags = 0) {
        RegionSet out;
        s.findAll(pattern, flags, out);
        return ends_of(out);
    }
    TokenStorage s{make_demo_syntax()};
};

TEST_F(SearchFixture, EmptyMatchRightAfterAMatchIsDropped) {
    load(U"abb");
    // At 0 there is no b, so the pattern matches empty and gives {0, 0}; at 1 it takes both b's as
    // {1, 3}. At 3 it would match empty again, but that touches the match just ended and is left
    // out.
    EXPECT_EQ(all(U"b*"), (Ends{{0, 0}, {1, 3}}));
}

TEST_F(SearchFixture, Flags) {
    load(U"a.c abc A.C\nline");
    struct Case {
        std::u32string pattern;
        uint32_t flags;
        Ends found;
    };
    // The value 1 makes the pattern literal, 2 ignores case and 3 combines them. With 3 the dot
    // must be a real dot, so abc at 4 drops out while A.C at 8 stays.
    const Case cases[] = {
        {U"a.c", 0, {{0, 3}, {4, 7}}},
        {U"a.c", 1, {{0, 3}}},           // literal
        {U"a.c", 3, {{0, 3}, {8, 11}}},  // literal, ignoring case
        {U"a.c", 2, {{0, 3}, {4, 7}, {8, 11}}},
        {U"C.l", 2, {}},  // a dot does not match a line feed
        {U"^line", 0, {{12, 16}}},
    };
    for (const Case& c : cases) EXPECT_EQ(all(c.pattern, c.flags), c.found) << c.flags;
}

TEST_F(SearchFixture, CapturesAndFormats) {
    load(U"width=10; height=20;");
    RegionSet out;
    std::vector<std::string> replacements;
    const std::u32string format = U"$2:$1";
    s.findAll(std::u32string(U"(\\w+)=(\\d+)"), 0, out, &format, &replacements);
    EXPECT_EQ(ends_of(out), (Ends{{0, 8}, {10, 19}}));
    EXPECT_EQ(replacements, (std::vector<std::string>{"10:width", "20:height"}));

    // With the literal flag the format is taken as it is.
    replacements.clear();
    RegionSet literal;
    const std::u32string dollar = U"$1";
    s.findAll(std::u32string(U"="), 1, literal, &dollar, &replacements);
    EXPECT_EQ(replacements, (std::vector<std::string>{"$1", "$1"}));

    std::string one;
    // The h of width at 4 is followed by =, which \w refuses, so the match is "he" at 10. The
    // pattern has a single group: $2 yields nothing and $1 yields e.
    Region r = s.find(std::u32string(U"h(\\w)"), 0, 3, &format, &one);
    EXPECT_TRUE(r.sameEnds(Region(10, 12)));
    EXPECT_EQ(one, ":e");
}

TEST_F(SearchFixture, FindFromAPoint) {
    load(U"swordfish word\nword");
    struct Case {
        std::u32string pattern;
        int64_t start;
        Region found;
    };
    // A search from inside the text still sees the characters before its start, which decides \b,
    // ^ and \A. A negative start counts as 0, so -20 finds the h at 8.
    const Case cases[] = {
        {U"\\bword", 1, {10, 14}},  // inside a word no boundary at the start
        {U"\\bword", 10, {10, 14}}, {U"^word", 1, {15, 19}},
        {U"^word", 15, {15, 19}},    // after a line feed the start is a line start
        {U"\\Aword", 15, {-1, -1}},  // but not the start of the text
        {U"fish", 9, {-1, -1}},     {U"h", -20, {8, 9}},
        {U"x", 0, {-1, -1}},
    };
    for (const Case& c : cases) {
        Region r = s.find(c.pattern, 0, c.start);
        EXPECT_TRUE(r.sameEnds(c.found)) << c.start << ": " << r.a << "," << r.b;
    }
}

TEST_F(SearchFixture, InRegions) {
    load(U"ab ab ab ab");
    RegionSet out;
    // Region(9, 3) runs backwards and is read as 3 to 9. Inside it ^ab fits only at 3, as the ab
    // at 6 does not begin the region.
    s.findAllInRegions(std::u32string(U"^ab"), 0, {Region(9, 3), Region(0, 2)}, out);
    // The start of each region counts as the start of the text; regions are taken in order.
    EXPECT_EQ(ends_of(out), (Ends{{0, 2}, {3, 5}}));
    RegionSet all;
    // The end of 100 lies past the 11 characters and is cut to the text; starting at 4 leaves out
    // the b at 1.
    s.findAllInRegions(std::u32string(U"b"), 0, {Region(4, 100)}, all);
    EXPECT_EQ(ends_of(all), (Ends{{4, 5}, {7, 8}, {10, 11}}));
}

TEST_F(SearchFixture, MatchesSpanTokensAndNodes) {
    std::u32string text;
    // Each round adds 8 characters, so the needle starts at 2000 * 8 = 16000. "(cd) ab" needs the
    // ab of the following round, which the last round lacks: 1999 matches.
    for (int i = 0; i < 2000; ++i) text += U"ab (cd) ";
    text += U"needle in (the) haystack";
    load(text);
    ASSERT_GT(s.tree().nodeCount(), 4u);
    Region r = s.find(std::u32string(U"needle in \\(the\\) hay"), 0, 0);
    EXPECT_EQ(r.a, 16000);
    RegionSet out;
    s.findAll(std::u32string(U"\\(cd\\) ab"), 0, out);
    EXPECT_EQ(out.size(), 1999u);
}

TEST_F(SearchFixture, BadPatternRaisesRegexError) {
    load(U"abc");
    RegionSet out;
    try {
        s.findAll(std::u32string(U"(ab"), 0, out);
        // FAIL() leaves the test at once, so a call that does not throw cannot pass unnoticed.
        FAIL() << "no error";
    } catch (const RegexError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find(" in regular expression (ab"), std::string::npos) << message;
        EXPECT_LE(message.size(), 255u);
    }
    EXPECT_TRUE(out.empty());
    EXPECT_THROW(s.find(std::u32string(U"[z-a]"), 0, 0), RegexError);
    // The 401 characters of this pattern are more than the message may hold, so it is cut to
    // exactly 255.
    std::u32string long_pattern = U"(" + std::u32string(400, U'x');
    try {
        s.find(long_pattern, 0, 0);
        FAIL() << "no error";
    } catch (const RegexError& e) {
        EXPECT_EQ(std::string(e.what()).size(), 255u);
    }
}

TEST_F(SearchFixture, CompletionWords) {
    // With the comma as separator, "alpha," counts as alpha: alpha and alphabet occur twice,
    // alpine once, and beta lacks the prefix.
    load(U"alpha alphabet alp alpine\nalphabet beta alpha,");
    std::vector<std::string> words;
    s.completionWords(0, std::u32string(U""), "", words);
    EXPECT_TRUE(words.empty());
    s.completionWords(-1, std::u32string(U"alp"), ",", words);
    // Scores count occurrences; the prefix itself is not offered; separators are dropped.
    EXPECT_EQ(words, (std::vector<std::string>{"alphabet", "alpha", "alpine"}));
    words.clear();
    s.completionWords(s.size(), std::u32string(U"alp"), ",", words);
    EXPECT_EQ(words.front(), "alpha");  // the nearest occurrences weigh most
}

TEST_F(SearchFixture, BufferWords) {
    load(U"one two-three one\n--four one");
    std::vector<usubstring> words;
    arena copies(256);
    s.bufferWords("", 3, -1, words, copies);
    std::vector<std::u32string> texts;
    for (usubstring w : words) texts.push_back(w.str());
    // Repeated words are listed once. The dashes before four are stripped, the one inside
    // two-three stays.
    EXPECT_EQ(texts, (std::vector<std::u32string>{U"one", U"four", U"two-three"}));
}

// The word being typed at the end of the text is no word of the buffer.
TEST_F(SearchFixture, BufferWordsLeaveOutTheWordAtTheEnd) {
    load(U"gamma ga");
    std::vector<usubstring> words;
    arena copies(256);
    s.bufferWords(" ", 1, s.size(), words, copies);
    std::vector<std::u32string> texts;
    for (usubstring w : words) texts.push_back(w.str());
    EXPECT_EQ(texts, (std::vector<std::u32string>{U"gamma"}));
}

// A NUL is a character like any other: it can stand alone as a word.
TEST_F(SearchFixture, BufferWordsKeepANulWord) {
    // The length of 7 is needed: built from the literal alone, the string would end at the NUL and
    // hold 3 characters.
    load(std::u32string(U"ab \0 ab", 7));
    std::vector<usubstring> words;
    arena copies(256);
    s.bufferWords("", 1, -1, words, copies);
    std::vector<std::u32string> texts;
    for (usubstring w : words) texts.push_back(w.str());
    EXPECT_EQ(texts, (std::vector<std::u32string>{U"ab", std::u32string(1, U'\0')}));
}

}  // namespace
