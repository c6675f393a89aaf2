/*
 * Checks the free string helpers with literal inputs and exact results. There is no fixture and no
 * shared state, so the tests do not depend on their order. The weight lies on the edges: empty
 * input, counts below zero or past the end, and text made only of separators.
 */
#include "lumidrafts/common/string_util.h"

#include <gtest/gtest.h>

using Pieces = std::vector<std::string>;

TEST(TrimString, BothEndsAndAllOfSet) {
    const std::string ws = " \t\r\n";
    EXPECT_EQ(TrimString("  a b \r\n", ws), "a b");
    EXPECT_EQ(TrimString(" \t\r\n", ws), "");
    EXPECT_EQ(TrimString("", ws), "");
    EXPECT_EQ(TrimString("x", ws), "x");
    // The end only: leading bytes of the set stay.
    EXPECT_EQ(TrimRight(" a b  ", " "), " a b");
    EXPECT_EQ(TrimRight("   ", " "), "");
    EXPECT_EQ(TrimRight("", " "), "");
}

TEST(CaseConversion, AsciiOnlyMultibyteIntact) {
    EXPECT_EQ(ToUpper("abc-Z9"), "ABC-Z9");
    EXPECT_EQ(ToLower("ABC-z9"), "abc-z9");
    // The literal is split because a hex escape takes in every hex digit after it: an 'a' directly
    // behind \x80 would become part of the escape.
    EXPECT_EQ(ToUpper("\xEA\xB0\x80"
                      "a\xC3\xA9"),
              "\xEA\xB0\x80"
              "A\xC3\xA9");
    EXPECT_EQ(ToLower(""), "");
}

TEST(Substrings, Table) {
    EXPECT_EQ(LeftString("abcdef", 2), "ab");
    // A negative count drops bytes from the end: 6 - 2 leaves 4 here, and -5 on three bytes leaves
    // nothing.
    EXPECT_EQ(LeftString("abcdef", -2), "abcd");
    EXPECT_EQ(LeftString("abc", -5), "");
    EXPECT_EQ(LeftString("abc", 10), "abc");
    EXPECT_EQ(MidString("abcdef", 2, 3), "cde");
    EXPECT_EQ(MidString("abcdef", 2, -1), "cdef");
    EXPECT_EQ(MidString("abcdef", 4, 10), "ef");
    EXPECT_EQ(MidString("abc", 3, 1), "");
    EXPECT_EQ(RightString("abcdef", 2), "ef");
    EXPECT_EQ(RightString("abc", 7), "abc");
    EXPECT_EQ(RightString("abc", 0), "");
}

TEST(PrefixSuffix, Table) {
    EXPECT_TRUE(StartsWith("IDR_LANG", "IDR_"));
    EXPECT_FALSE(StartsWith("idr_LANG", "IDR_"));
    EXPECT_FALSE(StartsWith("ID", "IDR_"));
    EXPECT_TRUE(StartsWith("", ""));
    EXPECT_TRUE(EndsWith("a.brightness", ".brightness"));
    EXPECT_FALSE(EndsWith("ness", ".brightness"));
    EXPECT_TRUE(EndsWith("x", ""));
}

TEST(ReplaceAll, NeverRescansReplacement) {
    // Three matches of one byte become two bytes each, so six in all.
    EXPECT_EQ(ReplaceAll("aaa", "a", "aa"), "aaaaaa");
    EXPECT_EQ(ReplaceAll("a-b-c", "-", ""), "abc");
    EXPECT_EQ(ReplaceAll("abc", "", "x"), "abc");
    EXPECT_EQ(ReplaceAll("abab", "ab", "b"), "bb");
}

TEST(RemoveChars, Table) {
    EXPECT_EQ(RemoveChars("1,234,567", ","), "1234567");
    EXPECT_EQ(RemoveChars("a b\tc", " \t"), "abc");
    EXPECT_EQ(RemoveChars("abc", ""), "abc");
}

TEST(Split, SkipsOrKeepsEmptyPieces) {
    Pieces a;
    SplitString(",,a,,b,", a, ",");
    EXPECT_EQ(a, (Pieces{"a", "b"}));
    Pieces b;
    SplitStringByChar(",,a,,b,", b, ',');
    EXPECT_EQ(b, (Pieces{"", "", "a", "", "b", ""}));
    // The piece already present shows that empty input adds nothing and that the output is not
    // cleared first.
    Pieces c{"keep"};
    SplitString("", c, ",");
    SplitStringByChar("", c, ',');
    EXPECT_EQ(c, (Pieces{"keep"}));
    Pieces d;
    SplitString(" 1\t2\r\n 3 ", d, " \t\r\n");
    EXPECT_EQ(d, (Pieces{"1", "2", "3"}));
}
