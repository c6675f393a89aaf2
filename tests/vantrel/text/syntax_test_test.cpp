/*
 * Follows a syntax test from its text to its result. The header line gives the comment markers and
 * the path of the syntax, and later lines hold assertions about the last line that is not an
 * assertion itself. The runs go through a SyntaxLoader and report a count of checks and a list of
 * failure messages. The last tests pin down the fixed widths of the MockCanvas font and the width
 * cache of UnicodeFont.
 */
#include "vantrel/text/syntax_test.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/file.h"
#include "core/settings.h"
#include "support/test_data.h"
#include "support/test_packages.h"
#include "support/test_settings_files.h"
#include "vantrel/text/mock_canvas.h"
#include "vantrel/text/syntax/syntax_manager.h"
#include "vantrel/text/syntax_loader.h"

namespace {

const std::string kFiles = support::test_data_dir() + "/textbuffer/syntax_tests/";

TEST(SyntaxTestHeader, MarkersAndPath) {
    struct row {
        const char* line;
        const char* start;
        const char* path;
        const char* end;
    };
    // Blanks and tabs around the markers are not part of them, and a header without an end marker
    // gives an empty one.
    const std::vector<row> rows = {
        {"// SYNTAX TEST \"Packages/Demo/Demo.quillet-syntax\"", "//", "Packages/Demo/Demo.quillet-syntax", ""},
        {"<!-- SYNTAX TEST \"Packages/Web/Page.tlw\" -->", "<!--", "Packages/Web/Page.tlw", "-->"},
        {" \t#  SYNTAX TEST \"x\"\t ", "#", "x", ""},
    };
    for (const row& r : rows) {
        syntax_test_header header;
        std::string message;
        ASSERT_TRUE(parse_syntax_test_header(r.line, header, message)) << r.line;
        EXPECT_EQ(header.comment_start.str(), r.start);
        EXPECT_EQ(header.syntax_path.str(), r.path);
        EXPECT_EQ(header.comment_end.str(), r.end);
    }
}

TEST(SyntaxTestParse, AssertionsAndErrors) {
    struct row {
        const char* name;
        const char* text;
        std::vector<std::string> assertions;  // "line:column:count:selector"
        const char* error;                    // with its line, "" when the parse succeeds
    };
    const std::vector<row> rows = {
        {"carets below the tested line",
         "// SYNTAX TEST \"s\"\nint abc;\n//   ^^^ keyword\n// <- comment\n",
         {"2:6:3:keyword", "2:1:1:comment"},
         ""},
        {"assertions refer to the last other line, the header first",
         "// SYNTAX TEST \"s\"\n// <- comment\r\nx\r\ny\r//^ a\n",
         {"1:1:1:comment", "4:3:1:a"},
         ""},
        {"the selector stops at the comment end",
         "<!-- SYNTAX TEST \"s\" -->\n<p>\n<!-- ^ tag.name -->\n",
         {"2:6:1:tag.name"},
         ""},
        {"a last line without a break", "# SYNTAX TEST \"s\"\nab\n#^ x", {"2:2:1:x"}, ""},
        {"an empty text", "", {}, "1:no data"},
        {"a header without the marker", "// SYNTAX \"s\"\n", {}, "1:unable to find SYNTAX TEST marker"},
        {"a header without a comment marker", "SYNTAX TEST \"s\"\n", {}, "1:unable to determine comment start marker"},
        {"a header without a path", "// SYNTAX TEST\n", {}, "1:missing syntax marker"},
        {"a header with an unclosed quote", "// SYNTAX TEST \"Packages/x\n", {}, "1:unclosed quote"},
        {"a tab where the tested line has blanks",
         "// SYNTAX TEST \"s\"\n    x\n\t// ^ a\n",
         {},
         "3:mismatched whitespace"},
        {"a tab between the carets and the selector",
         "// SYNTAX TEST \"s\"\n  x\n  // ^\ta\n",
         {},
         "3:interior tabs, please use spaces only"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        substring path;
        std::vector<syntax_test_assertion> assertions;
        std::string message;
        int32_t line = 0;
        const bool parsed = parse_syntax_test(r.text, path, assertions, message, line);
        // An empty error string marks a row that has to parse; the others have to fail.
        EXPECT_EQ(parsed, *r.error == 0);
        if (!parsed) {
            EXPECT_EQ(std::to_string(line) + ":" + message, r.error);
            continue;
        }
        std::vector<std::string> got;
        for (const syntax_test_assertion& a : assertions)
            got.push_back(std::to_string(a.line) + ":" + std::to_string(a.column) + ":" + std::to_string(a.count) +
                          ":" + a.selector.str());
        EXPECT_EQ(got, r.assertions);
        EXPECT_EQ(path.str(), "s");
    }
}

// The test grammars in a package of their own.
struct SyntaxTestRun : testing::Test {
    SyntaxTestRun() {
        for (const char* name : {"Keel", "Brill", "Tallow"}) {
            std::string text;
            EXPECT_TRUE(read_file((support::test_data_dir() + "/grammars/" + name + ".quillet-syntax").c_str(), text));
            // The grammars go under the paths that the test headers use, and are written before
            // the manager is built, so that its summary includes them.
            packages.write(std::string("Packages/Test/") + name + ".quillet-syntax", text);
        }
        packages.add_shipped_package("Text");
        manager = std::make_unique<SyntaxManager>(&packages, &settings, nullptr);
        loader = std::make_unique<SyntaxLoader>(&packages, manager.get());
    }
    syntax_test_result run(const std::string& file) {
        return run_syntax_test_file(kFiles + file, loader.get(), nullptr);
    }

    test_packages packages;
    test_settings_files settings{packages};
    std::unique_ptr<SyntaxManager> manager;
    std::unique_ptr<SyntaxLoader> loader;
};

TEST_F(SyntaxTestRun, PassingFilesReportTheirChecks) {
    const syntax_test_result keel = run("syntax_test_keel.keel");
    // The count comes from the assertions in the test data, so a change there needs a change here.
    EXPECT_EQ(keel.checks, 32);
    EXPECT_EQ(keel.failures, std::vector<std::string>{});
    const syntax_test_result tallow = run("syntax_test_tallow.tlw");
    EXPECT_EQ(tallow.checks, 17);
    EXPECT_EQ(tallow.failures, std::vector<std::string>{});
}

TEST_F(SyntaxTestRun, AWrongAssertionReportsEachCharacter) {
    const std::string path = kFiles + "syntax_test_keel_wrong.keel";
    const syntax_test_result result = run("syntax_test_keel_wrong.keel");
    EXPECT_EQ(result.checks, 32);
    std::vector<std::string> expected;
    for (int column = 8; column <= 11; ++column)
        expected.push_back(path + ":6:" + std::to_string(column) +
                           ": [string.quoted.double.keel] does not match scope [source.keel constant.numeric.keel]");
    EXPECT_EQ(result.failures, expected);
}

TEST_F(SyntaxTestRun, FilesThatCannotBeReadOrParsed) {
    const syntax_test_result missing = run("no_such_file.keel");
    // A file that cannot be read counts as one failed check, so it does not look like a run with
    // nothing to test. A text that cannot be parsed does the same and adds the line of the error.
    EXPECT_EQ(missing.checks, 1);
    EXPECT_EQ(missing.failures, std::vector<std::string>{kFiles + "no_such_file.keel: unable to read file"});
    const syntax_test_result broken =
        run_syntax_test("t.keel", "# SYNTAX TEST \"Packages/Test/Keel\n", loader.get(), nullptr);
    EXPECT_EQ(broken.checks, 1);
    EXPECT_EQ(broken.failures, std::vector<std::string>{"t.keel:1: unclosed quote"});
}

TEST_F(SyntaxTestRun, LineEndingsOfTheFileDoNotShiftTheLines) {
    const std::string text =
        "# SYNTAX TEST \"Packages/Test/Keel.quillet-syntax\"\r\nport = 1\r\n#      ^ constant.numeric.keel\r"
        "key = 2\r# <- variable.other.key.keel\r\n";
    const syntax_test_result result = run_syntax_test("crlf.keel", text, loader.get(), nullptr);
    EXPECT_EQ(result.checks, 2);
    EXPECT_EQ(result.failures, std::vector<std::string>{});
}

TEST(MockCanvas, EveryCodePointIsTenWide) {
    MockCanvas canvas;
    UnicodeFont* font = canvas.make_font("any", 12, 0);
    // Another name and size give the very same font, so the arguments have no influence on the
    // widths below.
    ASSERT_EQ(font, canvas.make_font("other", 30, 1));
    EXPECT_EQ(canvas.scale(), 1.0);
    EXPECT_EQ(font->lineHeight(), 10.0f);
    const std::u32string text = U"ab\U0001F600é";
    // Four code points at 10 each; the emoji counts once because the text is UTF-32.
    EXPECT_EQ(font->measure(usubstring(text)), 40.0f);
    EXPECT_EQ(font->charWidth(U'é'), 10.0f);
}

// A font whose advance grows with every call, to tell cached widths from fresh ones.
struct CountingFont : UnicodeFont {
    CountingFont() : UnicodeFont(12) {}
    float measure(usubstring) override { return 0; }
    void draw(vec2, double, usubstring, uint32_t, bool) override {}
    float advance(uint32_t) override { return float(++calls); }
    int calls = 0;
};

TEST(UnicodeFontWidths, MeasuredOncePerCodePoint) {
    CountingFont font;
    std::vector<float> first;
    // ASCII, others that collide in a small table, and enough to make it grow several times.
    std::vector<uint32_t> points = {U'a', U'~', 0x100, 0x200, 0x300, 0x1F600};
    // Adds 64 code points to the six above. That makes 70 different ones, so the first pass has to
    // call advance 70 times.
    for (uint32_t cp = 0x400; cp < 0x440; ++cp) points.push_back(cp);
    for (uint32_t cp : points) first.push_back(font.charWidth(cp));
    const int calls = font.calls;
    EXPECT_EQ(calls, int(points.size()));
    // The second pass has to return the widths of the first without a further call, also for code
    // points measured before the table grew.
    for (size_t i = 0; i < points.size(); ++i) EXPECT_EQ(font.charWidth(points[i]), first[i]) << points[i];
    EXPECT_EQ(font.calls, calls);
}

}  // namespace
