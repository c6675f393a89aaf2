// side_bar_controller: keeps the side bar's OPEN FILES rows and the window's sheet list in step.
// A sheet chosen in the list is selected in the tree, a sheet row selected in the tree selects
// its sheet, and a right click on selected rows opens a menu of close commands. It holds the
// tree only while OPEN FILES is shown; otherwise it does nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "core/geometry.h"
#include "core/menu_item.h"
#include "core/ref_counted.h"
#include "quillet_text/sheet_list.h"
#include "ui/table.h"
#include "ui/tree.h"

class arena;
class expand_on_click_handler;
struct px_window;

class side_bar_controller : public sheet_list::handler, public table_control_handler {
public:
    // A sheet's place in the list: group and stack index.
    using position = std::pair<int32_t, int32_t>;
    // How the menu is shown: px_show_popup_menu by default, whose delegate gives the items their
    // state and runs the chosen command. Takes the arena.
    using menu_shower = std::function<void(px_window*, vec2, const px_menu_item&, arena*)>;

    explicit side_bar_controller(SP<sheet_list> list);
    side_bar_controller(const side_bar_controller&) = delete;
    side_bar_controller& operator=(const side_bar_controller&) = delete;

    // The side bar's tree while OPEN FILES is shown; null while hidden.
    void set_tree(tree_control* tree) { tree_ = tree; }
    tree_control* tree() const { return tree_; }
    sheet_list* list() const { return list_.get(); }

    // Expands every group's heading row in the tree.
    void expand_all_groups();
    // After a new layout: every group expanded, then the tree's current row taken as selected.
    void refresh_after_layout_change();

    // The menu of the selected sheets: "Close" for all of them, "Close Others" and "Close Others
    // Below" for exactly one, then a separator, "New File" and "Open File". Texts go into texts.
    static void build_menu(const std::vector<position>& positions, px_menu_item& root, arena& texts);

    // sheet_list::handler
    void on_sheet_chosen(sheet* s, int32_t row) override;
    bool on_sheet_dropped_outside(vec2, sheet*) override { return false; }

    // table_control_handler, with rows of the OPEN FILES section.
    void selection_changed(int32_t row) override;
    bool row_event(int32_t row, const px_event& event) override;
    bool pre_select(int32_t, const px_event&) override { return true; }
    bool is_selectable(int32_t row) override;
    bool key_event(int32_t, const px_event&) override { return false; }

    menu_shower show_menu;

private:
    // Where the OPEN FILES rows start among the tree's items; -1 when they are not there.
    int32_t files_offset() const;
    // The positions of the sheets of the tree's selected rows, in row order.
    std::vector<position> selected_positions() const;

    tree_control* tree_ = nullptr;
    SP<sheet_list> list_;
    uint8_t selecting_ = 0;
};

// What the window does when OPEN FILES is switched on: the section goes first into the side bar's
// rows with the controller first among the section handlers, the controller gets the tree and
// every group is expanded. Nothing when the section is in already.
void show_open_files_section(side_bar_controller& controller, expand_on_click_handler& handler, tree_control* tree);
// And off: the section and the controller leave the side bar and the controller's tree is cleared.
void hide_open_files_section(side_bar_controller& controller, expand_on_click_handler& handler);
