/*
 * Runs editing commands by name through a text control and checks the text, the undo groups, the
 * selection or the scroll position they leave. Arguments are mostly written as JSON, parsed by
 * args_of and handed to try_run_command, which changes the buffer of a text_control_fixture. Most
 * table tests build a new fixture for each row, so undo counts and buffer settings do not carry
 * over, while the shorter tests share the member f. The last test runs nothing and compares the
 * order in which add_text_commands lists the commands.
 */
#include "vantrel/ui/edit_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/json.h"
#include "text_control_fixture.h"

namespace {

// The text "null" gives a null value, which the tables use for a run without arguments. JSON that
// does not parse fails the test but still returns v, since a fatal assertion cannot be used in a
// function with a result.
value args_of(const char* json) {
    value v;
    EXPECT_TRUE(parse_json(json, v)) << json;
    return v;
}

struct edit_commands : ::testing::Test {
    TextBufferView* view() { return f.control->view().get(); }
    bool run(const char* name, const value& args = value()) { return f.control->try_run_command(name, args); }
    // Keeps a and b in their stored order, so a reversed region would show as reversed, and yields
    // pairs that gtest can compare and print.
    std::vector<std::pair<int64_t, int64_t>> sel() {
        std::vector<std::pair<int64_t, int64_t>> out;
        for (const Region& r : view()->sel()) out.emplace_back(r.a, r.b);
        return out;
    }

    text_control_fixture f;
};

TEST_F(edit_commands, EachCommandEditsEverySelectedRegion) {
    struct row {
        const char* command;
        const char* args;
        std::u32string text;
        std::vector<Region> selection;
        std::string after;
    };
    // In the first row "ab" replaces the "n" and makes the text one character longer, so the caret
    // at 5 has moved to 6 when its turn comes, and "two" becomes "tabwo". In the last row the
    // caret is on the first line only, yet with single_line false the lines below are reindented
    // too and take its two blanks.
    const row rows[] = {
        {"insert", R"({"characters": "ab"})", U"one\ntwo", {Region(1, 2), Region(5, 5)}, "oabe\ntabwo"},
        {"overwrite", R"({"characters": "XY"})", U"one\ntwo", {Region(0, 0)}, "XYe\ntwo"},
        {"append", R"({"characters": "!"})", U"one\ntwo", {Region(0, 0)}, "one\ntwo!"},
        {"left_delete", "null", U"one\ntwo", {Region(2, 2), Region(6, 6)}, "oe\nto"},
        {"left_delete", "null", U"one\ntwo", {Region(0, 3)}, "\ntwo"},
        {"right_delete", "null", U"one\ntwo", {Region(0, 0), Region(4, 4)}, "ne\nwo"},
        // Two full lines, ending at the start of the third: the third stays; the empty line too.
        {"indent", "null", U"one\n\ntwo\nx", {Region(0, 9)}, "\tone\n\n\ttwo\nx"},
        {"indent", "null", U"a\nb", {Region(0, 0), Region(1, 1)}, "\ta\nb"},
        {"unindent", "null", U"\tone\n\ttwo", {Region(0, 6)}, "one\ntwo"},
        {"join_lines", "null", U"one\ntwo\nthree", {Region(0, 0)}, "one two\nthree"},
        {"reindent", "null", U"{\n   two", {Region(6, 6)}, "{\n\ttwo"},
        {"reindent", R"({"single_line": false})", U"  x;\nfoo;\n      bar", {Region(0, 0)}, "  x;\n  foo;\n  bar"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.command) + " " + r.args);
        // A fixture of its own lets the undo size below count just this one run.
        text_control_fixture g;
        g.set_text(r.text);
        g.select(r.selection);
        ASSERT_TRUE(g.control->try_run_command(r.command, args_of(r.args)));
        EXPECT_EQ(g.text(), r.after);
        EXPECT_EQ(g.buffer->undoSize(), 1) << "one run is one undo group";
    }
}

TEST_F(edit_commands, CharacterCommandsWithoutUsableCharactersDoNothing) {
    // The four arguments are no object at all, an object without the key, a number and an array;
    // none of them holds a string to insert.
    for (const char* command : {"insert", "overwrite", "append"})
        for (const char* args : {"null", "{}", R"({"characters": 5})", R"({"characters": ["a"]})"}) {
            SCOPED_TRACE(std::string(command) + " " + args);
            text_control_fixture g;
            g.set_text(U"abc");
            g.select({Region(1, 1)});
            // The result is not checked, because the rule here is only that text and history stay
            // as they were.
            g.control->try_run_command(command, args_of(args));
            EXPECT_EQ(g.text(), "abc");
            EXPECT_EQ(g.buffer->undoSize(), 0);
        }
}

TEST_F(edit_commands, InvalidUtf8InsertsNothing) {
    f.set_text(U"abc");
    f.select({Region(1, 1)});
    // The value is built directly, so the byte 0xFF, which never occurs in UTF-8, reaches the
    // command without passing the JSON parser. The valid "x" before it must not be inserted
    // either.
    ASSERT_TRUE(run("insert", value(value::object_t{{"characters", value(std::string("x\xff"))}})));
    EXPECT_EQ(f.text(), "abc");
}

TEST_F(edit_commands, InsertsWithinTheCoalescingTimeMakeOneUndoGroup) {
    f.select({Region(0, 0)});
    for (const char* c : {"a", "b", "c"}) {
        ASSERT_TRUE(run("insert", value(value::object_t{{"characters", value(c)}})));
        // The clock is moved by hand, so each insert comes 500 after the one before without any
        // real waiting.
        text_control_fixture::clock_now += 500;
    }
    EXPECT_EQ(f.text(), "abc");
    EXPECT_EQ(f.buffer->undoSize(), 1);
    // The merged group must name the text of all three inserts; only that part of the description
    // is compared.
    EXPECT_NE(f.buffer->lastCommand().first.find("abc"), std::string::npos) << f.buffer->lastCommand().first;
    inline_buffer buf;
    EXPECT_STREQ(f.control->find_command("insert")->description(value(), buf), "Insert Characters");
}

TEST_F(edit_commands, OneLineWidgetKeepsWhatPrecedesTheNewline) {
    for (const char* command : {"insert", "overwrite", "append"}) {
        SCOPED_TRACE(command);
        // Each command needs an empty buffer and a new widget, or the text of the command before
        // would add to the expected "ab". The widget borrows the canvas and services of f, which
        // outlives it.
        SP<TextBuffer> buffer(new TextBuffer(nullptr, nullptr, nullptr, nullptr));
        SP<vantrel_widget_control> widget(
            new vantrel_widget_control(buffer, text_control_environment{}, &f.canvas, false, &f.services));
        widget->view()->setSettings(SP<settings>(new settings(value(value::object_t{}))));
        // In the raw string the backslash and "n" reach the parser as a JSON escape, and the
        // command then receives a real line break.
        ASSERT_TRUE(widget->try_run_command(command, args_of(R"({"characters": "ab\ncd"})")));
        EXPECT_EQ(utf32_to_utf8(buffer->allText()), "ab");
    }
    f.select({Region(0, 0)});
    ASSERT_TRUE(run("insert", args_of(R"({"characters": "ab\ncd"})")));
    EXPECT_EQ(f.text(), "ab\ncd") << "text views take every line";
}

TEST_F(edit_commands, AppendToAReadOnlyBufferOnlyWithForce) {
    f.set_text(U"out");
    f.buffer->setReadOnly(true);
    // The run counts as successful although the text stays the same, so a true result says nothing
    // about whether the buffer changed.
    ASSERT_TRUE(run("append", args_of(R"({"characters": "put"})")));
    EXPECT_EQ(f.text(), "out");
    ASSERT_TRUE(run("append", args_of(R"({"characters": "put", "force": true})")));
    EXPECT_EQ(f.text(), "output");
    // Force lets this one append through and must leave the buffer read-only, which the refused
    // insert below confirms.
    EXPECT_TRUE(f.buffer->readOnly());
    ASSERT_TRUE(run("insert", args_of(R"({"characters": "x"})")));
    EXPECT_EQ(f.text(), "output") << "other commands stay refused";
}

TEST_F(edit_commands, AppendToAnEmptyBufferPutsTheCaretAtTheStart) {
    ASSERT_TRUE(run("append", args_of(R"({"characters": "text"})")));
    EXPECT_EQ(f.text(), "text");
    // The caret stands at 0 and not at 4, behind the four appended characters.
    EXPECT_EQ(sel(), (std::vector<std::pair<int64_t, int64_t>>{{0, 0}}));
}

TEST_F(edit_commands, AppendFollowsTheEndOnlyFromTheEndOrTheBottom) {
    struct row {
        bool caret_at_end;
        bool at_bottom;
        bool scroll_to_end;
        bool scrolls;
    };
    // The rows amount to one rule: the view scrolls if the caret was at the end, or if the view
    // was at the bottom and scroll_to_end is set. Neither the bottom nor scroll_to_end is enough
    // alone.
    for (const row& r : {row{true, false, false, true}, row{false, false, false, false}, row{false, true, false, false},
                         row{false, true, true, true}, row{false, false, true, false}}) {
        SCOPED_TRACE(testing::Message() << r.caret_at_end << r.at_bottom << r.scroll_to_end);
        text_control_fixture g;
        std::u32string text;
        for (int i = 0; i < 100; ++i) text += U"line\n";
        g.set_text(text);
        TextBufferView* v = g.control->view().get();
        // The size has to be set before maxViewportPosition is asked below, as the lowest position
        // depends on the height. A hundred lines are meant to be far taller than 100, so that top
        // and bottom differ.
        v->viewport_size = vec2{200.0, 100.0};
        const int64_t caret = r.caret_at_end ? g.buffer->size() : 0;
        g.select({Region(caret, caret)});
        const vec2 start{0.0, r.at_bottom ? v->maxViewportPosition().y : 0.0};
        v->setViewportPositions(start, start);
        // Thirty line breaks move the end well down, so that even a view already at the bottom has
        // somewhere to scroll.
        const value args(
            value::object_t{{"characters", value(std::string(30, '\n'))}, {"scroll_to_end", value(r.scroll_to_end)}});
        ASSERT_TRUE(g.control->try_run_command("append", args));
        EXPECT_EQ(v->viewportPosition().y != start.y, r.scrolls) << v->viewportPosition().y;
    }
}

TEST_F(edit_commands, LeftDeleteGoesBackToTheTabStopUnlessTold) {
    struct row {
        const char* args;
        int64_t size_after;
    };
    // With a tab size of 4, the stop before column 6 is column 4, so two of the seven characters
    // go and 5 remain. Without the tab stop one blank goes and 6 remain. Null arguments act like
    // true.
    for (const row& r :
         {row{"null", 5}, row{R"({"delete_to_tab_stop": true})", 5}, row{R"({"delete_to_tab_stop": false})", 6}}) {
        SCOPED_TRACE(r.args);
        text_control_fixture g;
        g.buffer->setTranslateTabsToSpaces(true);
        g.buffer->setUseTabStops(true);
        g.buffer->setTabSize(4);
        g.set_text(U"      x");
        g.select({Region(6, 6)});
        ASSERT_TRUE(g.control->try_run_command("left_delete", args_of(r.args)));
        EXPECT_EQ(g.buffer->size(), r.size_after);
    }
}

TEST_F(edit_commands, IndentTranslatesItsTabAndUnindentTakesOneLevel) {
    f.buffer->setTranslateTabsToSpaces(true);
    f.buffer->setTabSize(4);
    f.set_text(U"a\nb");
    f.select({Region(0, 3)});
    ASSERT_TRUE(run("indent"));
    EXPECT_EQ(f.text(), "    a\n    b");
    // Nothing is selected again, so this relies on the indent leaving a selection that still
    // touches both lines.
    ASSERT_TRUE(run("unindent"));
    EXPECT_EQ(f.text(), "a\nb");
}

TEST_F(edit_commands, CommandsTakeTheirPlacesInTheFixedOrder) {
    std::vector<command*> commands;
    add_text_commands(f.control.get(), false, commands);
    std::vector<std::string> names;
    // The names are copied before the commands are deleted; the vector holds plain pointers, and
    // this test has to free them.
    for (command* c : commands) names.push_back(c->name());
    for (command* c : commands) delete c;
    // Guards the range of six names below, which must not reach past the end of the vector.
    ASSERT_GE(names.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 6),
              (std::vector<std::string>{"insert", "append", "overwrite", "left_delete", "right_delete", "select_all"}));
    // A missing name gives names.size(). The ASSERT_LE after each use then fails before a range is
    // built from that position.
    auto at = [&](const char* name) { return std::find(names.begin(), names.end(), name) - names.begin(); };
    const auto toggle = at("toggle_overwrite");
    // Only the order inside this run is fixed, wherever it starts in the list; the same goes for
    // the run from paste_selection_clipboard.
    const std::vector<std::string> from_toggle{
        "toggle_overwrite", "start_record_macro", "stop_record_macro", "toggle_record_macro",
        "run_macro",        "save_macro",         "run_macro_file",    "run_inline_macro",
        "indent",           "unindent",           "reindent",          "join_lines",
        "close_tag",        "fold_tag_attributes"};
    ASSERT_LE(toggle + std::ptrdiff_t(from_toggle.size()), std::ptrdiff_t(names.size()));
    EXPECT_EQ(std::vector<std::string>(names.begin() + toggle, names.begin() + toggle + from_toggle.size()),
              from_toggle);
    const std::vector<std::string> spelling{
        "paste_selection_clipboard", "correct_spelling",           "add_word", "ignore_word", "next_misspelling",
        "prev_misspelling",          "mark_undo_groups_for_gluing"};
    const auto paste = at("paste_selection_clipboard");
    ASSERT_LE(paste + std::ptrdiff_t(spelling.size()), std::ptrdiff_t(names.size()));
    EXPECT_EQ(std::vector<std::string>(names.begin() + paste, names.begin() + paste + spelling.size()), spelling);
}

}  // namespace
