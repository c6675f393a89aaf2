#include "core/json.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>

namespace {
value arr(value::array_t a) { return value(std::move(a)); }
value obj(value::object_t o) { return value(std::move(o)); }

value read_ok(const std::string& text) {
    value v("unchanged");
    int32_t line = -2, column = -2;
    const char* message = nullptr;
    EXPECT_TRUE(parse_json(text, v, &line, &column, &message)) << text << ": " << (message ? message : "");
    return v;
}

TEST(JsonReader, ValidAndLenientForms) {
    struct row {
        std::string text;
        value expected;
    };
    const row rows[] = {
        {"", value()},
        {"  // only a comment", value()},
        {"/* open block comment", value()},
        {"null", value()},
        {" true ", value(true)},
        {"false", value(false)},
        {"42", value(42)},
        {"-7", value(-7)},
        {"-", value(0)},
        {"01", value(1)},
        {"1.", value(1.0)},
        {"1e", value(1.0)},
        {"1.5e3", value(1500.0)},
        {"-2.5E-1", value(-0.25)},
        {"9223372036854775808", value(std::numeric_limits<int64_t>::max())},
        {"-9223372036854775809", value(std::numeric_limits<int64_t>::min())},
        {"\"a\\\"b\\\\c\\/d\"", value("a\"b\\c/d")},
        {"\"\\b\\f\\n\\r\\t\"", value("\b\f\n\r\t")},
        {"\"\\u00e9\"", value("\xC3\xA9")},
        {"\"\\uD83D\\uDE00\"", value("\xF0\x9F\x98\x80")},
        {"\"a\\u0000b\"", value(std::string("a\0b", 3))},
        {"{\"\\u0000\": 1, \"\": 2}", obj({{std::string(1, '\0'), 1}, {"", 2}})},
        {"\"raw\ttab\rcr\"", value("raw\ttab\rcr")},
        {"\"unterminated", value("unterminated")},
        {"[1, 2,]", arr({1, 2})},
        {"[ ]", arr({})},
        {"{}", obj({})},
        {"{\"a\": 1,}", obj({{"a", 1}})},
        {"{\"a\": 1, \"a\": 2}", obj({{"a", 2}})},
        {"{\"a\": /* why */ [true, null]} // tail", obj({{"a", arr({true, value()})}})},
        {"[1 /* a\n b */, 2]", arr({1, 2})},
    };
    for (const row& r : rows) EXPECT_EQ(read_ok(r.text), r.expected) << r.text;
    EXPECT_EQ(read_ok("[1, 2]").line(), -1);
}

TEST(JsonReader, LongNumbersAreConvertedWhole) {
    std::string digits(70, '0');
    EXPECT_EQ(read_ok("0." + digits + "1e75"), value(10000.0));
    EXPECT_EQ(read_ok("1" + digits + ".0"), value(1e70));
}

TEST(JsonReader, ErrorsWithMessageLineAndColumn) {
    struct row {
        std::string text;
        const char* message;
        int32_t line, column;
    };
    const row rows[] = {
        {"[,]", "Expected value", 0, 1},
        {"[1,,]", "Expected value", 0, 3},
        {"{\"a\": 1 \"b\": 2}", "Unexpected character, expected a comma or closing bracket", 0, 8},
        {"[1 2]", "Unexpected character, expected a comma or closing bracket", 0, 3},
        {"{} x", "Unexpected trailing characters", 0, 3},
        {"nullx", "Unexpected trailing characters", 0, 4},
        {"[nullx]", "Unexpected character, expected a comma or closing bracket", 0, 5},
        {"\n  {", "Expected string", 1, 3},
        {"{a: 1}", "Expected string", 0, 1},
        {"{\"a\" 1}", "Expected ':'", 0, 5},
        {"{\"a\": 1", "Expected character", 0, 7},
        {"{\"a\":", "Expected character", 0, 5},
        {"[1", "Expected character", 0, 2},
        {"[1,", "Expected character", 0, 3},
        {"+1", "Expected value", 0, 0},
        {".5", "Expected value", 0, 0},
        {"NaN", "Expected value", 0, 0},
        {"nul", "Expected value", 0, 0},
        {"// c\n\t[1, @]", "Expected value", 1, 5},
        {"/* a\nb */ ]", "Expected value", 1, 5},
        {"[\"ab\ncd\"]", "Unexpected newline", 0, 1},
        {"  \"\\x\"", "Invalid escape", 0, 2},
        {"{\"k\": \"\\u12\"}", "\\u requires exactly 4 hex digits to follow", 0, 6},
        {"\"\\u12", "\\u requires exactly 4 hex digits to follow", 0, 0},
        {"\"\\uD83D\"", "Invalid codepoint", 0, 0},
        {"\"\\uDE00\\uD83D\"", "Invalid codepoint", 0, 0},
        {"\"\\uD83D\\u0041\"", "Invalid codepoint", 0, 0},
    };
    for (const row& r : rows) {
        value v("unchanged");
        v.set_position(1, 1);
        int32_t line = -2, column = -2;
        const char* message = nullptr;
        EXPECT_FALSE(parse_json(r.text, v, &line, &column, &message)) << r.text;
        EXPECT_STREQ(message, r.message) << r.text;
        EXPECT_EQ(line, r.line) << r.text;
        EXPECT_EQ(column, r.column) << r.text;
        EXPECT_TRUE(v.is_null()) << r.text;
        EXPECT_EQ(v.line(), -1);
    }
}

// Lines and columns are counted in 64 bits and reported saturated: a line past 2^31 bytes
// gives INT32_MAX, never a negative or wrapped column.
TEST(JsonReader, PositionsSaturate) {
    const int64_t max = std::numeric_limits<int32_t>::max();
    const std::pair<int64_t, int32_t> rows[] = {
        {0, 0}, {8, 8}, {max, int32_t(max)}, {max + 1, int32_t(max)}, {(int64_t(1) << 32) + 3, int32_t(max)},
    };
    for (const auto& [count, reported] : rows) EXPECT_EQ(json_position(count), reported) << count;
}

TEST(JsonReader, OutsMayBeNull) {
    value v;
    EXPECT_FALSE(parse_json("[", v));
    EXPECT_TRUE(parse_json("[]", v, nullptr, nullptr, nullptr));
}

TEST(JsonReader, NestingIsLimitedTo512Levels) {
    value v;
    std::string ok = std::string(512, '[') + std::string(512, ']');
    EXPECT_TRUE(parse_json(ok, v));
    std::string deep = std::string(513, '[') + std::string(513, ']');
    int32_t line = -2, column = -2;
    const char* message = nullptr;
    EXPECT_FALSE(parse_json(deep, v, &line, &column, &message));
    EXPECT_STREQ(message, "Maximum stack depth exceeded");
    EXPECT_EQ(line, 0);
    EXPECT_EQ(column, 512);
    // Far deeper input fails the same way instead of exhausting the stack.
    std::string huge(1 << 20, '[');
    EXPECT_FALSE(parse_json(huge, v, nullptr, nullptr, &message));
    EXPECT_STREQ(message, "Maximum stack depth exceeded");
    std::string objects;
    for (int i = 0; i < 513; ++i) objects += "{\"k\":";
    EXPECT_FALSE(parse_json(objects, v, nullptr, nullptr, &message));
    EXPECT_STREQ(message, "Maximum stack depth exceeded");
}

TEST(JsonReader, TextMayHoldNulBytesAndStopsAtItsEnd) {
    std::string text("[\"a\0b\"]", 7);
    value v;
    ASSERT_TRUE(parse_json(text, v));
    EXPECT_EQ(v, arr({std::string("a\0b", 3)}));
    // Only the given range is read, not up to a NUL.
    std::string longer = "[1]garbage";
    EXPECT_TRUE(parse_json(substring(longer.data(), longer.data() + 3), v));
}

TEST(JsonReader, ScanNumberReportsCharactersTaken) {
    struct row {
        const char* text;
        size_t taken;
        value expected;
    };
    const row rows[] = {
        {"12,", 2, value(12)},    {"-", 1, value(0)},          {"1e", 2, value(1.0)},  {"1e+5x", 4, value(1e5)},
        {"1.2.3", 3, value(1.2)}, {"3.5e-1]", 6, value(0.35)}, {"1ee", 2, value(1.0)}, {"0x1F", 1, value(0)},
    };
    for (const row& r : rows) {
        value v;
        std::string t = r.text;
        EXPECT_EQ(scan_json_number(t.data(), t.data() + t.size(), v), r.taken) << r.text;
        EXPECT_EQ(v, r.expected) << r.text;
    }
}
}  // namespace
