/*
 * Feeds parse_color hexadecimal forms and colour names, checking the packed result on success and
 * an untouched output on failure. The last test walks the name table itself, so a new entry is
 * covered without a new case here.
 */
#include "core/parse_color.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/color_names.h"

namespace {

struct color_case {
    const char* text;
    uint32_t rgba;  // 0xAABBGGRR
};

class parse_color_success : public testing::TestWithParam<color_case> {};

TEST_P(parse_color_success, gives_the_colour) {
    // No case expects this start value, so an output that was never written shows up.
    color c(0x12345678);
    ASSERT_TRUE(parse_color(GetParam().text, c)) << GetParam().text;
    EXPECT_EQ(c.rgba, GetParam().rgba) << std::hex << GetParam().text;
}

// The number of characters after # picks the form before any digit is read. #1234 doubles each
// digit to 11 22 33 44 and, with red lowest, gives 0x44332211. #12zz56 has the six-digit form but
// yields only 0x12, which lands in blue: 0xFF120000.
INSTANTIATE_TEST_SUITE_P(hex_and_names, parse_color_success,
                         testing::Values(color_case{"#fff", 0xFFFFFFFF}, color_case{"#ffff", 0xFFFFFFFF},
                                         color_case{"#11223344", 0x44332211}, color_case{"#112233", 0xFF332211},
                                         color_case{"#AbCdEf", 0xFFEFCDAB}, color_case{"#abc", 0xFFCCBBAA},
                                         color_case{"#1234", 0x44332211},
                                         // Reading stops at the first non-digit; the digits read form the number.
                                         color_case{"#12zz56", 0xFF120000}, color_case{"#zzzzzz", 0xFF000000},
                                         color_case{"ALICEBLUE", 0xFFFFF8F0}, color_case{"alice blue", 0xFFFFF8F0},
                                         color_case{"Alice\tBlue", 0xFFFFF8F0}, color_case{" AliceBlue ", 0xFFFFF8F0},
                                         color_case{"gray", 0xFFBEBEBE}, color_case{"grey", 0xFFBEBEBE},
                                         color_case{"green", 0xFF00FF00}, color_case{"antiquewhite", 0xFFD7EBFA},
                                         color_case{"antiquewhite4", 0xFF78838B}, color_case{"gray0", 0xFF000000},
                                         color_case{"grey100", 0xFFFFFFFF}, color_case{"yellowgreen", 0xFF32CD9A}));

TEST(parse_color, failures_leave_the_output_unchanged) {
    // A name must match as a whole: greenveil fails although it begins with green, and aliceblu
    // fails for its missing letter.
    for (const char* text :
         {"#12345", "#", "#1234567890", "", "   ", "notacolour", "aliceblu", "aliceblue5", "greenveil", "Green Veil"}) {
        color c(0x12345678);
        EXPECT_FALSE(parse_color(text, c)) << text;
        EXPECT_EQ(c.rgba, 0x12345678u) << text;
    }
}

TEST(parse_color, every_table_entry_is_found_by_its_own_name) {
    // An empty table would let the loop pass without checking anything.
    ASSERT_GT(color_name_count, 0u);
    for (size_t i = 0; i < color_name_count; ++i) {
        if (i > 0) {
            // Strictly ascending order also rules out duplicate names.
            EXPECT_LT(std::strcmp(color_names[i - 1].name, color_names[i].name), 0) << color_names[i].name;
        }
        std::string upper = color_names[i].name;
        for (char& ch : upper) ch = char(std::toupper(static_cast<unsigned char>(ch)));
        color c;
        ASSERT_TRUE(parse_color(upper, c)) << upper;
        const uint32_t v = color_names[i].value;
        // The table keeps red in bits 16 to 23 and blue in the lowest byte, the reverse of
        // color::rgba.
        EXPECT_EQ(c.rgba, color::from_rgba(uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)).rgba) << upper;
    }
}

}  // namespace
