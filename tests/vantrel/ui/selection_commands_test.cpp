/*
 * Runs the bookmark, move, scroll and drag commands by name on a text control and reads back the
 * selection, the named regions, the undo counts or the viewport. A typical test places the caret
 * with f.select, runs a command through try_run_command and compares what the view or the buffer
 * then holds. Captions and the enabled and visible states are asked of the command object itself,
 * with the same arguments a run would get.
 */
#include "vantrel/ui/selection_commands.h"

#include <gtest/gtest.h>

#include <string>

#include "text_control_fixture.h"
#include "vantrel/text/text_buffer_selection.h"

namespace {

// A new control is built for each test. The lines start at offsets 0, 4, 8 and 14 and the text
// ends at 18; the offsets written out in the tests depend on this text.
struct selection_commands : ::testing::Test {
    selection_commands() { f.set_text(U"one\ntwo\nthree\nfour"); }
    TextBufferView* view() { return f.control->view().get(); }
    Region only() {
        EXPECT_EQ(view()->sel().size(), 1u);
        return view()->sel()[0];
    }
    // A disabled command gives false here and is not run, so a true result alone does not show
    // that anything changed.
    bool run(const char* name, value args = value()) { return f.control->try_run_command(name, args); }
    const NamedRegions* marks(const char* key = "bookmarks") { return view()->selection()->findNamedRegions(key); }
    // The description may point into buf, so it is copied into a string before buf goes away.
    std::string caption(const value& args) {
        inline_buffer buf;
        return f.control->find_command("select_bookmark")->description(args, buf);
    }
    static value index(int64_t i) { return value(value::object_t{{"index", value(i)}}); }

    text_control_fixture f;
};

TEST_F(selection_commands, ToggleBookmarkAddsThenRemovesAndRegistersItsDrawing) {
    f.select({Region(5, 5)});
    ASSERT_TRUE(run("toggle_bookmark"));
    ASSERT_NE(marks(), nullptr);
    ASSERT_EQ(marks()->regions.size(), 1u);
    EXPECT_EQ(marks()->scope.text(), substring("bookmarks"));
    EXPECT_EQ(marks()->icon.text(), substring("bookmark"));
    EXPECT_EQ(marks()->flags, 144);
    ASSERT_TRUE(run("toggle_bookmark"));
    // The emptied set stays registered under its key, which is why marks() can still be
    // dereferenced here and after the next run.
    EXPECT_TRUE(marks()->regions.empty());

    ASSERT_TRUE(run("toggle_bookmark", value(value::object_t{{"name", value("mine")}})));
    EXPECT_EQ(marks("mine")->regions.size(), 1u);
    EXPECT_TRUE(marks()->regions.empty()) << "each name is its own set";
}

TEST_F(selection_commands, NextAndPrevBookmarkWrapAround) {
    for (int64_t p : {1, 9, 15}) {
        f.select({Region(p, p)});
        ASSERT_TRUE(run("toggle_bookmark"));
    }
    ASSERT_EQ(marks()->regions.size(), 3u);
    // The loop left the caret on the last bookmark. Starting again from 9, the steps forward give
    // 15 and then 1, and the steps back give 15 and then 9.
    f.select({Region(9, 9)});
    ASSERT_TRUE(run("next_bookmark"));
    EXPECT_EQ(only().b, 15);
    ASSERT_TRUE(run("next_bookmark"));
    EXPECT_EQ(only().b, 1) << "after the last comes the first";
    ASSERT_TRUE(run("prev_bookmark"));
    EXPECT_EQ(only().b, 15) << "before the first comes the last";
    ASSERT_TRUE(run("prev_bookmark"));
    EXPECT_EQ(only().b, 9);

    ASSERT_TRUE(run("select_all_bookmarks"));
    EXPECT_EQ(view()->sel().size(), 3u);
    ASSERT_TRUE(run("clear_bookmarks"));
    EXPECT_TRUE(marks()->regions.empty());
    // Offset 2 held no bookmark, so a caret that stays there shows that the command found no
    // target, although the run still reports true.
    f.select({Region(2, 2)});
    ASSERT_TRUE(run("next_bookmark"));
    EXPECT_EQ(only().b, 2) << "nothing without bookmarks";
}

TEST_F(selection_commands, SelectBookmarkCaptionsAndVisibility) {
    command* c = f.control->find_command("select_bookmark");
    ASSERT_NE(c, nullptr);
    // With no bookmarks, index 0 stands in as a visible but disabled placeholder, while higher
    // indexes are hidden.
    EXPECT_EQ(caption(index(0)), "(No Bookmarks)");
    EXPECT_FALSE(c->is_enabled(index(0)));
    EXPECT_TRUE(c->is_visible(index(0)));
    EXPECT_FALSE(c->is_visible(index(3)));
    EXPECT_EQ(caption(value()), "Select Bookmark");

    f.select({Region(9, 9)});
    ASSERT_TRUE(run("toggle_bookmark"));
    EXPECT_EQ(caption(index(0)), "Line 3");
    EXPECT_TRUE(c->is_enabled(index(0)));
    EXPECT_EQ(caption(index(1)), "");
    EXPECT_FALSE(c->is_visible(index(1)));
    f.select({Region(0, 0)});
    ASSERT_TRUE(run("select_bookmark", index(0)));
    EXPECT_EQ(only().b, 9);
}

TEST_F(selection_commands, MoveEnabledRules) {
    command* move = f.control->find_command("move");
    ASSERT_NE(move, nullptr);
    const auto by = [](const char* kind, bool forward) {
        return value(value::object_t{{"by", value(kind)}, {"forward", value(forward)}});
    };
    // An unknown kind, a missing direction and null arguments each disable the command.
    EXPECT_FALSE(move->is_enabled(by("sideways", true)));
    EXPECT_FALSE(move->is_enabled(value(value::object_t{{"by", value("words")}})));
    EXPECT_FALSE(move->is_enabled(value()));
    f.select({Region(18, 18)});
    EXPECT_TRUE(move->is_enabled(by("characters", true))) << "a text view moves at its end too";
    f.select({Region(2, 2)});
    EXPECT_FALSE(run("move", by("sideways", true))) << "a disabled move does not run";
    EXPECT_EQ(only().b, 2);

    // The setting is changed on a live view, so the enabled check has to read it when asked. The
    // caret at 18 is at the end of the text and on its last line, which blocks both forward moves
    // but neither backward one.
    f.control->view()->viewSettings()->set("is_widget", value(true));
    f.select({Region(18, 18)});
    EXPECT_FALSE(move->is_enabled(by("characters", true))) << "a widget at its end lets the key fall through";
    EXPECT_TRUE(move->is_enabled(by("characters", false)));
    EXPECT_FALSE(move->is_enabled(by("lines", true))) << "the end of a widget's last line";
    EXPECT_TRUE(move->is_enabled(by("lines", false)));
    f.select({Region(16, 17)});
    EXPECT_TRUE(move->is_enabled(by("characters", true))) << "a selection can collapse";
}

TEST_F(selection_commands, AMoveIsRecordedUnderItsCommandText) {
    f.select({Region(0, 0)});
    ASSERT_TRUE(run("move", value(value::object_t{{"by", value("words")}, {"forward", value(true)}})));
    // The recorded text holds the command name and its arguments in the order they were given; the
    // soft undo caption shows just the readable name.
    EXPECT_EQ(f.buffer->lastCommand().first, "move {\"by\": \"words\", \"forward\": true}");
    inline_buffer buf;
    EXPECT_STREQ(f.control->find_command("soft_undo")->description(value(), buf), "Undo Move");
}

TEST_F(selection_commands, WidgetsGoWithoutBookmarks) {
    // Here the control is built as a widget, so the setting decides which commands exist at all,
    // not just whether they are enabled.
    text_control_fixture widget(value::object_t{{"is_widget", value(true)}});
    EXPECT_EQ(widget.control->find_command("toggle_bookmark"), nullptr);
    EXPECT_EQ(widget.control->find_command("fold_tag_attributes"), nullptr);
    EXPECT_NE(widget.control->find_command("move"), nullptr);
    EXPECT_NE(widget.control->find_command("close_tag"), nullptr);
    EXPECT_NE(f.control->find_command("toggle_bookmark"), nullptr);
}

TEST_F(selection_commands, CommandsWithoutObjectArgumentsDoNothing) {
    f.select({Region(2, 2)});
    // Finished and pending groups are added up, so an edit that was merely begun would show as
    // well.
    const int32_t groups = f.buffer->undoSize() + f.buffer->pendingSize();
    EXPECT_FALSE(run("move", value()));
    for (const char* name : {"move_to", "expand_selection", "select_lines", "scroll_lines"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(run(name, value()));
        EXPECT_EQ(only().b, 2);
    }
    EXPECT_EQ(f.buffer->undoSize() + f.buffer->pendingSize(), groups);
}

TEST_F(selection_commands, DragSelectWithBothModesDoesNothing) {
    f.select({Region(2, 2)});
    // The event is complete, so the contradictory pair of modes is what stops the command.
    const value event(value::object_t{{"x", value(1)}, {"y", value(1)}});
    ASSERT_TRUE(run("drag_select",
                    value(value::object_t{{"additive", value(true)}, {"subtractive", value(true)}, {"event", event}})));
    EXPECT_EQ(only().b, 2);
    EXPECT_EQ(f.buffer->undoSize() + f.buffer->pendingSize(), 0);
}

TEST_F(selection_commands, ScrollLinesMovesTheViewport) {
    std::u32string text;
    for (int i = 0; i < 40; ++i) text += U"row\n";
    f.set_text(text);
    // Five visible lines out of forty rows leave room to scroll; a negative amount then moves the
    // viewport down, to a larger y.
    view()->viewport_size = vec2{200.0, view()->lineHeight() * 5.0};
    f.select({Region(0, 0)});
    ASSERT_TRUE(run("scroll_lines", value(value::object_t{{"amount", value(-3.0)}})));
    EXPECT_GT(view()->viewportPosition().y, 0.0);
}

}  // namespace
