/*
 * Checks how the UTF-32 regex type classifies, folds and converts characters beyond ASCII, and how
 * it rejects bad patterns. Most cases go through search(), which compiles the pattern afresh and
 * looks for a match anywhere in the text, so a case about the whole text needs ^ and $.
 */
#include "vantrel/text/util/utf32_regex.h"

#include <gtest/gtest.h>

#include <string>

namespace {

bool search(const std::u32string& pattern, const std::u32string& text, bool icase = false) {
    auto flags = icase ? boost::regex_constants::icase : boost::regex_constants::normal;
    utf32_regex re(pattern, flags);
    return boost::regex_search(text, re);
}

TEST(Utf32RegexTraits, ClassesFollowTheUnicodeTables) {
    struct Case {
        std::u32string pattern, text;
        bool found;
    };
    // Some edges: U+001C is not a space, \h accepts a no-break space, and [[:unicode:]] compiles
    // yet does not match even U+4E00. In "swordfish" there are word characters on both sides of
    // "word", so \b fails.
    const Case cases[] = {
        {U"^\\w+$", U"na\u00efve_\u0301x", true},  // letters, a combining mark, underscore
        {U"^\\d+$", U"12\u0663", true},            // an Arabic-Indic digit
        {U"\\s", U"a\u2003b", true},               // an em space
        {U"\\s", U"a\u001Cb", false},
        {U"^[[:alpha:]]+$", U"\u03b1\u03b2\u05d0", true},
        {U"[[:upper:]]", U"abc\u00c9", true},
        {U"[[:punct:]]", U"a+b", false},  // + is a symbol, not punctuation
        {U"\\bword\\b", U"a word here", true},
        {U"\\bword\\b", U"swordfish", false},
        {U"\\h", U"a\u00a0b", true},
        {U"[[:unicode:]]", U"abc\u4e00", false},
    };
    for (const Case& c : cases) {
        // Narrowing the pattern one character at a time loses nothing, since these patterns are
        // all ASCII.
        EXPECT_EQ(search(c.pattern, c.text), c.found) << std::string(c.pattern.begin(), c.pattern.end());
    }
}

TEST(Utf32RegexTraits, CaseInsensitiveMatchingFolds) {
    EXPECT_TRUE(search(U"\u00c9T\u00c9", U"\u00e9t\u00e9", true));
    EXPECT_TRUE(search(U"\u03a3", U"\u03c2", true));  // capital sigma and final sigma fold alike
    EXPECT_TRUE(search(U"k", U"\u212a", true));       // the Kelvin sign
    EXPECT_FALSE(search(U"\u00c9", U"\u00e9"));
    // The ends of a range take part in folding too, so B falls within a-c.
    EXPECT_TRUE(search(U"[a-c]x", U"BX", true));
}

TEST(Utf32RegexTraits, FormatChangesCase) {
    utf32_regex re(std::u32string(U"(\\w+) (\\w+)"));
    std::u32string text = U"\u00e9t\u00e9 hiver";
    std::u32string out = boost::regex_replace(text, re, std::u32string(U"\\U$1\\E-\\u$2"), boost::format_all);
    EXPECT_EQ(out, U"\u00c9T\u00c9-Hiver");
}

TEST(Utf32RegexTraits, BadPatternsThrowWithAMessage) {
    try {
        utf32_regex re(std::u32string(U"(ab"));
        FAIL() << "compiled";
    } catch (const boost::regex_error& e) {
        EXPECT_NE(std::string(e.what()).find("("), std::string::npos) << e.what();
    }
    // An unknown class name is an error at compile time, not a class that matches nothing.
    EXPECT_THROW(utf32_regex(std::u32string(U"[[:nosuchclass:]]")), boost::regex_error);
    EXPECT_TRUE(search(U"a{2}", U"caab"));
    EXPECT_TRUE(search(U"\\x{e9}", U"\u00e9"));
}

}  // namespace
