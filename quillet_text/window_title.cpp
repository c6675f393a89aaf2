#include "quillet_text/window_title.h"

#include "core/path.h"
#include "quillet_text/app_constants.h"
#include "quillet_text/sheet.h"

std::string window_group_name(const window_title_source& source) {
    if (!source.workspace_file.empty()) return path_stem(source.workspace_file).str();
    if (!source.project_file.empty()) return path_stem(source.project_file).str();
    if (source.has_folders) return source.folder_names_text;
    return {};
}

std::string window_title_text(const window_title_source& source) {
    const bool full_path =
        !(source.show_full_path && source.show_full_path->is_bool() && !source.show_full_path->as_bool());
    std::string label, path;
    bool dirty = false;
    if (sheet* s = source.active_sheet) {
        label = s->name();
        if (!s->get_label_detail().empty()) label += " \u2014 " + s->get_label_detail();
        path = s->file_path();
        dirty = s->is_dirty();
    }

    std::string text = full_path && !path.empty() ? to_native_path(path) : label;
    if (!text.empty() && dirty) text += " \u2022";
    const std::string group = window_group_name(source);
    if (!group.empty()) text += text.empty() ? group : " (" + group + ")";
    if (!text.empty()) text += " - ";
    return text + get_application_name();
}
