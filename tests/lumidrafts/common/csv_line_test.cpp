/*
 * Checks a CSV form that escapes special characters with a backslash when joining, while the
 * parser also accepts quoted stretches. Joining a row and parsing the line has to give the same
 * fields back.
 */
#include "lumidrafts/common/csv_line.h"

#include <gtest/gtest.h>

using Fields = std::vector<std::string>;

TEST(CsvLine, RoundTrips) {
    const Fields tables[] = {
        {"a,b", "c"}, {"plain", "", "x"},          {"back\\slash", "quote\"d", ",", "\\,\""},
        {"", ""},     {"line\nfeed", "trailing,"},
    };
    for (const Fields& fields : tables) {
        std::string line = JoinCsvLine(fields);
        Fields back;
        ASSERT_TRUE(ParseCsvLine(line, back)) << line;
        EXPECT_EQ(back, fields) << line;
    }
}

TEST(CsvLine, EscapesWithoutQuotes) {
    EXPECT_EQ(JoinCsvLine({"a,b", "c"}), "a\\,b,c");
    EXPECT_EQ(JoinCsvLine({"q\"", "b\\"}), "q\\\",b\\\\");
    EXPECT_EQ(JoinCsvLine({}), "");
}

TEST(CsvLine, ParsesSeparatorsAndQuotedStretches) {
    struct Case {
        const char* line;
        // An empty line has no fields at all, but a comma always has a field on both sides, so
        // "a," gives two.
        Fields want;
    } cases[] = {
        {"", {}}, {"a,", {"a", ""}}, {"a,,b", {"a", "", "b"}}, {"\"x,y\",z", {"x,y", "z"}}, {"a\\nb", {"a\nb"}},
    };
    for (const Case& c : cases) {
        Fields got;
        ASSERT_TRUE(ParseCsvLine(c.line, got)) << c.line;
        EXPECT_EQ(got, c.want) << c.line;
    }
}

TEST(CsvLine, RefusesBadEscapesAndAppendsNothing) {
    for (const char* bad : {"a\\x,b", "abc\\"}) {
        // The entry already there must be the only one left after an unknown escape (\x) or a
        // backslash with nothing behind it.
        Fields got{"before"};
        EXPECT_FALSE(ParseCsvLine(bad, got)) << bad;
        EXPECT_EQ(got, Fields{"before"});
    }
}
