/*
 * Checks that format_message cuts its text to the buffer, terminator included, and writes nothing
 * when size, format or buffer is missing.
 */
#include "core/format_message.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(FormatMessage, TruncatesAndAlwaysTerminates) {
    char buffer[16];
    format_message(buffer, sizeof buffer, "%s", std::string(40, 'x').c_str());
    EXPECT_EQ(std::string(buffer), std::string(15, 'x'));

    char wide[64];
    // %-3d pads 7 on the right to three columns; the format's own space makes the third blank.
    format_message(wide, sizeof wide, "%s:%-3d %s", "file.cpp", 7, "run");
    EXPECT_STREQ(wide, "file.cpp:7   run");
}

TEST(FormatMessage, MissingArgumentsLeaveTheBufferAlone) {
    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    format_message(buffer, 0, "%d", 1);
    format_message(buffer, sizeof buffer, nullptr);
    format_message(nullptr, sizeof buffer, "%d", 1);
    for (char c : buffer) EXPECT_EQ(c, '#');
}

}  // namespace
