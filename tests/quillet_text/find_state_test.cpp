// The find state: the defaults and the flags word, panel options copied over what a command set,
// the highlights of the attached view (never for a lone "." pattern), the two histories and the
// "find_state" object of the window state read back.
#include "quillet_text/find_state.h"

#include <gtest/gtest.h>

#include "core/command.h"
#include "tests/quillet_text/find_fixture.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_selection.h"
#include "vantrel/text/text_buffer_view.h"

namespace {

using namespace find_test;

class FindStateTest : public FindWindowTest {
protected:
    size_t highlights(TextBufferView* v) {
        const NamedRegions* found = v->selection()->findNamedRegions("find");
        return found ? found->regions.size() : 0;
    }
};

TEST(FindState, ANewStateSearchesWithWrapAloneAndHasTenToggles) {
    find_state s;
    EXPECT_EQ(s.search_flags(), 16u);
    find_options& o = s.panel();
    const bool expected[] = {false, false, false, false, false, true, true, false, true, true, true};
    for (size_t i = 0; i < find_options::count; ++i)
        EXPECT_EQ(o.all()[i]->current(), expected[i]) << find_options::keys[i];

    // Every option bit of the word comes from the effective options alone.
    s.effective().regex.set(true);
    s.effective().case_sensitive.set(true);
    s.effective().whole_word.set(true);
    s.effective().reverse.set(true);
    s.effective().preserve_case.set(true);
    s.effective().select_text.set(false);
    s.effective().in_selection.set(true);
    EXPECT_EQ(s.search_flags(), 1u | 2u | 4u | 8u | 16u | 32u | 64u);

    std::vector<command*> toggles;
    s.register_toggle_commands(toggles);
    ASSERT_EQ(toggles.size(), 10u);
    EXPECT_STREQ(toggles[1]->name(), "toggle_regex");
    toggles[1]->run(value());
    EXPECT_TRUE(s.panel().regex.current());
    for (command* c : toggles) {
        EXPECT_STRNE(c->name(), "toggle_select_text");
        delete c;
    }
}

TEST(FindState, APanelChangeCopiesAllElevenOptionsOverACommandsChange) {
    find_state s;
    int heard = 0;
    observer o;
    o.set_callback([&] { ++heard; });
    s.effective().regex.add_listener(&o);
    s.effective().whole_word.add_listener(&o);
    s.panel().regex.set(true);
    heard = 0;
    // A command turned regex off and whole word on for itself...
    s.effective().regex.set(false);
    s.effective().whole_word.set(true);
    heard = 0;
    // ...and the next panel change brings every panel option back, telling each listener once.
    s.panel().case_sensitive.set(true);
    EXPECT_TRUE(s.effective().regex.current());
    EXPECT_FALSE(s.effective().whole_word.current());
    EXPECT_TRUE(s.effective().case_sensitive.current());
    EXPECT_EQ(heard, 1);
}

TEST(FindState, HistoriesKeepEmptyReplacementsAndTheNewest128) {
    find_state s;
    s.record_find_text();  // empty: not kept
    EXPECT_EQ(s.find_history().size(), 0u);
    s.record_replace_text();
    s.record_replace_text();
    EXPECT_EQ(s.replace_history().size(), 1u);
    for (int i = 0; i < 129; ++i) {
        s.set_find_text("text " + std::to_string(i));
        s.record_find_text();
    }
    ASSERT_EQ(s.find_history().size(), 128u);
    EXPECT_EQ(s.find_history()[0], "text 128");
    EXPECT_EQ(s.find_history()[127], "text 1");
}

TEST(FindState, TheSessionObjectRoundTrips) {
    find_state s;
    for (const char* t : {"old", "new"}) {
        s.set_find_text(std::string(t));
        s.record_find_text();
    }
    s.set_replace_text(U"with");
    s.record_replace_text();
    s.panel().regex.set(true);
    s.panel().use_buffer.set(false);
    s.panel().select_text.set(false);
    value::object_t state{{"other", value(1)}};
    s.write_session(state);
    const value::object_t& saved = state.at("find_state").as_object();
    EXPECT_EQ(saved.count("select_text"), 0u);
    EXPECT_EQ(saved.count("use_buffer"), 0u);
    EXPECT_EQ(saved.at("use_buffer2"), value(false));
    EXPECT_EQ(saved.at("find_history"), value(value::array_t{value("new"), value("old")}));
    EXPECT_EQ(saved.size(), 12u);

    find_state r;
    r.read_session(value(state));
    EXPECT_EQ(r.utf8_find_text(), "new");  // the newest entry
    EXPECT_EQ(r.utf8_replace_text(), "with");
    ASSERT_EQ(r.find_history().size(), 2u);
    EXPECT_TRUE(r.panel().regex.current());
    EXPECT_FALSE(r.panel().use_buffer.current());
    EXPECT_TRUE(r.panel().select_text.current());
    EXPECT_TRUE(r.effective().regex.current());

    // Wrong kinds are skipped key by key; a history that is not an array is emptied.
    value::object_t odd{
        {"find_state",
         value(value::object_t{{"find_history", value(3)}, {"regex", value("yes")}, {"wrap", value(false)}})}};
    r.read_session(value(odd));
    EXPECT_EQ(r.find_history().size(), 0u);
    EXPECT_TRUE(r.panel().regex.current());
    EXPECT_FALSE(r.panel().wrap.current());
    EXPECT_EQ(r.replace_history().size(), 1u);  // a missing member leaves it alone
}

TEST_F(FindStateTest, TheWindowStateCarriesTheFindState) {
    state().set_find_text(std::string("kept"));
    state().record_find_text();
    state().panel().whole_word.set(true);
    value::object_t saved;
    for (const SP<app_addon>& a : window->addons()) a->write_state(saved);
    ASSERT_EQ(saved.count("find_state"), 1u);
    // Another window reads it back.
    edit_window_services s = window->services();
    edit_window_parts p;
    p.make_addons = addon_maker(factory.get());
    p.set_layout = [](edit_window& w, const grid_layout&) { w.add_pane(); };
    SP<edit_window> other(new edit_window(s, std::move(p)));
    for (const SP<app_addon>& a : other->addons()) a->read_state(value(saved));
    auto* other_addon = dynamic_cast<find_addon*>(other->find_addon(typeid(find_addon)));
    EXPECT_EQ(other_addon->state().utf8_find_text(), "kept");
    EXPECT_TRUE(other_addon->state().panel().whole_word.current());
}

TEST_F(FindStateTest, HighlightsFollowTheTextWhileAPanelIsShown) {
    SP<text_sheet> s = open("a.txt", "a.b.c abc");
    TextBufferView* v = s->view();
    state().set_find_text(std::string("b"));
    state().attach(SP<TextBufferView>(v), false);
    EXPECT_EQ(highlights(v), 0u);  // no panel shown
    state().attach(SP<TextBufferView>(v), true);
    EXPECT_EQ(highlights(v), 2u);
    // "." as a regular expression would mark everything: no highlights; as text, the dots.
    state().panel().regex.set(true);
    state().set_find_text(std::string("."));
    EXPECT_EQ(highlights(v), 0u);
    state().panel().regex.set(false);
    EXPECT_EQ(highlights(v), 2u);
    // A bad pattern clears them and says nothing.
    state().panel().regex.set(true);
    status.clear();
    state().set_find_text(std::string("("));
    EXPECT_EQ(highlights(v), 0u);
    EXPECT_TRUE(status.empty());
    // They follow edits of the buffer.
    state().panel().regex.set(false);
    state().set_find_text(std::string("abc"));
    EXPECT_EQ(highlights(v), 1u);
    s->buffer()->insertCharacters(0, U"abc ", true);
    EXPECT_EQ(highlights(v), 2u);
    // Off with the highlight option, gone with the view.
    state().panel().highlight.set(false);
    EXPECT_EQ(highlights(v), 0u);
    state().panel().highlight.set(true);
    EXPECT_EQ(highlights(v), 2u);
    state().detach();
    EXPECT_EQ(highlights(v), 0u);
    EXPECT_EQ(v->selection()->findNamedRegions("findarea"), nullptr);
}

TEST_F(FindStateTest, InSelectionSearchesTheAreaTakenAtAttach) {
    SP<text_sheet> s = open("a.txt", "x x\nx x\nx");
    TextBufferView* v = s->view();
    // Opening the panel over a selection fixes the area.
    select(v, {Region(4, 7)});
    window->show_panel("find", value());
    EXPECT_EQ(state().utf8_find_text(), "x x");  // the selected text came into the field
    select(v, {Region(4, 4)});
    state().panel().in_selection.set(true);
    state().set_find_text(std::string("x"));
    EXPECT_EQ(highlights(v), 2u);
    EXPECT_EQ(state().search_area().size(), 1u);
    EXPECT_EQ(selection(v), "4-5");  // the panel's search as the text changed
    run("find_next");
    EXPECT_EQ(selection(v), "6-7");
    run("find_next");
    EXPECT_EQ(selection(v), "4-5");  // wraps inside the area
}

}  // namespace
