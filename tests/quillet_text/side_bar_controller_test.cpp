// The side bar's tree over a real sheet list and a real folder list on the headless back end:
// OPEN FILES and FOLDERS sections coming and going with their content and in their order, the
// controller following the sheet list both ways, its context menu of close commands, and the
// tree handler's clicks and keys.
#include "quillet_text/side_bar_controller.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/arena.h"
#include "core/io/default_file_system.h"
#include "px/keys.h"
#include "quillet_text/expand_on_click_handler.h"
#include "quillet_text/folder_list.h"
#include "support/temp_dir.h"
#include "support/ui_loop.h"
#include "tests/quillet_text/window_test_sheet.h"
#include "tests/ui/window_fixture.h"
#include "ui/label.h"

namespace fs = std::filesystem;

namespace {

using strings = std::vector<std::string>;

// The FOLDERS rows' handler: records what reaches it; its heading row cannot be selected.
struct folder_rows : table_control_handler {
    void selection_changed(int32_t row) override { log.push_back("folders selected " + std::to_string(row)); }
    bool key_event(int32_t row, const px_event&) override {
        log.push_back("folders key " + std::to_string(row));
        return takes_keys;
    }
    bool is_selectable(int32_t row) override { return row > 0; }
    strings log;
    bool takes_keys = false;
};

// Counts the sheet list's notices that the window would act on.
struct list_log : sheet_list::handler {
    void on_active_sheet_changed(int32_t g, sheet* s) override {
        log.push_back("active " + std::to_string(g) + " " + (s ? s->name() : "null"));
    }
    void on_sheet_chosen(sheet* s, int32_t row) override {
        log.push_back("chosen " + s->name() + " " + std::to_string(row));
    }
    strings log;
};

// The window's groups: a control that takes the focus.
struct focus_target : journal_control {
    using journal_control::journal_control;
    bool accepts_focus() override { return true; }
};

class side_bar_test : public headless_window_test {
protected:
    void SetUp() override {
        headless_window_test::SetUp();
        watch_folders = false;
        fs::create_directories(dir / "proj");
        support::temp_dir::write(dir / "proj/a.txt", "a");
        support::temp_dir::write(dir / "proj/b.txt", "b");
        list->add_handler(&controller);
        list->add_handler(&notices);
        list->set_group_count(1);
        rows = new concat_table_data_source;
        tree = new tree_control(rows, "tree_control");
        handler = std::make_unique<expand_on_click_handler>(rows.get(), tree.get(), groups.get(), tree_settings);
        tree->handler = handler.get();
        folders_section = new group_table_data_source(folders->data_source(), "FOLDERS");
        handler->add_section(folders_section, &folder_handler, false);
        control::add_child(root.get(), tree.get());
        control::add_child(root.get(), groups.get());
        win = make_window(root.get(), nullptr, 200, 400);
        ASSERT_NE(win, nullptr);
        tree->viewport_changed({0, 0, 200, 400}, {0, 0, 200, 400});
    }
    void TearDown() override {
        hide_open_files_section(controller, *handler);
        tree->handler = nullptr;
        folders->data_source()->set_subscriber(nullptr);
        folders->remove_all_folders();
        // Scans still running hold their catalogues; animations keep the queue busy, so wait for those.
        EXPECT_TRUE(loop.run_until([&] { return folders->pending_loads() == 0; }));
        list->remove_handler(&notices);
        list->remove_handler(&controller);
        windows_.clear();
        handler.reset();
        tree = nullptr;
        rows = nullptr;
        folders_section = nullptr;
        list = nullptr;
        watch_folders = true;
        headless_window_test::TearDown();
    }

    SP<window_test_sheet> add(const std::string& name, int32_t group) {
        SP<window_test_sheet> s(new window_test_sheet(name, "/src/" + name));
        list->add_sheet(s, group, true, list->stack_size(group));
        return s;
    }
    void add_folder() {
        ASSERT_TRUE(folders->add_folder(dir / "proj", true, path_filter(), path_filter(), true, ""));
        ASSERT_TRUE(loop.run_until([&] { return folders->pending_loads() == 0; }));
    }
    void show_files() { show_open_files_section(controller, *handler, tree.get()); }
    // Every visible row as its section sees it: sheet rows by name, headings by their text, folder
    // rows by their entry's name.
    strings shown() {
        strings out;
        for (int32_t r = 0; r < tree->expandable()->row_count(); ++r) {
            const int32_t item = tree->item_for_row(r);
            int32_t local = -1;
            table_control_handler* h = handler->locate(item, &local);
            SP<control> content = rows->make_row(item);
            auto* heading = dynamic_cast<label_control*>(content.get());
            if (h == &controller) {
                int32_t g = -1, index = -1;
                list->row_position(local, g, index);
                out.push_back(index < 0 ? (heading ? heading->text() : "?") : "  " + list->sheet_at(g, index)->name());
            } else if (h == &folder_handler) {
                catalogue_dir* d = nullptr;
                catalogue_file* f = nullptr;
                if (local == 0) out.push_back(heading ? heading->text() : "?");
                else if (folders->entry_at_row(local - 1, &d, &f, nullptr))
                    out.push_back("  " + (f ? f->name.str() : d->name().str() + "/"));
                else out.push_back("?");
            } else {
                out.push_back("no section");
            }
        }
        return out;
    }
    std::vector<int32_t> selected() {
        std::vector<int32_t> out;
        for (const index_range_set::range& r : tree->selection().ranges())
            for (int32_t i = r.begin; i < r.end; ++i) out.push_back(i);
        return out;
    }
    // The visible row that shows the text (as shown() writes it).
    int32_t row_of(const std::string& text) {
        const strings s = shown();
        for (size_t i = 0; i < s.size(); ++i)
            if (s[i] == text) return int32_t(i);
        return -1;
    }
    px_event button(int32_t b, int32_t clicks, int32_t state = 0) {
        px_event e = button_event(win->platform_window(), 40, 50, b, clicks);
        e.button.state = state;
        return e;
    }
    px_event key(int32_t code, int32_t modifiers = 0) {
        px_event e = simple_event(win->platform_window(), px_event_key);
        e.key = {1, code, modifiers};
        return e;
    }
    // Offers the pointer event on a visible row to the tree's handler, as the table does.
    bool pointer(int32_t row, const px_event& e) { return handler->row_event(tree->item_for_row(row), e); }

    support::temp_dir dir;
    test_ui_loop loop;
    default_file_system files{px_ui_work_queue(), 2};
    SP<settings> tree_settings{new settings()};
    SP<sheet_list> list{new sheet_list};
    SP<folder_list> folders{new folder_list(nullptr, &files, nullptr, nullptr, SP<settings>(new settings()))};
    side_bar_controller controller{list};
    list_log notices;
    folder_rows folder_handler;
    SP<concat_table_data_source> rows;
    SP<group_table_data_source> folders_section;
    SP<tree_control> tree;
    std::unique_ptr<expand_on_click_handler> handler;
    SP<control> root{new control};
    SP<focus_target> groups{new focus_target("groups", nullptr)};
    window_impl* win = nullptr;
};

TEST_F(side_bar_test, sections_come_and_go_with_their_content_open_files_first) {
    add("a.c", 0);
    // Hidden OPEN FILES and no folder: the side bar has no rows at all.
    EXPECT_EQ(shown(), strings{});

    add_folder();
    tree->expand(0, false);
    EXPECT_EQ(shown(), (strings{"FOLDERS", "  proj/"}));

    show_files();
    EXPECT_EQ(handler->section_handlers(), (std::vector<table_control_handler*>{&controller, &folder_handler}));
    EXPECT_EQ(shown(), (strings{"OPEN FILES", "  a.c", "FOLDERS", "  proj/"}));
    // Shown twice, the section is still there once.
    show_files();
    EXPECT_EQ(shown(), (strings{"OPEN FILES", "  a.c", "FOLDERS", "  proj/"}));

    // A second group gets its own heading, expanded when the window refreshes after its layout.
    list->set_group_count(2);
    add("b.c", 1);
    controller.refresh_after_layout_change();
    EXPECT_EQ(shown(), (strings{"GROUP 1", "  a.c", "GROUP 2", "  b.c", "FOLDERS", "  proj/"}));

    hide_open_files_section(controller, *handler);
    EXPECT_EQ(controller.tree(), nullptr);
    EXPECT_EQ(handler->section_handlers(), (std::vector<table_control_handler*>{&folder_handler}));
    EXPECT_EQ(shown(), (strings{"FOLDERS", "  proj/"}));

    folders->remove_all_folders();
    EXPECT_EQ(shown(), strings{});
    show_files();
    EXPECT_EQ(shown(), (strings{"GROUP 1", "  a.c", "GROUP 2", "  b.c"}));
}

TEST_F(side_bar_test, a_sheet_chosen_in_the_list_is_selected_in_the_tree_without_a_call_back) {
    add("a.c", 0);
    add("b.c", 0);
    list->set_group_count(2);
    SP<window_test_sheet> c = add("c.c", 1);
    add_folder();
    show_files();
    tree->expand(row_of("FOLDERS"), false);
    notices.log.clear();

    list->focus_sheet(list->sheet_at(0, 0));
    EXPECT_EQ(selected(), std::vector<int32_t>{row_of("  a.c")});
    // The list chose it once; the tree's selection did not choose it again.
    EXPECT_EQ(notices.log, (strings{"chosen a.c 1", "active 0 a.c"}));

    // With group 0 collapsed, group 1's rows move up and still match.
    tree->toggle(0, false);
    // The tree asks with visible rows: GROUP 2 is visible row 1 but item 3.
    EXPECT_FALSE(handler->is_selectable(row_of("GROUP 2")));
    list->focus_sheet(c.get());
    EXPECT_EQ(shown()[size_t(selected().at(0))], "  c.c");
    // A sheet whose row is hidden leaves the selection as it was.
    list->focus_sheet(list->sheet_at(0, 1));
    EXPECT_EQ(shown()[size_t(selected().at(0))], "  c.c");

    // Hidden, the controller does nothing for the list.
    hide_open_files_section(controller, *handler);
    tree->clear_selection();
    list->focus_sheet(c.get());
    EXPECT_TRUE(selected().empty());
}

TEST_F(side_bar_test, a_row_selected_in_the_tree_selects_its_sheet_and_headings_cannot_be_selected) {
    add("a.c", 0);
    add("b.c", 0);
    add_folder();
    show_files();
    tree->expand(row_of("FOLDERS"), false);
    notices.log.clear();

    tree->select_row(row_of("  a.c"), select_clear);
    EXPECT_EQ(list->active_sheet(true)->name(), "a.c");
    EXPECT_EQ(notices.log, (strings{"chosen a.c 1", "active 0 a.c"}));
    // Selected again: it is the active sheet already.
    notices.log.clear();
    tree->select_row(row_of("  a.c"), select_clear | select_remove);
    tree->select_row(row_of("  a.c"), select_clear);
    EXPECT_TRUE(notices.log.empty());

    struct case_ {
        const char* row;
        bool selectable;
    };
    for (const case_& c :
         {case_{"OPEN FILES", false}, case_{"  b.c", true}, case_{"FOLDERS", false}, case_{"  proj/", true}}) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(handler->is_selectable(row_of(c.row)), c.selectable);
    }
    // Below the OPEN FILES rows the tree's rows go to the FOLDERS handler with its own numbers.
    tree->select_row(row_of("  proj/"), select_clear);
    EXPECT_EQ(folder_handler.log, strings{"folders selected 1"});
    EXPECT_EQ(list->active_sheet(true)->name(), "a.c");
}

TEST_F(side_bar_test, a_right_release_on_selected_rows_shows_the_close_menu) {
    add("a.c", 0);
    add("b.c", 0);
    add("c.c", 0);
    add_folder();
    show_files();
    tree->expand(row_of("FOLDERS"), false);
    std::vector<strings> menus;
    controller.show_menu = [&](px_window* w, vec2 at, const px_menu_item& root, arena* texts) {
        EXPECT_EQ(w, win->platform_window());
        EXPECT_EQ(at, (vec2{40, 50}));
        strings m;
        for (const px_menu_item& i : root.children) m.push_back(std::string(i.caption) + "|" + i.command);
        menus.push_back(m);
        delete texts;
    };

    // The press opens nothing and is left to the tree.
    tree->select_row(row_of("  b.c"), select_clear);
    EXPECT_FALSE(pointer(row_of("  b.c"), button(px_button_right, 1)));
    EXPECT_TRUE(menus.empty());

    EXPECT_TRUE(pointer(row_of("  b.c"), button(px_button_right, 0)));
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0], (strings{"Close|close_by_indices {\"indices\": [[0, 1]]}",
                                 "Close Others|close_others_by_index {\"group\": 0, \"index\": 1}",
                                 "Close Others Below|close_to_right_by_index {\"group\": 0, \"index\": 1}", "-|",
                                 "New File|new_file", "Open File|prompt_open_file"}));

    // Two sheets and a folder row selected: one Close for both sheets, in row order.
    tree->select_row(row_of("  c.c"), select_clear);
    tree->select_row(row_of("  a.c"), 0);
    tree->select_row(row_of("  proj/"), 0);
    EXPECT_TRUE(pointer(row_of("  a.c"), button(px_button_right, 0)));
    ASSERT_EQ(menus.size(), 2u);
    EXPECT_EQ(menus[1], (strings{"Close|close_by_indices {\"indices\": [[0, 0], [0, 2]]}", "-|", "New File|new_file",
                                 "Open File|prompt_open_file"}));

    // A heading alone: no sheet, no menu, but the event is taken.
    tree->clear_selection();
    EXPECT_TRUE(pointer(row_of("OPEN FILES"), button(px_button_right, 0)));
    EXPECT_EQ(menus.size(), 2u);
    // Left releases are not the controller's.
    tree->select_row(row_of("  a.c"), select_clear);
    EXPECT_TRUE(pointer(row_of("  a.c"), button(px_button_left, 0)));
    EXPECT_EQ(menus.size(), 2u);
}

TEST_F(side_bar_test, left_clicks_toggle_expandable_rows_and_keys_give_the_focus_back) {
    add("a.c", 0);
    add_folder();
    show_files();
    const int32_t folders_heading = row_of("FOLDERS");
    control::focus(tree.get());

    // A press on an expandable row does not select it and is left to the tree's drag.
    EXPECT_FALSE(handler->pre_select(tree->item_for_row(folders_heading), button(px_button_left, 1)));
    EXPECT_FALSE(pointer(folders_heading, button(px_button_left, 1)));
    EXPECT_TRUE(pointer(folders_heading, button(px_button_left, 0)));
    EXPECT_EQ(shown(), (strings{"OPEN FILES", "  a.c", "FOLDERS", "  proj/"}));
    // With shift the click is not a toggle.
    EXPECT_FALSE(pointer(folders_heading, button(px_button_left, 0, px_mod_shift)));
    EXPECT_EQ(shown().size(), 4u);
    // Alt opens or closes the whole subtree.
    EXPECT_TRUE(pointer(row_of("  proj/"), button(px_button_left, 0, px_mod_alt)));
    EXPECT_EQ(shown(), (strings{"OPEN FILES", "  a.c", "FOLDERS", "  proj/", "  a.txt", "  b.txt"}));

    // A release on a leaf is taken; a press on it gives the focus to the groups, not taken.
    EXPECT_TRUE(pointer(row_of("  a.txt"), button(px_button_left, 0)));
    EXPECT_TRUE(control::is_focused(tree.get()));
    EXPECT_FALSE(pointer(row_of("  a.txt"), button(px_button_left, 1)));
    EXPECT_TRUE(control::is_focused(groups.get()));

    struct key_case {
        const char* name;
        int32_t code, modifiers;
        bool folders_take, taken, focus_back;
        const char* folders_log;
    };
    const int32_t item = tree->item_for_row(row_of("  a.txt"));
    for (const key_case& c : {
             key_case{"escape", px_key_escape, 0, false, true, true, nullptr},
             key_case{"enter not taken by the section", px_key_enter, 0, false, true, true, "folders key 2"},
             key_case{"keypad enter taken by the section", px_key_keypad_enter, 0, true, true, false, "folders key 2"},
             key_case{"enter with shift", px_key_enter, px_mod_shift, false, false, false, nullptr},
             key_case{"other key", 'a', 0, false, false, false, nullptr},
         }) {
        SCOPED_TRACE(c.name);
        control::focus(tree.get());
        folder_handler.log.clear();
        folder_handler.takes_keys = c.folders_take;
        EXPECT_EQ(handler->key_event(item, key(c.code, c.modifiers)), c.taken);
        EXPECT_EQ(control::is_focused(groups.get()), c.focus_back);
        EXPECT_EQ(folder_handler.log, c.folders_log ? strings{c.folders_log} : strings{});
    }
}

}  // namespace
