/*
 * Calls the editing functions directly on a view, without going through named commands, and checks
 * the text, the carets and the regions that remember automatic whitespace. Each case starts with
 * set_text, which replaces the text, clears the undo history and sets the selection, so one test
 * can take many cases through one buffer. Buffer settings such as the tab size are not reset by it
 * and last until the end of the test. Typing goes through type, which wraps the insertion in an
 * edit, while the other functions are called bare.
 */
#include "vantrel/ui/edit_operations.h"

#include <gtest/gtest.h>

#include "edit_fixture.h"
#include "vantrel/text/fold_data.h"

namespace {

struct EditOperations : edit_fixture, testing::Test {};

TEST_F(EditOperations, NewlineInsideIndentedTextKeepsTheIndentationOnOtherEdits) {
    set_text(U"    abcd\nzz", {Region(6, 6)});
    type(U"\n");
    EXPECT_EQ(text(), U"    ab\n    cd\nzz");
    EXPECT_EQ(carets(), std::vector<int64_t>{11});
    ASSERT_EQ(autows().size(), 1u);
    // The break takes offset 6, so the new line starts at 7 and its four copied blanks reach to
    // 11, where the caret stands. The region covers just these blanks, and x holds their number.
    EXPECT_EQ(autows()[0].begin(), 7);
    EXPECT_EQ(autows()[0].end(), 11);
    EXPECT_EQ(autows()[0].x, 4.0);
    // Offset 15 lies between the two letters of the last line, so this edit happens away from the
    // new line and ends the tracking of its blanks.
    select({Region(15, 15)});
    type(U"y");
    EXPECT_EQ(text(), U"    ab\n    cd\nzyz");  // the new line holds text: its blanks stay
    EXPECT_TRUE(autows().empty());
}

TEST_F(EditOperations, AutomaticWhitespaceAfterABraceLivesUntilTheCaretLeavesAndTextChanges) {
    struct row {
        const char* name;
        bool translate;
        bool trim;
        std::u32string indented, after_leaving;
    };
    const std::vector<row> rows = {
        {"a tab", false, true, U"  {\n  \t", U"x  {\n"},
        {"blanks to the tab stop", true, true, U"  {\n    ", U"x  {\n"},
        {"trimming off", false, false, U"  {\n  \t", U"x  {\n  \t"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        buffer->setTranslateTabsToSpaces(r.translate);
        buffer->setTrimAutomaticWhiteSpace(r.trim);
        set_text(U"  {", {Region(3, 3)});
        // Starts the row without remembered regions, so the size of 1 below counts only what this
        // line break adds.
        cleared_named_region_set(view().get(), auto_whitespace_key);
        type(U"\n");
        EXPECT_EQ(text(), r.indented);
        ASSERT_EQ(autows().size(), 1u);
        // "  {" and the break are four characters, so the rest is the whitespace of the new line:
        // 3 for two blanks and a tab, 4 for four blanks.
        EXPECT_EQ(autows()[0].x, double(r.indented.size() - 4));
        select({Region(0, 0)});
        EXPECT_EQ(text(), r.indented);  // moving alone trims nothing
        // Trimming takes both steps, a caret that has left the line and then a change of the text.
        type(U"x");
        EXPECT_EQ(text(), r.after_leaving);
        EXPECT_TRUE(autows().empty());
    }
}

TEST_F(EditOperations, IndentationAfterBlanksTheUserTypedIsOnlyTrimmed) {
    set_text(U"    ", {Region(4, 4)});
    type(U"\n");
    EXPECT_EQ(text(), U"    \n    ");
    ASSERT_EQ(autows().size(), 1u);
    // The same four blanks as after a line with text, but with a minus sign, because the line
    // before holds nothing except blanks.
    EXPECT_EQ(autows()[0].x, -4.0);
}

TEST_F(EditOperations, TypingAtSeveralCaretsReplacesSelectedText) {
    // The second region is reversed and must be replaced like a forward one. Both replacements
    // keep the length, so only the caret at 8 moves, by its own two characters, to 10.
    set_text(U"ab cd ef", {Region(0, 2), Region(5, 3), Region(8, 8)});
    type(U"xy");
    EXPECT_EQ(text(), U"xy xy efxy");
    EXPECT_EQ(carets(), (std::vector<int64_t>{2, 5, 10}));
}

TEST_F(EditOperations, BackspaceGoesBackToTheTabStopWithinLeadingBlanks) {
    buffer->setTranslateTabsToSpaces(true);
    buffer->setTabSize(4);
    struct row {
        int64_t column;
        int64_t deleted;
    };
    // Column 6 goes back to the stop at 4, column 8, itself a stop, to the one before it, and
    // column 3 to the line start.
    for (const row& r : {row{6, 2}, row{8, 4}, row{3, 3}}) {
        SCOPED_TRACE(r.column);
        set_text(std::u32string(size_t(r.column), U' ') + U"x", {Region(r.column, r.column)});
        left_delete(view(), true);
        EXPECT_EQ(text().size(), size_t(r.column - r.deleted + 1));
        EXPECT_EQ(carets(), std::vector<int64_t>{r.column - r.deleted});
    }
    // Without the tab stop request one blank goes.
    set_text(U"      x", {Region(6, 6)});
    left_delete(view(), false);
    EXPECT_EQ(text(), U"     x");
}

TEST_F(EditOperations, BackspaceDeletesOneCharacterAtEveryCaretWhenOneHasTextBeforeIt) {
    buffer->setTranslateTabsToSpaces(true);
    // The caret at 8 has only blanks before it and could go back further, but the one at 12 stands
    // behind the "a", so both delete a single character.
    set_text(U"        \n  a", {Region(8, 8), Region(12, 12)});
    left_delete(view(), true);
    EXPECT_EQ(text(), U"       \n  ");
}

TEST_F(EditOperations, BackspaceAfterAFoldDeletesTheFoldedText) {
    set_text(U"ab{cdef}gh", {Region(7, 7)});
    // The fold hides "cdef" and ends right at the caret, so one backspace takes four characters.
    ASSERT_TRUE(view()->selection()->fold(Region(3, 7)));
    left_delete(view(), false);
    EXPECT_EQ(text(), U"ab{}gh");
}

TEST_F(EditOperations, DeleteTakesABaseCharacterWithItsCombiningMarks) {
    // The "e" and its two marks are three code points, and one delete removes them all.
    set_text(U"xe\u0301\u0302y", {Region(1, 1)});
    right_delete(view());
    EXPECT_EQ(text(), U"xy");
}

TEST_F(EditOperations, OverwriteReplacesTheRestOfTheLineButNeverItsBreak) {
    struct row {
        std::u32string before, after;
    };
    // Two, one and no characters are left before the break, so the two typed ones replace as many
    // as there are and insert the rest.
    for (const row& r : {row{U"abcd\n", U"abxy\n"}, row{U"abc\n", U"abxy\n"}, row{U"ab\n", U"abxy\n"}}) {
        set_text(r.before, {Region(2, 2)});
        overwrite_at_selection(view(), U"xy");
        EXPECT_EQ(text(), r.after);
        EXPECT_EQ(carets(), std::vector<int64_t>{4});
    }
    // A selection is replaced as it is: the "d" behind it is not overwritten in addition.
    set_text(U"abcd", {Region(1, 3)});
    overwrite_at_selection(view(), U"x");
    EXPECT_EQ(text(), U"axd");
}

TEST_F(EditOperations, IndentLeavesEmptyLinesAlone) {
    set_text(U"a\n\nb", {Region(0, 4)});
    indent_lines(view(), U"\t");
    EXPECT_EQ(text(), U"\ta\n\n\tb");
    // Two carets on one line indent it once.
    set_text(U"ab\ncd", {Region(0, 0), Region(1, 1)});
    indent_lines(view(), U"\t");
    EXPECT_EQ(text(), U"\tab\ncd");
}

TEST_F(EditOperations, UnindentRemovesOneLevel) {
    struct row {
        std::u32string before, after;
    };
    // A level is one tab or up to four blanks: "\t  a" loses only its tab, six blanks become two,
    // and a line without indentation stays as it is.
    for (const row& r : {row{U"\t  a", U"  a"}, row{U"      a", U"  a"}, row{U"  a", U"a"}, row{U"a", U"a"}}) {
        set_text(r.before, {Region(0, 0)});
        unindent_lines(view());
        EXPECT_EQ(text(), r.after);
    }
    set_text(U"\ta\n\tb\n\tc", {Region(1, 4)});
    unindent_lines(view());
    EXPECT_EQ(text(), U"a\nb\n\tc");
}

TEST_F(EditOperations, JoinLinesRules) {
    struct row {
        const char* name;
        std::u32string before;
        Region caret;
        std::u32string after;
    };
    // The break and the blanks around it become one blank between letters and nothing after "(". A
    // selection over three lines joins its two breaks, and the last line has nothing to join.
    const std::vector<row> rows = {
        {"after an opening parenthesis", U"f(\n   x)", Region(0, 0), U"f(x)"},
        {"two lines of letters", U"abc  \n\t def", Region(1, 1), U"abc def"},
        {"the last line", U"abc\ndef", Region(5, 5), U"abc\ndef"},
        {"a selection over three lines", U"a\nb\nc\nd", Region(0, 3), U"a b c\nd"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        set_text(r.before, {r.caret});
        join_lines(view());
        EXPECT_EQ(text(), r.after);
    }
}

TEST_F(EditOperations, ReplaceRegionSelectsTheNewTextForward) {
    // The selection starts out reversed, to show that the new one runs forward from 4 to 9 all the
    // same.
    set_text(U"one two", {Region(7, 4)});
    replace_region(view(), Region(4, 7), U"three");
    EXPECT_EQ(text(), U"one three");
    ASSERT_EQ(view()->sel().size(), 1u);
    EXPECT_EQ(view()->sel()[0].a, 4);
    EXPECT_EQ(view()->sel()[0].b, 9);
}

TEST_F(EditOperations, ReplaceRegionsWithTextReplacesEveryRegion) {
    set_text(U"a-b-c", {Region(1, 2), Region(3, 4)});
    // The set passed in is the view's own live selection. The first replacement adds a character,
    // so the second "-" has moved from 3 to 4 when it is replaced.
    replace_regions_with_text(view(), view()->mutableSel(), U"+=");
    EXPECT_EQ(text(), U"a+=b+=c");
}

TEST_F(EditOperations, ReadOnlyBuffersRefuseEveryEdit) {
    // The blanks, the letters after the caret and the second line give backspace, delete, unindent
    // and join something they would change in a writable buffer.
    set_text(U"  ab\ncd", {Region(2, 2)});
    buffer->setReadOnly(true);
    type(U"x\n");
    left_delete(view(), true);
    right_delete(view());
    overwrite_at_selection(view(), U"q");
    indent_lines(view(), U"\t");
    unindent_lines(view());
    join_lines(view());
    delete_selection(view());
    EXPECT_EQ(text(), U"  ab\ncd");
    buffer->setReadOnly(false);
}

TEST_F(EditOperations, DeleteSelectionIsOneUndoStep) {
    set_text(U"abcdef", {Region(0, 1), Region(3, 5)});
    delete_selection(view());
    EXPECT_EQ(text(), U"bcf");
    // A single undo must restore both deleted regions.
    buffer->undo();
    EXPECT_EQ(text(), U"abcdef");
}

}  // namespace
