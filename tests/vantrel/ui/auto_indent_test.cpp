#include "vantrel/ui/auto_indent.h"

#include <gtest/gtest.h>

#include "edit_fixture.h"

namespace {

struct AutoIndent : edit_fixture, testing::Test {
    // The indentation the last line of the text should have.
    std::u32string last_line(const std::u32string& text) {
        set_text(text);
        return compute_line_indentation(view(), buffer->size(), false);
    }
};

TEST_F(AutoIndent, IndentationOfALineFromTheLinesAbove) {
    struct row {
        const char* name;
        std::u32string text, expected;
    };
    const std::vector<row> rows = {
        {"after an opening brace", U"  if (x) {\nfoo", U"  \t"},
        {"a closing brace under an opening one", U"  if (x) {\n}", U"  "},
        {"a closing brace a level in", U"{\n\tfoo;\n}", U""},
        {"no rules copy the line above", U"   x;\n\ny", U"   "},
        {"after a braceless if", U"\tif (x)\nfoo", U"\t\t"},
        {"after the statement of a braceless if", U"\tif (x)\n\t\tfoo;\nbar", U"\t"},
        {"an open parenthesis", U"  f(a,\nb", U"  \t"},
        {"closing a parenthesis opened two lines higher", U"  f(a,\n\tb,\n\tc)\nd", U"  "},
        {"an unindented line keeps its own", U"  {\n #x", U" "},
        {"an unindented line is no reference", U"  x\n#y\nz", U"  "},
        {"the first line keeps its own", U"   a", U"   "},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(last_line(r.text), r.expected);
    }
}

TEST_F(AutoIndent, SettingsOfBracketIndentation) {
    buffer->setIndentToBracket(true);
    EXPECT_EQ(last_line(U"  foo(a,\nb"), U"      ");  // just after the parenthesis
    buffer->setIndentToBracket(false);
    buffer->setSmartIndent(false);
    EXPECT_EQ(last_line(U"  foo(a,\nb"), U"  ");
    EXPECT_EQ(last_line(U"  if (x) {\nb"), U"  \t");  // increase still applies
    buffer->setSmartIndent(true);
}

TEST_F(AutoIndent, ReindentWithOneCaretReindentsTheWholeText) {
    set_text(U"if (x) {\nfoo;\n      }\nbar", {Region(0, 0)});
    reindent_lines(view(), false, false);
    EXPECT_EQ(text(), U"if (x) {\n\tfoo;\n}\nbar");
    set_text(U"{\nfoo;\nbar;", {Region(7, 7)});
    reindent_lines(view(), true, false);
    EXPECT_EQ(text(), U"{\nfoo;\nbar;");  // only the caret's line, which follows no brace
    select({Region(3, 3)});
    reindent_lines(view(), true, false);
    EXPECT_EQ(text(), U"{\n\tfoo;\nbar;");
}

TEST_F(AutoIndent, AClosingBraceOnAnAutoIndentedLineMovesItOut) {
    set_text(U"  x {", {Region(5, 5)});
    type(U"\n");
    EXPECT_EQ(text(), U"  x {\n  \t");
    type(U"}");
    EXPECT_EQ(text(), U"  x {\n  }");
    // The line was typed on: it is no longer recomputed.
    type(U"\n");
    EXPECT_EQ(text(), U"  x {\n  }\n  ");
    type(U"{");
    EXPECT_EQ(text(), U"  x {\n  }\n  {");
}

TEST_F(AutoIndent, BracesMoveInAndOutWithTranslatedTabs) {
    buffer->setTranslateTabsToSpaces(true);
    set_text(U"{", {Region(1, 1)});
    type(U"\n");
    EXPECT_EQ(text(), U"{\n    ");
    type(U"{\n");
    EXPECT_EQ(text(), U"{\n    {\n        ");
    type(U"}");
    EXPECT_EQ(text(), U"{\n    {\n    }");
}

TEST_F(AutoIndent, IndentLevels) {
    struct row {
        int32_t tab_size;
        std::u32string indentation;
        int32_t level;
    };
    const std::vector<row> rows = {
        {4, U"    ", 1}, {4, U"     ", 2}, {4, U"\t ", 2},
        {4, U"", 0},     {4, U"\t\t", 2},  {3, U"     ", 1},  // the formula, not a rounding up
        {3, U"   ", 1},  {3, U"\t", 1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.tab_size << " [" << utf32_to_utf8(r.indentation) << "]");
        buffer->setTabSize(r.tab_size);
        set_text(U"    first\n" + r.indentation + U"x\n");
        EXPECT_EQ(indent_level(view(), 10, false), r.level);
        EXPECT_EQ(indent_level_at(view(), 11), r.level);
        EXPECT_EQ(indent_level(view(), 0, false), 0);  // the first line
        EXPECT_EQ(indent_level(view(), buffer->size(), false), 0);
    }
    buffer->setTabSize(4);
    set_text(U"a\n\n    b");
    EXPECT_EQ(indent_level(view(), 2, true), 1);
    EXPECT_EQ(indent_level(view(), 2, false), 0);
}

TEST_F(AutoIndent, LeadingBlanksAndOneLevelLess) {
    EXPECT_EQ(leading_blanks(" \t x ").str(), " \t ");
    EXPECT_EQ(leading_blanks("  ").str(), "  ");
    EXPECT_EQ(unindent_once(U"\t  \t", 4), U"\t  ");
    EXPECT_EQ(unindent_once(U"\t      ", 4), U"\t  ");
    EXPECT_EQ(unindent_once(U"", 4), U"");
}

}  // namespace
