#include "lumidrafts/common/string_format.h"

#include <gtest/gtest.h>

#include <climits>

TEST(FormatString, KeepsOutputUpTo2047BytesAndRefusesLonger) {
    EXPECT_EQ(FormatString("%s-%d", "a", 7), "a-7");
    EXPECT_EQ(FormatString("%s", ""), "");
    std::string s2047(2047, 'x');
    EXPECT_EQ(FormatString("%s", s2047.c_str()), s2047);
    std::string s2048(2048, 'x');
    EXPECT_EQ(FormatString("%s", s2048.c_str()), "");
}

TEST(NumberText, IntAndFloat) {
    EXPECT_EQ(IntToString(-42), "-42");
    EXPECT_EQ(IntToString(INT_MIN), "-2147483648");
    EXPECT_EQ(FloatToString(1.5), "1.500000");
    EXPECT_EQ(FloatToString(-0.7), "-0.700000");
}

TEST(ClampInt, Table) {
    struct Case {
        int v, lo, hi, want;
    } cases[] = {
        {-1, 0, 255, 0}, {0, 0, 255, 0}, {128, 0, 255, 128}, {255, 0, 255, 255}, {300, 0, 255, 255},
    };
    for (const Case& c : cases) EXPECT_EQ(ClampInt(c.v, c.lo, c.hi), c.want) << c.v;
}

TEST(FormatThousands, Table) {
    struct Case {
        int32_t n;
        const char* want;
    } cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {1200005, "1,200,005"},
        {1000000, "1,000,000"},
        {INT32_MAX, "2,147,483,647"},
        {-5, "-5"},
        {-12345, "-12345"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatThousands(c.n), c.want) << c.n;
}

TEST(FormatByteSize, Table) {
    struct Case {
        int32_t n;
        const char* want;
    } cases[] = {
        {0, "0 Bytes"},      {-5, "-5 Bytes"},          {1023, "1,023 Bytes"},   {1024, "1.0 KB"},
        {1025, "1.1 KB"},    {2047, "1.9 KB"},          {1048575, "1,023.9 KB"}, {1048576, "1.0 MB"},
        {5000000, "4.8 MB"}, {INT32_MAX, "2,047.9 MB"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatByteSize(c.n), c.want) << c.n;
}

TEST(MulDivCeil, RoundsUpWithoutOverflow) {
    EXPECT_EQ(MulDivCeil(1, 1024, 10), 1);
    EXPECT_EQ(MulDivCeil(0, 1024, 10), 0);
    EXPECT_EQ(MulDivCeil(1048575, 1048576, 10), 10);
    EXPECT_EQ(MulDivCeil(INT32_MAX, INT32_MAX, 10), 10);
}
