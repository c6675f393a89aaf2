// A group's pane on the headless back end: overlays shown and hidden by name and the focus they
// give back, the "show_overlay" and "hide_overlay" commands and the "overlay_visible" context,
// the layout of header, sheet area and overlay, dropped files, and the sheet container's
// presses, keys and focus against a real sheet list.
#include "quillet_text/pane_container.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "px/platform.h"
#include "tests/quillet_text/window_test_sheet.h"
#include "tests/ui/window_fixture.h"

namespace {

// A tab colour of its own and a journalling root control.
class fake_sheet : public window_test_sheet {
public:
    // The background is what the pane should pass to its header's tint. open() gives each sheet
    // its own colour, 0xff102030 plus the group number.
    explicit fake_sheet(std::string label, uint32_t background = 0)
        : window_test_sheet(std::move(label), {}), bg_(background) {}
    void set_name(const std::string&) override {}
    uint32_t tab_background() const override { return bg_; }
    control* root_control() const override { return root.get(); }

    SP<journal_control> root{new journal_control("root", nullptr)};

private:
    uint32_t bg_;
};

// Serves as the field beside the pane: something in the same window, outside the pane, that can
// hold the focus.
class focusable_root : public journal_control {
public:
    using journal_control::journal_control;
    bool accepts_focus() override { return true; }
};

// Journals "name:show", "name:show_again", "name:hidden", "name:sheet x"; takes the focus on
// show when asked to, and like the quick panel asks its handler to hide it when it loses the
// focus.
class recording_overlay : public overlay_control {
public:
    // The frame's size is what counts, as the pane places the overlay itself. The default of 300
    // by 40 is what the layout test computes with.
    recording_overlay(const char* name, journal* j, double w = 300, double h = 40) : name_(name), log_(j) {
        frame = rect{0, 0, w, h};
    }
    substring name() override { return substring(name_); }
    void show(sheet* s, const value& args) override {
        // Journalled before the focus is taken, so "show" comes ahead of whatever the change of
        // focus sets off.
        log_->push_back(name_ + ":show " + (s ? s->name() : "null"));
        last_args = args;
        if (focus_on_show) control::focus(this);
    }
    bool show_again(const value&) override {
        log_->push_back(name_ + ":show_again");
        // The answer decides the toggle: true keeps the overlay open, false makes the pane hide
        // it.
        return stays;
    }
    void hidden() override { log_->push_back(name_ + ":hidden"); }
    void active_sheet_changed(sheet* s) override { log_->push_back(name_ + ":sheet " + (s ? s->name() : "null")); }
    bool accepts_focus() override { return true; }
    void focus_lost() override {
        // This calls back into the pane, possibly while it is already hiding this overlay or
        // showing another one. The handler is checked because the pane clears it when the overlay
        // is replaced or the pane goes.
        if (hide_on_focus_lost && overlay_handler) overlay_handler->hide_overlay();
    }

    bool focus_on_show = true, stays = false, hide_on_focus_lost = false;
    value last_args;

private:
    std::string name_;
    journal* log_;
};

class header_control : public control {
public:
    ::size_hints size_hints() override {
        ::size_hints h;
        // The height decides where the sheet area starts. The width of 100 has no effect in these
        // tests, where the header is stretched across the pane.
        h.preferred = {100, height};
        return h;
    }
    // Changing it is not noticed by itself; the layout test reports it through
    // child_size_hints_changed.
    double height = 35;
};

class recording_window : public pane_window {
public:
    void open_path(const std::string& path, int32_t flags) override {
        // Path and flags joined by a space, as in "/tmp/folder 0".
        opened.push_back(path + " " + std::to_string(flags));
    }
    std::vector<SP<overlay_control>> addon_overlays() override { return addons; }
    std::vector<std::string> opened;
    // Fill this before open(), since the pane collects its overlays while it is being built.
    std::vector<SP<overlay_control>> addons;
};

value args_of(const char* overlay) { return value(value::object_t{{"overlay", value(overlay)}}); }

class pane_test : public headless_window_test {
protected:
    // A root holding the pane and a field beside it that can hold the focus instead.
    void open(int32_t groups = 1, int32_t group = 0) {
        // A second call in the same test starts over with new sheets, a new list, a new pane and a
        // new window.
        if (pane) close();
        list = new sheet_list;
        list->set_group_count(groups);
        for (int32_t g = 0; g < groups; ++g) {
            // One sheet per group, labelled by its index, so open(2, 1) puts "s0" in group 0 and
            // "s1" in group 1.
            SP<fake_sheet> s(new fake_sheet("s" + std::to_string(g), 0xff102030u + g));
            list->add_sheet(s, g, true, -1);
            sheets.push_back(s);
        }
        pane_services services;
        services.make_tab_header = [this](sheet_list*, int32_t g) {
            pane_tab_header h;
            h.header = header;
            // The group is captured by value because this function outlives the call that makes
            // it; it shows up in the entry, as in "select 0 2 16".
            h.select_tab = [this, g](int32_t index, int32_t flags) {
                tab_calls.push_back("select " + std::to_string(g) + " " + std::to_string(index) + " " +
                                    std::to_string(flags));
            };
            h.tint = [this](uint32_t c) { tab_calls.push_back("tint " + std::to_string(c)); };
            return h;
        };
        // Hands out the fixture's own overlay instead of a new one, so a test can set its flags
        // beforehand and examine it afterwards.
        services.make_quick_panel = [this] { return SP<overlay_control>(quick_panel); };
        services.make_command_palette = [this] { return SP<overlay_control>(palette); };
        pane = new pane_container_control(&owner, list.get(), group, services);
        control::add_child(root.get(), pane.get());
        control::add_child(root.get(), field.get());
        // The odd width makes the centring of a 300 wide overlay end in a half, which shows how it
        // is rounded.
        control::set_frame(pane.get(), rect{0, 0, 1001, 600});
        win = make_window(root.get(), nullptr, 1001, 600);
        // Leaves open() but not the test that called it.
        ASSERT_NE(win, nullptr);
        px_focus_window(win->platform_window());
        control::layout_if_needed(root.get());
    }
    // Lets a case of a table start again from a fresh window.
    void close() {
        // The window goes first, then the pane and the old root, and the list last, because the
        // pane was given the list as a raw pointer. The overlays, the header, the owner and
        // tab_calls are kept, so flags set on an overlay last into the next open().
        windows_.clear();
        win = nullptr;
        pane = nullptr;
        root = new control;
        field = new focusable_root("field", nullptr);
        list = nullptr;
        sheets.clear();
        // Cleared at the end so that entries made by the teardown above do not reach the next
        // case.
        log.clear();
    }
    void TearDown() override {
        // Lets go of the window and the pane before the base fixture takes down its own part.
        close();
        headless_window_test::TearDown();
    }
    // Shows the group's sheet in the container, as the window does.
    void show_sheet(int32_t i) { control::add_child(pane->container(), sheets[i]->root.get()); }
    // False means the command did not run, either because it is unknown or because it is disabled
    // for these arguments.
    bool run(const char* name, const value& args = value()) { return pane->try_run_command(name, args); }
    // Empties the journal as it returns it, so the next comparison sees just what happened since.
    journal take() { return std::exchange(log, {}); }

    // Declared ahead of the overlays that keep a pointer to it, so it is built before them and
    // destroyed after them.
    journal log;
    recording_window owner;
    SP<sheet_list> list;
    std::vector<SP<fake_sheet>> sheets;
    SP<header_control> header{new header_control};
    std::vector<std::string> tab_calls;
    SP<recording_overlay> quick_panel{new recording_overlay("quick_panel", &log)};
    SP<recording_overlay> palette{new recording_overlay("command_palette", &log)};
    SP<control> root{new control};
    SP<focusable_root> field{new focusable_root("field", nullptr)};
    SP<pane_container_control> pane;
    window_impl* win = nullptr;
};

TEST_F(pane_test, builds_its_overlays_and_a_later_name_replaces_an_earlier) {
    SP<recording_overlay> goto_anything(new recording_overlay("goto_anything", &log));
    SP<recording_overlay> own_panel(new recording_overlay("quick_panel", &log));
    // The window's own "quick_panel" shares its name with the one from the services, and the
    // window's must win.
    owner.addons = {goto_anything, own_panel};
    open();
    EXPECT_EQ(pane->find_overlay("goto_anything"), goto_anything.get());
    EXPECT_EQ(pane->find_overlay("command_palette"), palette.get());
    EXPECT_EQ(pane->find_overlay("quick_panel"), own_panel.get());
    EXPECT_EQ(pane->find_overlay("nothing"), nullptr);
    EXPECT_EQ(own_panel->overlay_handler, pane.get());
    EXPECT_EQ(quick_panel->overlay_handler, nullptr) << "the replaced overlay must not call back";
    // The sheet container holds the focus within the pane, the header waits for show_tabs.
    EXPECT_EQ(pane->focused_child, pane->container());
    EXPECT_FALSE(pane->tabs_shown());
    EXPECT_STREQ(pane->property_class().name, "pane_container_control");
    EXPECT_STREQ(pane->container()->property_class().parent->name, "themed_control");
}

TEST_F(pane_test, show_overlay_toggles_a_focused_overlay_unless_it_stays) {
    // The second round gets a fresh window but the same palette, so stays is set anew in both
    // rounds.
    for (bool stays : {false, true}) {
        open();
        show_sheet(0);
        palette->stays = stays;
        ASSERT_TRUE(run("show_overlay", args_of("command_palette")));
        EXPECT_EQ(pane->shown_overlay(), palette.get());
        EXPECT_EQ(palette->parent, pane.get());
        // Set by the pane when it shows the overlay.
        EXPECT_EQ(palette->z_order, -1);
        EXPECT_TRUE(control::is_focused(palette.get()));
        EXPECT_EQ(palette->last_args, args_of("command_palette")) << "all arguments reach the overlay";
        // The overlay has the focus now, so the same command asks show_again instead of calling
        // show, and the answer in stays settles whether it is hidden.
        ASSERT_TRUE(run("show_overlay", args_of("command_palette")));
        if (stays) {
            EXPECT_EQ(take(), (journal{"command_palette:show s0", "command_palette:show_again"}));
            EXPECT_EQ(pane->shown_overlay(), palette.get());
        } else {
            EXPECT_EQ(take(),
                      (journal{"command_palette:show s0", "command_palette:show_again", "command_palette:hidden"}));
            EXPECT_EQ(pane->shown_overlay(), nullptr);
            EXPECT_EQ(palette->parent, nullptr);
            EXPECT_TRUE(control::is_focused(sheets[0]->root.get())) << "the sheet takes the focus back";
        }
        // In the staying round this closes the overlay; in the other there is nothing left to
        // hide. take() then drops the entry either way.
        pane->hide_overlay();
        take();
    }
}

TEST_F(pane_test, a_shown_overlay_without_the_focus_is_shown_again) {
    open();
    // The overlay is open but unfocused, so the second command must not toggle it: show runs
    // again, with neither "show_again" nor "hidden" in the journal.
    palette->focus_on_show = false;
    run("show_overlay", args_of("command_palette"));
    run("show_overlay", args_of("command_palette"));
    EXPECT_EQ(take(), (journal{"command_palette:show s0", "command_palette:show s0"}));
    EXPECT_EQ(pane->shown_overlay(), palette.get());
}

TEST_F(pane_test, showing_another_overlay_hides_the_shown_one_first) {
    open();
    run("show_overlay", args_of("quick_panel"));
    run("show_overlay", args_of("command_palette"));
    // "hidden" has to come before the second "show", so that two overlays are never open together.
    EXPECT_EQ(take(), (journal{"quick_panel:show s0", "quick_panel:hidden", "command_palette:show s0"}));
    EXPECT_EQ(quick_panel->parent, nullptr);
    EXPECT_EQ(pane->shown_overlay(), palette.get());
}

TEST_F(pane_test, an_overlay_that_hides_itself_on_focus_loss_is_hidden_once) {
    open();
    show_sheet(0);
    // The quick panel now asks to be hidden as soon as it loses the focus, on top of the pane
    // hiding it to make room for the palette. Two requests must still give a single "hidden".
    quick_panel->hide_on_focus_lost = true;
    run("show_overlay", args_of("quick_panel"));
    run("show_overlay", args_of("command_palette"));
    EXPECT_EQ(take(), (journal{"quick_panel:show s0", "quick_panel:hidden", "command_palette:show s0"}));
    run("show_overlay", args_of("quick_panel"));
    take();
    control::focus(field.get());  // the focus goes elsewhere in the window
    EXPECT_EQ(take(), (journal{"quick_panel:hidden"}));
    EXPECT_EQ(pane->shown_overlay(), nullptr);
    // By the time the overlay is hidden the field has the focus, and handing it to the sheet would
    // take it from where the user put it.
    EXPECT_TRUE(control::is_focused(field.get())) << "an unfocused overlay's hiding leaves the focus alone";
}

TEST_F(pane_test, hiding_gives_the_focus_back_only_when_the_overlay_held_it) {
    open();
    show_sheet(0);
    run("show_overlay", args_of("quick_panel"));
    ASSERT_TRUE(run("hide_overlay"));
    EXPECT_TRUE(control::is_focused(sheets[0]->root.get()));

    // Second half: the overlay opens without taking the focus, so the field has it throughout and
    // must still have it after hiding.
    quick_panel->focus_on_show = false;
    control::focus(field.get());
    run("show_overlay", args_of("quick_panel"));
    ASSERT_TRUE(run("hide_overlay"));
    EXPECT_TRUE(control::is_focused(field.get()));
    EXPECT_EQ(take(),
              (journal{"quick_panel:show s0", "quick_panel:hidden", "quick_panel:show s0", "quick_panel:hidden"}));
}

TEST_F(pane_test, commands_are_enabled_only_for_registered_and_shown_overlays) {
    open();
    struct command_case {
        const char* name;
        value args;
        bool expected;
    };
    // The order matters. "hide_overlay" is tried while nothing is shown, and the last row really
    // opens the quick panel, which the check after the loop needs. Between them are an
    // unregistered name, no name at all and a name that is a number.
    const command_case before[] = {
        {"hide_overlay", value(), false},
        {"show_overlay", args_of("goto_anything"), false},
        {"show_overlay", value(value::object_t{}), false},
        {"show_overlay", value(value::object_t{{"overlay", value(3)}}), false},
        {"show_overlay", args_of("quick_panel"), true},
    };
    for (const command_case& c : before) {
        // A disabled command is still found; being unable to run shows in is_enabled and in the
        // result of try_run_command.
        command* cmd = pane->find_command(c.name);
        ASSERT_NE(cmd, nullptr) << c.name;
        EXPECT_EQ(cmd->is_enabled(c.args), c.expected) << c.name;
        EXPECT_EQ(pane->try_run_command(c.name, c.args), c.expected) << c.name;
    }
    EXPECT_TRUE(pane->find_command("hide_overlay")->is_enabled(value()));
}

TEST_F(pane_test, overlay_visible_context) {
    open();
    struct context_case {
        int32_t op;
        bool operand;
        bool shown;
        bool expected;
    };
    // equal and not_equal compare the operand with whether an overlay is shown. An operator of
    // another kind, here regex_match, gives false even with the overlay open and a true operand.
    const context_case cases[] = {
        {binding_context_entry::equal, true, false, false},    {binding_context_entry::equal, false, false, true},
        {binding_context_entry::not_equal, true, false, true}, {binding_context_entry::equal, true, true, true},
        {binding_context_entry::not_equal, true, true, false}, {binding_context_entry::regex_match, true, true, false},
    };
    for (const context_case& c : cases) {
        // Brings the pane into the state the row asks for, whatever the previous row left behind.
        if (c.shown && !pane->shown_overlay()) pane->show_overlay("quick_panel", value());
        if (!c.shown) pane->hide_overlay();
        const binding_context_entry q{substring("overlay_visible"), c.op, value(c.operand)};
        EXPECT_EQ(pane->query_context(q), c.expected) << c.op << " " << c.operand << " shown " << c.shown;
    }
}

TEST_F(pane_test, layout_places_header_sheet_area_and_a_centred_overlay) {
    open();
    pane->show_overlay("quick_panel", value());
    // Starts with the header and then removes it, so the second round also checks that the sheet
    // area moves back up to 0.
    for (bool tabs : {true, false}) {
        pane->show_tabs(tabs);
        EXPECT_EQ(pane->tabs_shown(), tabs);
        control::layout_if_needed(root.get());
        const double top = tabs ? 35 : 0;
        if (tabs) {
            EXPECT_EQ(header->frame, (rect{0, 0, 1001, 35}));
        }
        // The bottom stays at 600 in both rounds; the header takes its height from the sheet
        // area's top.
        EXPECT_EQ(pane->container()->frame, (rect{0, top, 1001, 600}));
        // 300 wide over 1001: floor(350.5).
        EXPECT_EQ(quick_panel->frame, (rect{350, top, 650, top + 40}));
    }
    pane->show_tabs(true);
    header->height = 50;
    // The pane has to be told of the new height before the next layout can use it.
    pane->child_size_hints_changed(header.get());
    control::layout_if_needed(root.get());
    EXPECT_EQ(pane->container()->frame.top, 50);

    // The sheet's control fills the container.
    show_sheet(0);
    control::layout_if_needed(root.get());
    // Relative to the container, not the pane: the top is 0 and the height is 600 - 50 = 550.
    EXPECT_EQ(sheets[0]->root->frame, (rect{0, 0, 1001, 550}));
}

TEST_F(pane_test, select_tab_selects_with_flag_16_and_tints_from_the_sheet) {
    open();
    pane->select_tab(2, sheets[0].get());
    pane->select_tab(1, nullptr);
    // Three entries for two calls: the null sheet selects its tab but leaves the tint alone.
    EXPECT_EQ(tab_calls,
              (std::vector<std::string>{"select 0 2 16", "tint " + std::to_string(0xff102030u), "select 0 1 16"}));
}

TEST_F(pane_test, the_shown_overlay_hears_of_a_new_sheet) {
    open();
    // No overlay is shown yet, so this change is not journalled; the one after show_overlay is.
    pane->active_sheet_changed(sheets[0].get());
    pane->show_overlay("quick_panel", value());
    pane->active_sheet_changed(nullptr);
    EXPECT_EQ(take(), (journal{"quick_panel:show s0", "quick_panel:sheet null"}));
}

TEST_F(pane_test, a_file_dropped_on_the_pane_opens_in_its_group) {
    open(2, 1);
    // The pane belongs to group 1, so group 0 is made active first and the drop has to switch it.
    list->set_active_group(0);
    px_event drop = simple_event(win->platform_window(), px_event_file_dropped);
    drop.drop = {500, 300, "/tmp/folder"};
    EXPECT_TRUE(pane->on_key(drop));
    EXPECT_EQ(list->active_group(), 1);
    EXPECT_EQ(owner.opened, (std::vector<std::string>{"/tmp/folder 0"}));
    px_event press = button_event(win->platform_window(), 500, 300, px_button_left, 1);
    // on_key receives mouse presses as well as drops; the pane leaves this press to others.
    EXPECT_FALSE(pane->on_key(press));
}

TEST_F(pane_test, destruction_clears_the_overlays_handlers) {
    open();
    pane->show_overlay("quick_panel", value());
    control::remove_child(root.get(), pane.get());
    // Drops the fixture's reference after the tree's. The overlays survive through the fixture, so
    // their handlers can be read, both for the shown one and for the one that was never opened.
    pane = nullptr;
    EXPECT_EQ(quick_panel->overlay_handler, nullptr);
    EXPECT_EQ(palette->overlay_handler, nullptr);
}

// ---- the sheet container

TEST_F(pane_test, container_takes_a_single_left_press_only_when_empty) {
    open();
    control::focus(field.get());
    struct press_case {
        int32_t button, clicks;
        bool with_sheet, taken;
    };
    // The row with a sheet comes last because show_sheet is not undone between rows. A click count
    // of 0 is refused just like a double click.
    const press_case cases[] = {
        {px_button_left, 1, false, true},  {px_button_left, 2, false, false}, {px_button_right, 1, false, false},
        {px_button_left, 0, false, false}, {px_button_left, 1, true, false},
    };
    for (const press_case& c : cases) {
        if (c.with_sheet) show_sheet(0);
        // Starts each row with the focus outside the container, so focus found there afterwards
        // came from this press.
        control::focus(field.get());
        const bool taken = pane->container()->on_key(button_event(win->platform_window(), 10, 50, c.button, c.clicks));
        EXPECT_EQ(taken, c.taken) << c.button << " " << c.clicks << " " << c.with_sheet;
        EXPECT_EQ(control::is_focused(pane->container()), c.taken);
    }
}

TEST_F(pane_test, container_key_with_zero_fields_moves_the_active_sheet_to_the_front) {
    open();
    SP<fake_sheet> second(new fake_sheet("second"));
    list->add_sheet(second, 0, true, -1);
    list->select_position(0, 0, true, false);  // s0 active, "second" still first in recency
    ASSERT_EQ(list->recent().front().get(), second.get());
    px_event e = simple_event(win->platform_window(), px_event_key);
    // The character makes this an ordinary key, which leaves the order of recent sheets as it was.
    e.key = {1, 'a', 0};
    EXPECT_FALSE(pane->container()->on_key(e));
    EXPECT_EQ(list->recent().front().get(), second.get());
    // Second and third fields zero: now "s0", the active sheet, moves ahead of "second". The event
    // is still not consumed.
    e.key = {1, 0, 0};
    EXPECT_FALSE(pane->container()->on_key(e));
    EXPECT_EQ(list->recent().front().get(), sheets[0].get());
}

class recording_list_handler : public sheet_list::handler {
public:
    void on_active_group_changed(int32_t group) override { log.push_back("group " + std::to_string(group)); }
    void on_active_sheet_changed(int32_t group, sheet* s) override {
        log.push_back("active " + std::to_string(group) + " " + (s ? s->name() : "null"));
    }
    journal log;
};

TEST_F(pane_test, container_focus_makes_its_group_active) {
    struct focus_case {
        const char* setup;  // "stacked", "transient", "empty"
        std::string active;
    };
    // The group's sheet is active in the plain case, the transient sheet is active in place of
    // "s1" when there is one, and an emptied group has none but becomes active all the same.
    const focus_case cases[] = {{"stacked", "s1"}, {"transient", "preview"}, {"empty", "null"}};
    for (const focus_case& c : cases) {
        open(2, 1);
        SP<fake_sheet> preview(new fake_sheet("preview"));
        if (std::string(c.setup) == "transient") list->set_transient_sheet(preview, 1);
        if (std::string(c.setup) == "empty") list->remove_sheet(sheets[1].get(), remove_sheet_close);
        // Another group has to be active beforehand, or the focus would have nothing to change.
        list->set_active_group(0);
        recording_list_handler h;
        list->add_handler(&h);
        // Moves the focus away first, so that focusing the container is a real change.
        control::focus(field.get());
        control::focus(pane->container());
        EXPECT_EQ(list->active_group(), 1) << c.setup;
        sheet* active = list->active_sheet(true);
        EXPECT_EQ(active ? active->name() : "null", c.active) << c.setup;
        // The list was given the address of a local, so it must let go of it before this round
        // ends.
        list->remove_handler(&h);
    }
}

}  // namespace
