#include "core/substring.h"

#include "core/arena.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

int sign(int v) { return (v > 0) - (v < 0); }

struct compare_case {
    std::string a, b;
    int expected;         // sign of compare
    int expected_nocase;  // sign of compare_nocase
};

TEST(Substring, CompareTreatsBytesAsSignedAndShorterPrefixAsSmaller) {
    const compare_case cases[] = {
        {"\xC3\xA9", "z", -1, -1},  // 0xC3 is negative as a signed byte
        {"\x7F", "\x80", 1, 1},
        {"abc", "abcd", -1, -1},
        {"abcd", "abc", 1, 1},
        {"abc", "abc", 0, 0},
        {"", "", 0, 0},
        {"b", "a", 1, 1},
        {"ABC", "abc", -1, 0},
        {"A", "[", -1, 1},  // folding applies to both sides before comparing
        {"a\0b"s, "a\0c"s, -1, -1},
        // Long common stretches, with the difference before, on and after a word's bounds.
        {"/home/user/project/Src/a.c", "/home/user/project/src/a.c", -1, 0},
        {"/home/user/project/src/a.c", "/home/user/project/src/b.c", -1, -1},
        {"/home/user/Z", "/home/user/a", -1, 1},
        {"/home/user/project/src/UNIT.c", "/home/user/project/src/unit.cc", -1, -1},
        {"0123456789abcdef\xC3", "0123456789abcdefz", -1, -1},
    };
    for (const auto& c : cases) {
        substring a(c.a), b(c.b);
        SCOPED_TRACE(c.a + " vs " + c.b);
        EXPECT_EQ(sign(a.compare(b)), c.expected);
        EXPECT_EQ(sign(compare_nocase(a, b)), c.expected_nocase);
        EXPECT_EQ(a < b, c.expected < 0);
        EXPECT_EQ(a == b, c.expected == 0);
        EXPECT_EQ(a != b, c.expected != 0);
    }
    EXPECT_EQ(substring("abc").compare(substring("abcde")), -2);  // the length difference
}

struct affix_case {
    std::string text, affix;
    bool starts, ends, ends_nocase;
};

TEST(Substring, StartsAndEndsWith) {
    const affix_case cases[] = {
        {"hello.txt", "hello", true, false, false},
        {"hello.txt", ".txt", false, true, true},
        {"hello.TXT", ".txt", false, false, true},
        {"abc", "", true, true, true},
        {"ab", "abc", false, false, false},
        // Bytes after a NUL still count.
        {"a\0x"s, "a\0y"s, false, false, false},
        {"x\0a"s, "y\0a"s, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " / " + c.affix);
        substring t(c.text);
        EXPECT_EQ(t.starts_with(c.affix), c.starts);
        EXPECT_EQ(t.ends_with(c.affix), c.ends);
        EXPECT_EQ(t.ends_with_nocase(c.affix), c.ends_nocase);
    }
}

struct find_case {
    std::string text, needle;
    long expected;  // offset, -1 when absent
    long expected_nocase;
};

TEST(Substring, Find) {
    const find_case cases[] = {
        {"xyz", "", 0, 0},
        {"abcabc", "ca", 2, 2},
        {"aab", "ab", 1, 1},
        {"abc", "abcd", -1, -1},
        {"abc", "c", 2, 2},
        {"a\0bc"s, "bc", 2, 2},
        {"Hello World", "WORLD", -1, 6},
        {"", "a", -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " / " + c.needle);
        substring t(c.text);
        const char* p = t.find(c.needle);
        const char* q = t.find_nocase(c.needle);
        EXPECT_EQ(p ? p - t.begin() : -1, c.expected);
        EXPECT_EQ(q ? q - t.begin() : -1, c.expected_nocase);
    }
}

TEST(Substring, FindCharAndFirstOf) {
    substring empty;
    EXPECT_EQ(empty.find_char('a'), nullptr);
    EXPECT_EQ(empty.rfind_char('a'), nullptr);
    substring s("abca");
    EXPECT_EQ(s.find_char('a'), s.begin());
    EXPECT_EQ(s.rfind_char('a'), s.begin() + 3);
    EXPECT_EQ(s.find_char('z'), nullptr);
    substring path("path/to\\x");
    EXPECT_EQ(path.find_first_of("\\/"), path.begin() + 4);
    EXPECT_EQ(path.find_first_of("#"), nullptr);
}

struct trim_case {
    std::string text;
    const char* set;
    std::string left, right, both;
};

TEST(Substring, Trim) {
    const trim_case cases[] = {
        {"  a b \t", " \t", "a b \t", "  a b", "a b"},
        {"\0a\0"s, "x", "a\0"s, "\0a"s, "a"},  // NUL is trimmed by every set
        {"   ", " ", "", "", ""},
        {"abc", " ", "abc", "abc", "abc"},
    };
    for (const auto& c : cases) {
        substring t(c.text);
        EXPECT_EQ(t.trim_left(c.set), substring(c.left));
        EXPECT_EQ(t.trim_right(c.set), substring(c.right));
        EXPECT_EQ(t.trim(c.set), substring(c.both));
    }
}

TEST(Substring, SubstrStaysInsideTheRange) {
    substring s("hello");
    EXPECT_EQ(s.substr(2), substring("llo"));
    EXPECT_TRUE(s.substr(5).empty());
    EXPECT_EQ(s.substr(99).begin(), s.end());
}

TEST(Substring, CopiesIntoArena) {
    arena a(64);
    std::string text = "k\0ey"s;
    substring copy = substring(text).copy(a);
    const char* cstr = substring(text).c_str(a);
    text.assign("xxxx");
    EXPECT_EQ(copy, substring("k\0ey"s));
    EXPECT_EQ(std::string(cstr, 5), "k\0ey\0"s);
    EXPECT_NE(substring().c_str(a), nullptr);
    EXPECT_STREQ(substring().c_str(a), "");
}

TEST(Substring, StreamsAllBytes) {
    std::ostringstream os;
    std::string text = "a\0b"s;
    os << substring(text);
    EXPECT_EQ(os.str(), text);
}

TEST(Substring, SplitAny) {
    auto texts = [](const std::vector<substring>& pieces) {
        std::vector<std::string> out;
        for (substring p : pieces) out.push_back(p.str());
        return out;
    };
    EXPECT_EQ(texts(substring::split_any(", a,,b c ,", ", ")), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(texts(substring::split_any("abc", ",")), (std::vector<std::string>{"abc"}));
    EXPECT_TRUE(substring::split_any(",,,", ",").empty());
    EXPECT_TRUE(substring::split_any("", ",").empty());
}

}  // namespace
