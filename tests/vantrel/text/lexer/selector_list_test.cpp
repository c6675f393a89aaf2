/*
 * Checks queries over a list of parsed selectors, where a selector is known by its index. The
 * fixture's add fills the list, and matching returns the indices that matching_selectors reports
 * for a scope. The tests compare that order with best_matching_selector and any_selector_matches,
 * including for empty lists, broken selectors and overlong scopes.
 */
#include "vantrel/text/lexer/selector_list.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct SelectorList : ::testing::Test {
    void add(std::initializer_list<const char*> texts) {
        for (const char* t : texts) push_parsed_selector(list, t);
    }
    std::vector<int32_t> matching(const std::string& scope) {
        // Stale entries show that the query replaces the contents of out rather than appending.
        std::vector<int32_t> out = {99, 98};
        matching_selectors(list, scope, out);
        return out;
    }
    selector_list list;
};

using indices = std::vector<int32_t>;

TEST_F(SelectorList, OrderedByScoreThenIndex) {
    add({"source string", "string", "x", "source", "string"});
    const std::string scope = "source.demo string.quoted";
    // Ascending by score: 8 for index 3, 512 for 1 and 4, 520 for 0; "x" scores 0 and is left out.
    EXPECT_EQ(matching(scope), (indices{3, 1, 4, 0}));
    EXPECT_EQ(best_matching_selector(list, scope), 0);
    EXPECT_TRUE(any_selector_matches(list, scope));
    EXPECT_EQ(matching("text.plain"), indices{});
    EXPECT_EQ(best_matching_selector(list, "text.plain"), -1);
    EXPECT_FALSE(any_selector_matches(list, "text.plain"));
}

TEST_F(SelectorList, EqualBestScoresPickTheFirst) {
    add({"a", "b", "a"});
    EXPECT_EQ(matching("a.x b"), (indices{0, 2, 1}));
    EXPECT_EQ(best_matching_selector(list, "a.x b"), 1);
    // Indices 0 and 2 tie, and the lower one wins, although matching lists it first rather than
    // last.
    EXPECT_EQ(best_matching_selector(list, "a.x"), 0);
}

TEST_F(SelectorList, EmptyList) {
    EXPECT_EQ(matching("a"), indices{});
    EXPECT_EQ(best_matching_selector(list, "a"), -1);
    EXPECT_FALSE(any_selector_matches(list, "a"));
}

TEST_F(SelectorList, BrokenSelectorsNeverMatch) {
    add({"(a", "a | | b", "- a"});
    EXPECT_EQ(matching("a"), indices{});
    EXPECT_EQ(best_matching_selector(list, "a"), -1);
    // The two broken selectors still occupy indices 0 and 1, so "- a" keeps index 2.
    EXPECT_EQ(best_matching_selector(list, "b"), 2);
}

TEST_F(SelectorList, OverlongScopeHasNoAtoms) {
    add({"n1", "", "- n1"});
    std::string scope;
    for (int i = 1; i <= 300; ++i) scope += "n" + std::to_string(i) + " ";
    // "n1" is the first name yet fails, as the scope is treated as having no atoms; the empty and
    // the negative selector still score 1 each.
    EXPECT_EQ(matching(scope), (indices{1, 2}));
    EXPECT_EQ(best_matching_selector(list, scope), 1);
}

}  // namespace
