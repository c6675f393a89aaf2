// The find panels in a headless window: the selected word taken into the field, a two-line
// selection turning in-selection on, the incremental search from a fixed start and its cancel,
// typing in the find panel searching only while highlighting, the regex settings layer, the
// buttons that close the panel and a history entry showing in the field.
#include "quillet_text/find_panel.h"

#include <gtest/gtest.h>

#include "core/command.h"
#include "core/settings.h"
#include "quillet_text/history_text_control.h"
#include "tests/quillet_text/find_fixture.h"
#include "ui/button.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_view.h"

namespace {

using namespace find_test;
using panel_test::type_into;

class FindPanelTest : public FindWindowTest {
protected:
    // Types into the shown panel's find field as the keyboard does: one character at a time.
    void type(find_panel* p, const std::string& text) {
        for (char c : text) type_into(p->find_field()->field(), std::string(1, c));
    }
    void erase_field(find_panel* p) {
        TextBuffer* b = p->find_field()->field()->buffer();
        b->eraseCharacters(Region(0, b->size()));
    }
    static Region field_selection(find_panel* p) { return p->find_field()->field()->view()->sel()[0]; }
    static const value* field_setting(find_panel* p, const char* key) {
        return p->find_field()->field()->view()->viewSettings()->get(substring(key));
    }
};

TEST_F(FindPanelTest, ShowingTakesTheSelectedWordIntoTheFieldAllSelected) {
    SP<text_sheet> s = open("a.txt", "one word\ntwo words\n");
    select(s->view(), {Region(4, 8)});
    window->show_panel("find", value());
    find_panel* p = panel("find");
    EXPECT_EQ(p->find_field()->text(), "word");
    EXPECT_EQ(field_selection(p).begin(), 0);
    EXPECT_EQ(field_selection(p).end(), 4);
    EXPECT_EQ(p->start_position(), 4);
    EXPECT_EQ(state().view().get(), s->view());
    EXPECT_TRUE(state().panel_visible());

    // A two-line selection with auto_find_in_selection: in selection on, the find text kept.
    window->hide_shown_panel(false);
    s->view()->viewSettings()->set(substring("auto_find_in_selection"), value(true));
    select(s->view(), {Region(0, 12)});
    window->show_panel("find", value());
    EXPECT_TRUE(state().panel().in_selection.current());
    EXPECT_EQ(p->find_field()->text(), "word");
    // Arguments set the panel options.
    window->hide_shown_panel(false);
    window->show_panel("find", obj({{"regex", value(true)}}));
    EXPECT_TRUE(state().panel().regex.current());
}

TEST_F(FindPanelTest, IncrementalSearchRunsFromAFixedStartAndCancelGoesBack) {
    SP<text_sheet> s = open("a.txt", "abc abd abc abd");
    TextBufferView* v = s->view();
    state().set_find_text(std::string("old"));
    select(v, {Region(4, 4)});
    window->show_panel("incremental_find", value());
    find_panel* p = panel("incremental_find");
    EXPECT_EQ(p->find_field()->text(), "");  // always starts empty
    EXPECT_EQ(p->start_position(), 4);

    // Every keystroke searches from the start position again.
    const std::pair<const char*, const char*> keystrokes[] = {{"a", "4-5"}, {"b", "4-6"}, {"c", "8-11"}};
    for (const auto& [key, selected] : keystrokes) {
        type(p, key);
        EXPECT_EQ(selection(v), selected) << key;
    }
    // An empty field puts the caret back at the start.
    erase_field(p);
    EXPECT_EQ(selection(v), "4-4");
    type(p, "abd");
    EXPECT_EQ(selection(v), "4-7");
    window->hide_shown_panel(true);
    EXPECT_EQ(selection(v), "4-4");
    EXPECT_EQ(window->shown_panel(), nullptr);
    EXPECT_EQ(state().view(), nullptr);  // hidden: the view is let go
}

TEST_F(FindPanelTest, TheFindPanelSearchesWhileTypingOnlyWithHighlightOn) {
    SP<text_sheet> s = open("a.txt", "xx yy xx");
    TextBufferView* v = s->view();
    select(v, {Region(0, 0)});
    state().panel().highlight.set(false);
    window->show_panel("find", value());
    find_panel* p = panel("find");
    type(p, "yy");
    EXPECT_EQ(selection(v), "0-0");
    EXPECT_EQ(state().utf8_find_text(), "yy");
    state().panel().highlight.set(true);
    erase_field(p);
    type(p, "xx");
    EXPECT_EQ(selection(v), "0-2");
}

TEST_F(FindPanelTest, FindAndReplaceLeaveThePanelOpenTheAllButtonsCloseIt) {
    SP<text_sheet> s = open("a.txt", "ab ab ab");
    TextBufferView* v = s->view();
    panel_test::active_window host(window.get());
    control::set_frame(window.get(), rect{0, 0, 800, 600});
    select(v, {Region(0, 0)});
    struct press {
        const char* panel;
        const char* button;
        bool stays;
        const char* text_after;
    };
    const press presses[] = {
        {"find", "Find", true, "ab ab ab"},       {"find", "Find Prev", true, "ab ab ab"},
        {"find", "Find All", false, "ab ab ab"},  {"replace", "Replace", true, "ab ab ab"},
        {"replace", "Replace", true, "cd ab ab"}, {"replace", "Replace All", false, "cd cd cd"},
    };
    for (const press& pr : presses) {
        SCOPED_TRACE(std::string(pr.panel) + " " + pr.button);
        if (window->shown_panel() != panel(pr.panel)) {
            select(v, {Region(0, 0)});
            window->show_panel(pr.panel, value());
            erase_field(panel(pr.panel));
            type(panel(pr.panel), "ab");
            if (pr.panel == std::string("replace")) {
                type_into(panel("replace")->replace_field()->field(), "cd");
                select(v, {Region(0, 0)});
            }
        }
        control::layout_if_needed(window.get());
        button_control* b = panel(pr.panel)->button(pr.button);
        ASSERT_NE(b, nullptr);
        const rect r = control::rect_in_window(b);
        button_drag_handler press(b);
        px_event release;
        release.type = px_event_button;
        release.window = nullptr;
        release.button = {(r.left + r.right) / 2, (r.top + r.bottom) / 2, px_button_left, 0, 0};
        press.handle_event(release);
        EXPECT_EQ(window->shown_panel() == panel(pr.panel), pr.stays);
        EXPECT_EQ(utf32_to_utf8(s->buffer()->allText()), pr.text_after);
    }
}

TEST_F(FindPanelTest, RegexSwitchesTheFieldsSettingsLayer) {
    open("a.txt", "x");
    window->show_panel("find", value());
    find_panel* p = panel("find");
    ASSERT_NE(field_setting(p, "is_find_widget"), nullptr);
    EXPECT_EQ(field_setting(p, "regex_layer"), nullptr);
    // The panel's toggle command, as its key runs it while the panel has the focus.
    command* toggle = p->find_command("toggle_regex");
    ASSERT_NE(toggle, nullptr);
    toggle->run(value());
    EXPECT_TRUE(state().panel().regex.current());
    ASSERT_NE(field_setting(p, "regex_layer"), nullptr);
    EXPECT_TRUE(field_setting(p, "is_find_widget")->as_bool());
    state().panel().regex.set(false);
    EXPECT_EQ(field_setting(p, "regex_layer"), nullptr);
}

TEST_F(FindPanelTest, ARecordedSearchShowsInTheFieldAndShowingAgainFindsNext) {
    SP<text_sheet> s = open("a.txt", "q w q w q");
    TextBufferView* v = s->view();
    select(v, {Region(0, 0)});
    window->show_panel("incremental_find", value());
    find_panel* p = panel("incremental_find");
    type(p, "q");
    EXPECT_EQ(selection(v), "0-1");
    // Shown again while shown: the arguments without a search of their own, then find next.
    control::focus(p);
    window->show_panel("incremental_find", obj({{"case_sensitive", value(true)}}));
    EXPECT_TRUE(state().panel().case_sensitive.current());
    EXPECT_EQ(selection(v), "4-5");
    // A search recorded elsewhere shows in the find panel's field.
    state().set_find_text(std::string("w"));
    run("find_next");
    EXPECT_EQ(panel("find")->find_field()->text(), "w");
}

}  // namespace
