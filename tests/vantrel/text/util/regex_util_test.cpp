/*
 * Exercises the regex helpers: escaping literal text, finding back references, parsing lists of
 * substitutions and rewriting format strings. Patterns are written as UTF-8 literals and converted
 * by u(). Parsed transforms are judged by running them through apply_all() as well as by their
 * number, so wrong flags or formats show up in the output.
 */
#include "vantrel/text/util/regex_util.h"

#include <gtest/gtest.h>

#include <string>

#include "core/utf.h"
#include "support/recording_listener.h"

namespace {

std::u32string u(const char* s) { return utf8_to_utf32(s); }

TEST(RegexUtil, EscapeRegex) {
    // The slash, the hash sign and the accented letter pass through unescaped; the backslash is
    // itself doubled.
    EXPECT_EQ(escape_regex(u("a.b[c]\\d/e#f\xc3\xa9")), u("a\\.b\\[c\\]\\\\d/e#f\xc3\xa9"));
    EXPECT_EQ(escape_regex(u("{}+*?|^$()-,=:!")), u("\\{\\}\\+\\*\\?\\|\\^\\$\\(\\)\\-\\,\\=\\:\\!"));
    EXPECT_EQ(escape_regex(u("")), u(""));
}

TEST(RegexUtil, BackReferences) {
    struct case_t {
        const char* pattern;
        std::vector<std::string> references;
    };
    // Backslashes pair up from the left. Two and a 1 are an escaped backslash and a plain digit,
    // so no reference; three and a 2 leave \2 after the first pair. A lone backslash at the end is
    // ignored.
    const case_t cases[] = {
        {"\\1", {"\\1"}},     {"\\\\1", {}},   {"a\\12b\\3", {"\\12", "\\3"}},
        {"\\\\\\2", {"\\2"}}, {"\\a1 \\", {}}, {"", {}},
    };
    for (const auto& c : cases) {
        const std::u32string pattern = u(c.pattern);
        std::vector<usubstring> found = {usubstring()};  // appended to, not replaced
        find_back_references(pattern, found);
        std::vector<std::string> texts;
        // Starts at 1 to skip the placeholder put in above.
        for (size_t i = 1; i < found.size(); ++i) texts.push_back(utf32_to_utf8(found[i]));
        EXPECT_EQ(texts, c.references) << c.pattern;
        EXPECT_EQ(has_back_references(pattern), !c.references.empty()) << c.pattern;
    }
}

// Applies every transform in turn.
std::string apply_all(const std::vector<regex_transform>& transforms, const char* text) {
    std::u32string s = u(text);
    // Each transform works on the output of the one before, so a to b followed by b to c turns "a"
    // into "c".
    for (const regex_transform& t : transforms) s = boost::regex_replace(s, t.regex, t.format, t.flags);
    return utf32_to_utf8(s);
}

TEST(RegexUtil, TransformLists) {
    struct case_t {
        const char* list;
        size_t count;
        const char* input;
        const char* output;
    };
    // Without g only the first match changes: "baab aa" gives "bb aa", keeping the last two
    // letters. The m flag decides whether ^ matches after a newline, and a comment runs from # to
    // the end of its line.
    const case_t cases[] = {
        {"s/a+//;", 1, "baab aa", "bb aa"},
        {"/x/y/g", 1, "xx", "yy"},
        {"/A/x/gi", 1, "aAa", "xxx"},
        {"/A/x/g", 1, "aAa", "axa"},
        {"/^b/x/gm", 1, "a\nb", "a\nx"},
        {"/^b/x/g", 1, "a\nb", "a\nb"},
        {"/a\\/b/c/", 1, "xa/b", "xc"},
        {"/(\\w+) (\\w+)/$2 \\1/", 1, "one two", "two one"},
        {"# comment /x/y/\n/a/b/g # trailing /c/d/\n  /c/d/", 2, "abc", "bbd"},
        {"/a/b/;/b/c/", 2, "a", "c"},
        {"/(a)|b/(?1A:B)/g", 1, "ab", "AB"},
    };
    for (const auto& c : cases) {
        std::vector<regex_transform> out(3);  // emptied first
        parseRegexes(u(c.list), out);
        EXPECT_EQ(out.size(), c.count) << c.list;
        EXPECT_EQ(apply_all(out, c.input), c.output) << c.list;
    }
}

TEST(RegexUtil, MalformedLastTransformIsLoggedAndDropped) {
    recording_listener log;
    add_log_listener(&log);
    std::vector<regex_transform> out;
    parseRegexes(u("/x/y"), out);
    EXPECT_TRUE(out.empty());
    // The good transform before the malformed one is kept, and the logged text starts after the
    // newline that separates them.
    parseRegexes(u("/a/b/;\n/c\\/d/\xc3\xa9"), out);
    EXPECT_EQ(out.size(), 1u);
    // The listener is a local registered by address, so it must be removed before the test
    // returns. The checks above are EXPECT, which do not leave early.
    remove_log_listener(&log);
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"Malformed regex transform: /x/y",
                                                     "Malformed regex transform: /c\\/d/\xc3\xa9"}));
}

TEST(RegexUtil, CompileErrorsKeepEarlierTransforms) {
    std::vector<regex_transform> out;
    // The unclosed group in the second transform throws when compiled. The first is already in
    // out, and the third is not reached.
    EXPECT_THROW(parseRegexes(u("/b/y/;/a(/x/;/c/z/"), out), boost::regex_error);
    EXPECT_EQ(out.size(), 1u);
}

TEST(RegexUtil, RewriteFormatString) {
    // A colon goes only when it directly follows digits: in "(?1:yes:no)" the first is dropped and
    // the second, after a letter, stays.
    const std::pair<const char*, const char*> cases[] = {
        {"(?1:yes:no)", "(?1yes:no)"},
        {"$1 and (?2:x)", "$1 and (?2x)"},
        {"12:30", "1230"},
        {"no digits: here", "no digits: here"},
        {"", ""},
    };
    for (const auto& [format, rewritten] : cases) EXPECT_EQ(utf32_to_utf8(rewriteFormatString(u(format))), rewritten);
}

}  // namespace
