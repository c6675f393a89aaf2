// The find commands on a headless window over real buffers: find next and previous with wrap and
// reverse, select_text and close_panel, find under and its whole-word rule, find under expand and
// skip, replace next and all with their counts, the slurp commands, and nothing at all without an
// active text sheet.
#include "quillet_text/find_addon.h"

#include <gtest/gtest.h>

#include "quillet_text/find_commands.h"
#include "tests/quillet_text/find_fixture.h"
#include "tests/quillet_text/window_test_sheet.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_view.h"

namespace {

using namespace find_test;

class FindAddonTest : public FindWindowTest {};

TEST_F(FindAddonTest, TheFactoryMakesTheFindAddonFirstWithItsCommandsAndPanels) {
    ASSERT_NE(addon, nullptr);
    EXPECT_EQ(window->addons()[0].get(), addon);
    for (const char* name :
         {"find_next", "find_prev", "find_all", "replace_all", "replace_next", "find_under", "find_under_prev",
          "find_under_expand", "find_under_expand_skip", "find_all_under", "slurp_find_string", "slurp_replace_string"})
        EXPECT_NE(window->find_command(name), nullptr) << name;
    for (const char* name : {"find", "incremental_find", "replace"}) {
        ASSERT_NE(panel(name), nullptr) << name;
        EXPECT_EQ(panel(name)->name(), substring(name));
    }
    EXPECT_TRUE(panel("incremental_find")->is_incremental());
}

TEST_F(FindAddonTest, FindNextAndPreviousWrapAndReverse) {
    SP<text_sheet> s = open("a.txt", "cat dog cat dog cat");
    TextBufferView* v = s->view();
    state().set_find_text(std::string("cat"));
    struct step {
        const char* command;
        Region from;
        const char* selected;
    };
    const step steps[] = {
        {"find_next", Region(0, 0), "0-3"},    {"find_next", Region(0, 3), "8-11"},
        {"find_next", Region(16, 19), "0-3"},  // wraps to the start
        {"find_prev", Region(0, 3), "16-19"},  // and back round the start
        {"find_prev", Region(16, 19), "8-11"},
    };
    for (const step& st : steps) {
        select(v, {st.from});
        EXPECT_TRUE(run(st.command));
        EXPECT_EQ(selection(v), st.selected) << st.command << " from " << st.from.a;
    }
    // Reverse turns both round; without wrap the search stops at the end.
    state().panel().reverse.set(true);
    select(v, {Region(8, 11)});
    run("find_next");
    EXPECT_EQ(selection(v), "0-3");
    run("find_prev");
    EXPECT_EQ(selection(v), "8-11");
    state().panel().reverse.set(false);
    state().panel().wrap.set(false);
    select(v, {Region(16, 19)});
    run("find_next");
    EXPECT_EQ(selection(v), "16-19");
    EXPECT_EQ(last_status(), "Unable to find cat");
    // Each search recorded the text once.
    ASSERT_EQ(state().find_history().size(), 1u);
    EXPECT_EQ(state().find_history()[0], "cat");
}

TEST_F(FindAddonTest, SelectTextFalseLeavesACaretAndStaysOff) {
    SP<text_sheet> s = open("a.txt", "one two two");
    state().set_find_text(std::string("two"));
    select(s->view(), {Region(0, 0)});
    run("find_next", obj({{"select_text", value(false)}}));
    EXPECT_EQ(selection(s->view()), "4-4");
    EXPECT_EQ(state().search_flags() & 64u, 64u);
    // The panel's Find button keeps it off.
    find_next_body(state(), false);
    EXPECT_EQ(selection(s->view()), "8-8");
    // A command without the argument selects again: the match at the caret.
    run("find_next");
    EXPECT_EQ(selection(s->view()), "8-11");
    EXPECT_EQ(state().search_flags() & 64u, 0u);
}

TEST_F(FindAddonTest, ClosePanelHidesOnlyAShownFindPanel) {
    SP<text_sheet> s = open("a.txt", "x y x");
    state().set_find_text(std::string("x"));
    run("find_next", obj({{"close_panel", value(true)}}));  // no panel: nothing to hide
    EXPECT_EQ(window->shown_panel(), nullptr);
    window->show_panel("find", value());
    ASSERT_EQ(window->shown_panel(), panel("find"));
    run("find_next");
    EXPECT_EQ(window->shown_panel(), panel("find"));
    run("find_next", obj({{"close_panel", value(true)}}));
    EXPECT_EQ(window->shown_panel(), nullptr);
}

TEST_F(FindAddonTest, FindUnderTakesTheWordAtACaretAsAWholeWord) {
    SP<text_sheet> s = open("a.txt", "art party art start");
    TextBufferView* v = s->view();
    // A caret inside "art": the next whole word, not the "art" in "party" or "start".
    select(v, {Region(1, 1)});
    run("find_under");
    EXPECT_EQ(selection(v), "10-13");
    EXPECT_TRUE(state().effective().whole_word.current());
    EXPECT_FALSE(state().panel().whole_word.current());
    EXPECT_EQ(state().utf8_find_text(), "art");
    // A selected part of a word is found anywhere.
    select(v, {Region(0, 3)});
    run("find_under");
    EXPECT_EQ(selection(v), "5-8");  // inside "party"
    run("find_under_prev");
    EXPECT_EQ(selection(v), "0-3");
    // In selection in the panel still searches the whole buffer.
    state().panel().in_selection.set(true);
    select(v, {Region(0, 3)});
    run("find_under");
    EXPECT_EQ(selection(v), "5-8");
    // A change of any panel option brings the panel's settings back.
    state().panel().regex.set(true);
    EXPECT_TRUE(state().effective().regex.current());
    EXPECT_FALSE(state().effective().whole_word.current());
    EXPECT_TRUE(state().effective().in_selection.current());
}

TEST_F(FindAddonTest, FindUnderExpandSelectsWordsThenAddsTheNextMatch) {
    SP<text_sheet> s = open("a.txt", "ab x ab y ab ab");
    TextBufferView* v = s->view();
    state().panel().wrap.set(false);
    // Two carets: their words are selected, nothing is searched.
    select(v, {Region(0, 0), Region(5, 5)});
    run("find_under_expand");
    EXPECT_EQ(selection(v), "0-2 5-7");
    // Then the next occurrence after the last one.
    run("find_under_expand");
    EXPECT_EQ(selection(v), "0-2 5-7 10-12");
    run("find_under_expand");
    EXPECT_EQ(selection(v), "0-2 5-7 10-12 13-15");
    // Every one selected: nothing more, the selection as it was.
    run("find_under_expand");
    EXPECT_EQ(selection(v), "0-2 5-7 10-12 13-15");

    // Past the end it wraps to the start even with wrap off.
    select(v, {Region(13, 15)});
    run("find_under_expand");
    EXPECT_EQ(selection(v), "0-2 13-15");
    // Skip replaces the last selected occurrence by the next one.
    select(v, {Region(0, 2)});
    run("find_under_expand_skip");
    EXPECT_EQ(selection(v), "5-7");
    // One undo step per command, named by it.
    EXPECT_EQ(s->buffer()->lastCommand().first, "find_under_expand_skip");
}

TEST_F(FindAddonTest, ARunOfExpansionsKeepsTheWordRuleOfItsFirstStep) {
    SP<text_sheet> s = open("a.txt", "ab abc ab cab ab");
    TextBufferView* v = s->view();
    // From a caret: whole words, so "abc" and "cab" are passed over.
    select(v, {Region(1, 1)});
    run("find_under_expand");
    run("find_under_expand");
    run("find_under_expand");
    EXPECT_EQ(selection(v), "0-2 7-9 14-16");
    // From a selection made by another command: any occurrence, inside words too.
    s->buffer()->beginEdit("drag_select");
    select(v, {Region(0, 2)});
    s->buffer()->endEdit();
    run("find_under_expand");
    EXPECT_EQ(selection(v), "0-2 3-5");
    EXPECT_FALSE(state().effective().whole_word.current());
}

TEST_F(FindAddonTest, ReplaceNextAndAllCountTheirReplacements) {
    SP<text_sheet> s = open("a.txt", "Red red RED");
    TextBufferView* v = s->view();
    state().set_find_text(std::string("red"));
    state().set_replace_text(U"blue");
    select(v, {Region(0, 0)});
    run("replace_next");  // selects the first match only
    EXPECT_EQ(utf32_to_utf8(s->buffer()->allText()), "Red red RED");
    EXPECT_EQ(selection(v), "0-3");
    run("replace_next");  // replaces it and selects the next
    EXPECT_EQ(utf32_to_utf8(s->buffer()->allText()), "blue red RED");
    EXPECT_EQ(selection(v), "5-8");

    state().panel().preserve_case.set(true);
    run("replace_all");
    EXPECT_EQ(utf32_to_utf8(s->buffer()->allText()), "blue blue BLUE");
    EXPECT_EQ(last_status(), "Made 2 replacements");
    state().set_find_text(std::string("BLUE"));
    state().panel().case_sensitive.set(true);
    run("replace_all");
    EXPECT_EQ(last_status(), "Made 1 replacement");
    EXPECT_EQ(state().replace_history()[0], "blue");
    // An empty find text replaces nothing.
    state().set_find_text(std::string(""));
    status.clear();
    run("replace_all");
    EXPECT_TRUE(status.empty());
}

TEST_F(FindAddonTest, FindAllAndFindAllUnderSelectEveryMatch) {
    SP<text_sheet> s = open("a.txt", "go go gopher go");
    TextBufferView* v = s->view();
    state().set_find_text(std::string("go"));
    run("find_all");
    EXPECT_EQ(selection(v), "0-2 3-5 6-8 13-15");
    EXPECT_EQ(last_status(), "Found 4 matches");
    select(v, {Region(1, 1)});
    run("find_all_under");  // the word: whole words only
    EXPECT_EQ(selection(v), "0-2 3-5 13-15");
}

TEST_F(FindAddonTest, SlurpCommandsTakeTheSelectionOrTheWord) {
    SP<text_sheet> s = open("a.txt", "alpha\n\nbeta");
    TextBufferView* v = s->view();
    select(v, {Region(2, 2)});
    run("slurp_find_string");
    EXPECT_EQ(state().utf8_find_text(), "alpha");
    EXPECT_TRUE(state().effective().whole_word.current());
    EXPECT_EQ(last_status(), "Copied find string from buffer");
    select(v, {Region(7, 11)});
    run("slurp_replace_string");
    EXPECT_EQ(state().utf8_replace_text(), "beta");
    EXPECT_EQ(last_status(), "Copied replace string from buffer");
    // A caret on an empty line: nothing, and no message.
    status.clear();
    select(v, {Region(6, 6)});
    run("slurp_find_string");
    EXPECT_EQ(state().utf8_find_text(), "alpha");
    EXPECT_TRUE(status.empty());
}

TEST_F(FindAddonTest, WithoutAnActiveTextSheetNothingHappens) {
    SP<window_test_sheet> other(new window_test_sheet("picture.png", dir / "work/picture.png"));
    window->sheets()->add_sheet(other, 0, true, -1);
    state().set_find_text(std::string("x"));
    for (const char* name :
         {"find_next", "find_all", "replace_all", "find_under", "find_under_expand", "slurp_find_string"})
        run(name);
    EXPECT_EQ(state().view(), nullptr);
    EXPECT_EQ(state().find_history().size(), 0u);
    window->sheets()->remove_sheet(other.get(), remove_sheet_close);
}

}  // namespace
