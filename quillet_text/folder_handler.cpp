/*
 * Turns input on the side bar's folder rows into opened files and context menus. Selecting a file
 * row previews it, while a double click or Enter opens it for good. A right click gathers the
 * chosen rows, loads the menu as a value, writes the chosen paths into it and shows it. The
 * handler needs tree and sections for the menu, and add_side_bar_parts sets both before attaching
 * it.
 */
#include "quillet_text/folder_handler.h"

#include <utility>

#include "core/arena.h"
#include "core/inline_buffer.h"
#include "px/event.h"
#include "px/keys.h"
#include "px/menu.h"
#include "quillet_text/edit_window.h"
#include "quillet_text/folder_list.h"
#include "ui/catalogue.h"
#include "ui/menu_loader.h"

namespace {

constexpr int32_t any_modifier = px_mod_shift | px_mod_ctrl | px_mod_alt | px_mod_super;
// Opened as a semi-transient preview.
constexpr int32_t preview_flags = 0x10;
constexpr size_t menu_arena_size = 4096;

bool is_enter(const px_event& e) {
    return e.type == px_event_key && e.key.pressed && e.key.modifiers == 0 &&
           (e.key.key_code == px_key_enter || e.key.key_code == px_key_keypad_enter);
}

void replace_lists(value& v, const folder_handler::chosen_paths& chosen) {
    // Searches at any depth and overwrites by key, whatever the member held before: {"args":
    // {"files": []}} ends up with the chosen files in "files". A replaced member is not searched
    // further.
    if (v.is_array()) {
        for (value& e : v.array_ref()) replace_lists(e, chosen);
        return;
    }
    if (!v.is_object()) return;
    for (auto& [key, member] : v.object_ref()) {
        if (key == "paths") member = value(chosen.paths);
        else if (key == "files") member = value(chosen.files);
        else if (key == "dirs") member = value(chosen.dirs);
        else replace_lists(member, chosen);
    }
}

}  // namespace

void put_chosen_paths(value& menu, const folder_handler::chosen_paths& chosen) { replace_lists(menu, chosen); }

folder_handler::folder_handler(edit_window* window, folder_list* folders, resource_loader* menus,
                               SP<settings> window_settings, control* focus_after_open)
    : show_menu(px_show_popup_menu), window_(window), folders_(folders), menus_(menus),
      settings_(std::move(window_settings)), focus_after_open_(focus_after_open) {}

std::string folder_handler::file_at(int32_t row) const {
    catalogue_dir* dir = nullptr;
    catalogue_file* file = nullptr;
    // Row 0 of the section is no entry: row 1 is entry 0 of the folder list, hence row - 1. A
    // folder also gives the empty string, which callers read as "no file here".
    if (row < 1 || !folders_->entry_at_row(row - 1, &dir, &file, nullptr) || !file) return std::string();
    inline_buffer buffer;
    return file->path(buffer).str();
}

void folder_handler::open_for_good(const std::string& path) {
    window_->open_file(path, -1, 0);
    if (focus_after_open_) control::focus(focus_after_open_);
}

void folder_handler::selection_changed(int32_t row) {
    const std::string path = file_at(row);
    if (path.empty()) return;
    // Only a boolean false turns previews off; a missing setting or one of another type leaves
    // them on.
    if (settings_)
        if (const value* v = settings_->get("preview_on_click"); v && v->is_bool() && !v->as_bool()) return;
    window_->open_file(path, -1, preview_flags);
}

bool folder_handler::row_event(int32_t row, const px_event& event) {
    if (event.type != px_event_button) return false;
    const px_button_payload& b = event.button;
    if (b.button == px_button_left && b.clicks == 2 && !(b.state & any_modifier)) {
        const std::string path = file_at(row);
        // A double click on a folder is reported as not handled, leaving it to the caller.
        if (path.empty()) return false;
        open_for_good(path);
        return true;
    }
    if (b.button != px_button_right || b.clicks != 0) return false;
    catalogue_dir* dir = nullptr;
    catalogue_file* file = nullptr;
    if (row < 1 || !folders_->entry_at_row(row - 1, &dir, &file, nullptr)) return false;
    value menu;
    px_window* platform = tree ? control::px_window(tree) : nullptr;
    // The click landed on an entry, so it counts as handled even when there is no menu to show.
    if (!menu_value(row, menu_rows(row), menu) || !platform || !show_menu) return true;
    // The arena goes to show_menu together with the items and is not deleted here afterwards. Only
    // the empty menu below, which is never shown, has to free it on the spot.
    auto* texts = new arena(menu_arena_size);
    px_menu_item root;
    menu_from_value(menu, root, *texts);
    if (root.children.empty()) {
        delete texts;
        return true;
    }
    show_menu(platform, {b.x, b.y}, root, texts);
    return true;
}

bool folder_handler::key_event(int32_t row, const px_event& event) {
    if (!is_enter(event)) return false;
    const std::string path = file_at(row);
    if (path.empty()) return false;
    open_for_good(path);
    return true;
}

std::vector<int32_t> folder_handler::menu_rows(int32_t clicked) const {
    // The clicked row comes first and is included even when it is not selected. Clicking row 3
    // with 2, 3 and 5 selected gives 3, 2, 5.
    std::vector<int32_t> rows{clicked};
    if (!tree || !sections) return rows;
    for (const index_range_set::range& r : tree->selection().ranges())
        for (int32_t visible = r.begin; visible < r.end; ++visible) {
            int32_t local = -1;
            // The selection counts rows of the whole tree, so each is turned into a section and a
            // local row; rows of other sections are left out, and so is a second copy of the
            // clicked one.
            if (sections->locate(tree->item_for_row(visible), &local) != this || local == clicked) continue;
            rows.push_back(local);
        }
    return rows;
}

folder_handler::chosen_paths folder_handler::paths_of(const std::vector<int32_t>& rows) const {
    chosen_paths out;
    for (int32_t row : rows) {
        catalogue_dir* dir = nullptr;
        catalogue_file* file = nullptr;
        if (row < 1 || !folders_->entry_at_row(row - 1, &dir, &file, nullptr)) continue;
        // Each entry goes into paths and also into files or dirs, so paths keeps the order of the
        // rows across both kinds.
        if (file) {
            inline_buffer buffer;
            const std::string path = file->path(buffer).str();
            out.paths.push_back(value(path));
            out.files.push_back(value(path));
        } else if (dir) {
            out.paths.push_back(value(dir->path.str()));
            out.dirs.push_back(value(dir->path.str()));
        }
    }
    return out;
}

bool folder_handler::menu_value(int32_t row, const std::vector<int32_t>& rows, value& out) const {
    // The loader merges into what it is given.
    out = value();
    if (!menus_ || !load_value_for_menu("Side Bar.quillet-menu", menus_, out)) return false;
    catalogue_dir* dir = nullptr;
    catalogue_file* file = nullptr;
    // The extra entries depend on the clicked row alone, which must be a folder without a parent,
    // whatever else is selected. If they fail to load, the basic menu still stands.
    if (row >= 1 && folders_->entry_at_row(row - 1, &dir, &file, nullptr) && !file && dir && !dir->parent) {
        value mount;
        if (load_value_for_menu("Side Bar Mount Point.quillet-menu", menus_, mount) && mount.is_array() &&
            out.is_array())
            for (const value& e : mount.as_array()) out.array_ref().push_back(e);
    }
    // Comes after the merge so that the added entries get their paths too.
    put_chosen_paths(out, paths_of(rows));
    return true;
}

void add_side_bar_parts(edit_window_parts& parts) {
    parts.make_side_bar_handler = [](edit_window& w) -> std::unique_ptr<table_control_handler> {
        return std::make_unique<window_side_bar_handler>(w.side_bar_source(), w.side_bar_tree(), w.grid(),
                                                         w.services().shared_settings);
    };
    parts.add_folder_handler = [](edit_window& w) {
        // Relies on the handler made by make_side_bar_handler above; with one of another type, no
        // folder handler is added.
        auto* handler = dynamic_cast<window_side_bar_handler*>(w.side_bar_handler());
        if (!handler) return;
        // The side bar handler owns the folder handler, which points back to it through sections.
        handler->folders = std::make_unique<folder_handler>(&w, w.folders(), w.services().resources,
                                                            w.services().shared_settings, w.grid());
        handler->folders->sections = handler;
        handler->folders->tree = w.side_bar_tree();
        handler->attach_section_handler(w.folders_source(), handler->folders.get());
    };
}
