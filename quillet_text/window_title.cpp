#include "quillet_text/window_title.h"

#include "core/path.h"
#include "px/platform.h"
#include "quillet_text/app_constants.h"
#include "quillet_text/sheet.h"

namespace {

// What the active sheet gives the title; all empty without one.
struct sheet_pieces {
    std::string label, path;  // path: native, and only when the title shows full paths
    bool dirty = false;
};

sheet_pieces sheet_pieces_of(const window_title_source& source) {
    sheet_pieces p;
    sheet* s = source.active_sheet;
    if (!s) return p;
    p.label = s->name();
    if (!s->get_label_detail().empty()) p.label += " \u2014 " + s->get_label_detail();
    const value* full = source.show_full_path;
    if (!(full && full->is_bool() && !full->as_bool()) && !s->file_path().empty())
        p.path = to_native_path(s->file_path());
    p.dirty = s->is_dirty();
    return p;
}

}  // namespace

std::string window_group_name(const window_title_source& source) {
    if (!source.workspace_file.empty()) return path_stem(source.workspace_file).str();
    if (!source.project_file.empty()) return path_stem(source.project_file).str();
    if (source.has_folders) return source.folder_names_text;
    return {};
}

std::string window_title_text(const window_title_source& source) {
    const sheet_pieces p = sheet_pieces_of(source);
    std::string text = p.path.empty() ? p.label : p.path;
    if (!text.empty() && p.dirty) text += " \u2022";
    const std::string group = window_group_name(source);
    if (!group.empty()) text += text.empty() ? group : " (" + group + ")";
    if (!text.empty()) text += " - ";
    return text + get_application_name();
}

window_title_pieces window_title_pieces_of(const window_title_source& source) {
    const sheet_pieces p = sheet_pieces_of(source);
    window_title_pieces out;
    // Without a label or path the group name stands alone, not in parentheses.
    if (p.label.empty() && p.path.empty()) {
        out.name = window_group_name(source);
        return out;
    }
    out.name = p.label;
    out.path = p.path;
    if (!p.path.empty()) out.flags |= px_title_show_path;
    if (p.dirty) out.flags |= px_title_modified;
    out.extra = window_group_name(source);
    return out;
}

void update_window_title(px_window* window, const window_title_source& source) {
    if (!window) return;
    const window_title_pieces p = window_title_pieces_of(source);
    px_set_window_title(window, p.name.c_str(), p.path.c_str(), p.flags, p.extra.c_str());
}
