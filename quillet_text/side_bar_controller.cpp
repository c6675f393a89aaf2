#include "quillet_text/side_bar_controller.h"

#include <utility>

#include "core/arena.h"
#include "core/command.h"
#include "core/inline_buffer.h"
#include "core/value.h"
#include "px/event.h"
#include "px/menu.h"
#include "quillet_text/expand_on_click_handler.h"
#include "ui/composite_source.h"

namespace {

constexpr int64_t menu_block_size = 2048;

const char* command_text(arena& texts, const char* name, const value& args) {
    inline_buffer buf;
    return format_command(name, args, buf).c_str(texts);
}

value position_args(const side_bar_controller::position& p) {
    return value(value::object_t{{"group", value(p.first)}, {"index", value(p.second)}});
}

px_menu_item item(const char* caption, const char* command) {
    px_menu_item m;
    m.caption = caption;
    m.command = command;
    return m;
}

}  // namespace

side_bar_controller::side_bar_controller(SP<sheet_list> list) : show_menu(px_show_popup_menu), list_(std::move(list)) {}

int32_t side_bar_controller::files_offset() const {
    if (!tree_) return -1;
    table_data_source* items = tree_->expandable()->source().get();
    if (items == list_->open_files()) return 0;
    if (auto* rows = dynamic_cast<concat_table_data_source*>(items)) return rows->source_offset(list_->open_files());
    return -1;
}

void side_bar_controller::expand_all_groups() {
    const int32_t offset = files_offset();
    if (offset < 0) return;
    for (int32_t g = 0; g < list_->group_count(); ++g) {
        const int32_t row = tree_->row_for_item(offset + list_->header_row(g));
        if (row >= 0 && !tree_->expandable()->is_expanded(row)) tree_->expand(row, false);
    }
}

void side_bar_controller::refresh_after_layout_change() {
    expand_all_groups();
    const int32_t offset = files_offset();
    if (offset < 0) return;
    const int32_t row = tree_->current_row();
    if (row >= 0) selection_changed(tree_->item_for_row(row) - offset);
}

void side_bar_controller::on_sheet_chosen(sheet*, int32_t row) {
    // The tree is told nothing back while the controller itself selects.
    if (!tree_ || selecting_ || row < 0) return;
    const int32_t offset = files_offset();
    if (offset < 0) return;
    const int32_t visible = tree_->row_for_item(offset + row);
    if (visible >= 0) tree_->select_row(visible, select_clear | select_quiet);
}

void side_bar_controller::selection_changed(int32_t row) {
    int32_t g = -1, index = -1;
    if (!list_->row_position(row, g, index) || index < 0) return;
    sheet* s = list_->sheet_at(g, index);
    if (!s || s == list_->active_sheet(true)) return;
    SP<sheet_list> hold(list_);
    selecting_ = 1;
    list_->select_position(g, index, true, true);
    selecting_ = 0;
}

bool side_bar_controller::row_event(int32_t, const px_event& event) {
    if (!tree_ || event.type != px_event_button || event.button.button != px_button_right || event.button.clicks != 0)
        return false;
    const std::vector<position> positions = selected_positions();
    if (positions.empty()) return true;
    px_window* window = control::px_window(tree_);
    if (!window || !show_menu) return true;
    auto* texts = new arena(menu_block_size);
    px_menu_item root;
    build_menu(positions, root, *texts);
    show_menu(window, {event.button.x, event.button.y}, root, texts);
    return true;
}

bool side_bar_controller::is_selectable(int32_t row) {
    int32_t g = -1, index = -1;
    return list_->row_position(row, g, index) && index >= 0;
}

std::vector<side_bar_controller::position> side_bar_controller::selected_positions() const {
    std::vector<position> out;
    const int32_t offset = files_offset();
    if (offset < 0) return out;
    const int32_t files = list_->row_count();
    for (const index_range_set::range& r : tree_->selection().ranges()) {
        for (int32_t visible = r.begin; visible < r.end; ++visible) {
            // Rows of other sections (FOLDERS) may be selected too: they hold no sheet.
            const int32_t row = tree_->item_for_row(visible) - offset;
            int32_t g = -1, index = -1;
            if (row < 0 || row >= files || !list_->row_position(row, g, index) || index < 0) continue;
            out.emplace_back(g, index);
        }
    }
    return out;
}

void side_bar_controller::build_menu(const std::vector<position>& positions, px_menu_item& root, arena& texts) {
    value::array_t indices;
    for (const position& p : positions) indices.push_back(value(value::array_t{value(p.first), value(p.second)}));
    root.children.push_back(
        item("Close", command_text(texts, "close_by_indices", value(value::object_t{{"indices", value(indices)}}))));
    if (positions.size() == 1) {
        const value args = position_args(positions.front());
        root.children.push_back(item("Close Others", command_text(texts, "close_others_by_index", args)));
        root.children.push_back(item("Close Others Below", command_text(texts, "close_to_right_by_index", args)));
    }
    root.children.push_back(item("-", ""));
    root.children.push_back(item("New File", "new_file"));
    root.children.push_back(item("Open File", "prompt_open_file"));
}

void show_open_files_section(side_bar_controller& controller, expand_on_click_handler& handler, tree_control* tree) {
    if (handler.section_of(&controller) >= 0) return;
    handler.insert_section(0, controller.list()->open_files(), &controller, false);
    controller.set_tree(tree);
    controller.expand_all_groups();
}

void hide_open_files_section(side_bar_controller& controller, expand_on_click_handler& handler) {
    handler.remove_section(&controller, false);
    controller.set_tree(nullptr);
}
