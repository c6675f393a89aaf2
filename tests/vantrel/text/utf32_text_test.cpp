/*
 * Pins down the UTF-32 string helpers against literal results: number conversion, case mapping,
 * searching, trimming, JSON escaping, replacing and splitting. The searches return a pointer into
 * the text, or null when nothing matches, so the tests subtract the start of the text to get an
 * offset. The JSON test also sends its escaped text through the command parser to see the original
 * come back.
 */
#include "vantrel/text/utf32_text.h"

#include <gtest/gtest.h>

#include "core/arena.h"
#include "core/command.h"
#include "core/unicode_tables.h"

namespace {

TEST(Utf32Text, NumbersAndCase) {
    EXPECT_EQ(usubstring_to_int(std::u32string(U"-42x")), -42);
    EXPECT_EQ(usubstring_to_int(std::u32string(U"")), 0);
    // Written as a subtraction because 2147483648 does not fit an int, so negating that literal
    // would give a wider type.
    EXPECT_EQ(int_to_utf32(-2147483647 - 1), U"-2147483648");
    EXPECT_EQ(int_to_utf32(7), U"7");
    EXPECT_EQ(utf32_to_lower(std::u32string(U"AbÉΣ1")), U"abéσ1");
    // A capital sigma becomes σ even at the end of a word, while ς, µ and ſ are lower case already
    // and stay; folding would change all three.
    EXPECT_EQ(utf32_to_lower(std::u32string(U"ΛΌΓΟΣ λόγος µſİ")), U"λόγοσ λόγος µſi");  // mapped, not folded
    EXPECT_TRUE(is_upper_case(U'Q'));
    EXPECT_TRUE(is_upper_case(U'Ж'));
    EXPECT_TRUE(is_upper_case(U'İ'));
    EXPECT_FALSE(is_upper_case(U'q'));
    EXPECT_FALSE(is_upper_case(U'-'));
    EXPECT_FALSE(is_upper_case(U'ς'));
    EXPECT_FALSE(is_upper_case(U'µ'));
    std::u32string out;
    EXPECT_TRUE(value_to_utf32(value("é"), out));
    EXPECT_EQ(out, U"é");
    // Only a string value converts; a number gives false.
    EXPECT_FALSE(value_to_utf32(value(3), out));
}

TEST(Utf32Text, SearchesAndTrims) {
    const std::u32string text = U"  word, more  ";
    EXPECT_TRUE(starts_with(text, std::u32string(U"  wo")));
    EXPECT_FALSE(starts_with(std::u32string(U"a"), std::u32string(U"ab")));
    EXPECT_TRUE(ends_with(text, std::u32string(U"re  ")));
    EXPECT_EQ(find(text, std::u32string(U"more")) - text.data(), 8);
    EXPECT_EQ(find(text, std::u32string(U"none")), nullptr);
    EXPECT_EQ(find_first_of(text, U",;") - text.data(), 6);
    EXPECT_EQ(find_first_of(text, U"!"), nullptr);
    // The second argument is a set of characters, stripped from both ends only: the comma and
    // space inside stay.
    EXPECT_EQ(trim(text, " ,").str(), U"word, more");
    EXPECT_EQ(utf32_strchr(U"abc", U'c') - U"abc", 2);
    EXPECT_EQ(utf32_strchr(U"abc", U'x'), nullptr);
    EXPECT_EQ(utf32_strlen(U"abc"), 3u);
    EXPECT_EQ(utf32_compare(U"ab\0x", U"ab\0y", 4), 0);  // stops after the 0
    EXPECT_LT(utf32_compare(U"aa", U"ab", 2), 0);
    EXPECT_TRUE(utf32_less(std::u32string(U"ab"), std::u32string(U"abc")));
    EXPECT_FALSE(utf32_less(std::u32string(U"b"), std::u32string(U"abc")));
    arena a(64);
    const usubstring copy = copy_to_arena(std::u32string(U"xyz"), a, true);
    EXPECT_EQ(copy.str(), U"xyz");
    // Reads one past the copy's length, which is valid only because a 0 has been stored there.
    EXPECT_EQ(copy.end()[0], U'\0');
}

TEST(Utf32Text, JsonEscapedTextReadsBack) {
    const std::string text = "tab\tcr\r\"q\" back\\ nl\n \x02";
    inline_buffer out;
    append_json_escaped(text, out);
    // Control characters without a short escape take the four-digit form, as 0x02 does here.
    EXPECT_EQ(out.str(), "tab\\tcr\\r\\\"q\\\" back\\\\ nl\\n \\u0002");
    substring name;
    value args;
    // The escaped text is spliced between quotes, so a quote or backslash left bare would end the
    // string early or change it.
    ASSERT_TRUE(parse_command("insert {\"characters\": \"" + out.str() + "\"}", name, args));
    EXPECT_EQ(args.as_object().at("characters").as_string(), text);
}

TEST(Utf32Text, ReplaceAllAndSplitAtClass) {
    struct Case {
        std::u32string text, pattern, replacement, result;
    };
    // An empty pattern leaves the text alone, and an empty replacement deletes each match.
    const Case cases[] = {
        {U"a.b.c", U".", U"::", U"a::b::c"}, {U"aaa", U"a", U"aa", U"aaaaaa"},  // the replacement is not searched again
        {U"abab", U"ab", U"", U""},          {U"text", U"", U"x", U"text"},    {U"", U"a", U"b", U""},
    };
    for (const Case& c : cases) {
        std::u32string text = c.text;
        replaceAll(text, c.pattern, c.replacement);
        EXPECT_EQ(text, c.result);
    }
    const uint32_t space = unicode_class_mask(std::u32string(U"space"));
    ASSERT_NE(space, 0u);
    // Each separator closes a piece, so n separators give n + 1 pieces: the two spaces before c
    // leave an empty one, and an empty text is still one empty piece.
    EXPECT_EQ(splitAtClass(std::u32string(U"a b  c"), space), (std::vector<std::u32string>{U"a", U"b", U"", U"c"}));
    EXPECT_EQ(splitAtClass(std::u32string(U" "), space), (std::vector<std::u32string>{U"", U""}));
    EXPECT_EQ(splitAtClass(std::u32string(U""), space), (std::vector<std::u32string>{U""}));
}

}  // namespace
