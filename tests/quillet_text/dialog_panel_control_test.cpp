// Tab and Shift+Tab in a dialog panel: the fields it finds in tree order, cycling with wrap, the
// events it leaves to the window, and the state it writes.
#include "quillet_text/dialog_panel_control.h"

#include <gtest/gtest.h>

#include <vector>

#include "px/event.h"
#include "px/keys.h"
#include "tests/quillet_text/panel_parts.h"
#include "ui/window.h"

namespace {

using panel_test::active_window;
using panel_test::focusable_control;
using panel_test::key;
using panel_test::plain_panel;

// A panel of three fields: one nested in a plain container, one that holds a focusable child of
// its own (which is not a field of the panel), and one directly in the panel.
struct panel_fixture {
    panel_fixture() {
        control::add_child(panel.get(), box.get());
        control::add_child(box.get(), fields[0].get());
        control::add_child(panel.get(), fields[1].get());
        control::add_child(fields[1].get(), inner.get());
        control::add_child(panel.get(), fields[2].get());
    }
    int focused_field() {
        for (int i = 0; i < 3; ++i)
            if (control::is_focused(fields[i].get())) return i;
        return -1;
    }

    SP<plain_panel> panel{new plain_panel("test")};
    SP<control> box{new control};
    SP<focusable_control> fields[3] = {SP<focusable_control>(new focusable_control),
                                       SP<focusable_control>(new focusable_control),
                                       SP<focusable_control>(new focusable_control)};
    SP<focusable_control> inner{new focusable_control};
    active_window w{panel.get()};
};

TEST(DialogPanelTab, FieldsAreTheFocusableControlsInTreeOrder) {
    panel_fixture f;
    std::vector<control*> found;
    f.panel->collect_focusable(found);
    EXPECT_EQ(found, (std::vector<control*>{f.fields[0].get(), f.fields[1].get(), f.fields[2].get()}));
}

TEST(DialogPanelTab, TabAndShiftTabCycleThroughTheFields) {
    struct tab_case {
        int focused;  // -1: no field has the focus
        bool shift;
        int expected;
    };
    const tab_case cases[] = {
        {0, false, 1},  {1, false, 2}, {2, false, 0},  // the last wraps to the first
        {2, true, 1},   {1, true, 0},  {0, true, 2},   // Shift+Tab from the first focuses the last
        {-1, false, 1}, {-1, true, 2},                 // with none focused the first counts as focused
    };
    for (const tab_case& c : cases) {
        panel_fixture f;
        if (c.focused >= 0) control::focus(f.fields[c.focused].get());
        ASSERT_EQ(f.focused_field(), c.focused);
        EXPECT_TRUE(f.panel->on_key(key(px_key_tab, true, c.shift ? px_mod_shift : 0)));
        EXPECT_EQ(f.focused_field(), c.expected) << "from " << c.focused << (c.shift ? " with shift" : "");
    }
}

TEST(DialogPanelTab, KeyUpIsTakenAndOtherEventsAreLeftToTheWindow) {
    panel_fixture f;
    control::focus(f.fields[1].get());
    EXPECT_TRUE(f.panel->on_key(key(px_key_tab, false)));
    EXPECT_EQ(f.focused_field(), 1);
    EXPECT_FALSE(f.panel->on_key(key(px_key_enter, true)));
    EXPECT_FALSE(f.panel->on_key(key('a', true)));
    px_event character;
    character.type = px_event_character;
    character.character.code_point = '\t';
    EXPECT_FALSE(f.panel->on_key(character));
    EXPECT_EQ(f.focused_field(), 1);
}

TEST(DialogPanelTab, APanelWithOneFieldLetsTabPass) {
    SP<plain_panel> panel(new plain_panel("test"));
    SP<focusable_control> only(new focusable_control);
    control::add_child(panel.get(), only.get());
    active_window w(panel.get());
    control::focus(only.get());
    EXPECT_FALSE(panel->on_key(key(px_key_tab, true)));
    EXPECT_FALSE(panel->on_key(key(px_key_tab, true, px_mod_shift)));
    EXPECT_TRUE(control::is_focused(only.get()));
}

TEST(DialogPanelState, WritesOnlyTheHeightAndReadsItBack) {
    plain_panel written("test");
    written.height = 180.5;
    value_map state;
    EXPECT_TRUE(written.write_state(state));
    ASSERT_EQ(state.size(), 1u);
    EXPECT_EQ(state.begin()->first, "height");

    EXPECT_STREQ(written.property_class().name, "dialog_panel_control");
    EXPECT_EQ(written.property_class().parent, &control::class_properties());

    plain_panel read("test");
    read.read_state(state);
    EXPECT_EQ(read.height, 180.5);
    // A missing or non-numeric height leaves the panel's own.
    value_map wrong;
    value_map_set_string(wrong, "height", substring("tall"));
    read.read_state(wrong);
    read.read_state(value_map{});
    EXPECT_EQ(read.height, 180.5);
}

}  // namespace
