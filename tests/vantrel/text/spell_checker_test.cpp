/*
 * Cuts texts into checkable words by asking next_spell_word for one after another until it returns
 * an empty one, and checks which spans a bit mask of words selects.
 */
#include "vantrel/text/spell_checker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::u32string> words(const std::u32string& text) {
    std::vector<std::u32string> out;
    usubstring rest(text);
    while (true) {
        usubstring w = next_spell_word(rest);
        if (w.empty()) break;
        out.push_back(w.str());
        rest = usubstring(w.end(), rest.end());
    }
    return out;
}

TEST(SpellWords, CheckableWords) {
    struct Case {
        std::u32string text;
        std::vector<std::u32string> words;
    };
    const Case cases[] = {
        {U"Hello world", {U"Hello", U"world"}},
        {U"camelCase snake_case CAPS 1234 ok", {U"ok"}},
        {U"don't \u00e9t\u00e9's", {U"don't", U"\u00e9t\u00e9's"}},
        {U"'quoted' x'", {U"quoted", U"x"}},
        {U"abc2 2abc", {U"abc2", U"2abc"}},
        {U"λόγος Λόγος λόγοΣ", {U"λόγος", U"Λόγος"}},  // a final sigma is small
        {U"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(words(c.text), c.words);
}

TEST(SpellWords, SpansOfMarkedWords) {
    std::u32string text = U"one two three";
    word_span spans[16];
    // Bit 0 of the mask stands for the first word: 0b101 picks "one" at 0 to 3 and "three" at 8 to
    // 13, the end being exclusive. Bit 3 would be a fourth word, so 0b1000 gives no span.
    ASSERT_EQ(misspelled_word_spans(text, 0b101, spans), 2u);
    EXPECT_EQ(spans[0].start, 0);
    EXPECT_EQ(spans[0].end, 3);
    EXPECT_EQ(spans[1].start, 8);
    EXPECT_EQ(spans[1].end, 13);
    EXPECT_EQ(misspelled_word_spans(text, 0b1000, spans), 0u);
}

}  // namespace
