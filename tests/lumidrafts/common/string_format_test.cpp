/*
 * Pins down the text and number helpers, mostly through tables of input and expected result:
 * formatting, parsing, clamping, scaled division, and colour and rectangle conversion. The rows
 * gather at the limits, such as INT_MIN, a zero divisor or the longest text allowed, where a
 * rewrite is most likely to change a result. CheckedFormat and FormatString work as a pair: the
 * first picks a format that matches the arguments, the second prints with it.
 */
#include "lumidrafts/common/string_format.h"

#include "tests/lumidrafts/common/comma_locale.h"

#include <gtest/gtest.h>

#include <climits>

TEST(FormatString, KeepsOutputUpTo2047BytesAndRefusesLonger) {
    EXPECT_EQ(FormatString("%s-%d", "a", 7), "a-7");
    EXPECT_EQ(FormatString("%s", ""), "");
    std::string s2047(2047, 'x');
    EXPECT_EQ(FormatString("%s", s2047.c_str()), s2047);
    // One byte over the limit gives an empty string, not a shortened one, so a caller cannot tell
    // this from a text that is really empty.
    std::string s2048(2048, 'x');
    EXPECT_EQ(FormatString("%s", s2048.c_str()), "");
}

// The texts the dialogs show in their boxes are read back in the "C" locale: a decimal-comma
// process locale never changes them, and the locale is in force again afterwards.
TEST(FormatString, WritesNumbersInTheCLocaleUnderADecimalComma) {
    CommaLocale comma;
    // Without a comma locale in force the rows below would pass and prove nothing. The plain
    // snprintf at the end must still write "2,5", which shows that FormatString put the locale
    // back.
    ASSERT_TRUE(comma.Active());
    struct Case {
        std::string got, want;
    } cases[] = {
        {FormatString("%1.2f", 1.2), "1.20"},     {FormatString("%1.1f", 2.5), "2.5"},
        {FormatString("%f", -0.75), "-0.750000"}, {FormatString("%3.2f EV", 0.5), "0.50 EV"},
        {FormatString("%d %%", 50), "50 %"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
    char plain[16];
    std::snprintf(plain, sizeof plain, "%.1f", 2.5);
    EXPECT_STREQ(plain, "2,5");
}

TEST(NumberText, IntAndFloat) {
    EXPECT_EQ(IntToString(-42), "-42");
    // The magnitude 2147483648 does not fit an int, so negating the value first would overflow.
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
    // Groups after the first keep their zeros: 1200005 splits into 1, 200 and 005. Negative
    // numbers are written without separators.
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
    // The tenths are rounded up but held at 9. For 1025 the remainder is 1, and 10/1024 rounds up
    // to 1, giving 1.1 KB; for 2047 the remainder 1023 would round up to 10 tenths, and the result
    // stays at 1.9 KB.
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
    // The product of INT32_MAX and 10 does not fit 32 bits, so the multiplication needs a wider
    // type.
    EXPECT_EQ(MulDivCeil(INT32_MAX, INT32_MAX, 10), 10);
}

TEST(StringToInt, ReadsLikeAtoi) {
    // Reading stops at the first character that does not fit, so "0x1f" gives 0, and a sign must
    // touch its digits. Values out of range stop at INT_MAX or INT_MIN, a case that the C standard
    // leaves undefined for atoi.
    struct Case {
        const char* text;
        int want;
    } cases[] = {
        {" 12ab", 12},
        {"abc", 0},
        {"", 0},
        {"-7", -7},
        {"+8", 8},
        {"\t\n 42", 42},
        {"- 3", 0},
        {"0x1f", 0},
        {"007", 7},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
    };
    for (const Case& c : cases) EXPECT_EQ(StringToInt(c.text), c.want) << '"' << c.text << '"';
    EXPECT_EQ(StringToInt(nullptr), 0);
    EXPECT_EQ(StringToInt(std::string(" 12ab")), 12);
}

TEST(NumberText, IntToStringSignAndZero) {
    EXPECT_EQ(IntToString(-5), "-5");
    EXPECT_EQ(IntToString(0), "0");
}

TEST(ClampFloat, BelowAboveAndWithin) {
    EXPECT_FLOAT_EQ(ClampFloat(2.0f, 0.05f, 1.8f), 1.8f);
    EXPECT_FLOAT_EQ(ClampFloat(0.01f, 0.05f, 1.8f), 0.05f);
    EXPECT_FLOAT_EQ(ClampFloat(0.3f, 0.05f, 1.8f), 0.3f);
    EXPECT_FLOAT_EQ(ClampFloat(1.8f, 0.05f, 1.8f), 1.8f);
}

TEST(ClampInt, MinimumTestedFirst) {
    EXPECT_EQ(ClampInt(5, 10, 20), 10);
    EXPECT_EQ(ClampInt(25, 10, 20), 20);
    EXPECT_EQ(ClampInt(15, 10, 20), 15);
    // A minimum above the maximum: below the minimum gives it, everything else the maximum.
    EXPECT_EQ(ClampInt(15, 10, 1), 1);
    EXPECT_EQ(ClampInt(5, 10, 1), 10);
}

TEST(MulDiv, RoundsHalvesAwayFromZero) {
    // 38 * 3 / 4 is 28.5 and gives 29; -5 / 2 is -2.5 and gives -3. The product may exceed an int
    // as long as the quotient fits. A zero divisor or a quotient that does not fit gives -1, which
    // a caller cannot tell from a true -1.
    struct Case {
        int a, b, c, want;
    } cases[] = {
        {5, 1, 2, 3},
        {-5, 1, 2, -3},
        {5, -1, 2, -3},
        {5, 1, -2, -3},
        {-5, -1, -2, -3},
        {7, 1, 3, 2},
        {8, 1, 3, 3},
        {-8, 1, 3, -3},
        {38, 1, 4, 10},
        {38, 3, 4, 29},
        {0, 5, 7, 0},
        {1, 2, 0, -1},
        {0, 0, 0, -1},
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
        {INT_MAX, 2, 2, INT_MAX},
        {INT_MIN, 1, 1, INT_MIN},
        {INT_MIN, INT_MIN, INT_MIN, INT_MIN},
        {INT_MAX, 2, 1, -1},
        {INT_MIN, -1, 1, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.want) << c.a << " * " << c.b << " / " << c.c;
}

TEST(ColorRefToArgb, MovesBytesAndKeepsLowAlphaBits) {
    Gdiplus::ARGB red = ColorRefToArgb(RGB(255, 0, 0), 128);
    EXPECT_EQ(red, 0x80FF0000u);
    // Only the low eight bits of the alpha count: 300 is 0x12C, which leaves 0x2C, or 44. In the
    // same way -1 becomes 255.
    EXPECT_EQ(ColorRefToArgb(RGB(255, 0, 0), 300) >> 24, 44u);
    EXPECT_EQ(ColorRefToArgb(RGB(0x12, 0x34, 0x56), 255), 0xFF123456u);
    EXPECT_EQ(ColorRefToArgb(RGB(0x12, 0x34, 0x56), -1), 0xFF123456u);
}

TEST(GdiplusRect, ConvertsBothWaysIncludingInvertedRectangles) {
    RECT inverted{30, 40, 10, 45};
    // Sides are not swapped: the width is 10 - 30 = -20, and that sign is what lets the way back
    // restore the same rectangle.
    Gdiplus::Rect r = ToGdiplusRect(inverted);
    EXPECT_EQ(r.X, 30);
    EXPECT_EQ(r.Y, 40);
    EXPECT_EQ(r.Width, -20);
    EXPECT_EQ(r.Height, 5);
    EXPECT_EQ(FromGdiplusRect(r), inverted);
    RECT plain{-5, -6, 7, 8};
    EXPECT_EQ(FromGdiplusRect(ToGdiplusRect(plain)), plain);
    // The true width, 2^32 - 1, does not fit an int. The conversions have to wrap alike in both
    // directions to return the same edges, and signed overflow is undefined in C++.
    RECT wide{INT_MIN, 0, INT_MAX, 1};
    EXPECT_EQ(FromGdiplusRect(ToGdiplusRect(wide)), wide);
}

TEST(CheckedFormat, KeepsOnlyTextsWithTheBuiltInConversions) {
    // A text is kept when its conversions match the built-in ones in number, order and type; %i
    // equals %d, width and precision are free, and %% does not count. Otherwise the built-in text
    // is returned, since printf would read arguments that were not passed, or write through one
    // for %n.
    struct Case {
        const char* text;
        const char* builtIn;
        bool kept;
    } cases[] = {
        {"%d photos in %s", "%d files in %s", true},
        {"%i photos", "%d files", true},
        {"%5.2f%% done", "%f%%", true},
        {"100%% of %d", "%d", true},
        {"no number", "%d files", false},
        {"%s then %d", "%d then %s", false},
        {"%d and %d", "%d", false},
        {"%ld", "%d", false},
        {"%n%d", "%d", false},
        {"%*d", "%d", false},
        {"%1$d", "%d", false},
        {"%d %", "%d", false},
        {"%q", "", false},
        {"plain", "plain too", true},
        {"<key-unknown>", "%d", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckedFormat(c.text, c.builtIn), c.kept ? c.text : c.builtIn) << c.text << " / " << c.builtIn;
    EXPECT_EQ(CheckedFormat(std::string("%d\0%n", 5), "%d"), "%d");
    // Kept as it is, "%s!" would make printf take the number 7 for a pointer; the built-in "%d"
    // prints it.
    EXPECT_EQ(FormatString(CheckedFormat("%s!", "%d").c_str(), 7), "7");
}
