/*
 * Races several patterns over one line and checks which one wins, where it matches and which
 * captures it leaves. Patterns run either in a shared compiled program or in Oniguruma, and the
 * tests build the same rules for both to compare them. The fixture's make compiles through one
 * MultiMatcherCache, and its search turns the winner into text such as "0@3-5". Results are
 * remembered per matcher and line id, so a test that wants a new search must pass a new id. The
 * last tests share programs through the cache, store them and read them back.
 */
#include "vantrel/text/lexer/multi_matcher.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>

#include "core/byte_reader.h"
#include "core/byte_writer.h"
#include "support/temp_dir.h"
#include "vantrel/text/lexer/resource_access.h"

namespace {

// "(?<=)" in front of a pattern sends it to Oniguruma without changing what it matches.
const std::u32string onig = U"(?<=)";

// Owns whatever a matcher or a search refers to for the length of one test: the pattern texts, the
// line, the scratch space and the cache.
struct MultiMatcherTest : ::testing::Test {
    MultiMatcher make(std::vector<std::pair<std::u32string, uint32_t>> patterns, bool own_engine = true) {
        std::vector<PatternSpec> specs;
        for (auto& [text, flags] : patterns) {
            // A deque leaves references to its earlier elements valid when it grows, so ranges
            // into texts kept before still hold after later calls. A vector would move the
            // strings.
            const std::u32string& kept = texts.emplace_back(text);
            specs.push_back(PatternSpec{usubstring(kept), flags, -1});
        }
        return MultiMatcher(specs, own_engine, cache);
    }
    // Index of the winner and its match as offsets, from start.
    std::string search(MultiMatcher& m, size_t start, int32_t skip = -1, const char32_t* skip_at = nullptr,
                       int32_t line = 1) {
        RegexSpan match{nullptr, nullptr};
        const char32_t* b = line_text.data();
        // The offsets are taken from the start of the line and not from the start of the search,
        // so a match found from position 1 can still read "0@1-2". The skip and skip_at arguments
        // name a pattern index and the position where its empty match is unwanted.
        const int r = m.search(onig_match, scratch, lines[&m], line, b + start, b + line_text.size(), b,
                               b + line_text.size(), match, captures, skip, skip_at);
        if (r < 0) return "none";
        return std::to_string(r) + "@" + std::to_string(match.first - b) + "-" + std::to_string(match.second - b);
    }

    MultiMatcherCache cache;
    std::deque<std::u32string> texts;
    std::u32string line_text;
    oniguruma::match_result onig_match;
    RegexScratch scratch;
    std::map<const MultiMatcher*, MultiMatcherLine> lines;  // each matcher's results, as a lexing scratch keeps them
    std::vector<RegexSpan> captures;
};

// In "xx ab" both "ab" and "a" start at 3, so index 0 wins the first race. In the second, "b"
// first occurs at 4 and "x" at 0, so index 1 wins. The outcome must be the same for each of the
// four engine pairings.
TEST_F(MultiMatcherTest, EarliestStartWinsThenLowestIndex) {
    struct engine_mix {
        bool first_onig, second_onig;
    };
    line_text = U"xx ab\n";
    for (engine_mix mix : {engine_mix{false, false}, {false, true}, {true, false}, {true, true}}) {
        const std::u32string a = (mix.first_onig ? onig : U"") + U"ab";
        const std::u32string b = (mix.second_onig ? onig : U"") + U"a";
        const std::u32string late = (mix.first_onig ? onig : U"") + U"b";
        const std::u32string early = (mix.second_onig ? onig : U"") + U"x";
        MultiMatcher same = make({{a, 0}, {b, 0}});
        // The matchers of one round may sit at the same addresses as those of the round before,
        // and lines is keyed by address. A new line id keeps old results from being taken for
        // theirs.
        EXPECT_EQ(search(same, 0, -1, nullptr, next_line_id()), "0@3-5") << mix.first_onig << mix.second_onig;
        MultiMatcher earlier = make({{late, 0}, {early, 0}});
        EXPECT_EQ(search(earlier, 0, -1, nullptr, next_line_id()), "1@0-1") << mix.first_onig << mix.second_onig;
    }
}

TEST_F(MultiMatcherTest, ProgramResultIsCachedWithinALine) {
    line_text = U"....x...\n";
    MultiMatcher m = make({{U"x", 0}});
    const int32_t line = next_line_id();
    EXPECT_EQ(search(m, 0, -1, nullptr, line), "0@4-5");
    // The text changes behind the matcher's back: a search before the cached match reuses it,
    // one from the cached match on searches again.
    line_text[1] = U'x';
    EXPECT_EQ(search(m, 1, -1, nullptr, line), "0@4-5");
    line_text[5] = U'x';
    EXPECT_EQ(search(m, 5, -1, nullptr, line), "0@5-6");
    // With a new line id nothing remembered applies, so the "x" written at offset 1 is found at
    // last.
    EXPECT_EQ(search(m, 1, -1, nullptr, next_line_id()), "0@1-2");
}

TEST_F(MultiMatcherTest, EmptyPopAtTheLastEmptyPushIsRefused) {
    line_text = U"ab\n";
    const char32_t* at = line_text.data();
    // The program refuses only the empty match at the push position; Oniguruma skips the
    // caller's pop rule from there.
    MultiMatcher program = make({{U"(?=b)|(?=a)", PatternSpec::pop}, {U"b", 0}});
    EXPECT_EQ(search(program, 0, 0, at, next_line_id()), "0@1-1");
    // The pop rule is left out of this whole search, so index 1 is the only pattern left and
    // matches the letter at 1-2.
    MultiMatcher onig_pop = make({{onig + U"(?:(?=b)|(?=a))", PatternSpec::pop}, {U"b", 0}});
    EXPECT_EQ(search(onig_pop, 0, 0, at, next_line_id()), "1@1-2");
    // The refusal needs both a skip index and a search that begins at the push position. With skip
    // -1 the empty match at 0 counts, and from start 1 the one at 1 does.
    for (MultiMatcher* m : {&program, &onig_pop}) {
        EXPECT_EQ(search(*m, 0, -1, at, next_line_id()), "0@0-0");
        EXPECT_EQ(search(*m, 1, 0, at, next_line_id()), "0@1-1");
    }
}

TEST_F(MultiMatcherTest, RulesWithoutActionNeverMatchEmpty) {
    line_text = U"aa\n";
    MultiMatcher m = make({{U"(?=a)", PatternSpec::never_empty}, {onig + U"(?=a)", PatternSpec::never_empty}});
    EXPECT_EQ(search(m, 0, -1, nullptr, next_line_id()), "none");
    // An entry of regexes is null when the program handles that pattern and set when Oniguruma
    // does, so the test covers the flag in both engines.
    EXPECT_EQ(m.regexes[0], nullptr);
    EXPECT_NE(m.regexes[1], nullptr);
}

TEST_F(MultiMatcherTest, CapturesBelongToTheWinner) {
    line_text = U"xy\n";
    MultiMatcher program_groups = make({{U"(x)(y)", 0}, {onig + U"x", 0}});
    EXPECT_EQ(search(program_groups, 0, -1, nullptr, next_line_id()), "0@0-2");
    // The captures leave out the whole match: two groups give two entries, and captures[1] is the
    // second group, "y" at offset 1.
    ASSERT_EQ(captures.size(), 2u);
    EXPECT_EQ(captures[1].first - line_text.data(), 1);
    // An Oniguruma winner without groups leaves nothing of the program's groups behind.
    MultiMatcher onig_wins = make({{onig + U"x", 0}, {U"(x)(y)", 0}});
    EXPECT_EQ(search(onig_wins, 0, -1, nullptr, next_line_id()), "0@0-1");
    EXPECT_TRUE(captures.empty());
    MultiMatcher onig_groups = make({{onig + U"(x)|(z)", 0}});
    EXPECT_EQ(search(onig_groups, 0, -1, nullptr, next_line_id()), "0@0-1");
    ASSERT_EQ(captures.size(), 2u);
    EXPECT_EQ(captures[0].second - captures[0].first, 1);
    // The (z) group took no part in the match, yet it keeps its place as an empty range, so group
    // numbers still fit the indexes.
    EXPECT_EQ(captures[1].first, captures[1].second);
    // Unlike the captures, max_captures counts the whole match too: 1 + 2 groups = 3.
    EXPECT_EQ(onig_groups.max_captures, 3);
}

TEST_F(MultiMatcherTest, WithoutTheOwnEngineEveryPatternIsOniguruma) {
    MultiMatcher m = make({{U"a", 0}, {U"b", 1}}, false);
    for (const auto& r : m.regexes) EXPECT_NE(r, nullptr);
    EXPECT_TRUE(cache.programs.empty());
    line_text = U"ba\n";
    EXPECT_EQ(search(m, 0, -1, nullptr, next_line_id()), "1@0-1");
    // A default matcher never matches.
    MultiMatcher none;
    EXPECT_EQ(search(none, 0, -1, nullptr, next_line_id()), "none");
}

TEST_F(MultiMatcherTest, ProgramsAreSharedAndStored) {
    // The first two matchers have the same pattern list and share one program. The third has its
    // own, so the cache counts two new programs and not three.
    MultiMatcher a = make({{U"a+", 0}, {U"(?<=x)b", 0}});
    MultiMatcher b = make({{U"a+", 0}, {U"(?<=x)b", 0}});
    MultiMatcher c = make({{U"c", 1}});
    EXPECT_EQ(a.program, b.program);
    EXPECT_EQ(a.regexes[1], b.regexes[1]);
    EXPECT_EQ(cache.new_programs, 2);

    support::temp_dir dir;
    folder_resources resources(dir.path());
    // Assigning a default matcher drops the reference to the "c" program, so just the one that a
    // and b use is left after the write.
    c = MultiMatcher();  // its program is no longer used and is not stored
    write_matcher_cache("Cache/Test/Test.quillet-syntax.rcache", &resources, cache);
    EXPECT_EQ(cache.programs.size(), 1u);

    MultiMatcherCache read;
    read_matcher_cache("Cache/Test/Test.quillet-syntax.rcache", &resources, read);
    ASSERT_EQ(read.programs.size(), 1u);
    const auto& [keys, program] = *read.programs.begin();
    // The key is the whole pattern list in order, with each text in UTF-8 beside its flags. A
    // program that was read back does not count as new.
    EXPECT_EQ(keys, (std::vector<RegexPatternSpec>{{"a+", 0, -1}, {"(?<=x)b", 0, -1}}));
    EXPECT_EQ(program->code, a.program->code);
    EXPECT_EQ(program->patternSlots, a.program->patternSlots);
    EXPECT_EQ(read.new_programs, 0);

    // Damaged payloads read what they can and never fail.
    byte_writer out;
    write_matcher_cache_payload(out, cache);
    // Cuts the payload at 0, 7, 14 and so on, always short of its full length. An exception from
    // the reader would fail the test, and at most the one stored program may come out.
    for (size_t cut = 0; cut < out.size(); cut += 7) {
        MultiMatcherCache partial;
        byte_reader in(out.data(), out.data() + cut);
        read_matcher_cache_payload(in, partial);
        EXPECT_LE(partial.programs.size(), 1u) << cut;
    }
}

// Remembered results are matched by line id, so two lines lexed one after the other must not share
// one.
TEST(LineIds, ConsecutiveIdsDiffer) {
    const int32_t a = next_line_id();
    const int32_t b = next_line_id();
    EXPECT_NE(a, b);
}

}  // namespace
