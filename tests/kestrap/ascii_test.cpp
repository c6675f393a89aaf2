#include "kestrap/ascii.h"

#include <gtest/gtest.h>

namespace {

struct NoCaseCase {
    const char* a;
    const char* b;
    bool equal;
};

TEST(EqualsNoCase, FoldsAsciiLettersOnly) {
    const NoCaseCase cases[] = {
        {"/DEBUG", "/debug", true},
        {"Software\\Kestrap", "SOFTWARE\\kestrap", true},
        {"", "", true},
        {"/set", "/sets", false},
        {"/set", "/sex", false},
        // Bytes outside ASCII stay as they are: no locale may fold them.
        {"\xC0", "\xE0", false},
        {"\xC3\x89", "\xC3\xA9", false},
        {"I", "\xFD", false},
        // Neighbours of the letter ranges are not letters.
        {"@", "`", false},
        {"[", "{", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kestrap::equalsNoCase(c.a, c.b), c.equal) << '"' << c.a << "\" vs \"" << c.b << '"';
    }
}

}  // namespace
