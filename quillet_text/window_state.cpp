/*
 * Turns a main window into a state value and back: layout, visibility, sheets with their buffers,
 * folders, panels, choosers, histories and settings layers. Both directions share key names, and
 * sheet records refer to buffers by their index in "buffers". Reading applies the layout first,
 * then the project, then the sheets, all with animations off and update batches open, and notifies
 * settings observers at the end. Expanded folders are restored later, by callbacks, as the folder
 * list loads directories.
 */
#include "quillet_text/window_state.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/path.h"
#include "core/settings.h"
#include "quillet_text/edit_window.h"
#include "quillet_text/folder_list.h"
#include "quillet_text/grid_layout.h"
#include "quillet_text/pane_container.h"
#include "quillet_text/sheet_tabs.h"
#include "quillet_text/text_sheet.h"
#include "quillet_text/value_accessors.h"
#include "quillet_text/window_groups.h"
#include "quillet_text/window_panels.h"
#include "ui/tree.h"
#include "vantrel/ui/text_environment.h"

namespace {

// Pairs a state key with the flag it stands for. Reading and writing walk the same table, so a new
// flag needs just one row, and a renamed key no longer finds values saved under the old name.
struct flag_key {
    const char* key;
    bool visibility_flags::*field;
};

const flag_key flag_keys[] = {
    {"side_bar_visible", &visibility_flags::side_bar_visible},
    {"show_minimap", &visibility_flags::show_minimap},
    {"show_tabs", &visibility_flags::show_tabs},
    {"status_bar_visible", &visibility_flags::status_bar_visible},
    {"menu_visible", &visibility_flags::menu_visible},
    {"show_open_files", &visibility_flags::show_open_files},
};

std::string folder_of(const std::string& path) {
    // "/a/b" gives "/a"; a path without a slash, or with its only slash in front, gives an empty
    // string.
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The workspace file's folder, against which the state's paths are relative.
std::string base_folder(edit_window& w) { return w.workspace_path().empty() ? "" : folder_of(w.workspace_path()); }

// An integer or a double truncated toward zero; false for anything else.
bool int_member(const value& object, const std::string& key, int32_t& out) {
    return value_map_get_int(object, key, out);
}

// The side bar tree row of a row of the folder list, or -1.
int32_t tree_row_of_folder_row(edit_window& w, int32_t folder_row) {
    group_table_data_source* section = w.folders_source();
    if (!section || folder_row < 0) return -1;
    // From folder row to side bar item to tree row: a section at offset 3 with a heading puts
    // folder row 2 at item 6, whose tree row is then looked up.
    const int32_t item = w.side_bar_source()->source_offset(section) + (section->has_heading() ? 1 : 0) + folder_row;
    return w.side_bar_tree()->row_for_item(item);
}

value expanded_folders(edit_window& w) {
    value::array_t out;
    group_table_data_source* section = w.folders_source();
    if (!section) return value(std::move(out));
    tree_control* tree = w.side_bar_tree();
    const int32_t first = w.side_bar_source()->source_offset(section) + (section->has_heading() ? 1 : 0);
    // The section's items run from first up to, not including, end: offset 3, a heading and a
    // row_count of 5 give items 4 to 7. Rows outside belong to other sections.
    const int32_t end = w.side_bar_source()->source_offset(section) + section->row_count();
    const int32_t rows = tree->expandable()->row_count();
    // Walks tree rows, not items, because expansion is asked for by row. Files are passed over, as
    // they cannot be expanded.
    for (int32_t row = 0; row < rows; ++row) {
        const int32_t item = tree->item_for_row(row);
        if (item < first || item >= end || !tree->expandable()->is_expanded(row)) continue;
        catalogue_dir* dir = nullptr;
        catalogue_file* file = nullptr;
        if (w.folders()->entry_at_row(item - first, &dir, &file, nullptr) && dir && !file)
            out.emplace_back(dir->path.str());
    }
    return value(std::move(out));
}

void expand_folder_row(edit_window& w, int32_t folder_row) {
    const int32_t row = tree_row_of_folder_row(w, folder_row);
    if (row >= 0 && !w.side_bar_tree()->expandable()->is_expanded(row)) w.side_bar_tree()->expand(row, false);
}

// One sheet of a restored group.
struct restored_sheet {
    SP<sheet> s;
};

// Gathers the sheets of one group before any is added to the window, so that their buffers can be
// filled first.
struct restored_group {
    std::vector<restored_sheet> sheets;
    SP<sheet> selected;
    int32_t semi_transient = -1;  // index into sheets; the last candidate wins
};

// Accepts the records under "sheets" or, failing that, "views"; null when neither is an array.
const value::array_t* group_sheets(const value& entry) {
    const value::array_t* sheets = nullptr;
    if (entry.get_array("sheets", sheets)) return sheets;
    if (entry.get_array("views", sheets)) return sheets;
    return nullptr;
}

// Works in passes: empty buffers, then sheets bound to them, then the buffers' contents, and last
// the tabs. Sheets come before contents because they decide which buffers are wanted and which
// should be read first.
void restore_groups(edit_window& w, const value& state) {
    sheet_list* list = w.sheets();
    TextEnvironment* env = w.services().environment;
    const std::string base = base_folder(w);
    const value::array_t* buffer_records = nullptr;
    const value::array_t* group_entries = nullptr;
    state.get_array("buffers", buffer_records);
    state.get_array("groups", group_entries);

    // One buffer per record, even for records no sheet uses, so that position i in numbered is
    // always buffer number i.
    std::vector<SP<TextBuffer>> numbered;
    if (buffer_records && env)
        for (size_t i = 0; i < buffer_records->size(); ++i) numbered.push_back(env->createBuffer());
    std::vector<bool> used(numbered.size(), false);
    std::vector<int32_t> load_order;
    for (int32_t i = 0; i < int32_t(numbered.size()); ++i) load_order.push_back(i);

    const int32_t count = list->group_count();
    std::vector<restored_group> groups(size_t(std::max(count, 0)));
    std::vector<SP<sheet>> recency;
    bool recency_gap = false;

    // An upper bound for "stack_index", taken over all groups before the first sheet is made.
    size_t total_records = 0;
    if (group_entries)
        for (const value& entry : *group_entries)
            if (const value::array_t* records = group_sheets(entry)) total_records += records->size();

    if (group_entries && buffer_records && count > 0) {
        for (size_t gi = 0; gi < group_entries->size(); ++gi) {
            const value& entry = (*group_entries)[gi];
            // Groups the layout does not have any more hand their sheets to the last one.
            const bool merged = gi >= size_t(count);
            // With three saved groups and a layout of two, the third group's sheets go to index 1.
            // Its selection is ignored, so the last group keeps its own.
            restored_group& target = groups[std::min(gi, size_t(count - 1))];
            const value::array_t* records = group_sheets(entry);
            if (!records) continue;
            int32_t selected = -1;
            int_member(entry, "selected", selected);
            for (size_t ri = 0; ri < records->size(); ++ri) {
                const value& record = (*records)[ri];
                const value* type = nullptr;
                if (!record.get_member("type", type) || !type->is_string() || type->as_string() != "text") continue;
                SP<text_sheet> t = groups_of(w)->create_text_sheet();
                t->read_session(record, numbered);
                int32_t number = -1;
                if (int_member(record, "buffer", number) && number >= 0 && size_t(number) < used.size())
                    used[size_t(number)] = true;
                const bool is_selected = int32_t(ri) == selected && !merged;
                // Buffers of selected sheets are read first. From 0, 1, 2, 3, a first group
                // selecting buffer 2 gives 2, 0, 1, 3; a second selecting 3 gives 3, 2, 0, 1.
                if (is_selected && number >= 0) {
                    auto at = std::find(load_order.begin(), load_order.end(), number);
                    if (at != load_order.end() && at != load_order.begin()) {
                        load_order.erase(at);
                        load_order.insert(load_order.begin(), number);
                    }
                }
                bool semi = false;
                if (record.get_bool("semi_transient", semi) && semi)
                    target.semi_transient = int32_t(target.sheets.size());
                int32_t stack_index = -1;
                if (int_member(record, "stack_index", stack_index) && stack_index >= 0) {
                    // A position past every sheet record cannot close its gap.
                    if (size_t(stack_index) < total_records) {
                        // The bound checked above keeps this resize within the number of records,
                        // however large the stored index is. Two records with the same index leave
                        // the later one in place.
                        if (size_t(stack_index) >= recency.size()) recency.resize(size_t(stack_index) + 1);
                        recency[size_t(stack_index)] = t;
                    } else {
                        // With 3 records, index 7 would need seven other sheets before it, so the
                        // whole stored order is given up.
                        recency_gap = true;
                    }
                }
                if (is_selected) target.selected = t;
                target.sheets.push_back({t});
            }
        }
    }

    // Unsaved text is never dropped: a buffer that holds some and that no restored sheet shows
    // gets a sheet of its own in the last group.
    if (buffer_records && count > 0)
        for (size_t i = 0; i < numbered.size(); ++i) {
            const value& record = (*buffer_records)[i];
            const value* contents = nullptr;
            if (used[i] || !record.get_member("contents", contents) || !contents->is_string()) continue;
            SP<text_sheet> t = groups_of(w)->create_text_sheet();
            // A minimal record, just enough to tie the new sheet to buffer i. Marking it used
            // makes the loop below read the text into it.
            t->read_session(value(value::object_t{{"type", value("text")}, {"buffer", value(int64_t(i))}}), numbered);
            used[i] = true;
            groups.back().sheets.push_back({t});
        }

    // Buffers that no sheet took are not read at all.
    for (int32_t number : load_order)
        if (used[size_t(number)])
            read_buffer_record(*numbered[size_t(number)], (*buffer_records)[size_t(number)], base);

    for (int32_t g = 0; g < count; ++g) {
        restored_group& group = groups[size_t(g)];
        for (size_t i = 0; i < group.sheets.size(); ++i) {
            sheet* s = group.sheets[i].s.get();
            // Has to follow the reading of the buffers: the sheet was bound to its buffer while
            // that was still empty.
            s->refresh_tab_state();
            // Asked for anew each time, so every sheet goes to the end of the group as it now
            // stands and the saved order is kept.
            const int32_t at = list->stack_size(g);
            if (int32_t(i) == group.semi_transient) list->add_semi_transient_sheet(group.sheets[i].s, g, false, at);
            else list->add_sheet(group.sheets[i].s, g, false, at);
        }
        if (group.selected) list->focus_sheet(group.selected.get());
    }

    // Used only when every position is filled. Sheets at 0 and 2 with none at 1 leave the order to
    // the list.
    if (!recency.empty() && !recency_gap &&
        std::none_of(recency.begin(), recency.end(), [](const SP<sheet>& s) { return !s; }))
        list->set_recent(recency);

    // Comes after the focus calls above, so that they cannot override the saved active group. An
    // index outside the layout is ignored.
    int32_t active = -1;
    if (group_entries && buffer_records && int_member(state, "selected_group", active) && active >= 0 && active < count)
        list->set_active_group(active);
}

}  // namespace

void read_visibility_flags(visibility_flags& flags, const value& object) {
    for (const flag_key& k : flag_keys) {
        bool b = false;
        // A missing key or one that is not a boolean leaves the flag as it was, so a state may
        // hold just some of the flags.
        if (object.get_bool(k.key, b)) flags.*k.field = b;
    }
}

void write_visibility_flags(const visibility_flags& flags, value::object_t& object) {
    for (const flag_key& k : flag_keys) object[k.key] = value(flags.*k.field);
}

// Expects out to hold an object already. Without files it leaves out sheets, buffers, folders and
// the project, but still writes layout, visibility, panels, histories and settings.
void write_window_state(edit_window& w, value& out, int32_t mode) {
    value::object_t& state = out.object_ref();
    {
        value::object_t layout;
        w.layout_cells().write_to_value(layout);
        state["layout"] = value(std::move(layout));
    }
    write_visibility_flags(w.visibility().normal_flags(), state);
    {
        value::object_t df;
        write_visibility_flags(w.visibility().distraction_free_flags(), df);
        state["distraction_free"] = value(std::move(df));
    }
    state["side_bar_width"] = value(double(w.side_bar_width()));

    if (mode != window_state_no_files) {
        sheet_list* list = w.sheets();
        const std::string base = base_folder(w);
        // One numbering and one buffers array go through every sheet of every group, so a buffer
        // number is valid for the whole window.
        sheet::buffer_numbers numbers;
        value buffers{value::array_t{}};
        value::array_t groups;
        const std::vector<SP<sheet>>& recent = list->recent();
        for (int32_t g = 0; g < list->group_count(); ++g) {
            value::object_t group;
            value::array_t sheets;
            sheet* selected = list->selected_sheet(g, false);
            for (int32_t i = 0; i < list->stack_size(g); ++i) {
                sheet* s = list->sheet_at(g, i);
                value record;
                if (!s || !s->write_session(record, base, buffers, mode == window_state_with_contents, numbers))
                    continue;
                value::object_t& r = record.object_ref();
                r["semi_transient"] = value(sheet_list::is_semi_transient(s));
                for (size_t k = 0; k < recent.size(); ++k)
                    if (recent[k].get() == s) {
                        r["stack_index"] = value(int64_t(k));
                        break;
                    }
                // Counts the records written, not the tabs: with A left out and C selected among
                // A, B, C, the value is 1. restore_groups compares it with the record's index.
                if (s == selected) group["selected"] = value(int64_t(sheets.size()));
                sheets.push_back(std::move(record));
            }
            group["sheets"] = value(std::move(sheets));
            groups.emplace_back(std::move(group));
        }
        state["groups"] = value(std::move(groups));
        state["buffers"] = std::move(buffers);
        state["selected_group"] = value(int64_t(list->active_group()));
        if (w.has_folders()) {
            // With a project file the folders come from there; storing them here as well would
            // give them two sources on reading.
            if (w.project_path().empty()) {
                value folders;
                w.folders()->write_folders(folders, "");
                state["folders"] = std::move(folders);
            }
            state["expanded_folders"] = expanded_folders(w);
        }
        w.projects().write_project_key(state);
    }

    state["select_project"] = w.select_project_state().write();
    state["command_palette"] = w.command_palette_state().write();
    state["auto_complete"] = w.completion_history()->save();
    state["file_history"] = w.file_history().save();

    write_panel_states(w.panel_map(), w.stored_panel_states, state);

    state["settings"] = w.window_settings()->own_values();
    state["template_settings"] = w.template_settings()->own_values();
    // Addons write last into the same object, so a key they set replaces an equal one from above.
    for (const SP<app_addon>& a : w.addons()) a->write_state(state);
}

void read_window_state(edit_window& w, const value& state) {
    if (!state.is_object()) return;
    sheet_list* list = w.sheets();
    tree_control* tree = w.side_bar_tree();

    // The layout must stand before the rest: the pane loop below and restore_groups both take
    // their number of groups from it.
    const value* layout_value = nullptr;
    if (state.get_member("layout", layout_value) && layout_value->is_object()) {
        grid_layout layout;
        if (layout.read_from_value(*layout_value)) groups_of(w)->set_layout(layout, false);
    }

    // From here to the matching decrement there must be no early return, or the counter, the
    // update batches and the animation flags would stay as set here.
    ++w.restoring;
    const bool tree_animated = tree->tree_animation, rows_animated = tree->animate_rows;
    tree->tree_animation = false;
    tree->animate_rows = false;
    // The restored tabs arrive in place rather than sliding in one by one.
    std::vector<std::pair<SP<tabset_control>, bool>> strips;
    for (int32_t g = 0; g < int32_t(w.pane_count()); ++g) {
        pane_container_control* pane = w.pane(g);
        auto* header = pane ? dynamic_cast<sheet_tab_header_control*>(pane->tab_header()) : nullptr;
        if (!header) continue;
        strips.emplace_back(SP<tabset_control>(header->strip()), header->strip()->animations_enabled);
        header->strip()->animations_enabled = false;
    }
    tree->begin_update();
    list->begin_update();

    double width = 0;
    // A negative, infinite or NaN width is ignored and the current one stays.
    if (value_map_get_double(state, "side_bar_width", width) && std::isfinite(width) && width >= 0) {
        w.set_side_bar_width(width);
        w.place_side_bar(-width);
    }

    read_visibility_flags(w.visibility().normal_flags(), state);
    const value* df = nullptr;
    if (state.get_member("distraction_free", df) && df->is_object())
        read_visibility_flags(w.visibility().distraction_free_flags(), *df);
    w.visibility().apply_visibility_flags(false);

    // Within a workspace an empty "project" keeps the window's project; otherwise it is read.
    const value* project = nullptr;
    if (state.get_member("project", project) && project->is_string()) {
        const std::string path = w.projects().project_path_of_state(state);
        // In a workspace "" changes nothing; without one it passes on an empty path, which leaves
        // the window with no project. A state lacking the key does neither.
        if (w.workspace_path().empty() || !path.empty()) w.set_project_path(path);
    }

    restore_groups(w, state);

    const value* folders = nullptr;
    // Follows the project, whose folders are set by then. write_window_state stores this key only
    // when there is no project file.
    if (state.get_member("folders", folders)) {
        w.folders()->load_folders(*folders, "");
        if (w.folders()->folders().size() == 1) expand_folder_row(w, 0);
    }

    const value::array_t* expanded = nullptr;
    if (state.get_array("expanded_folders", expanded)) {
        // Shared, because the callback outlives this call and copies of it should not each copy
        // the set.
        auto wanted = std::make_shared<std::set<std::string>>();
        for (const value& p : *expanded)
            if (p.is_string()) wanted->insert(p.as_string());
        // The callbacks hold this reference instead of the window, and do nothing once its window
        // pointer is null.
        SP<edit_window::reference> self = w.self_reference();
        w.folders()->on_directory_loaded = [self, wanted](catalogue_dir* dir) {
            edit_window* win = self->window;
            if (!win || !dir || !wanted->count(dir->path.str())) return;
            // The row is looked up when the directory arrives, since directories loaded before it
            // may have moved it. A negative row is ignored by expand_folder_row.
            expand_folder_row(*win, win->folders()->row_of_folder_path(dir->path));
        };
        // Ends the restoring: directories loaded after this are not expanded just because the
        // saved state named them.
        w.folders()->on_all_loaded = [self] {
            if (edit_window* win = self->window) win->folders()->on_directory_loaded = nullptr;
        };
    }

    const value* member = nullptr;
    // Each member is read only when it has the expected kind, an object here and an array for
    // "file_history"; otherwise the window keeps what it has.
    if (state.get_member("select_project", member) && member->is_object()) w.select_project_state().read(*member);
    if (state.get_member("command_palette", member) && member->is_object()) w.command_palette_state().read(*member);
    if (state.get_member("auto_complete", member) && member->is_object()) w.completion_history()->load(*member);
    if (state.get_member("file_history", member) && member->is_array()) w.file_history().load(*member);

    read_panel_states(w.panel_map(), w.stored_panel_states, state.as_object());

    for (const char* key : {"settings", "template_settings"}) {
        const value* layer = nullptr;
        // Unlike the flags, a missing or malformed layer is replaced by an empty one, so settings
        // from before do not linger. Observers are told at the end, when the window is complete.
        const value values = state.get_member(key, layer) && layer->is_object() ? *layer : value(value::object_t{});
        (std::string(key) == "settings" ? w.window_settings() : w.template_settings())->set_values(values);
    }

    for (const SP<app_addon>& a : w.addons()) a->read_state(state);

    w.update_side_bar();
    w.mark_for_layout();
    // Lays the window out at once while animations are still off. A state written without files
    // has no "buffers" and waits for the next ordinary layout.
    if (state.as_object().count("buffers")) control::layout_if_needed(&w);

    // The batches close in the reverse order of their opening, and before the animations return,
    // so that the changes they release are not animated.
    list->end_update();
    tree->end_update();
    for (const auto& [strip, animated] : strips) strip->animations_enabled = animated;
    tree->tree_animation = tree_animated;
    tree->animate_rows = rows_animated;
    --w.restoring;
    w.update_title();
    w.window_settings()->notify_observers();
    w.template_settings()->notify_observers();
}

// Remembers the look of this window for new ones: a state without files, less the keys below, plus
// the frame size when there is a platform window to take it from.
void write_new_window_settings(edit_window& w, settings& session_settings) {
    value state{value::object_t{}};
    write_window_state(w, state, window_state_no_files);
    // These belong to the one window and are not passed on to new ones; erasing a key that is
    // absent does nothing.
    for (const char* key : {"layout", "settings", "build_system"}) state.object_ref().erase(key);
    session_settings.set("new_window_settings", state);
    if (w.has_platform_window()) {
        session_settings.set("new_window_width", value(double(w.frame.width())));
        session_settings.set("new_window_height", value(double(w.frame.height())));
    }
}

// Puts the reader into a slot of the window's parts, so that code holding the parts can restore a
// state without naming this function.
void install_window_state(edit_window_parts& parts) {
    parts.read_window_state = [](edit_window& w, const value& state) { read_window_state(w, state); };
}
