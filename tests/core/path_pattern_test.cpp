/*
 * Covers three layers: glob_match compares one pattern with one text, path_pattern sorts a pattern
 * into a kind and applies it to a name or a name with its folder, and path_filter combines include
 * and exclude lists of patterns.
 */
#include "core/path_pattern.h"

#include <gtest/gtest.h>

namespace {

TEST(GlobMatch, Table) {
    // An empty pattern matches any text here. A star has to be able to take more after a failed
    // try: in a*c against abcbc, stopping at the first c leaves bc over, so the star must grow to
    // bcb.
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"", "", true},
        {"", "anything", true},
        {"*", "", true},
        {"a*b", "abab", true},
        {"a*c", "abcbc", true},
        {"*.p?", "a.py.py", true},
        {"?b", "ab", true},
        {"?b", "b", false},
        {"A*.TXT", "abc.txt", true},
        {"\xC3\x89", "\xC3\xA9", false},  // letters outside ASCII compare exactly
        {"?x", "\xC3\xA9x", true},        // a two-byte character is one code point
        {"a?", "a\xC3\xA9", true},
        {"*a", "bbb", false},
        {"a*", "b", false},
        {"**b", "ab", true},
        {"a*b*c", "axxbyyc", true},
        {"a*b*c", "axxbyy", false},
    };
    for (const auto& [pattern, text, expected] : cases)
        EXPECT_EQ(glob_match(pattern, text), expected) << pattern << " vs " << text;
}

TEST(PathPattern, Kinds) {
    // A slash makes a folder pattern. A star followed by plain text is a suffix, but *.t?t has a
    // second wildcard and stays general.
    const std::pair<const char*, int32_t> cases[] = {
        {"*", path_pattern::wildcard},          {"*.txt", path_pattern::suffix}, {"*.t?t", path_pattern::wildcard},
        {"src/*.c", path_pattern::with_folder}, {"", path_pattern::wildcard},    {"a*", path_pattern::wildcard},
        {"*a*", path_pattern::wildcard},
    };
    for (const auto& [text, kind] : cases) EXPECT_EQ(path_pattern(text).kind(), kind) << text;
    EXPECT_EQ(path_pattern().kind(), path_pattern::wildcard);
}

TEST(PathPattern, Matching) {
    EXPECT_TRUE(path_pattern("*.PY").matches_name("a.py"));
    EXPECT_FALSE(path_pattern("*.py").matches_name("a.pyc"));
    // Folder patterns compare whole components, so gen does not match generated. The file may also
    // lie deeper, as with src/gen and /w/src/gen/deep.
    EXPECT_TRUE(path_pattern("gen/").matches("x", "/C/p/gen"));
    EXPECT_FALSE(path_pattern("gen/").matches("x", "/C/p/generated"));
    EXPECT_TRUE(path_pattern("src/gen").matches("a.c", "/w/src/gen/deep"));
    EXPECT_TRUE(path_pattern("/C/p/*.c").matches("a.c", "/C/p"));
    EXPECT_FALSE(path_pattern("/C/p/*.c").matches("a.c", "/C/q"));
    EXPECT_TRUE(path_pattern("*.c").matches("a.c", "/anywhere"));
}

TEST(PathFilter, IncludeAndExclude) {
    path_filter all;
    EXPECT_TRUE(all.matches_name("x"));
    // The first list includes, the second excludes. An empty include list admits every name, while
    // a list without a match admits none.
    path_filter only_c{{path_pattern("*.c")}, {}};
    EXPECT_TRUE(only_c.matches_name("a.c"));
    EXPECT_FALSE(only_c.matches_name("a.h"));
    path_filter nothing{{path_pattern("*.none")}, {}};
    EXPECT_FALSE(nothing.matches_name("a.c"));
    path_filter exclude_wins{{path_pattern("*.c")}, {path_pattern("gen_*")}};
    EXPECT_FALSE(exclude_wins.matches_name("gen_a.c"));
    EXPECT_TRUE(exclude_wins.matches_name("a.c"));
    path_filter by_folder{{}, {path_pattern("build/")}};
    EXPECT_FALSE(by_folder.matches_path("a.o", "/w/build"));
    EXPECT_TRUE(by_folder.matches_path("a.o", "/w/src"));
}

TEST(PathFilter, Equality) {
    path_filter a{{path_pattern("*.c")}, {path_pattern("x")}};
    path_filter b{{path_pattern("*.c")}, {path_pattern("x")}};
    // Differs from a in the exclude list alone, so equality has to compare both lists.
    path_filter c{{path_pattern("*.c")}, {}};
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a != c);
}

}  // namespace
