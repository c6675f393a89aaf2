#include "quillet_text/goto_anything_addon.h"

#include <unordered_map>
#include <utility>

#include "core/arena.h"
#include "quillet_text/folder_list.h"
#include "quillet_text/sheet.h"
#include "quillet_text/sheet_list.h"
#include "quillet_text/window_groups.h"
#include "ui/catalogue.h"

goto_anything_addon::goto_anything_addon(app_window* window, goto_anything_overlay::input_factory make_input,
                                         std::function<void(const std::string&)> set_find_text)
    : window_(window), make_input_(std::move(make_input)), set_find_text_(std::move(set_find_text)) {}

goto_anything_addon::~goto_anything_addon() = default;

std::vector<SP<overlay_control>> goto_anything_addon::overlays() {
    SP<goto_anything_overlay> overlay(new goto_anything_overlay(make_input_, &history_));
    overlay->file_handler = this;
    return {overlay};
}

void goto_anything_addon::write_state(value::object_t& state) { state["select_file"] = history_.write(); }

void goto_anything_addon::read_state(const value& state) {
    const value* v = nullptr;
    filter_window_state read;
    if (state.get_member("select_file", v) && read.read(*v)) {
        history_ = std::move(read);
        return;
    }
    // The older key, read only.
    filter_window_state older;
    if (state.get_member("select_in_project", v) && older.read(*v)) history_ = std::move(older);
}

void goto_anything_addon::list_files(std::vector<file_row>& rows, arena& texts) {
    std::vector<folder_file_record> files;
    folder_list* folders = window_->window_folder_list();
    if (folders) folders->all_files(files);
    rows.reserve(rows.size() + files.size() + 128);

    // Open sheets by last use, the one used before the current first and the current last.
    std::unordered_map<std::string, size_t> open_rows;
    if (sheet_list* list = window_->window_sheet_list()) {
        std::vector<SP<sheet>> recent = list->sheets_by_recency(list->active_group());
        const size_t n = recent.size();
        for (size_t k = 0; k < n; ++k) {
            const SP<sheet>& s = recent[(k + 1) % n];
            const std::string path = s->file_path();
            const std::string label = path.empty() ? s->name() : path;
            if (!path.empty()) open_rows.emplace(path, rows.size());
            rows.push_back({substring(label).copy(texts), substring(path).copy(texts), s});
        }
    }
    if (!folders || folders->folders().empty()) return;
    const bool several = folders->folders().size() > 1;
    inline_buffer path_buffer, relative_buffer;
    for (const folder_file_record& f : files) {
        const substring path = f.file->path(path_buffer);
        const substring relative = f.file->relative_path(relative_buffer);
        std::string label = several ? f.folder_label + "/" + relative.str() : relative.str();
        auto open = open_rows.find(path.str());
        if (open != open_rows.end()) {
            rows[open->second].label = substring(label).copy(texts);
            continue;
        }
        rows.push_back({substring(label).copy(texts), path.copy(texts), nullptr});
    }
}

void goto_anything_addon::hold_sheet_order() {
    if (sheet_list* list = window_->window_sheet_list()) list->begin_preview();
}

void goto_anything_addon::release_sheet_order() {
    if (sheet_list* list = window_->window_sheet_list()) list->end_preview();
}

void goto_anything_addon::open_path(const std::string& path, bool transient) {
    window_->open_file(path, -1, transient ? (open_file_transient | open_file_clone) : open_file_clone);
}

void goto_anything_addon::show_sheet(sheet* s, bool) {
    sheet_list* list = window_->window_sheet_list();
    if (!s || !list) return;
    int32_t group = 0, index = 0;
    if (list->locate_sheet(s, group, index)) list->focus_sheet(s);
    else list->set_transient_sheet(SP<sheet>(s), list->active_group());
}

void goto_anything_addon::set_find_text(const std::string& text) {
    if (set_find_text_) set_find_text_(text);
}
