/*
 * Checks the quoting of configuration values and its reverse. A quoted value gets an opening quote
 * but no closing one, so a quote at the end of the stored text belongs to the value.
 */
#include "lumidrafts/common/config_value.h"

#include <gtest/gtest.h>

TEST(QuoteConfigValue, Table) {
    struct Case {
        std::string in, want;
    } cases[] = {
        {"", ""},
        {"plain", "plain"},
        {" x", "\" x"},
        {"a\tb", "a\tb"},
        {"a\nb", "\"a\\nb"},
        {"c:\\x\r\n", "\"c:\\\\x\\r\\n"},
        {"ends\"", "\"ends\""},
        {"\"starts", "\"\"starts"},
        {"\tlead\\t", "\"\\tlead\\\\t"},
    };
    for (const Case& c : cases) EXPECT_EQ(QuoteConfigValue(c.in), c.want) << c.in;
}

TEST(UnquoteConfigValue, DecodesOnlyQuoted) {
    EXPECT_EQ(UnquoteConfigValue("a\\nb"), "a\\nb");
    // After an opening quote \n becomes a line feed, while the unknown \x and the lone backslash
    // at the end stay as they are.
    EXPECT_EQ(UnquoteConfigValue("\"a\\nb\\x\\"), "a\nb\\x\\");
    EXPECT_EQ(UnquoteConfigValue("\""), "");
}

TEST(ConfigValue, RoundTrip) {
    for (std::string v : {" lead\\t", "\"q\"", "multi\nline\r\n", "\\\\n", " ", "tab\tinside", "x"})
        EXPECT_EQ(UnquoteConfigValue(QuoteConfigValue(v)), v) << v;
}
