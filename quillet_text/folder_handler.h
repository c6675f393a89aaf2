// folder_handler: the side bar's FOLDERS rows. A selected file opens as a preview, a double click
// or Enter opens it for good, and a right click shows the side bar menu with the chosen paths put
// into its commands' arguments. window_side_bar_handler is the side bar tree's handler that owns it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "core/menu_item.h"
#include "core/settings.h"
#include "core/value.h"
#include "quillet_text/expand_on_click_handler.h"
#include "ui/table.h"

class arena;
class edit_window;
class folder_list;
class resource_loader;
struct edit_window_parts;
struct px_window;

class folder_handler : public table_control_handler {
public:
    // How the menu is shown (px_show_popup_menu by default). Takes the arena.
    using menu_shower = std::function<void(px_window*, vec2, const px_menu_item&, arena*)>;

    // menus: where "Side Bar.quillet-menu" is read; focus_after_open: the groups.
    folder_handler(edit_window* window, folder_list* folders, resource_loader* menus, SP<settings> window_settings,
                   control* focus_after_open);

    // The paths of the rows (section rows, the heading being row 0) a menu would work on.
    struct chosen_paths {
        value::array_t paths, files, dirs;
    };
    chosen_paths paths_of(const std::vector<int32_t>& rows) const;
    // The menu of a right click on the row, the paths put in; false when no menu can be read.
    bool menu_value(int32_t row, const std::vector<int32_t>& rows, value& out) const;
    // The clicked row first, then every other selected row of the FOLDERS section.
    std::vector<int32_t> menu_rows(int32_t clicked) const;

    // table_control_handler, with rows of the FOLDERS section.
    void selection_changed(int32_t row) override;
    bool row_event(int32_t row, const px_event& event) override;
    bool pre_select(int32_t, const px_event&) override { return true; }
    // Every row but the heading.
    bool is_selectable(int32_t row) override { return row > 0; }
    bool key_event(int32_t row, const px_event& event) override;

    menu_shower show_menu;
    // Where the tree finds the section's rows; set by the side bar handler.
    expand_on_click_handler* sections = nullptr;
    tree_control* tree = nullptr;

private:
    // The entry's file path; empty for a folder or no entry.
    std::string file_at(int32_t row) const;
    void open_for_good(const std::string& path);

    edit_window* window_;
    folder_list* folders_;
    resource_loader* menus_;
    SP<settings> settings_;
    control* focus_after_open_;
};

// The side bar tree's handler with the FOLDERS handler it owns.
class window_side_bar_handler : public expand_on_click_handler {
public:
    using expand_on_click_handler::expand_on_click_handler;
    std::unique_ptr<folder_handler> folders;
};

// Fills the side bar parts: the tree's handler and the FOLDERS handler it holds.
void add_side_bar_parts(edit_window_parts& parts);

// Every value under "paths", "files" or "dirs", at any depth, becomes that list.
void put_chosen_paths(value& menu, const folder_handler::chosen_paths& chosen);
