// The history field: Up and Down at its edges walk the history from the user's own text and
// back, only over a lone caret on the first or last row; an added entry shows up in the field,
// a cleared history empties it; the drop-down lists the 8 newest entries with newlines as blanks.
#include "quillet_text/history_text_control.h"

#include <gtest/gtest.h>

#include "core/arena.h"
#include "tests/quillet_text/panel_fixture.h"
#include "vantrel/ui/vantrel_text_control.h"

namespace {

using namespace panel_test;

class HistoryTextControlTest : public PanelTest {
protected:
    // Routed as the window routes keys: previewed along the focus chain before any binding.
    bool press(int32_t code) {
        px_event e = key(code);
        const bool taken = preview_in_focus_chain(msg_key, &e, field.get()) != nullptr;
        px_event up = key(code, false);
        preview_in_focus_chain(msg_key, &up, field.get());
        return taken;
    }
    void fill(std::initializer_list<const char*> oldest_first) {
        for (const char* s : oldest_first) history.add(s);
    }

    history_list history{history_list::quiet};
    SP<history_text_control> field{new history_text_control(&history, text, true)};
};

TEST_F(HistoryTextControlTest, UpAndDownWalkFromTheTypedTextAndBack) {
    fill({"one", "two", "three"});
    EXPECT_EQ(field->text(), "three");  // an add shows the newest entry
    field->set_text("");
    // A fresh navigation: the typed text, then older entries, then back.
    field->changed(true);
    type_into(field->field(), "mine");
    field->field()->view()->mutableSel().clear();
    field->field()->view()->mutableSel().add(Region(4, 4));
    struct step {
        int32_t key;
        const char* shown;
    };
    const step steps[] = {
        {px_key_up, "three"},  {px_key_up, "two"},    {px_key_down, "three"},
        {px_key_down, "mine"}, {px_key_down, "mine"},  // nothing newer than the typed text
        {px_key_up, "three"},  {px_key_up, "two"},    {px_key_up, "one"},
        {px_key_up, "one"},  // past the oldest entry the field stays
    };
    for (const step& s : steps) {
        EXPECT_TRUE(press(s.key));
        EXPECT_EQ(field->text(), s.shown);
    }
}

TEST_F(HistoryTextControlTest, AfterAnAddUpShowsTheSecondNewestAndDownEmpties) {
    fill({"one", "two"});
    EXPECT_EQ(field->history_index(), 0);
    EXPECT_TRUE(press(px_key_up));
    EXPECT_EQ(field->text(), "one");
    EXPECT_TRUE(press(px_key_down));
    EXPECT_EQ(field->text(), "two");
    EXPECT_TRUE(press(px_key_down));
    EXPECT_EQ(field->text(), "");
    // A cleared history empties the field and starts over.
    field->set_text("left");
    history.clear();
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(field->history_index(), -1);
}

TEST_F(HistoryTextControlTest, SelectionsAndInnerRowsAreOrdinaryCaretMoves) {
    fill({"old"});
    field->set_text("first\nsecond");
    RegionSet& sel = field->field()->view()->mutableSel();
    // A selection: the key goes on to the field.
    sel.clear();
    sel.add(Region(0, 3));
    EXPECT_FALSE(press(px_key_up));
    // A caret on the second row: Up moves within the text, Down walks.
    sel.clear();
    sel.add(Region(8, 8));
    EXPECT_FALSE(press(px_key_up));
    EXPECT_EQ(field->text(), "first\nsecond");
    sel.clear();
    sel.add(Region(2, 2));
    EXPECT_FALSE(press(px_key_down));
    // Modified arrows are the bindings'.
    px_event shifted = key(px_key_up, true, px_mod_shift);
    EXPECT_EQ(preview_in_focus_chain(msg_key, &shifted, field.get()), nullptr);
}

TEST_F(HistoryTextControlTest, TheDropDownListsTheEightNewestWithBlanksForNewlines) {
    for (int i = 1; i <= 20; ++i) history.add("entry " + std::to_string(i));
    history.add("two\nlines");
    arena texts(1024);
    px_menu_item root;
    field->dropdown_menu(root, texts);
    ASSERT_EQ(root.children.size(), 8u);
    EXPECT_STREQ(root.children[0].caption, "two lines");
    EXPECT_STREQ(root.children[0].command, "two\nlines");
    EXPECT_STREQ(root.children[7].caption, "entry 14");
    // Choosing an entry puts it, newline and all, into the field.
    field->set_text("");
    history_text_popup_menu_delegate(field.get()).run(root.children[0].command, nullptr);
    EXPECT_EQ(field->text(), "two\nlines");
}

}  // namespace
