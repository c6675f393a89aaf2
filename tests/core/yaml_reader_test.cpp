/*
 * Checks parse_yaml, which turns YAML text into a value tree and reports failure with a message
 * and position. Most tests go through read_ok, which puts the required header in front of a body
 * and returns the parsed value, so they can compare whole trees. Since equality ignores positions,
 * those have tests of their own. The error table calls the parser directly, because there the
 * header itself is under test and the output must stay untouched.
 */
#include "core/yaml.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {
value arr(value::array_t a) { return value(std::move(a)); }
value obj(value::object_t o) { return value(std::move(o)); }

const std::string header = "%YAML 1.2\n---\n";

// A failed parse is recorded without stopping the test, and the caller then compares against
// whatever v holds, a null if nothing was written.
value read_ok(const std::string& body) {
    value v;
    std::string message;
    EXPECT_TRUE(parse_yaml(header + body, v, nullptr, nullptr, &message)) << body << ": " << message;
    return v;
}

TEST(YamlReader, PlainScalarTyping) {
    struct row {
        const char* text;
        value expected;
    };
    // Only plain decimal forms become numbers: hexadecimal, a leading plus and a leading dot stay
    // strings. An exponent makes a double, so 1e3 is 1000.0 and not the integer 1000. Quoting
    // always yields a string.
    const row rows[] = {
        {"42", value(42)},
        {"-7", value(-7)},
        {"3.5", value(3.5)},
        {"1e3", value(1000.0)},
        {"true", value(true)},
        {"false", value(false)},
        {"1.2.3", value("1.2.3")},
        {"0x1F", value("0x1F")},
        {"+5", value("+5")},
        {".5", value(".5")},
        {"yes", value("yes")},
        {"True", value("True")},
        {"\"42\"", value("42")},
        {"'true'", value("true")},
        {"-x", value("-x")},
        {"null", value()},
        {"", value()},
        {"12 apples", value("12 apples")},
        // The parser reports these as nulls too; only the lower-case word is null here.
        {"~", value("~")},
        {"Null", value("Null")},
        {"NULL", value("NULL")},
        {"&anchor ~", value("~")},
        {"Nullable", value("Nullable")},
        {"~/path", value("~/path")},
    };
    for (const row& r : rows)
        EXPECT_EQ(read_ok(std::string("v: ") + r.text + "\n"), obj({{"v", r.expected}})) << r.text;
}

TEST(YamlReader, StructuresAndKeys) {
    // The key 1 becomes the string "1", since object keys are strings whatever a value of that
    // spelling would be.
    EXPECT_EQ(read_ok("a: [1, x]\nb:\n  - {c: d}\n1: one\nempty:\n"),
              obj({{"a", arr({1, "x"})}, {"b", arr({obj({{"c", "d"}})})}, {"1", "one"}, {"empty", value()}}));
    EXPECT_EQ(read_ok("- 1\n- - 2\n"), arr({1, arr({2})}));
    EXPECT_EQ(read_ok("plain\n"), value("plain"));
    EXPECT_TRUE(read_ok("").is_null());
}

// The null spellings other than "null" are string keys, also right after an empty value (whose
// node the parser places at the next key) and in flow collections.
TEST(YamlReader, NullSpellingsAsKeysAndInCollections) {
    EXPECT_EQ(read_ok("~: a\nNull: b\nNULL: c\n"), obj({{"~", "a"}, {"Null", "b"}, {"NULL", "c"}}));
    EXPECT_EQ(read_ok("first:\nNull: 1\nsecond:\n~:\n"),
              obj({{"first", value()}, {"Null", 1}, {"second", value()}, {"~", value()}}));
    EXPECT_EQ(read_ok("{a: , Null: ~, NULL: null}\n"), obj({{"a", value()}, {"Null", "~"}, {"NULL", value()}}));
    // The gap between two commas counts as an element and reads as null, so four elements come
    // out.
    EXPECT_EQ(read_ok("[~, , null, NULL]\n"), arr({"~", value(), value(), "NULL"}));
    EXPECT_EQ(read_ok("- ~\n-\n- Null\n"), arr({"~", value(), "Null"}));
    EXPECT_EQ(read_ok("\xC3\xA9t\xC3\xA9: ~\n"), obj({{"\xC3\xA9t\xC3\xA9", "~"}}));
    EXPECT_EQ(read_ok("~\n"), value("~"));
    value v;
    std::string message;
    // The lower-case word is a real null, and a null cannot be a key, so the mapping is refused.
    EXPECT_FALSE(parse_yaml(header + "null: 1\n", v, nullptr, nullptr, &message));
    EXPECT_EQ(message, "Non-string key used in mapping");
}

TEST(YamlReader, AliasesStandAsNullAndKeepPairs) {
    // The alias is not resolved to 1, but it still has to fill the value slot of b; if it were
    // skipped, c would be taken as the value of b and every later pair would shift.
    EXPECT_EQ(read_ok("a: &x 1\nb: *x\nc: 2\n"), obj({{"a", 1}, {"b", value()}, {"c", 2}}));
}

// The second document has an unclosed bracket, so success shows that its contents do not affect
// the result.
TEST(YamlReader, OnlyTheFirstDocumentIsRead) { EXPECT_EQ(read_ok("first\n---\nsecond: [\n"), value("first")); }

TEST(YamlReader, NodesCarryTheirPositions) {
    value v = read_ok("name: Example\nlist:\n  - one\n  - two\n\n\n\n\n    # padding\nlater:\n    key: deep\n");
    EXPECT_EQ(v.line(), 2);
    EXPECT_EQ(v.column(), 0);
    const value& name = v.as_object().at("name");
    EXPECT_EQ(name.line(), 2);
    EXPECT_EQ(name.column(), 6);
    const value& two = v.as_object().at("list").as_array()[1];
    EXPECT_EQ(two.line(), 5);
    EXPECT_EQ(two.column(), 4);
    const value& deep = v.as_object().at("later").as_object().at("key");
    EXPECT_EQ(deep.line(), 12);
    EXPECT_EQ(deep.column(), 9);
    // Lines beyond the 16-bit position fields are unknown rather than wrapped.
    value far = read_ok(std::string(40000, '\n') + "x: 1\n");
    EXPECT_EQ(far.line(), -1);
    EXPECT_EQ(far.column(), 0);
}

// Keys in falling order, many of them, come out sorted, each member with its own position.
TEST(YamlReader, LargeMappingsInAnyKeyOrderComeOutSorted) {
    std::string text;
    for (int i = 3000; i-- > 0;) text += "k" + std::to_string(i) + ": {b: " + std::to_string(i) + ", a: [x]}\n";
    value v = read_ok(text);
    const value::object_t& members = v.as_object();
    ASSERT_EQ(members.size(), 3000u);
    EXPECT_TRUE(
        std::is_sorted(members.begin(), members.end(), [](const auto& a, const auto& b) { return a.first < b.first; }));
    const value& last = members.at("k0");
    EXPECT_EQ(last, obj({{"a", arr({"x"})}, {"b", 0}}));
    EXPECT_EQ(last.line(), 2 + 2999);
    EXPECT_EQ(last.column(), 4);
    // In "k0: {b: 0, ..." the brace is at column 4 and the 0 at column 8, so sorting must carry
    // each position along with its member.
    EXPECT_EQ(last.as_object().at("b").column(), 8);
}

TEST(YamlReader, Errors) {
    struct row {
        std::string text;
        const char* message;
        int32_t line, column;
    };
    // These straddle the depth limit: 63 brackets around a scalar are accepted below, while with
    // 64 the scalar inside is one level too deep and is reported at its own column, 64.
    std::string deep63, deep64;
    for (int i = 0; i < 63; ++i) deep63 += "[";
    deep64 = deep63 + "[";
    // The header must be the very first bytes, so a byte order mark, a comment or a blank line
    // before it is refused. Duplicates are reported at the repeated key: the second x in "a: {x:
    // 1, x: 2}" is at column 10. A missing header or a non-string key reports 0, 0.
    const row rows[] = {
        {"a: 1\n", "%YAML indicator is required", 0, 0},
        {"\xEF\xBB\xBF%YAML 1.2\n---\na: 1\n", "%YAML indicator is required", 0, 0},
        {"# comment\n%YAML 1.2\n", "%YAML indicator is required", 0, 0},
        {"\n%YAML 1.2\n", "%YAML indicator is required", 0, 0},
        {"", "%YAML indicator is required", 0, 0},
        {header + "a: 1\nb: 2\na: 3\n", "Duplicate key in mapping", 4, 0},
        {header + "b: 1\na: {x: 1, x: 2}\n", "Duplicate key in mapping", 3, 10},
        // The repeat is refused where it stands, before its value is read.
        {header + "a: 1\na: " + deep64 + "x" + std::string(64, ']') + "\n", "Duplicate key in mapping", 3, 0},
        {header + "? [1]\n: 2\n", "Non-string key used in mapping", 0, 0},
        {header + "? {k: v}\n: 2\n", "Non-string key used in mapping", 0, 0},
        {header + deep64 + "x" + std::string(64, ']') + "\n", "nesting too deep", 2, 64},
        {header + "a: [1, 2\n", "end of sequence flow not found", 3, 0},
    };
    for (const row& r : rows) {
        // Starts with recognisable contents to show that a failed parse never hands out a partial
        // tree.
        value v("unchanged");
        int32_t line = -2, column = -2;
        std::string message;
        EXPECT_FALSE(parse_yaml(r.text, v, &line, &column, &message)) << r.text;
        EXPECT_EQ(message, r.message) << r.text;
        EXPECT_EQ(line, r.line) << r.text;
        EXPECT_EQ(column, r.column) << r.text;
        EXPECT_EQ(v, value("unchanged")) << r.text;
    }
    value v;
    EXPECT_TRUE(parse_yaml(header + deep63 + "x" + std::string(63, ']') + "\n", v));
    // Each of the position and message outputs may be null.
    EXPECT_TRUE(parse_yaml("%YAML 1.2\n---\n[1]\n", v, nullptr, nullptr, nullptr));
}
}  // namespace
