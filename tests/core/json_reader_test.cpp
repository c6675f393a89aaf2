#include "core/json.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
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
        {"[[1, [2, 3]], [4, @]]", "Expected value", 0, 18},
        {"{\"a\": [{\"b\": [1, 2]}, {\"c\": x}]}", "Expected value", 0, 28},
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

// Strings are searched eight bytes at a time: a quote, backslash or line feed must be found at
// every offset within a word, and bytes that differ from them only in the high bit are text.
TEST(JsonReader, StringsEndAtEveryOffsetOfAWord) {
    for (size_t length = 0; length < 20; ++length) {
        std::string body;
        for (size_t i = 0; i < length; ++i) body += "a\xA2\xDC\x8A\xE9"[i % 5];
        EXPECT_EQ(read_ok("\"" + body + "\""), value(body)) << length;
        EXPECT_EQ(read_ok("[\"" + body + "\", 1]"), arr({body, 1})) << length;
        EXPECT_EQ(read_ok("\"" + body), value(body)) << length;
        EXPECT_EQ(read_ok("\"" + body + "\\\"" + body + "\""), value(body + "\"" + body)) << length;
        EXPECT_EQ(read_ok("{\"" + body + "\\n\": 1}"), obj({{body + "\n", 1}})) << length;
        value v;
        int32_t line = -2, column = -2;
        const char* message = nullptr;
        EXPECT_FALSE(parse_json("  \"" + body + "\n\"", v, &line, &column, &message)) << length;
        EXPECT_STREQ(message, "Unexpected newline");
        EXPECT_EQ(column, 2);
    }
    // A backslash as the last byte of the text ends the string there.
    EXPECT_EQ(read_ok("\"abcdefghij\\"), value("abcdefghij"));
    std::string escapes = "\"";
    std::string decoded;
    for (int i = 0; i < 40; ++i) {
        escapes += "\\u00e9\\t\\uD83D\\uDE00x\\\\";
        decoded += "\xC3\xA9\t\xF0\x9F\x98\x80x\\";
    }
    EXPECT_EQ(read_ok(escapes + "\""), value(decoded));
}

// Integers of up to 18 digits are summed in place, longer ones saturate; doubles are the
// correctly rounded value of all their digits, as strtod gives them in the "C" locale,
// including overflow to infinity and underflow to subnormals and zero.
TEST(JsonReader, NumbersAreExact) {
    const int64_t max = std::numeric_limits<int64_t>::max(), min = std::numeric_limits<int64_t>::min();
    const std::pair<const char*, int64_t> integers[] = {
        {"0", 0},
        {"-0", 0},
        {"999999999999999999", 999999999999999999},
        {"-999999999999999999", -999999999999999999},
        {"1000000000000000000", 1000000000000000000},
        {"9223372036854775807", max},
        {"-9223372036854775808", min},
        {"9999999999999999999", max},
        {"-99999999999999999999999", min},
        {"0000000000000000000000042", 42},
    };
    for (const auto& [text, expected] : integers) EXPECT_EQ(read_ok(text), value(expected)) << text;
    std::vector<std::string> doubles = {
        "0.1",
        "-0.0",
        "1.7976931348623157e308",
        "1e309",
        "-1e400",
        "2.2250738585072011e-308",
        "4.9e-324",
        "1e-400",
        "123456789012345678901234567890.5",
        "0.30000000000000004",
        "9007199254740993.0",
        "1.00000000000000011102230246251565404236316680908203125",
    };
    uint64_t seed = 7;
    for (int i = 0; i < 2000; ++i) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        double d;
        // A random sign and mantissa with an exponent between 2^-511 and 2^512.
        uint64_t exponent = ((seed >> 53) & 0x3FF) + 0x200;
        uint64_t bits = (seed & ~(uint64_t(0x7FF) << 52)) | (exponent << 52);
        std::memcpy(&d, &bits, sizeof d);
        // Seventeen and seven significant digits, and long fixed forms of up to 165 digits.
        const char* const formats[] = {"%.16e", "%.6e", "%.9f"};
        char text[200];
        std::snprintf(text, sizeof text, formats[i % 3], d);
        doubles.push_back(text);
    }
    for (const std::string& text : doubles) {
        value v = read_ok("[" + text + "]");
        ASSERT_EQ(v.as_array().size(), 1u) << text;
        ASSERT_TRUE(v.as_array()[0].is_double()) << text;
        double ours = v.as_array()[0].as_double(), expected = std::strtod(text.c_str(), nullptr);
        EXPECT_EQ(std::memcmp(&ours, &expected, sizeof ours), 0) << text;
    }
}

// Arrays and objects gather their elements on stacks shared by every open container: nested
// and sibling containers keep their own elements, and of repeated keys the last one wins
// whatever kinds they hold.
TEST(JsonReader, NestedContainersKeepTheirOwnElements) {
    EXPECT_EQ(read_ok("[[1, [2, 3]], [], [[[]]], 4]"), arr({arr({1, arr({2, 3})}), arr({}), arr({arr({arr({})})}), 4}));
    EXPECT_EQ(read_ok("{\"a\": [1, {\"a\": 2, \"a\": [3]}], \"b\": {\"c\": {}}, \"a\": {\"d\": 1}}"),
              obj({{"a", obj({{"d", 1}})}, {"b", obj({{"c", obj({})}})}}));
    EXPECT_EQ(read_ok("[{\"k\": [1, 2]}, {\"k\": \"a string longer than fifteen\", \"k\": 5}, {\"k\": {\"x\": [1]}}]"),
              arr({obj({{"k", arr({1, 2})}}), obj({{"k", 5}}), obj({{"k", obj({{"x", arr({1})}})}})}));
    std::string many = "[";
    value::array_t expected;
    for (int i = 0; i < 3000; ++i) {
        many += (i ? ", [" : "[") + std::to_string(i) + ", {\"n\": [" + std::to_string(-i) + "]}]";
        expected.push_back(arr({i, obj({{"n", arr({-i})}})}));
    }
    value v = read_ok(many + "]");
    EXPECT_EQ(v, arr(expected));
    EXPECT_EQ(v.as_array().capacity(), 3000u);
}

// A large object whose keys come out of order gathers the rest of its members and inserts
// them sorted at the close: the result and the last-wins rule are those of member-by-member
// insertion, across both parts and within each.
TEST(JsonReader, LargeObjectsOutOfOrderKeepEveryMemberAndTheLastDuplicate) {
    for (int count : {63, 64, 65, 300}) {
        std::string text = "{";
        value::object_t expected;
        auto add = [&](const std::string& key, const std::string& json, value v) {
            text += (text.size() > 1 ? ", \"" : "\"") + key + "\": " + json;
            expected[key] = std::move(v);
        };
        for (int i = 0; i < count; ++i) {
            int n = (i * 37) % count;  // a permutation: every key once, out of order
            std::string key = "member " + std::to_string(n) + (n % 3 ? " with a key longer than fifteen" : "");
            add(key, "{\"n\": [" + std::to_string(n) + "], \"k\": {\"n\": " + std::to_string(i) + "}}",
                obj({{"n", arr({n})}, {"k", obj({{"n", i}})}}));
        }
        // Repeats of keys from the first members and from later ones, of another kind.
        add("member 0", "\"first repeat\"", value("first repeat"));
        add("member 1 with a key longer than fifteen", "1", value(1));
        add("member 0", "\"second repeat\"", value("second repeat"));
        add("zz", "[]", arr({}));
        add("member " + std::to_string(count - 1) + ((count - 1) % 3 ? " with a key longer than fifteen" : ""), "null",
            value());
        EXPECT_EQ(read_ok(text + "}"), obj(expected)) << count;
        // An error among the gathered members fails the whole read.
        value v;
        const char* message = nullptr;
        EXPECT_FALSE(parse_json(text + ", \"a\": [1, {\"b\": @}]}", v, nullptr, nullptr, &message)) << count;
        EXPECT_STREQ(message, "Expected value");
        EXPECT_TRUE(v.is_null());
    }
}

TEST(JsonReader, ScanNumberReportsCharactersTaken) {
    struct row {
        const char* text;
        size_t taken;
        value expected;
    };
    const row rows[] = {
        {"12,", 2, value(12)},       {"-", 1, value(0)},
        {"1e", 2, value(1.0)},       {"1e+5x", 4, value(1e5)},
        {"1.2.3", 3, value(1.2)},    {"3.5e-1]", 6, value(0.35)},
        {"1ee", 2, value(1.0)},      {"0x1F", 1, value(0)},
        {"-inf", 1, value(0)},       {"-.5}", 3, value(-0.5)},
        {"7.25 ", 4, value(7.25)},   {"1.5e", 4, value(1.5)},
        {"2e3-1", 3, value(2000.0)}, {"12345678901234567890x", 20, value(std::numeric_limits<int64_t>::max())},
    };
    for (const row& r : rows) {
        value v;
        std::string t = r.text;
        EXPECT_EQ(scan_json_number(t.data(), t.data() + t.size(), v), r.taken) << r.text;
        EXPECT_EQ(v, r.expected) << r.text;
    }
}
}  // namespace
