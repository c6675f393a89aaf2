// The placeholder grammar, the defaults pass and the expansion into text, positions and fields.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/utf.h"
#include "vantrel/text/snippet_content.h"

namespace {

// Only the result code survives: the tree built in root is dropped on return, so a test that looks
// at nodes has to call parseSnippetContent itself.
SnippetParseResult parse(const std::string& content) {
    SnippetNode root;
    return parseSnippetContent(utf8_to_utf32(content), root);
}

// EXPECT rather than ASSERT, because gtest's ASSERT macros can't be used in a function that
// returns a value. After a failure the caller still gets out in whatever state it was left.
ExpandedSnippet expand(const std::string& content, const SnippetVariables& variables = {}) {
    ExpandedSnippet out;
    EXPECT_TRUE(expandSnippet(utf8_to_utf32(content), variables, out)) << content;
    return out;
}

std::string text_of(const ExpandedSnippet& s) { return utf32_to_utf8(s.text); }

// The text at each occurrence of a field, in order.
std::vector<std::string> occurrences(const ExpandedSnippet& s, size_t field) {
    std::vector<std::string> out;
    // An occurrence is a pair of indices into positions, not a pair of text offsets; the offsets
    // come from looking both up, and the end is exclusive.
    for (const auto& [a, b] : s.fields.at(field).occurrences)
        out.push_back(utf32_to_utf8(s.text.substr(size_t(s.positions[a]), size_t(s.positions[b] - s.positions[a]))));
    return out;
}

TEST(SnippetGrammar, ParseResults) {
    struct row {
        const char* content;
        SnippetParseResult result;
    };
    // An unclosed brace is an error once a default or a regex has begun, yet a bare "${1" passes.
    // In "${1:${2:x}" the single brace closes the inner field, which leaves the outer one open.
    const row rows[] = {
        {"", SnippetParseResult::success},
        {"plain", SnippetParseResult::success},
        {"a$", SnippetParseResult::empty_key},
        {"${}", SnippetParseResult::empty_key},
        {"${:x}", SnippetParseResult::empty_key},
        {"${/a/b/}", SnippetParseResult::empty_key},
        {"$ x", SnippetParseResult::empty_key},
        {"${1:abc", SnippetParseResult::missing_brace},
        {"${1:${2:x}", SnippetParseResult::missing_brace},
        {"${1/a/b", SnippetParseResult::malformed_regex},
        {"${1/a", SnippetParseResult::malformed_regex},
        {"${1/a/b/g", SnippetParseResult::malformed_regex},
        {"${1", SnippetParseResult::success},
        {"${foo bar}", SnippetParseResult::success},
        {"}", SnippetParseResult::success},
        {"x\\", SnippetParseResult::success},
    };
    for (const row& r : rows) EXPECT_EQ(parse(r.content), r.result) << r.content;
    EXPECT_STREQ(snippet_parse_message(SnippetParseResult::empty_key), "Empty key");
    EXPECT_STREQ(snippet_parse_message(SnippetParseResult::missing_brace), "Missing brace");
    EXPECT_STREQ(snippet_parse_message(SnippetParseResult::malformed_regex), "Malformed regex");
    EXPECT_STREQ(snippet_parse_message(SnippetParseResult::nesting_too_deep), "Nesting too deep");
}

TEST(SnippetGrammar, EscapesAndNames) {
    struct row {
        const char* content;
        const char* text;
    };
    // A backslash goes away only before a special character, so \$ gives $ while \n stays as two
    // characters. In "$1 ${1:x}" the default also fills the earlier, bare $1.
    const row rows[] = {
        {"a\\$b", "a$b"},     {"a\\nb", "a\\nb"}, {"x\\", "x\\"},          {"\\{\\}\\\\", "{}\\"},
        {"$1a", "a"},         {"}", "}"},         {"${1}b", "b"},          {"${1:one} $1", "one one"},
        {"$1 ${1:x}", "x x"}, {"$FOO.", "."},     {"${FOO:dflt}", "dflt"},
    };
    for (const row& r : rows) EXPECT_EQ(text_of(expand(r.content)), r.text) << r.content;

    SnippetNode root;
    // Three ways a name ends: in braces it may hold a space, after a bare $ a number stops at the
    // first non-digit ("$1a" names 1), and a word stops at the dot.
    ASSERT_EQ(parseSnippetContent(std::u32string(U"${foo bar}$1a$TM_FILENAME."), root), SnippetParseResult::success);
    std::vector<std::u32string> names;
    for (const auto& n : root.children)
        if (n->kind == SnippetNode::placeholder_node) names.push_back(n->text);
    EXPECT_EQ(names, (std::vector<std::u32string>{U"foo bar", U"1", U"TM_FILENAME"}));
}

TEST(SnippetGrammar, NestingIsCapped) {
    std::string deep;
    // One level more than allowed, with every brace closed, so that depth is the sole reason left
    // to fail.
    for (int i = 0; i < max_snippet_depth + 1; ++i) deep += "${1:";
    for (int i = 0; i < max_snippet_depth + 1; ++i) deep += "}";
    EXPECT_EQ(parse(deep), SnippetParseResult::nesting_too_deep);

    // Each default holds two copies of the next one: copying the defaults would double the
    // tree once per field.
    std::string doubling;
    // Counts down from "${40:$41$41}" to "${2:$3$3}". Braces never nest here; the depth comes from
    // the chain of defaults. Copied out in full, field 2 alone would hold 2^39 uses of $41.
    for (int i = 40; i > 1; --i)
        doubling += "${" + std::to_string(i) + ":$" + std::to_string(i + 1) + "$" + std::to_string(i + 1) + "}";
    EXPECT_EQ(parse(doubling), SnippetParseResult::nesting_too_deep);
    // The same shape stays legal while the chain is short: field 3 is "a", field 2 "aa" and field
    // 1 "aaaa", seven letters in all.
    EXPECT_EQ(parse("${3:a}${2:$3$3}${1:$2$2}"), SnippetParseResult::success);
    EXPECT_EQ(text_of(expand("${3:a}${2:$3$3}${1:$2$2}")), "aaaaaaa");
}

TEST(SnippetExpansion, FieldsAndMirrors) {
    // The three uses land at 0 to 3, 4 to 7 and 8 to 11. The one with a regex becomes a mirror of
    // the first and is not counted among the occurrences.
    const ExpandedSnippet s = expand("${1:one} $1 ${1/o/0/g}");
    EXPECT_EQ(text_of(s), "one one 0ne");
    ASSERT_EQ(s.fields.size(), 2u);
    EXPECT_EQ(s.fields[0].number, 1);
    EXPECT_EQ(occurrences(s, 0), (std::vector<std::string>{"one", "one"}));
    ASSERT_EQ(s.fields[0].mirrors.size(), 1u);
    const SnippetFieldMirror& m = s.fields[0].mirrors[0];
    EXPECT_EQ(s.positions[m.source_start], 0);
    EXPECT_EQ(s.positions[m.source_end], 3);
    EXPECT_EQ(s.positions[m.target_start], 8);
    EXPECT_EQ(s.positions[m.target_end], 11);
    // No field 0 in the content: one empty field 0 at the end.
    EXPECT_EQ(s.fields[1].number, INT32_MAX);
    EXPECT_EQ(occurrences(s, 1), (std::vector<std::string>{""}));
    // 11 is the length of the text, so the added field sits after the last character.
    EXPECT_EQ(s.positions[s.fields[1].occurrences[0].first], 11);
    // Equal neighbours are allowed: the mirror's end and the empty last field both stand at 11.
    for (size_t i = 1; i < s.positions.size(); ++i) EXPECT_LE(s.positions[i - 1], s.positions[i]);

    // With no plain use of the field there is nothing to mirror from, so both uses count as
    // occurrences.
    const ExpandedSnippet only_mirrors = expand("${1/a/b/} ${1/c/d/}");
    ASSERT_EQ(only_mirrors.fields.size(), 2u);
    EXPECT_TRUE(only_mirrors.fields[0].mirrors.empty());
    EXPECT_EQ(only_mirrors.fields[0].occurrences.size(), 2u);

    // Fields are sorted by number, not by place in the content. Field 0 carries INT32_MAX, which
    // puts it last although it stands at offset 1.
    const ExpandedSnippet ordered = expand("a$0b${2:two}${1:one}");
    ASSERT_EQ(ordered.fields.size(), 3u);
    EXPECT_EQ(ordered.fields[0].number, 1);
    EXPECT_EQ(ordered.fields[1].number, 2);
    EXPECT_EQ(ordered.fields[2].number, INT32_MAX);
    EXPECT_EQ(ordered.positions[ordered.fields[2].occurrences[0].first], 1);

    // A regex that does not compile leaves the value as it is and makes no mirror.
    const ExpandedSnippet bad = expand("${1:x} ${1/(/y/}");
    EXPECT_EQ(text_of(bad), "x x");
    EXPECT_TRUE(bad.fields[0].mirrors.empty());
}

TEST(SnippetExpansion, DefaultNeverHoldsItself) {
    // The inner $1 expands to nothing, and its empty occurrence is listed ahead of the one that
    // encloses it.
    const ExpandedSnippet s = expand("${1:a$1}");
    EXPECT_EQ(text_of(s), "a");
    EXPECT_EQ(occurrences(s, 0), (std::vector<std::string>{"", "a"}));
    // Two defaults that name each other also come to an end: the first field gives "ab", the
    // second "bab".
    EXPECT_EQ(text_of(expand("${1:a$2}${2:b$1}")), "abbab");
}

TEST(SnippetExpansion, Variables) {
    const SnippetVariables vars = {{U"NAME", U"hello world"}, {U"1", U"given"}};
    // The last pattern matches the whole value but puts back just its first group in upper case,
    // so " world" is gone.
    EXPECT_EQ(text_of(expand("$NAME|${NAME}|${NAME/o/0/g}|${NAME/(\\w+).*/\\U$1/}", vars)),
              "hello world|hello world|hell0 w0rld|HELLO");
    // An unset variable counts as empty text: its default is used, itself expanded, and a regex
    // still runs on it, so ^$ matches.
    EXPECT_EQ(text_of(expand("[$MISSING][${MISSING:def $NAME}][${MISSING/^$/empty/}]", vars)),
              "[][def hello world][empty]");
    // Field names are looked up too.
    EXPECT_EQ(text_of(expand("${1:x}", vars)), "given");
    // Without g the regex replaces the first match alone, hence "Ii" and not "II".
    EXPECT_EQ(text_of(expand("${1/i/I/i}", {{U"1", U"ii"}})), "Ii");
    EXPECT_EQ(expandSnippetVariables("${A} ${1:field} $B", {{"A", "alpha"}, {"B", "beta"}}), "alpha field beta");
    // Content that does not parse gives an empty string, not the source text.
    EXPECT_EQ(expandSnippetVariables("${1:open", {}), "");
}

}  // namespace
