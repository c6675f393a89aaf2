/*
 * Tests the fuzzy matcher from the bottom up: folding and weights, the score of one query against
 * one candidate, the filtered list built on these scores, and the history that suggests a row.
 * Scores are costs, so lower is better, and fuzzy_no_match marks a failure. The larger tests
 * compare the fast paths with slow references written here, such as variants scored one by one or
 * a list sorted by a stable sort. Candidates take their storage from an arena, which has to live
 * as long as they are used.
 */
#include "ui/fuzzy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Folds case and drops blanks. Candidates are folded with their blanks kept, so that their
// positions still line up with the weights.
std::u32string q(const char* text) { return fuzzy_fold_text(text, true, true); }

// Keeps the arena next to the candidates made from it. Sources built from the list still need this
// object alive.
struct items {
    explicit items(std::vector<std::string> texts) {
        for (auto& t : texts) list.push_back(fuzzy_prepare_candidate(t, storage, true));
    }
    arena storage{4096};
    std::vector<fuzzy_candidate> list;
};

std::vector<std::string> rows(const filter_source& f) {
    std::vector<std::string> out;
    // A row leads to its item by index: row_at() gives the item number and item() the candidate.
    for (int32_t r = 0; r < f.row_count(); ++r) out.push_back(f.item(f.row_at(r).item).text.str());
    return out;
}

TEST(fuzzy_prepare, folding_and_weights_line_up) {
    EXPECT_EQ(fuzzy_fold_text("A\\B\tc  D", true, false), U"a/b c  d");
    // The last argument drops blanks, the tab included, while the backslash becomes a slash even
    // with case folding off.
    EXPECT_EQ(fuzzy_fold_text("A\\B\tc  D", false, true), U"A/BcD");
    EXPECT_EQ(fuzzy_fold_text("\xC3\x89t\xC3\xA9", true, false), U"\u00e9t\u00e9");
    EXPECT_EQ(fuzzy_fold_text("a\xFF", true, false), U"a\uFFFD");
    arena storage(4096);
    const std::string text = "src/Main File.cc";
    const fuzzy_candidate c = fuzzy_prepare_candidate(text, storage, true);
    // The candidate has its own copy of the text and does not point into the caller's string.
    EXPECT_NE(c.text.data(), text.data());
    ASSERT_EQ(c.weights.size(), c.folded.size());
    // Positions in "src/Main File.cc": "M" is 4, the blank 8, "F" 9, the dot 13 and the last two
    // "c" 14 and 15. A smaller weight makes a character cheaper to match.
    EXPECT_EQ(c.weights[8], 0);               // the blank
    EXPECT_LT(c.weights[4], c.weights[5]);    // "M" starts a word, "a" does not
    EXPECT_LT(c.weights[9], c.weights[10]);   // nor does "i" after "F"
    EXPECT_LT(c.weights[14], c.weights[15]);  // "c" after "." starts the extension
    EXPECT_GT(c.weights[1], c.weights[5]);    // directory characters cost more than the name's
    // A sequence cut short at the end of the text must not put the two arrays out of step.
    const fuzzy_candidate bad = fuzzy_prepare_candidate("a\xE2\x82", storage, true);
    EXPECT_EQ(bad.weights.size(), bad.folded.size());
}

// Candidates are decoded once, ASCII bytes without the decoder: the same code points, folding
// and weights as the text's own functions give, at the edges of the two kinds of bytes.
TEST(fuzzy_prepare, one_decoding_gives_what_the_text_functions_give) {
    // 0x7F is the last ASCII byte and 0x80 a continuation byte with nothing before it. Each byte
    // of a broken sequence becomes its own U+FFFD. The literal after "\xFF" is split because "A"
    // and "b" are hex digits and would otherwise join the escape.
    const struct {
        const char* text;
        std::u32string points;
    } cases[] = {
        {"", U""},
        {"\x7f\x80", U"\u007f\uFFFD"},
        {"a\xC3\x89Z", U"a\u00c9Z"},
        {"\xE2\x82", U"\uFFFD\uFFFD"},
        {"src/\xF0\x9F\x98\x80 x_Y.c", U"src/\U0001F600 x_Y.c"},
        {"\xFF"
         "Ab\\C",
         U"\uFFFDAb\\C"},
    };
    arena storage(4096);
    for (const auto& c : cases) {
        EXPECT_EQ(fuzzy_code_points(c.text), c.points) << c.text;
        for (const bool fold : {true, false}) {
            const fuzzy_candidate made = fuzzy_prepare_candidate(c.text, storage, fold);
            EXPECT_EQ(made.folded, fuzzy_fold_text(c.text, fold, false)) << c.text;
            // The weights are the same for both values of fold, since they come from the text as
            // written, where capitals still mark word starts.
            EXPECT_EQ(made.weights, fuzzy_char_weights(c.text)) << c.text;
        }
    }
}

TEST(fuzzy_score, rankings_on_paths) {
    items it({"src/main.cc", "domain/x.cc", "main.cc"});
    const int32_t in_name = fuzzy_item_score(q("main"), it.list[0], 0);
    const int32_t scattered = fuzzy_item_score(q("main"), it.list[1], 0);
    EXPECT_LT(in_name, scattered);
    // "mian" becomes "main" by swapping its second and third characters, and a swap costs 50.
    EXPECT_EQ(fuzzy_item_score(q("mian"), it.list[2], 0), fuzzy_item_score(q("main"), it.list[2], 0) + 50);
    EXPECT_EQ(fuzzy_item_score(q("iman"), it.list[2], 0), fuzzy_no_match);  // the first two are never swapped
    EXPECT_EQ(fuzzy_item_score(q(""), it.list[0], 0), 0);
    EXPECT_EQ(fuzzy_item_score(q("zz"), it.list[0], 0), fuzzy_no_match);
    // With three or more characters a weak match is none.
    items weak({".accb/daX"});
    // Neither query is in the text as typed; both match by swapping "b" and "c", as "acb" and
    // "acbd", at a cost of 50 more. From three characters on, a total above 50 is rejected. So
    // "acb" alone costs more than 0, while "acbd" costs 0 or less and stays within the limit.
    EXPECT_EQ(fuzzy_item_score(q("abc"), weak.list[0], 0), fuzzy_no_match);
    EXPECT_NE(fuzzy_item_score(q("abcd"), weak.list[0], 0), fuzzy_no_match);
}

TEST(fuzzy_score, flags) {
    arena storage(4096);
    // Prepared without folding, so the capital "M" stays and the exact search for "main" fails.
    const fuzzy_candidate c = fuzzy_prepare_candidate("xMain", storage, false);
    EXPECT_EQ(fuzzy_score(U"main", c.folded, c.weights, 0), fuzzy_no_match);
    const int32_t insensitive = fuzzy_score(U"main", c.folded, c.weights, fuzzy_case_insensitive);
    const int32_t exact = fuzzy_score(U"Main", c.folded, c.weights, 0);
    // One character differs in case, which costs 15.
    EXPECT_EQ(insensitive, exact + 15);
    // A word start only: the "a" inside "xa" does not start a word, the one after "_" does.
    const fuzzy_candidate w = fuzzy_prepare_candidate("xa_ab", storage, true);
    fuzzy_match_mask m;
    EXPECT_NE(fuzzy_match_positions(U"ab", w.folded, w.weights, fuzzy_word_start, m), fuzzy_no_match);
    // The characters are x, a, _, a, b, so the match has to take the "a" at 3 and the "b" at 4.
    EXPECT_TRUE(m[3] && m[4] && !m[1]);
    const int32_t plain = fuzzy_score(U"xa", w.folded, w.weights, 0);
    // The match starts at the beginning of the text, and the bonus lowers its cost.
    EXPECT_LT(fuzzy_score(U"xa", w.folded, w.weights, fuzzy_prefix_bonus), plain);
}

TEST(fuzzy_score, match_positions_and_masks) {
    items it({"src/main.cc"});
    const fuzzy_match_mask m = fuzzy_item_match_mask(q("main"), it.list[0], 0);
    EXPECT_EQ(m.count(), 4u);
    for (int i = 4; i < 8; ++i) EXPECT_TRUE(m[i]) << i;
    std::string long_text(300, 'x');
    // "ab" lands at 300 and 301, past the end of the mask.
    long_text += "ab";
    items far({long_text});
    const fuzzy_match_mask none = fuzzy_item_match_mask(q("ab"), far.list[0], 0);
    EXPECT_TRUE(none.none());  // beyond 192 nothing is highlighted
}

TEST(fuzzy_score, hostile_sizes_finish) {
    std::string text;
    for (int i = 0; i < 3000; ++i) text += "ab/";
    items it({text});
    std::string query(200, 'a');
    // The text holds 3000 "a", so all 200 are there in order, yet the result has to be no match.
    EXPECT_EQ(fuzzy_item_score(q(query.c_str()), it.list[0], 0), fuzzy_no_match);
    EXPECT_NE(fuzzy_item_score(q("abababab"), it.list[0], 0), 0);
}

// The item score, whose variants share one table of the candidate's occurrences and skip the
// searches whose least cost cannot count, against the variants scored one by one with a plain
// search: candidates with repeated, non-ASCII and far-off characters (past the first 64 and 256
// places), and more distinct characters than the table holds.
TEST(fuzzy_score, item_score_agrees_with_its_variants_scored_alone) {
    // The plain reference: score the query as typed, then with each pair of neighbours swapped,
    // and keep the lowest cost. It relies on fuzzy_no_match being larger than any real score, as
    // best may start from it.
    auto by_variants = [](const std::u32string& query, const fuzzy_candidate& c, int32_t flags) {
        int64_t best = fuzzy_score(query, c.folded, c.weights, flags);
        // Starting at 1 leaves the first character in place. Writing the bound as i + 1 < size()
        // avoids an unsigned wrap for an empty query.
        for (size_t i = 1; i + 1 < query.size(); ++i) {
            // Swapping equal characters gives the same query at 50 more, which cannot win.
            if (query[i] == query[i + 1]) continue;
            std::u32string v = query;
            std::swap(v[i], v[i + 1]);
            const int32_t s = fuzzy_score(v, c.folded, c.weights, flags);
            // Adding in 64 bits keeps the 50 from overflowing a score near the 32-bit limit.
            if (s != fuzzy_no_match && int64_t(s) + 50 < best) best = int64_t(s) + 50;
        }
        if (best == fuzzy_no_match || (query.size() >= 3 && best > 50)) return fuzzy_no_match;
        return int32_t(best);
    };
    // A fixed seed repeats the same texts in each run, so a failure can be reproduced.
    uint32_t seed = 11;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        // Takes bits 8 to 23, since the lowest bits of such a generator repeat after few steps.
        return ((seed >> 8) & 0xFFFF) % n;
    };
    const char* pieces[] = {"src/", "main", ".cc", "_test", "Python", "init", "\xC3\xA9", "ab", "/", "-", "x"};
    const char* queries[] = {"mi",
                             "main",
                             "pyin",
                             "pythoninit",
                             "srcmaincc",
                             "abab",
                             "\xC3\xA9"
                             "ab",
                             "abcdefghijklmnopqrs"};
    arena storage(65536);
    for (int round = 0; round < 400; ++round) {
        std::string text;
        // Every fourth round takes up to 120 pieces, the others up to 20, so short and long
        // candidates both occur.
        const uint32_t parts = 1 + next(round % 4 == 0 ? 120 : 20);
        for (uint32_t k = 0; k < parts; ++k) text += pieces[next(std::size(pieces))];
        // Random pieces would hardly ever contain the long alphabetical query; the appended
        // alphabet makes sure that it is found in some rounds.
        if (round % 9 == 0) text += "abcdefghijklmnopqrstuvwxyz";
        const fuzzy_candidate c = fuzzy_prepare_candidate(text, storage, true);
        for (const char* query : queries) {
            const std::u32string folded = q(query);
            for (int32_t flags :
                 {0, int32_t(fuzzy_prefix_bonus), int32_t(fuzzy_word_start), int32_t(fuzzy_case_insensitive),
                  fuzzy_prefix_bonus | fuzzy_case_insensitive, fuzzy_prefix_bonus | fuzzy_word_start}) {
                // 400 rounds with 8 queries and 6 flag sets make 19200 comparisons. The first
                // difference stops the test and prints its text, query and flags.
                ASSERT_EQ(fuzzy_item_score(folded, c, flags), by_variants(folded, c, flags))
                    << text << " / " << query << " / " << flags;
            }
        }
    }
}

TEST(fuzzy_subsequence, folded_order) {
    // Both arguments are folded, an empty query is contained in the text, and the characters have
    // to appear in the order of the query.
    EXPECT_TRUE(fuzzy_subsequence("", "x"));
    EXPECT_TRUE(fuzzy_subsequence("MaN", "src/main"));
    EXPECT_FALSE(fuzzy_subsequence("nam", "src/main"));
    EXPECT_TRUE(fuzzy_subsequence("\xC3\x89", "\xC3\xA9"));
}

TEST(filter_source, empty_query_no_match_and_ties_in_item_order) {
    items it({"b/x.cc", "a/x.cc", "main.cc", "c/x.cc"});
    filter_source f(it.list, "test");
    EXPECT_EQ(rows(f), (std::vector<std::string>{"b/x.cc", "a/x.cc", "main.cc", "c/x.cc"}));
    f.set_filter("qqq");
    EXPECT_EQ(f.row_count(), 0);
    f.set_filter("x.cc");
    // The three items differ only in their first letter and keep the order of the list, not of the
    // alphabet.
    EXPECT_EQ(rows(f), (std::vector<std::string>{"b/x.cc", "a/x.cc", "c/x.cc"}));
    for (int32_t r = 1; r < f.row_count(); ++r) EXPECT_LE(f.row_at(r - 1).score, f.row_at(r).score);
    // Item 3 moves up to row 2 because "main.cc" is hidden; a hidden item has row -1.
    EXPECT_EQ(f.row_of_item(3), 2);
    EXPECT_EQ(f.row_of_item(2), -1);
}

// A longer query that begins with the old one searches just the rows still shown. An item rejected
// before therefore stays out, even if the longer query alone would accept it.
TEST(filter_source, narrowing_keeps_refiltered_rows_that_matched_before) {
    items it({".accb/daX", "abcd", "xaxbxcxd", "a/b/c/d", "dcba", "abdc", "ab", "zzabcdzz"});
    struct {
        const char* before;
        const char* after;
    } steps[] = {{"a", "ab"}, {"ab", "abc"}, {"abc", "abcd"}};
    for (auto& s : steps) {
        filter_source narrowed(it.list, "test");
        narrowed.set_filter(s.before);
        narrowed.set_filter(s.after);
        filter_source fresh(it.list, "test");
        fresh.set_filter(s.after);
        filter_source before(it.list, "test");
        before.set_filter(s.before);
        std::vector<std::string> expected;
        // Takes the rows of a fresh search and removes those that the shorter query had not shown;
        // the order of the fresh search is kept.
        for (const std::string& r : rows(fresh)) {
            const std::vector<std::string> old = rows(before);
            if (std::find(old.begin(), old.end(), r) != old.end()) expected.push_back(r);
        }
        EXPECT_EQ(rows(narrowed), expected) << s.after;
        // Below three characters the limit on weak matches does not apply, so narrowing loses
        // nothing and equals a fresh search.
        if (std::string(s.before).size() < 3) {
            EXPECT_EQ(rows(narrowed), rows(fresh)) << s.after;
        }
    }
    filter_source fresh(it.list, "test");
    fresh.set_filter("abcd");
    filter_source narrowed(it.list, "test");
    narrowed.set_filter("abc");
    narrowed.set_filter("abcd");
    // "abc" rejects ".accb/daX" as too weak, so narrowing to "abcd" cannot bring it back, while a
    // fresh "abcd" accepts it.
    EXPECT_EQ(narrowed.row_count() + 1, fresh.row_count());  // ".accb/daX" only refiltering finds
    // Deleting a character refilters every item.
    narrowed.set_filter("ab");
    filter_source ab(it.list, "test");
    ab.set_filter("ab");
    EXPECT_EQ(rows(narrowed), rows(ab));
}

// A list long enough to be scored on several threads gives the rows one thread gives: every
// item scored alone, equal scores in item order, through refiltering and narrowing.
TEST(filter_source, a_long_list_gets_the_rows_of_items_scored_one_by_one) {
    std::vector<std::string> texts;
    const char* parts[] = {"src", "lib", "python3", "init", "py", "core", "test", "util", "Main", "x_y"};
    // The four parts repeat after 10000 items and the number after 97. The two periods share no
    // factor, so all 24000 texts are different and comparing texts also compares which items are
    // shown.
    for (size_t i = 0; i < 24000; ++i)
        texts.push_back(std::string(parts[i % 10]) + "/" + parts[(i / 10) % 10] + "_" + parts[(i / 100) % 10] + "/" +
                        parts[(i / 1000) % 10] + std::to_string(i % 97) + ".c");
    items it(texts);
    auto one_by_one = [&](const char* query) {
        std::vector<std::pair<int32_t, size_t>> scored;
        for (size_t i = 0; i < it.list.size(); ++i) {
            const int32_t s = fuzzy_item_score(q(query), it.list[i], 0);
            if (s != fuzzy_no_match) scored.push_back({s, i});
        }
        // Compares the score alone; the stable sort keeps equal scores in item order, which is the
        // order the source has to give.
        std::stable_sort(scored.begin(), scored.end(), [](auto& a, auto& b) { return a.first < b.first; });
        std::vector<std::string> out;
        for (auto& [score, i] : scored) out.push_back(texts[i]);
        return out;
    };
    filter_source f(it.list, "test");
    // The first five queries each extend the one before and narrow. "src" is unrelated and "sr" is
    // shorter, so both search the whole list again.
    for (const char* typed : {"p", "py", "pyt", "pyth", "pythoninit", "src", "sr"}) {
        f.set_filter(typed);
        const std::vector<std::string> expected = one_by_one(typed);
        // Without this, two empty lists would agree and prove nothing.
        ASSERT_FALSE(expected.empty()) << typed;
        EXPECT_EQ(rows(f), expected) << typed;
    }
}

TEST(filter_source, strong_matches_count_characters) {
    items it({"main.cc", "domain/x.cc"});
    filter_source f(it.list, "test");
    f.strong_matches_only = true;
    f.set_filter("main");
    // matching_count() includes the weak match that row_count() leaves out: "domain/x.cc" matches
    // "main" but gets no row.
    EXPECT_EQ(f.matching_count(), 2);
    EXPECT_EQ(f.row_count(), 1);
    filter_source g(it.list, "test");
    g.strong_matches_only = true;
    // Two bytes in UTF-8, so a length taken in bytes would treat it as a longer query.
    g.set_filter("\xC3\xA9");  // one character: every match shows
    EXPECT_EQ(g.row_count(), g.matching_count());
}

TEST(filter_source, preferred_row_from_history) {
    std::vector<std::string> texts;
    for (int i = 0; i < 40; ++i) texts.push_back("mai" + std::to_string(i) + ".cc");
    items it(texts);
    filter_source f(it.list, "test");
    f.set_filter("mai");
    selection_history h(10);
    // The query typed and the text chosen for it. "ma" is a beginning of the current "mai", so its
    // choice applies here.
    h.remember("ma", "mai7.cc");
    EXPECT_EQ(f.preferred_row(h), f.row_of_item(7));
    // Row 0 is also the answer when the history has nothing to offer, so the test needs an item
    // that is elsewhere.
    EXPECT_NE(f.row_of_item(7), 0);
    selection_history late(10);
    late.remember("ma", "mai39.cc");
    // A remembered item counts only within the first 32 rows; further down, row 0 is preferred.
    EXPECT_EQ(f.preferred_row(late), f.row_of_item(39) < 32 ? f.row_of_item(39) : 0);
    selection_history longer(10);
    // "maix" is longer than the current query and no beginning of it, so it is ignored.
    longer.remember("maix", "mai7.cc");
    EXPECT_EQ(f.preferred_row(longer), 0);
    selection_history shortest(10);
    shortest.remember("m", "mai3.cc");
    shortest.remember("ma", "mai7.cc");
    // Both remembered queries begin "mai"; the choice of the shorter one, "m", wins.
    EXPECT_EQ(f.preferred_row(shortest), f.row_of_item(3));
}

// The pairs run from newest to oldest. Choosing for "a" again replaces its old pair and moves it
// to the front, and "c" then pushes "a" to second place, which leaves no room for "b" in a history
// of two.
TEST(selection_history, remember_ring_and_settings) {
    selection_history h(2);
    h.remember("a", "1");
    h.remember("b", "2");
    h.remember("a", "3");
    ASSERT_EQ(h.pairs().size(), 2u);
    EXPECT_EQ(h.pairs()[0], (std::pair<std::string, std::string>{"a", "3"}));
    EXPECT_EQ(h.pairs()[1], (std::pair<std::string, std::string>{"b", "2"}));
    h.remember("c", "4");
    EXPECT_EQ(h.pairs()[1].first, "a");
    selection_history back(2);
    back.load(h.save());
    EXPECT_EQ(back.pairs(), h.pairs());
    // A value of the wrong kind empties the history instead of leaving the old pairs.
    back.load(value(int64_t(3)));
    EXPECT_TRUE(back.pairs().empty());
}

}  // namespace
