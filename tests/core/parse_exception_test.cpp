/*
 * Checks the text ParseException builds: positions are stored from zero, shown from one, and left
 * out when -1.
 */
#include "core/parse_exception.h"

#include <gtest/gtest.h>

#include <string>

namespace {
TEST(ParseException, TextByKnownPositions) {
    EXPECT_STREQ(ParseException("bad", -1, -1).what(), "bad");
    EXPECT_STREQ(ParseException("bad", 4, -1).what(), "bad at line 5");
    EXPECT_STREQ(ParseException("bad", 4, 0).what(), "bad at line 5 column 1");
    // Low 16 bits hold the line, high 16 the column.
    ParseException packed("bad", int32_t(3 | 7 << 16));
    EXPECT_EQ(packed.line(), 3);
    EXPECT_EQ(packed.column(), 7);
    ParseException unknown("bad", int32_t(-1));
    EXPECT_EQ(unknown.line(), -1);
    EXPECT_EQ(unknown.column(), -1);
}

TEST(ParseException, LongMessagesAreCut) {
    ParseException e(std::string(400, 'x'), 0, 0);
    // The 400 characters alone exceed the limit, so the position text is lost too.
    EXPECT_EQ(std::string(e.what()), std::string(255, 'x'));
}
}  // namespace
