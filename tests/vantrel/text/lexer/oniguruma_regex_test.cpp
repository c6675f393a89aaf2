/*
 * Compiles patterns with Oniguruma and searches UTF-32 text, checking error messages, group
 * counts, match ranges and the handling of byte escapes. The fixture's find searches part of a
 * subject and leaves the match in result, which group and offset then read. The groups are ranges
 * of the subject, so the text must outlive those calls. Compile errors and a missing pattern are
 * thrown as regex_error, while a search that runs out of control just finds nothing and logs it.
 */
#include "vantrel/text/lexer/oniguruma_regex.h"

#include <gtest/gtest.h>

#include <string>

#include "core/utf.h"
#include "support/recording_listener.h"

using namespace oniguruma;

namespace {

// The pattern is read up to its first zero character, so one that contains U+0000 cannot be passed
// this way.
regex_ptr re(const char32_t* pattern, int32_t flags = 0) { return compile(std::u32string(pattern), flags); }

TEST(OnigurumaCompile, ErrorsNameOnigurumasReasonAndThePattern) {
    struct error_case {
        std::u32string pattern;
        std::string message;
    };
    const error_case cases[] = {
        {std::u32string(U"a(b"), "end pattern with unmatched parenthesis in regex a(b"},
        {std::u32string(U"[a"), "premature end of char-class in regex [a"},
        {std::u32string(U"\u00e9("), "end pattern with unmatched parenthesis in regex \u00e9("},
        {std::u32string(U"(?<n>a)\\k<m>"), "undefined name <m> reference in regex (?<n>a)\\k<m>"},
    };
    for (const auto& c : cases) {
        try {
            compile(c.pattern, 0);
            // Records the failure and goes on with the next case, where FAIL would leave the test.
            ADD_FAILURE() << c.message;
        } catch (const regex_error& e) {
            EXPECT_EQ(e.what(), c.message);
        }
    }
}

// The pattern alone has 401 characters, so the message is cut to 255 bytes. The length is read
// from a copy, which shows that the text survives copying the exception.
TEST(OnigurumaCompile, LongMessagesKeep255Bytes) {
    std::u32string pattern(400, U'x');
    pattern += U"(";
    try {
        compile(pattern, 0);
        FAIL();
    } catch (const regex_error& e) {
        regex_error copy = e;
        EXPECT_EQ(std::string(copy.what()).size(), 255u);
    }
}

TEST(OnigurumaCompile, GroupCounts) {
    // The count includes the whole match, so a missing regex and one without groups both give 1,
    // and two groups give 3.
    EXPECT_EQ(group_count(regex_ptr()), 1);
    EXPECT_EQ(group_count(re(U"abc", 0)), 1);
    EXPECT_EQ(group_count(re(U"(a)(b)", 0)), 3);
    // Plain groups capture beside named ones.
    EXPECT_EQ(group_count(re(U"(?<n>a)(b)", 0)), 3);
}

struct OnigurumaSearch : ::testing::Test {
    // Searches from offset from up to range, while the subject stays the whole text, so lookbehind
    // can see characters before from.
    bool find(const regex_ptr& re, const std::u32string& text, size_t from, size_t range) {
        return search(text.data() + from, text.data() + range, text.data(), text.data() + text.size(), result, re);
    }
    std::u32string group(int i) { return result.group(i).str(); }
    size_t offset(int i) { return size_t(result.group(i).begin() - result.base); }
    match_result result;
};

TEST_F(OnigurumaSearch, FindsGroupsAsRangesOfTheSubject) {
    const std::u32string text = U"xx abc";
    // The match covers 3 to 6, with "b" at 4 and "c" at 5. Group 7 does not exist and reads as
    // empty instead of failing.
    ASSERT_TRUE(find(re(U"a(b)(c)", 0), text, 0, text.size()));
    EXPECT_EQ(group(0), U"abc");
    EXPECT_EQ(offset(0), 3u);
    EXPECT_EQ(group(1), U"b");
    EXPECT_EQ(offset(2), 5u);
    EXPECT_TRUE(group(7).empty());
}

TEST_F(OnigurumaSearch, GroupOutsideTheTakenAlternativeIsEmpty) {
    const std::u32string text = U"b";
    ASSERT_TRUE(find(re(U"(a)|(b)", 0), text, 0, 1));
    EXPECT_TRUE(result.group(1).empty());
    // An unused group is an empty range at the start of the subject, so its pointers can still be
    // subtracted from base.
    EXPECT_EQ(result.group(1).begin(), result.base);
    EXPECT_EQ(group(2), U"b");
}

TEST_F(OnigurumaSearch, NoEmptyMatchesWithFlagBitZero) {
    const std::u32string text = U"abc";
    EXPECT_TRUE(find(re(U"x*", 0), text, 0, 3));
    // With the flag, x* has no match to offer because "abc" has no x. In the next case b* passes
    // over the empty match at 0 and takes "b" at 1.
    EXPECT_FALSE(find(re(U"x*", 1), text, 0, 3));
    EXPECT_TRUE(find(re(U"b*", 1), text, 0, 3));
    EXPECT_EQ(group(0), U"b");
}

TEST_F(OnigurumaSearch, LineAnchorsFollowTheRange) {
    const std::u32string text = U"ab";
    const regex_ptr at_end = re(U"b$", 0);
    EXPECT_TRUE(find(at_end, text, 0, 2));
    // The letter "b" is at offset 1, so a search limited to range 1 does not find it even though
    // the subject goes on to 2.
    EXPECT_FALSE(find(at_end, text, 0, 1));
    // Starting after the subject start, that start is no line start for "^".
    const regex_ptr after_start = re(U"(?<=^a)b", 0);
    EXPECT_TRUE(find(after_start, text, 0, 2));
    EXPECT_FALSE(find(after_start, text, 1, 2));
}

TEST_F(OnigurumaSearch, MissingPatternIsAnError) {
    const std::u32string text = U"a";
    try {
        // A search without a regex throws, unlike group_count, which answers 1 for the same
        // pointer.
        find(regex_ptr(), text, 0, 1);
        FAIL();
    } catch (const regex_error& e) {
        EXPECT_STREQ(e.what(), "no regex");
    }
}

TEST_F(OnigurumaSearch, RunawayBacktrackingIsNoMatchLoggedOnce) {
    recording_listener log;
    add_log_listener(&log);
    // Forty letters split into pieces of one or two in 165,580,141 ways, and each fails at the
    // "!". The search has to give up long before it has tried them.
    const std::u32string text = std::u32string(40, U'a') + U"!";
    const regex_ptr runaway = re(U"(a|aa)+$", 0);
    EXPECT_FALSE(find(runaway, text, 0, text.size()));
    EXPECT_FALSE(find(runaway, text, 0, text.size()));
    // The listener is a local object and the ASSERT below can leave the test early, so it must be
    // removed first.
    remove_log_listener(&log);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].text.find("(a|aa)+$"), std::string::npos);
    // The same pattern still works where it can.
    const std::u32string fine = U"aaaa";
    EXPECT_TRUE(find(runaway, fine, 0, fine.size()));
}

}  // namespace

namespace {

// Grammars written for UTF-8 spell characters as runs of byte escapes.
TEST_F(OnigurumaSearch, ByteEscapesMatchTheCharactersTheySpell) {
    struct escape_case {
        const char32_t* pattern;
        std::u32string matches;
        std::u32string misses;
    };
    // The bytes C3 A9 decode as (0x03 << 6) + 0x29 = 0xE9, so they match the one character U+00E9
    // and not the pair U+00C3 U+00A9. In \xC3\x41 the second byte continues no sequence, so the
    // two stay separate characters.
    const escape_case cases[] = {
        {U"\\x41\\x7e", U"A~", U"a~"},
        {U"[\\x41-\\x43]+\\x9", U"ABC\t", U"D\t"},
        // One UTF-8 sequence of two, three and four bytes.
        {U"\\xC3\\xA9", U"\u00e9", U"\u00c3\u00a9"},
        {U"\\xe2\\x80\\x94", U"\u2014", U"\u00e2"},
        {U"\\xF0\\x9F\\x98\\x80", U"\U0001F600", U"\u00f0"},
        // A lone byte, or one that opens no complete sequence, is the code point of its value.
        {U"\\xE9", U"\u00e9", U"\u00c3"},
        {U"\\xC3\\x41", U"\u00c3A", U"\u00e9"},
        {U"\\xE2\\x80", U"\u00e2\u0080", U"\u2014"},
        // An escaped backslash leaves the text after it alone, as do other escapes.
        {U"\\\\x41", U"\\x41", U"A"},
        {U"\\\\\\x41", U"\\A", U"\\x41"},
        {U"\\x{42}\\d", U"B1", U"B"},
    };
    for (const escape_case& c : cases) {
        SCOPED_TRACE(utf32_to_utf8(std::u32string(c.pattern)));
        regex_ptr pattern;
        ASSERT_NO_THROW(pattern = re(c.pattern));
        EXPECT_TRUE(find(pattern, c.matches, 0, c.matches.size()));
        EXPECT_EQ(group(0), c.matches);
        // A match on part of the text is allowed here. The case fails only if the pattern matches
        // the whole of misses.
        EXPECT_FALSE(find(pattern, c.misses, 0, c.misses.size()) && group(0) == c.misses);
    }
}

TEST(OnigurumaCompile, ErrorsQuoteThePatternAsWritten) {
    try {
        // The escapes spell one character for matching, but the message repeats the pattern text
        // that was passed in.
        compile(std::u32string(U"(\\xC3\\xA9"), 0);
        FAIL();
    } catch (const regex_error& e) {
        EXPECT_STREQ(e.what(), "end pattern with unmatched parenthesis in regex (\\xC3\\xA9");
    }
}

}  // namespace
