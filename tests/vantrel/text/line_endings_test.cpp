#include "vantrel/text/line_endings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(LineEndings, NamesAndSeparators) {
    struct Case {
        int32_t index;
        const char* name;
        std::u32string separator;
    };
    const Case cases[] = {
        {0, "Windows", U"\r\n"}, {1, "LFCR", U"\n\r"},    {2, "Unix", U"\n"},
        {3, "CR", U"\r"},        {4, "Windows", U"\r\n"}, {-1, "Windows", U"\r\n"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(line_ending_name(c.index), c.name) << c.index;
        EXPECT_EQ(line_ending_text(c.index).str(), c.separator) << c.index;
    }
}

TEST(LineEndings, ParseIgnoresAsciiCase) {
    struct Case {
        const char* name;
        bool known;
        int32_t index;
    };
    const Case cases[] = {
        {"unix", true, 2}, {"WINDOWS", true, 0}, {"lfcr", true, 1},   {"Cr", true, 3},
        {"Mac", false, 7}, {"", false, 7},       {"Unix ", false, 7},
    };
    for (const Case& c : cases) {
        int32_t index = 7;
        EXPECT_EQ(parse_line_ending(c.name, index), c.known) << c.name;
        EXPECT_EQ(index, c.index) << c.name;
    }
}

TEST(LineEndings, DetectTakesTheMostFrequentWithFixedTies) {
    struct Case {
        std::u32string text;
        int32_t expected;
    };
    const Case cases[] = {
        {U"a\r\nb\nc\n", 2},  // two LF against one CR LF
        {U"a\r\nb\r\n", 0},
        {U"a\n\rb", 1},
        {U"a\rb\rc\n", 3},
        {U"a\nb\r\n", 2},  // LF and CR LF tie: Unix
        {U"a\r\nb\r", 0},  // CR LF and CR tie: Windows
        {U"a\rb\n\r", 3},  // CR and LF CR tie: CR
        {U"", 3},          // nothing counted: the caller's default
        {U"no breaks", 3},
        {U"\n\r\n\r", 1},  // pairs are taken greedily from the left
    };
    for (const Case& c : cases) EXPECT_EQ(detect_line_ending(c.text, 3), c.expected);
}

// Normalises the chunks one after another with one carried state.
std::vector<std::u32string> normalise(std::vector<std::u32string> chunks) {
    int32_t state = 0;
    std::vector<std::u32string> out;
    for (std::u32string& chunk : chunks) {
        char32_t* end = normalise_line_endings(chunk.data(), chunk.data() + chunk.size(), state);
        out.emplace_back(chunk.data(), end);
    }
    return out;
}

TEST(LineEndings, NormaliseMakesEveryBreakOneLineFeed) {
    struct Case {
        std::vector<std::u32string> chunks;
        std::vector<std::u32string> expected;
    };
    const Case cases[] = {
        {{U"a\r\nb\n\rc\rd\ne"}, {U"a\nb\nc\nd\ne"}},
        {{U"a\r\r\n"}, {U"a\n\n"}},
        {{U"a\n\nb"}, {U"a\n\nb"}},
        {{U"a\r\rb"}, {U"a\n\nb"}},
        {{U"a\n\rb"}, {U"a\nb"}},            // an LF right before the first CR pairs with it
        {{U"a\r", U"\nb"}, {U"a\n", U"b"}},  // a pair split between chunks counts once
        {{U"a\n", U"\rb"}, {U"a\n", U"b"}},
        {{U"a\r", U"\r\nb"}, {U"a\n", U"\nb"}},
        {{U"a\r", U"", U"\nb"}, {U"a\n", U"", U"b"}},
        {{U"a\n", U"b\r"}, {U"a\n", U"b\n"}},
    };
    for (const Case& c : cases) EXPECT_EQ(normalise(c.chunks), c.expected);
}

TEST(LineEndings, WindowsLineEndingsForTheClipboard) {
    struct Case {
        std::u32string text;
        std::u32string expected;
    };
    const Case cases[] = {
        {U"a\nb\n", U"a\r\nb\r\n"},
        {U"a\r\nb", U"a\r\r\nb"},  // a CR already before the LF is not looked at
        {U"none", U"none"},
        {U"", U""},
    };
    for (const Case& c : cases) {
        std::u32string text = c.text;
        to_windows_line_endings(text);
        EXPECT_EQ(text, c.expected);
    }
}

}  // namespace
