/*
 * Checks the exact text that write_json and write_json_pretty append to an inline_buffer, and that
 * parse_json turns that text back into an equal value. Small helpers build containers and return a
 * writer's whole output as a string, so most tests compare it with one literal. The round-trip
 * tests feed the output back through the parser, and the golden test starts from stored text and
 * must arrive at the same bytes again.
 */
#include "core/json.h"
#include "support/temp_dir.h"
#include "support/test_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

namespace {
// The parameter type decides how a braced list is read: arr({}) is an empty array and obj({}) an
// empty object.
value arr(value::array_t a) { return value(std::move(a)); }
value obj(value::object_t o) { return value(std::move(o)); }

std::string compact(const value& v) {
    inline_buffer buf;
    write_json(v, buf);
    return buf.str();
}

std::string pretty(const value& v) {
    inline_buffer buf;
    write_json_pretty(v, buf);
    return buf.str();
}

std::string read_file(const std::string& name) {
    return support::temp_dir::read(support::test_data_dir() + "/json/" + name);
}

TEST(JsonWriter, CompactScalars) {
    struct row {
        value v;
        const char* text;
    };
    // A double stays recognisable as one, so 3.0 gives "3.0" where the integer 3 gives "3".
    // Doubles carry at most twelve significant digits: 0.1 + 0.2 comes out as 0.3, and
    // 123456789012345.0 loses its last three digits, so such a number does not read back exactly.
    const row rows[] = {
        {value(), "null"},
        {value(true), "true"},
        {value(false), "false"},
        {value(3), "3"},
        {value(INT64_MIN), "-9223372036854775808"},
        {value(3.0), "3.0"},
        {value(0.1 + 0.2), "0.3"},
        {value(-0.5), "-0.5"},
        {value(1e20), "1e+20"},
        {value(123456789012345.0), "1.23456789012e+14"},
        {value(-0.0), "-0.0"},
        // NaN and infinities would make the whole file unreadable next time.
        {value(std::numeric_limits<double>::infinity()), "null"},
        {value(-std::numeric_limits<double>::infinity()), "null"},
        {value(std::numeric_limits<double>::quiet_NaN()), "null"},
        // Control bytes are escaped so that every JSON reader takes the text.
        {value("tab\there"), "\"tab\\there\""},
        {value("line\nfeed \"q\" back\\slash\r"), "\"line\\nfeed \\\"q\\\" back\\\\slash\\r\""},
        {value("\b\f\x01\x1F\x7F"), "\"\\b\\f\\u0001\\u001f\x7F\""},
        {value("\xC3\xA9"), "\"\xC3\xA9\""},
    };
    for (const row& r : rows) EXPECT_EQ(compact(r.v), r.text);
    // The explicit length 3 keeps the zero byte and the b; without it the string would end after
    // the a.
    EXPECT_EQ(compact(value(std::string("a\0b", 3))), "\"a\\u0000b\"");
}

// Every byte below 0x20 comes out escaped, in values and keys, and reads back as it was.
TEST(JsonWriter, ControlBytesRoundTripEscaped) {
    std::string all;
    for (int c = 0; c < 0x20; ++c) all += char(c);
    value::object_t members;
    members[all] = value(all);
    // Each control byte is also a key of its own, and stands between two ordinary characters in a
    // value.
    for (int c = 0; c < 0x20; ++c) members[std::string(1, char(c))] = value(std::string("x") + char(c) + "y");
    const value v(members);
    for (bool is_pretty : {false, true}) {
        SCOPED_TRACE(is_pretty ? "pretty" : "compact");
        const std::string text = is_pretty ? pretty(v) : compact(v);
        // Tracks whether the scan is inside a string. The pretty form has raw tabs and newlines
        // between tokens, so only bytes within quotes may be held to the 0x20 limit.
        bool quoted = false;
        for (size_t i = 0; i < text.size(); ++i) {
            const auto c = static_cast<unsigned char>(text[i]);
            if (!quoted) {
                quoted = c == '"';
                continue;
            }
            EXPECT_GE(c, 0x20u) << "at " << i;
            // Without the skip, an escaped quote would look like the end of the string and turn
            // the tracking inside out.
            if (c == '\\') ++i;  // the escaped character
            else if (c == '"') quoted = false;
        }
        value back;
        ASSERT_TRUE(parse_json(text, back));
        EXPECT_EQ(back, v);
    }
}

TEST(JsonWriter, CompactContainers) {
    EXPECT_EQ(compact(arr({})), "[]");
    EXPECT_EQ(compact(obj({})), "{}");
    // The members are given as b, a and come out as a, b: without a key order, keys are written in
    // byte order.
    EXPECT_EQ(compact(obj({{"b", "x"}, {"a", arr({1, 2})}})), "{\"a\": [1, 2], \"b\": \"x\"}");
    EXPECT_EQ(compact(obj({{"k\"", value()}})), "{\"k\\\"\": null}");
}

TEST(JsonWriter, PrettyForm) {
    // A container that is a member's value starts on the line below its key, while a scalar stays
    // on the key's line. Even an empty container takes two lines, and the text ends with a
    // newline.
    EXPECT_EQ(pretty(obj({{"a", arr({1, 2})}, {"b", "x"}})),
              "{\n\t\"a\":\n\t[\n\t\t1,\n\t\t2\n\t],\n\t\"b\": \"x\"\n}\n");
    EXPECT_EQ(pretty(arr({})), "[\n]\n");
    EXPECT_EQ(pretty(obj({})), "{\n}\n");
    EXPECT_EQ(pretty(value(2)), "2\n");
    EXPECT_EQ(pretty(arr({arr({})})), "[\n\t[\n\t]\n]\n");
}

TEST(JsonWriter, PrettyFormInAGivenKeyOrder) {
    // This order has no "*", so the unlisted key m comes after z and a. It is attached to
    // "windows" below and takes effect on the object inside that array. The entry holds a pointer,
    // so this order must live as long as the one that refers to it.
    const json_key_order inner{{{"z"}, {"a"}}};
    // Unlisted keys go where "*" stands; without one they would follow the listed keys.
    const json_key_order top{{{"windows", &inner}, {"*"}, {"last"}, {"missing"}}};
    const value v = obj({{"last", value(int64_t(1))},
                         {"b", value(int64_t(2))},
                         {"a", value(int64_t(3))},
                         {"windows", arr({obj({{"a", value(true)}, {"m", value(false)}, {"z", value(int64_t(0))}})})}});
    inline_buffer out;
    // "missing" is listed but the value has no such member, so nothing is written for it.
    write_json_pretty(v, out, &top);
    EXPECT_EQ(out.str(),
              "{\n\t\"windows\":\n\t[\n\t\t{\n\t\t\t\"z\": 0,\n\t\t\t\"a\": true,\n\t\t\t\"m\": false\n\t\t}\n\t],"
              "\n\t\"a\": 3,\n\t\"b\": 2,\n\t\"last\": 1\n}\n");
    // The same value without an order: byte order, as the plain pretty form.
    inline_buffer plain;
    write_json_pretty(v, plain, nullptr);
    EXPECT_EQ(plain.str(), pretty(v));
}

TEST(JsonWriter, AppendsToTheBuffer) {
    inline_buffer buf;
    write_json(value(1), buf);
    write_json(value("a"), buf);
    // The writer puts no separator between two calls, so a caller that writes several values has
    // to add its own.
    EXPECT_EQ(buf.str(), "1\"a\"");
}

TEST(JsonWriter, GoldenFilesRoundTrip) {
    std::string pretty_text = read_file("settings.pretty.json");
    std::string compact_text = read_file("settings.compact.json");
    ASSERT_FALSE(pretty_text.empty());
    value from_pretty, from_compact;
    ASSERT_TRUE(parse_json(pretty_text, from_pretty));
    ASSERT_TRUE(parse_json(compact_text, from_compact));
    EXPECT_EQ(from_pretty, from_compact);
    // One parsed value must reproduce both files byte for byte, so the files have to keep the
    // writer's own key order, spacing and number forms.
    EXPECT_EQ(pretty(from_pretty), pretty_text);
    EXPECT_EQ(compact(from_pretty), compact_text);
}

TEST(JsonWriter, StringsSurviveARoundTrip) {
    std::string all;
    // Bytes from 0x80 up in plain ascending order are not valid UTF-8, so writer and parser must
    // both carry such bytes through unchanged.
    for (int c = 0; c < 256; ++c) all += char(c);
    value v = obj({{all, all}});
    for (const std::string& text : {compact(v), pretty(v)}) {
        value back;
        ASSERT_TRUE(parse_json(text, back));
        EXPECT_EQ(back, v);
    }
}
}  // namespace
