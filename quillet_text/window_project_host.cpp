/*
 * Carries out on one main window what window_projects asks for, mostly by a single call passed on
 * to the window, its folder list or its sheet list. What it adds is the care around those calls:
 * it looks the window list up afresh each time, since the pointer behind it can turn null, and has
 * a fallback for that. begin_emptying and end_emptying are a pair sharing two saved animation
 * flags, so they must run in that order.
 */
#include "quillet_text/window_project_host.h"

#include <utility>

#include "quillet_text/chooser_window.h"
#include "quillet_text/edit_window.h"
#include "quillet_text/folder_list.h"
#include "quillet_text/grid_layout.h"
#include "quillet_text/window_groups.h"
#include "quillet_text/window_list.h"
#include "quillet_text/window_state.h"
#include "ui/tree.h"

window_project_host::window_project_host(edit_window& w, std::shared_ptr<window_list*> list)
    : window_(w), list_(std::move(list)) {}

// The answer can change between calls, from the window's own list to the shared one or back, so a
// caller should ask again rather than keep the reference.
workspace_list& window_project_host::workspaces() {
    window_list* l = list();
    return l ? l->workspaces() : own_workspaces_;
}

px_window* window_project_host::platform_window() { return control::px_window(&window_); }

bool window_project_host::has_folders() const { return window_.has_folders(); }

int32_t window_project_host::folder_count() const { return int32_t(window_.folders()->folders().size()); }

void window_project_host::write_folders(value& out, const std::string& base) const {
    window_.folders()->write_folders(out, base);
}

void window_project_host::load_folders(const value& folders, const std::string& base) {
    window_.folders()->load_folders(folders, base);
}

void window_project_host::remove_all_folders() { window_.folders()->remove_all_folders(); }

void window_project_host::expand_first_folder() {
    group_table_data_source* section = window_.folders_source();
    if (!section) return;
    // Skips the section's heading to land on its first folder: a section at offset 4 with a
    // heading gives item 5, without one item 4.
    const int32_t item = window_.side_bar_source()->source_offset(section) + (section->has_heading() ? 1 : 0);
    tree_control* tree = window_.side_bar_tree();
    const int32_t row = tree->row_for_item(item);
    if (row >= 0 && !tree->expandable()->is_expanded(row)) tree->expand(row, false);
}

void window_project_host::project_data_changed() { window_.addons_project_data_changed(); }

void window_project_host::update_side_bar() { window_.update_side_bar(); }

void window_project_host::update_title() { window_.update_title(); }

void window_project_host::show_status(const std::string& text) { window_.set_status_message(text); }

void window_project_host::write_window_state(value& out, int32_t mode) {
    // The free function writes through object_ref, so anything else becomes an empty object first.
    // The leading :: below is needed because this method hides the free function of the same name.
    if (!out.is_object()) out = value(value::object_t{});
    ::write_window_state(window_, out, mode);
}

void window_project_host::read_window_state(const value& state) { ::read_window_state(window_, state); }

bool window_project_host::other_window_has_workspace(const std::string& path, bool bring_forward) {
    window_list* l = list();
    // Windows without a workspace have an empty path too, so an empty path would match one of
    // them.
    if (!l || path.empty()) return false;
    for (const SP<edit_window>& other : l->windows())
        if (other.get() != &window_ && other->workspace_path() == path) {
            if (bring_forward) l->bring_forward(other.get());
            return true;
        }
    return false;
}

// Not to be nested: a second begin before the end would remember the switched-off values as the
// ones to restore.
void window_project_host::begin_emptying() {
    tree_control* tree = window_.side_bar_tree();
    tree_animated_ = tree->tree_animation;
    rows_animated_ = tree->animate_rows;
    tree->tree_animation = false;
    tree->animate_rows = false;
    window_.sheets()->begin_update();
}

void window_project_host::end_emptying() {
    window_.sheets()->end_update();
    tree_control* tree = window_.side_bar_tree();
    tree->tree_animation = tree_animated_;
    tree->animate_rows = rows_animated_;
}

void window_project_host::close_all_sheets() { window_.sheets()->close_all(); }

void window_project_host::reset_layout() { window_.set_layout(grid_layout{}); }

void window_project_host::new_empty_file() { window_.new_file(-1, 4); }

bool window_project_host::confirm_close_unsaved_sheets() {
    sheet_list* list = window_.sheets();
    // Holds references of its own, so the sheets outlive whatever the close questions lead to.
    // With sheets A, B, C and B active the order is B, A, C.
    std::vector<SP<sheet>> order;
    if (sheet* active = list->active_sheet(true)) order.push_back(SP<sheet>(active));
    for (const SP<sheet>& s : list->all_sheets_with_transients())
        if (order.empty() || s != order.front()) order.push_back(s);
    px_window* owner = platform_window();
    for (const SP<sheet>& s : order) {
        if (!s->needs_save()) continue;
        // Brings the sheet into view so that the user sees which text the question is about.
        list->focus_sheet(s.get());
        if (!s->confirm_close(owner)) return false;
    }
    return true;
}

void window_project_host::remove_all_sheets(int32_t flags) {
    for (const SP<sheet>& s : window_.sheets()->all_sheets_with_transients())
        window_.sheets()->remove_sheet(s.get(), flags);
}

void window_project_host::choose(const std::string& title, const std::vector<std::string>& items,
                                 std::function<void(int32_t)> chosen) {
    // Without a list chosen is never called; with one it runs before this returns, and a negative
    // row means nothing was picked.
    window_list* l = list();
    if (!l) return;
    const int32_t row = run_chooser_window(platform_window(), *l, window_.select_project_state(), -1, title, items);
    if (row >= 0 && chosen) chosen(row);
}
