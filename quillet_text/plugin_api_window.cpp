// Windows, sheets and groups: files, focus, indexes, layout, the side bar, projects and symbols.
#include "quillet_text/plugin_api.h"

#include <algorithm>
#include <map>
#include <set>

#include "core/path.h"
#include "core/settings.h"
#include "px/native_window.h"
#include "quillet_text/edit_window.h"
#include "quillet_text/folder_list.h"
#include "quillet_text/grid_layout.h"
#include "quillet_text/plugin_loader.h"
#include "quillet_text/sheet_list.h"
#include "quillet_text/symbol_parser.h"
#include "quillet_text/text_sheet.h"
#include "quillet_text/window_groups.h"
#include "quillet_text/window_projects.h"
#include "quillet_text/window_visibility.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/ui/text_environment.h"
#include "vantrel/ui/vantrel_text_control.h"

namespace {

// Operation numbers as they arrive in a request. Many come in sheet and view pairs that share one
// case below and differ in the kind of id they take or return. The numbering has holes, such as
// 151, 154 and 188, so a new entry must also be admitted by is_window_family and given a case in
// run_window_family.
enum : uint32_t {
    op_window_native_handle = 144,
    op_window_new_file = 150,
    op_window_find_open_file = 152,
    op_window_close_view = 153,
    op_window_focus_group = 156,
    op_window_focus_sheet = 157,
    op_window_focus_view = 158,
    op_window_get_sheet_index = 159,
    op_window_get_view_index = 160,
    op_window_set_sheet_index = 161,
    op_window_set_view_index = 162,
    op_window_sheets = 163,
    op_window_views = 164,
    op_window_active_sheet_in_group = 165,
    op_window_active_view_in_group = 166,
    op_window_sheets_in_group = 167,
    op_window_views_in_group = 168,
    op_window_transient_sheet_in_group = 169,
    op_window_transient_view_in_group = 170,
    op_window_get_layout = 171,
    op_window_set_layout = 172,
    op_window_is_sidebar_visible = 180,
    op_window_set_sidebar_visible = 181,
    op_window_folders = 182,
    op_window_project_file_name = 183,
    op_window_project_data = 184,
    op_window_set_project_data = 185,
    op_window_settings = 186,
    op_window_template_settings = 187,
    op_window_lookup_symbol_in_open_files = 189,
    op_window_extract_variables = 190,
};

// Every operation of the family but setting the project data replies.
bool is_window_family(uint32_t opcode) {
    // 151 lies inside the first range but is no operation here, so it is cut out by hand; 188
    // falls between the last range and 189. A number refused here leaves the reader untouched,
    // because run_window_family tests the opcode before it takes the window id.
    return opcode == op_window_native_handle ||
           (opcode >= op_window_new_file && opcode <= op_window_close_view && opcode != 151) ||
           (opcode >= op_window_focus_group && opcode <= op_window_set_layout) ||
           (opcode >= op_window_is_sidebar_visible && opcode <= op_window_template_settings) ||
           opcode == op_window_lookup_symbol_in_open_files || opcode == op_window_extract_variables;
}

// The sheet of the window whose text control is c, transient sheets included.
sheet* sheet_of_view(edit_window* w, const vantrel_text_control* c) {
    // Null stands for no match as well as for null arguments. Callers use a non-null result as
    // proof that the window exists, and dereference w on the strength of it.
    if (!w || !c) return nullptr;
    for (const SP<sheet>& s : w->sheets()->all_sheets_with_transients())
        if (auto* t = dynamic_cast<text_sheet*>(s.get()); t && t->text_control() == c) return s.get();
    return nullptr;
}

// A dynamic_cast of null yields null, so callers can pass the result of a failed lookup straight
// in. Sheets that are not text sheets give null too.
vantrel_text_control* control_of(sheet* s) {
    auto* t = dynamic_cast<text_sheet*>(s);
    return t ? t->text_control() : nullptr;
}

// The first transient sheet that the list places in the group, or null when there is none.
sheet* transient_in_group(const sheet_list& list, int32_t group) {
    for (const SP<sheet>& t : list.transient_sheets())
        if (list.group_of(t.get()) == group) return t.get();
    return nullptr;
}

// The count goes first, then the ids, so an empty list is a single zero.
void write_ids(byte_writer& out, const std::vector<int32_t>& ids) {
    out.write_u32(static_cast<uint32_t>(ids.size()));
    for (int32_t id : ids) write_i32(out, id);
}

// The sheet's name, or its path below the open folder that holds it (after the folder's name when
// the window has several).
std::string folder_display_name(edit_window& w, sheet& s, const std::string& path) {
    // Folders are tried in list order and the first that holds the path wins, which matters when
    // one open folder lies inside another. An empty path skips the loop and falls back to the
    // sheet's name.
    const std::vector<folder_list::folder_entry>& folders = w.folders()->folders();
    for (size_t i = 0; i < folders.size() && !path.empty(); ++i) {
        const std::string root = w.folders()->folder_path(int32_t(i));
        const substring relative = strip_path_prefix(substring(root), substring(path));
        // An unchanged length means that no prefix was removed, so the file is not below this
        // folder.
        if (relative.size() == path.size()) continue;
        if (folders.size() == 1) return relative.str();
        // With two folders open, a file that strips to src/main.cpp below /work/app is shown as
        // app/src/main.cpp if the folder has no name of its own, and as Client/src/main.cpp if it
        // is named Client. With one folder it is just src/main.cpp.
        const std::string label = folders[i].name.empty() ? path_filename(substring(root)).str() : folders[i].name;
        return label + "/" + relative.str();
    }
    return s.name();
}

}  // namespace

// Tells whether run_window_family needs a writer for this opcode. Its out may be null just for
// setting the project data; the other cases dereference it without a test.
bool plugin_api::window_family_replies(uint32_t opcode) {
    return is_window_family(opcode) && opcode != op_window_set_project_data;
}

// Returns false for opcodes of other families, and true once a request is handled, even if it had
// no effect. The arguments start with the window id. When that id names no window, w and list are
// null and the case still writes a reply of its usual shape, so the caller can read it the same
// way.
bool plugin_api::run_window_family(uint32_t opcode, byte_reader& in, byte_writer* out) {
    if (!is_window_family(opcode)) return false;
    plugin_loader* loader = context_.loader;
    edit_window* w = window(read_i32(in));
    sheet_list* list = w ? w->sheets() : nullptr;
    // Sheet id 0 in a reply means no sheet.
    auto sheet_id = [&](sheet* s) { return s && loader ? loader->sheets().id_of(s) : 0; };
    // The lookup is not limited to this window; the cases that need a sheet pass the result
    // through sheet_of_view, which searches this window's sheets.
    auto view_of = [&](int32_t id) { return loader && w ? loader->views().lookup(id) : nullptr; };
    // A sheet id names something here only while the sheet is in this window.
    auto sheet_in_window = [&](int32_t id) -> sheet* {
        sheet* s = loader && list ? loader->sheets().lookup(id) : nullptr;
        int32_t group = -1, index = -1;
        // locate_sheet serves purely as a membership test here; the group and index it fills in
        // are dropped.
        return s && list->locate_sheet(s, group, index) ? s : nullptr;
    };
    switch (opcode) {
    case op_window_native_handle: write_word64(*out, w ? px_window_native_id(control::px_window(w)) : 0); return true;
    case op_window_new_file: {
        const int32_t flags = read_i32(in);
        const std::string syntax = read_str(in);
        window_groups* groups = w ? groups_of(*w) : nullptr;
        // Only the transient placement is a plugin's to choose.
        sheet* s = groups ? groups->new_file(-1, flags & new_file_transient, syntax) : nullptr;
        write_i32(*out, view_id(control_of(s)));
        return true;
    }
    case op_window_find_open_file: {
        // The plugin's path is turned into internal form and resolved before the search, so that
        // it is compared in the form the groups work with. The transient flag that
        // find_sheet_for_path fills in is not reported.
        const std::string path = window_groups::resolve_open_path(to_internal_path(substring(read_str(in))));
        window_groups* groups = w ? groups_of(*w) : nullptr;
        bool transient = false;
        write_i32(*out, view_id(control_of(groups ? groups->find_sheet_for_path(path, -1, transient) : nullptr)));
        return true;
    }
    case op_window_close_view: {
        sheet* s = sheet_of_view(w, view_of(read_i32(in)));
        window_groups* groups = s ? groups_of(*w) : nullptr;
        // The window's own close: a sheet with unsaved changes is shown and asked about first.
        SP<control> hold(w);
        // The reference in hold keeps the window alive until close_sheet has returned, whatever
        // the close sets off. The reply is false when the view belongs to no sheet of this window
        // or when close_sheet returns false.
        write_byte(*out, groups && groups->close_sheet(s));
        return true;
    }
    case op_window_focus_group: {
        const int32_t group = read_i32(in);
        // A group outside 0 to group_count() - 1 is ignored. The reply is 0 either way, so the
        // plugin cannot tell from it whether the focus moved.
        if (list && group >= 0 && group < list->group_count()) {
            control::focus(w->grid());
            list->set_active_group(group);
        }
        write_i32(*out, 0);
        return true;
    }
    case op_window_focus_sheet: {
        if (sheet* s = sheet_in_window(read_i32(in))) list->focus_sheet(s);
        write_i32(*out, 0);
        return true;
    }
    case op_window_focus_view: {
        vantrel_text_control* c = view_of(read_i32(in));
        // A view held by a sheet of this window is focused through the sheet list. One that is
        // not, such as a control outside the sheets, takes the focus directly, provided it has a
        // native window.
        if (sheet* s = sheet_of_view(w, c)) list->focus_sheet(s);
        else if (c && control::px_window(c)) control::focus(c);
        write_i32(*out, 0);
        return true;
    }
    case op_window_get_sheet_index:
    case op_window_get_view_index: {
        const int32_t id = read_i32(in);
        sheet* s = opcode == op_window_get_sheet_index ? sheet_in_window(id) : sheet_of_view(w, view_of(id));
        int32_t group = -1, index = -1;
        // Both numbers go back to -1 together, so a failed lookup cannot leave one of them half
        // filled in. The reply is then -1, -1.
        if (!s || !list->locate_sheet(s, group, index)) group = index = -1;
        write_i32(*out, group);
        write_i32(*out, index);
        return true;
    }
    case op_window_set_sheet_index:
    case op_window_set_view_index: {
        const int32_t id = read_i32(in);
        // The two reads are separate declarators, which C++ evaluates left to right. Written as
        // arguments of one call, their order would be unspecified and group and index could be
        // swapped.
        const int32_t group = read_i32(in), index = read_i32(in);
        sheet* s = opcode == op_window_set_sheet_index ? sheet_in_window(id) : sheet_of_view(w, view_of(id));
        if (window_groups* groups = s ? groups_of(*w) : nullptr) groups->move_sheet(s, group, index);
        write_i32(*out, 0);
        return true;
    }
    case op_window_sheets:
    case op_window_views: {
        std::vector<int32_t> ids;
        // A sheet without a text control has a sheet id but no view id, so the two lists can
        // differ in length: three sheets with one image among them give three sheet ids and two
        // view ids. Positions in one must not be used in the other.
        for (const SP<sheet>& s : list ? list->all_sheets() : std::vector<SP<sheet>>{})
            if (opcode == op_window_sheets) ids.push_back(sheet_id(s.get()));
            else if (vantrel_text_control* c = control_of(s.get())) ids.push_back(view_id(c));
        write_ids(*out, ids);
        return true;
    }
    case op_window_sheets_in_group:
    case op_window_views_in_group: {
        const int32_t group = read_i32(in);
        std::vector<int32_t> ids;
        // As for the whole window, a sheet without a text control is left out of the views, so a
        // view's place in the reply need not be its index in the group.
        for (int32_t i = 0; list && i < list->stack_size(group); ++i)
            if (opcode == op_window_sheets_in_group) ids.push_back(sheet_id(list->sheet_at(group, i)));
            else if (vantrel_text_control* c = control_of(list->sheet_at(group, i))) ids.push_back(view_id(c));
        write_ids(*out, ids);
        return true;
    }
    case op_window_active_sheet_in_group:
    case op_window_active_view_in_group:
    case op_window_transient_sheet_in_group:
    case op_window_transient_view_in_group: {
        const int32_t group = read_i32(in);
        const bool transient =
            opcode == op_window_transient_sheet_in_group || opcode == op_window_transient_view_in_group;
        // The four operations are two choices combined: which sheet of the group is meant, the
        // transient or the selected one, and whether it is answered by its sheet id or its view
        // id.
        sheet* s = !list ? nullptr : transient ? transient_in_group(*list, group) : list->selected_sheet(group, true);
        if (opcode == op_window_active_sheet_in_group || opcode == op_window_transient_sheet_in_group)
            write_i32(*out, sheet_id(s));
        else write_i32(*out, view_id(control_of(s)));
        return true;
    }
    case op_window_get_layout: {
        value::object_t layout;
        if (w) w->layout_cells().write_to_value(layout);
        // A missing window answers with a null value, which a plugin can tell from a layout
        // object.
        write_value(*out, w ? value(std::move(layout)) : value());
        return true;
    }
    case op_window_set_layout: {
        const value v = read_wire_value(in);
        if (w && v.is_object()) {
            // The value is read into a copy of the present layout, and the window gets that copy
            // only if read_from_value accepts it. A rejected value therefore leaves the layout as
            // it was.
            grid_layout layout = w->layout_cells();
            if (layout.read_from_value(v)) w->set_layout(layout);
        }
        write_i32(*out, 0);
        return true;
    }
    case op_window_is_sidebar_visible:
        write_byte(*out, w && w->visibility().current_flags().side_bar_visible);
        return true;
    case op_window_set_sidebar_visible: {
        const bool visible = read_byte(in);
        // The change is made by a toggle, so the present state is compared first; without the
        // test, asking for a visible bar that is already visible would hide it.
        if (w && w->visibility().current_flags().side_bar_visible != visible) w->visibility().toggle_side_bar();
        write_i32(*out, 0);
        return true;
    }
    case op_window_folders: {
        std::vector<std::string> paths;
        folder_list* folders = w ? w->folders() : nullptr;
        for (size_t i = 0; folders && i < folders->folders().size(); ++i)
            paths.push_back(to_native_path(substring(folders->folder_path(int32_t(i)))));
        write_str_vector(*out, paths);
        return true;
    }
    case op_window_project_file_name:
        write_str(*out, w && !w->project_path().empty() ? to_native_path(substring(w->project_path())) : "");
        return true;
    case op_window_project_data: write_value(*out, w ? w->project_data() : value()); return true;
    // The one case that writes nothing to out, which may be null here.
    case op_window_set_project_data: {
        // Equal data changes nothing; new data applies to the window and goes to its project file.
        const value v = read_wire_value(in);
        if (w) w->projects().set_project_data(v);
        return true;
    }
    case op_window_settings:
    case op_window_template_settings: {
        settings* s = !w ? nullptr : opcode == op_window_settings ? w->window_settings() : w->template_settings();
        // Registering the settings yields the id by which the plugin refers to them. 0 is sent
        // when there is no window, loader or settings object.
        write_i32(*out, s && loader ? loader->register_settings(SP<settings>(s)) : 0);
        return true;
    }
    case op_window_lookup_symbol_in_open_files: {
        const std::string name = read_str(in);
        std::vector<plugin_symbol_location> found;
        TextEnvironment* text = w ? w->services().environment : nullptr;
        if (text) {
            symbol_parser parser(*text->metaInfoManager());
            // A buffer shown in several views counts once.
            std::set<TextBuffer*> visited;
            std::vector<symbol_entry> symbols;
            for (const SP<sheet>& s : list->all_sheets()) {
                auto* t = dynamic_cast<text_sheet*>(s.get());
                TextBuffer* b = t ? t->buffer() : nullptr;
                // insert reports false for a buffer already seen. The first sheet that shows the
                // buffer thus supplies the path and display name for its symbols.
                if (!b || !visited.insert(b).second) continue;
                // The vector is reused from one buffer to the next, so entries of the previous
                // buffer must not stay and be reported under this file.
                symbols.clear();
                extract_index_symbols(*b, parser, symbols);
                for (const symbol_entry& e : symbols) {
                    if (e.name != name) continue;
                    const std::string file = t->file_path();
                    plugin_symbol_location l;
                    l.path =
                        file.empty() ? "<untitled " + std::to_string(b->id()) + ">" : to_native_path(substring(file));
                    l.display_name = folder_display_name(*w, *s, file);
                    // rowcol counts from 0 and the reply from 1: a symbol at row 11, column 4 is
                    // sent as 12, 5.
                    b->rowcol(e.region.a, l.row, l.column);
                    ++l.row;
                    ++l.column;
                    found.push_back(std::move(l));
                }
            }
        }
        // The number of matches precedes them in the reply and is not known until the last sheet
        // is searched, which is why they are gathered in found first.
        out->write_u32(static_cast<uint32_t>(found.size()));
        for (const plugin_symbol_location& l : found) {
            write_str(*out, l.path);
            write_str(*out, l.display_name);
            write_i32(*out, l.row);
            write_i32(*out, l.column);
        }
        return true;
    }
    case op_window_extract_variables: {
        std::map<std::string, std::string> variables;
        if (w) {
            const value v = w->window_variables();
            if (v.is_object())
                for (const auto& [key, each] : v.as_object())
                    if (each.is_string()) variables[key] = each.as_string();
        }
        write_string_map(*out, variables);
        return true;
    }
    // Not reached as long as is_window_family and the cases agree. A number admitted there without
    // a case here would end up in this branch with its window id already read.
    default: return false;
    }
}
