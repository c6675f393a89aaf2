// The clipboard commands on a real X clipboard (Xvfb in the tests): the text and private item a
// copy leaves, cut with mixed carets, paste spread over carets, whole-line and re-indented
// pastes, and the primary selection.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "core/utf.h"
#include "edit_fixture.h"
#include "px/backend.h"
#include "px/clipboard.h"
#include "px/linux/gtk_backend.h"
#include "px/platform.h"
#include "vantrel/ui/clipboard_commands.h"
#include "vantrel/ui/notification_manager.h"

namespace {

// Each test gets its own platform backend, notification manager and text control. Commands go in
// through run, and their effects are read back from the clipboard, the buffer and the collected
// status messages. The member f is built before SetUp and destroyed after TearDown, so the control
// exists before the backend starts and outlives it.
class clipboard_commands : public ::testing::Test {
protected:
    void SetUp() override {
        g_setenv("NO_AT_BRIDGE", "1", FALSE);
        // Skipping leaves SetUp here, before the manager is set, but TearDown still runs. That is
        // why it asks exists() before destroying the manager.
        if (!px_init(px_gtk_backend(), "Quillet Text", "org.quillet.text")) GTEST_SKIP() << "no X display";
        NotificationManager::setInstance(new NotificationManager(true));
        // The handler captures this fixture, so the manager must be gone before the fixture is;
        // TearDown destroys it.
        NotificationManager::instance()->setStatusHandler([this](const std::string& text) { status.push_back(text); });
    }
    void TearDown() override {
        if (NotificationManager::exists()) NotificationManager::destroyInstance();
        px_uninstall_backend();
    }

    // True does not mean that text changed: a paste of an invalid or empty clipboard also returns
    // true.
    bool run(const char* name, value args = value()) { return f.control->try_run_command(name, args); }
    // Overwrites the whole of extra, so one object can serve several copies without keeping old
    // values. A failed read marks the test as failed but does not stop it.
    std::string clipboard_text(clipboard_extra* extra = nullptr) {
        std::string text, bytes;
        EXPECT_TRUE(px_copy_from_clipboard(px_clipboard_system, &text, clipboard_extra_format, &bytes));
        if (extra) *extra = read_clipboard_extra(bytes);
        return text;
    }
    // Puts text and a private item on the system clipboard as another view's copy would.
    void put(const std::string& text, bool whole_line, const std::string& indentation = "") {
        clipboard_extra extra;
        extra.whole_line = whole_line;
        extra.indentation = indentation;
        px_copy_to_clipboard(px_clipboard_system, text, clipboard_extra_format, write_clipboard_extra(extra));
    }

    edit_fixture f;
    std::vector<std::string> status;
};

TEST_F(clipboard_commands, CopyTakesWholeLinesOfEmptyCaretsAndLeavesWithLineFeeds) {
    // One selected region is enough to make empty carets contribute nothing and to clear
    // whole_line. Otherwise each caret's line is taken once, ending in a line feed even where the
    // buffer has none. Pieces are joined by another line feed, which the status counts: "ab\n",
    // "\n" and "cd\n" make 3 + 1 + 3 = 7 characters.
    const struct {
        const char* name;
        std::u32string text;
        std::vector<Region> regions;
        std::string clipboard;
        bool whole_line;
        const char* status;
    } cases[] = {
        {"caret on a line", U"abc\nxyz", {Region(1, 1)}, "abc\n", true, "Copied 4 characters"},
        {"empty buffer", U"", {Region(0, 0)}, "\n", true, "Copied 1 character"},
        {"last line without newline", U"abc\nxyz", {Region(5, 5)}, "xyz\n", true, "Copied 4 characters"},
        {"two carets on one line", U"abc\nxyz", {Region(0, 0), Region(2, 2)}, "abc\n", true, "Copied 4 characters"},
        {"carets on adjacent lines",
         U"ab\ncd\n",
         {Region(1, 1), Region(4, 4)},
         "ab\n\ncd\n",
         true,
         "Copied 7 characters"},
        {"two regions", U"ab cd", {Region(0, 2), Region(3, 5)}, "ab\ncd", false, "Copied 5 characters"},
        {"region and empty caret", U"ab cd", {Region(0, 2), Region(4, 4)}, "ab", false, "Copied 2 characters"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        f.set_text(c.text, c.regions);
        // Messages pile up across the cases, and the comparison below wants exactly one.
        status.clear();
        ASSERT_TRUE(run("copy"));
        clipboard_extra extra;
        EXPECT_EQ(clipboard_text(&extra), c.clipboard);
        EXPECT_EQ(extra.whole_line, c.whole_line);
        EXPECT_EQ(status, std::vector<std::string>{c.status});
        EXPECT_EQ(f.text(), c.text);
    }
}

TEST_F(clipboard_commands, CopyRecordsItsIndentationAndSyntaxAndIsKeptInTheHistory) {
    f.view()->viewSettings()->set("syntax", value("Packages/Demo/Demo.quillet-syntax"));
    // The tab and two blanks fill offsets 0 to 2, so the region starts right behind the line's
    // indentation.
    f.set_text(U"\t  abc\n", {Region(3, 6)});
    ASSERT_TRUE(run("copy"));
    clipboard_extra extra;
    EXPECT_EQ(clipboard_text(&extra), "abc");
    EXPECT_EQ(extra.indentation, "\t  ");
    EXPECT_EQ(extra.syntax, "Packages/Demo/Demo.quillet-syntax");
    EXPECT_EQ(f.buffer->lastCommand().first, "copy");

    // Text before the region that is not blank gives no indentation.
    f.set_text(U"x abc\n", {Region(2, 5)});
    ASSERT_TRUE(run("copy"));
    clipboard_text(&extra);
    EXPECT_EQ(extra.indentation, "");
}

TEST_F(clipboard_commands, CopyIsDisabledForEmptyCaretsWhenTheSettingSaysSo) {
    // Without the setting, an empty caret is enough to enable the command.
    f.set_text(U"abc", {Region(1, 1)});
    EXPECT_TRUE(f.control->find_command("copy")->is_enabled(value()));
    f.view()->viewSettings()->set("copy_with_empty_selection", value(false));
    EXPECT_FALSE(f.control->find_command("copy")->is_enabled(value()));
    EXPECT_FALSE(f.control->find_command("cut")->is_enabled(value()));
    // One region with text enables cut again, even beside an empty caret.
    f.select({Region(1, 1), Region(0, 2)});
    EXPECT_TRUE(f.control->find_command("cut")->is_enabled(value()));
}

TEST_F(clipboard_commands, CutErasesOnlyWhatItCopied) {
    // Whole lines of empty carets.
    f.set_text(U"ab\ncd\nef", {Region(1, 1), Region(7, 7)});
    ASSERT_TRUE(run("cut"));
    EXPECT_EQ(clipboard_text(), "ab\n\nef\n");
    // The last line has no line feed of its own, so cutting it leaves the one that ends "cd". The
    // clipboard still gets "ef\n".
    EXPECT_EQ(f.text(), U"cd\n");
    EXPECT_EQ(status.back(), "Cut 7 characters");

    // A selected region beside an empty caret: the caret's line was not copied and stays.
    f.set_text(U"ab\ncd\nef\n", {Region(0, 2), Region(4, 4)});
    ASSERT_TRUE(run("cut"));
    EXPECT_EQ(clipboard_text(), "ab");
    EXPECT_EQ(f.text(), U"\ncd\nef\n");
    // This copy was not of whole lines, so pasting at the start of the emptied line puts the text
    // back exactly.
    f.select({Region(0, 0)});
    ASSERT_TRUE(run("paste"));
    EXPECT_EQ(f.text(), U"ab\ncd\nef\n");
}

TEST_F(clipboard_commands, PasteSpreadsLinesOverAsManyCarets) {
    put("one\r\ntwo\r\nthree", false);
    f.set_text(U"a\nb\nc", {Region(1, 1), Region(3, 3), Region(5, 5)});
    ASSERT_TRUE(run("paste"));
    EXPECT_EQ(f.text(), U"aone\nbtwo\ncthree");
    // Each caret ends behind its own line, counted in the new text: "aone" ends at 4, "btwo" at 5
    // + 4 = 9, "cthree" at 10 + 6 = 16.
    EXPECT_EQ(f.carets(), (std::vector<int64_t>{4, 9, 16}));

    // Two carets for three lines: each takes the whole text.
    f.set_text(U"a\nb", {Region(1, 1), Region(3, 3)});
    ASSERT_TRUE(run("paste"));
    EXPECT_EQ(f.text(), U"aone\ntwo\nthree\nbone\ntwo\nthree");

    // Selected regions are replaced by their own lines.
    put("x\ny\nz", false);
    f.set_text(U"11 22 33", {Region(0, 2), Region(3, 5), Region(6, 8)});
    ASSERT_TRUE(run("paste"));
    EXPECT_EQ(f.text(), U"x y z");
}

// Other programs' text comes with LF, CR LF or CR; each pastes as the same lines.
TEST_F(clipboard_commands, EveryLineBreakOfAnotherProgramPastesAlike) {
    for (const char* breaks : {"\n", "\r\n", "\r"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(breaks)));
        const std::string b = breaks;
        put("one" + b + "two" + b + "three", false);
        f.set_text(U"a\nb\nc", {Region(1, 1), Region(3, 3), Region(5, 5)});
        ASSERT_TRUE(run("paste"));
        EXPECT_EQ(f.text(), U"aone\nbtwo\ncthree");

        put("line" + b, true);
        // Offset 4 is inside "34", yet the pasted line lands above it and does not split it.
        f.set_text(U"12\n34\n", {Region(4, 4)});
        ASSERT_TRUE(run("paste"));
        EXPECT_EQ(f.text(), U"12\nline\n34\n");

        // Without the private item (a plain text from elsewhere) the text goes in at the caret.
        px_copy_to_clipboard(px_clipboard_system, "x" + b + "y", nullptr, {});
        // Two lines for one caret are not spread, so both go in between the brackets.
        f.set_text(U"[]", {Region(1, 1)});
        ASSERT_TRUE(run("paste"));
        EXPECT_EQ(f.text(), U"[x\ny]");
    }
}

TEST_F(clipboard_commands, AWholeLinePasteGoesAboveTheCaretsLine) {
    put("abc\r\n", true);
    f.set_text(U"12\n3456\n", {Region(5, 5)});
    ASSERT_TRUE(run("paste"));
    EXPECT_EQ(f.text(), U"12\nabc\n3456\n");
    // The four characters of "abc\n" go in at offset 3, before the caret, which moves from 5 to 9
    // and stays between the same two characters.
    EXPECT_EQ(f.carets(), std::vector<int64_t>{9});

    // Copy and paste of a line duplicates it.
    f.set_text(U"line\n", {Region(2, 2)});
    ASSERT_TRUE(run("copy"));
    ASSERT_TRUE(run("paste"));
    EXPECT_EQ(f.text(), U"line\nline\n");
}

TEST_F(clipboard_commands, PasteAndIndentMovesABlockToTheCaretsIndentation) {
    // The region covers all 24 characters. The common indentation is four blanks, since the empty
    // line does not count.
    f.set_text(U"    if\n        x\n\n    y\n", {Region(0, 24)});
    ASSERT_TRUE(run("copy"));
    f.set_text(U"\t\t", {Region(2, 2)});
    ASSERT_TRUE(run("paste_and_indent"));
    // The first line follows the tabs already there and gets none added. "x" had eight blanks,
    // loses the common four and keeps the other four behind the new tabs.
    EXPECT_EQ(f.text(), U"\t\tif\n\t\t    x\n\n\t\ty\n");
    inline_buffer buf;
    EXPECT_STREQ(f.control->find_command("paste_and_indent")->description(value(), buf), "Paste and Indent");
}

TEST_F(clipboard_commands, ReIndentingKeepsEmptyLinesAndSkipsBlankOnlyLinesInTheCommonPart) {
    EXPECT_EQ(common_indentation(U"  \n\t a\n\t b\n\t\n"), U"\t ");
    // Indentation is compared character by character, so a tab and a blank share nothing.
    EXPECT_EQ(common_indentation(U"\ta\n b"), U"");
    EXPECT_EQ(common_indentation(U"  \n\t"), U"");
    // The number is how many leading characters each line loses before the new indentation goes
    // in: "    b" keeps two of its four blanks.
    EXPECT_EQ(reindented_text(U"  a\n\n    b\n", 2, U"\t", false), U"\ta\n\n\t  b\n");
    // With true the first line still loses its old indentation but gets no new one, as for text
    // pasted behind existing indentation.
    EXPECT_EQ(reindented_text(U"  a\n  b", 2, U"\t", true), U"a\n\tb");
}

TEST_F(clipboard_commands, ASingleLineControlPastesTheFirstLineOnly) {
    // The widget shares the buffer but has a view of its own. The selection that set_text makes
    // belongs to the other view, so the caret is set again on this one.
    SP<vantrel_widget_control> widget(
        new vantrel_widget_control(f.buffer, text_control_environment{}, &f.canvas, false, &f.services));
    widget->view()->setSettings(SP<settings>(new settings(value(value::object_t{{"is_widget", value(true)}}))));
    put("first\r\nsecond\r\n", true);
    f.set_text(U"ab", {Region(1, 1)});
    widget->view()->mutableSel().clear();
    widget->view()->mutableSel().add(Region(1, 1));
    ASSERT_TRUE(widget->try_run_command("paste", value()));
    // The whole-line flag has no effect here: the text goes in at the caret, without its line
    // break.
    EXPECT_EQ(f.buffer->allText(), U"afirstb");
}

TEST_F(clipboard_commands, InvalidOrEmptyClipboardsPasteNothing) {
    f.set_text(U"ab", {Region(1, 1)});
    // The byte FF never occurs in UTF-8, so this text cannot be decoded.
    px_copy_to_clipboard(px_clipboard_system, "bad \xff text", nullptr, {});
    ASSERT_TRUE(run("paste"));
    px_copy_to_clipboard(px_clipboard_system, "", nullptr, {});
    ASSERT_TRUE(run("paste"));
    EXPECT_EQ(f.text(), U"ab");
    // Neither paste may leave an empty step on the undo stack.
    EXPECT_FALSE(f.buffer->canUndo());
}

TEST_F(clipboard_commands, ThePrivateItemReadsOnlyItsOwnVersion) {
    clipboard_extra extra{true, "S", "\t"};
    std::string bytes = write_clipboard_extra(extra);
    clipboard_extra back = read_clipboard_extra(bytes);
    EXPECT_TRUE(back.whole_line);
    EXPECT_EQ(back.syntax, "S");
    EXPECT_EQ(back.indentation, "\t");

    // The first byte holds the version. An unknown one gives the same defaults as no bytes at all,
    // with whole_line false.
    bytes[0] = 2;
    EXPECT_FALSE(read_clipboard_extra(bytes).whole_line);
    // Cut short inside the syntax: the flag stands, the strings read empty.
    back = read_clipboard_extra(write_clipboard_extra(extra).substr(0, 6));
    EXPECT_TRUE(back.whole_line);
    EXPECT_EQ(back.indentation, "");
    EXPECT_FALSE(read_clipboard_extra("").whole_line);
}

TEST_F(clipboard_commands, ThePrimarySelectionPastesThroughTheSelectionArgument) {
    f.set_text(U"primary text", {Region(0, 7)});
    EXPECT_EQ(copy_to_clipboard(f.view(), px_clipboard_selection), 7);
    EXPECT_TRUE(status.empty());  // only the system clipboard reports
    std::string text;
    ASSERT_TRUE(px_copy_from_clipboard(px_clipboard_selection, &text, nullptr, nullptr));
    EXPECT_EQ(text, "primary");

    put("system", false);
    // The caret goes to the end of the 12 characters, so both pastes append.
    f.select({Region(12, 12)});
    ASSERT_TRUE(run("paste", value(value::object_t{{"clipboard", value("selection")}})));
    EXPECT_EQ(f.text(), U"primary textprimary");
    // The system text was put there before the first paste and is still intact: the two clipboards
    // do not disturb each other.
    ASSERT_TRUE(run("paste"));
    EXPECT_EQ(f.text(), U"primary textprimarysystem");
}

}  // namespace
