/*
 * Keeps a window's project data, its folders and the project file in step, and moves the window
 * between workspace files. A new path goes through reload_project, which reads the file and, when
 * the data differs, lets apply_project push folders and settings to the host. Folder changes come
 * back through write_project_folders, which updates the data and the file; project_write_block_
 * breaks that circle while data is being applied. A workspace switch writes the old state and
 * reads the new one before it empties the window.
 */
#include "quillet_text/window_projects.h"

#include <utility>

#include "core/file.h"
#include "core/path.h"
#include "px/dialogs.h"
#include "quillet_text/project_file.h"
#include "quillet_text/value_accessors.h"
#include "quillet_text/workspace_list.h"

namespace {

// Raised for a scope: the folders the window changes meanwhile are not written to the project.
class write_block {
public:
    // A count rather than a flag, because scopes nest: switch_workspace raises it to 1,
    // apply_project inside it to 2, and leaving the inner scope must still block at 1.
    explicit write_block(int32_t& count) : count_(count) { ++count_; }
    ~write_block() { --count_; }
    write_block(const write_block&) = delete;
    write_block& operator=(const write_block&) = delete;

private:
    int32_t& count_;
};

// The folders value of project data: its "folders", else its "project"; null when neither.
value folders_of(const value& data) {
    if (!data.is_object()) return value();
    if (const value* f = value_map_find(data.as_object(), "folders")) return *f;
    if (const value* p = value_map_find(data.as_object(), "project")) return *p;
    return value();
}

}  // namespace

// The layer is made once and kept for life; apply_project replaces its values, so settings that
// have it as parent stay connected when the project changes.
window_projects::window_projects(host& h) : host_(h), settings_layer_(new settings()) {}

window_projects::~window_projects() = default;

std::string window_projects::project_folder() const { return path_dirname(project_path_).str(); }

void window_projects::write_project_key(value::object_t& state) const {
    substring stored = project_path_;
    if (!workspace_path_.empty()) stored = strip_path_prefix(path_dirname(workspace_path_), project_path_);
    value_map_set_string(state, "project", stored);
}

std::string window_projects::project_path_of_state(const value& state) const {
    std::string stored;
    if (!state.is_object() || !value_map_get_string(state.as_object(), "project", stored) || stored.empty())
        return std::string();
    // An absolute path, or any path without a workspace, is taken as stored. With workspace
    // "/w/a.quillet-workspace" the stored "b.quillet-project" becomes "/w/b.quillet-project".
    if (workspace_path_.empty() || stored[0] == '/') return stored;
    return join_path(path_dirname(workspace_path_), stored);
}

void window_projects::reload_project() {
    value data;
    // A file that cannot be read or parsed counts as no project: read_project leaves null. One
    // that is there but could not be read is not written over with the window's folders: the
    // user's other keys would be lost.
    keep_project_file_ = !project_path_.empty() && !read_project(project_path_, data) && is_file(project_path_.c_str());
    // Equal data ends it here, so reading back a file this window has just written does not
    // rebuild folders or notify addons.
    if (data == project_data_) return;
    project_data_ = std::move(data);
    apply_project();
    host_.update_side_bar();
}

void window_projects::set_project_path(const std::string& path) {
    project_path_ = path;
    reload_project();
    host_.update_title();
}

void window_projects::apply_project() {
    write_block block(project_write_block_);
    const std::string base = project_folder();
    const value folders = folders_of(project_data_);

    value written;
    // Compares in written form, relative to the project's folder. Folders that already match are
    // neither removed nor loaded again; on a mismatch they are cleared and written once more, so
    // that the test below sees the emptied list.
    if (host_.has_folders()) {
        host_.write_folders(written, base);
        if (!(written == folders)) {
            host_.remove_all_folders();
            written = value();
            host_.write_folders(written, base);
        }
    } else {
        host_.write_folders(written, base);
    }
    if (!folders.is_null() && !(folders == written)) {
        host_.load_folders(folders, base);
        if (host_.folder_count() == 1) host_.expand_first_folder();
    }

    value project_settings(value::object_t{});
    if (project_data_.is_object()) {
        const value* s = value_map_find(project_data_.as_object(), "settings");
        if (s && s->is_object()) project_settings = *s;
    }
    // Observers run only for a real change of the settings, not for each change of folders.
    if (!(settings_layer_->own_values() == project_settings)) {
        settings_layer_->set_values(project_settings);
        settings_layer_->notify_observers();
    }
    host_.project_data_changed();
}

void window_projects::write_project_file() {
    if (keep_project_file_) return;
    // A failure is shown by write_project; the data stays the window's.
    write_project(project_path_, project_data_);
}

void window_projects::write_project_folders() {
    // The change comes from applying the data or from a workspace switch, so it must not flow back
    // into the project.
    if (project_write_block_ > 0) return;
    value data = project_data_.is_object() ? project_data_ : value(value::object_t{});
    // Starts from a copy of the data, so keys other than "folders" survive, and a window without
    // folders leaves no "folders" key behind.
    data.object_ref().erase("folders");
    if (host_.has_folders()) {
        value folders;
        host_.write_folders(folders, project_folder());
        data.object_ref()["folders"] = std::move(folders);
    }
    if (!(data == project_data_)) {
        project_data_ = std::move(data);
        host_.project_data_changed();
        if (!project_path_.empty()) write_project_file();
    }
    host_.update_title();
}

void window_projects::set_project_data(const value& data) {
    if (data == project_data_) return;
    project_data_ = data;
    apply_project();
    host_.update_side_bar();
    if (!project_path_.empty()) write_project_file();
    else host_.update_title();
}

void window_projects::close_project() {
    if (project_path_.empty()) {
        host_.remove_all_folders();
        host_.update_side_bar();
        return;
    }
    project_path_.clear();
    reload_project();
    host_.update_title();
}

void window_projects::did_write_file(const std::string& path) {
    if (!project_path_.empty() && path == project_path_) reload_project();
}

bool window_projects::choose_save_path(const char* filter_name, const char* extension, std::string& out) {
    std::vector<px_file_filter> filters = {{filter_name, {extension}}};
    return px_show_save_dialog(host_.platform_window(), filters, "", nullptr, extension, out) && !out.empty();
}

void window_projects::save_project_as() { save_project_to_chosen_path(false); }

void window_projects::save_project_and_workspace_as() {
    save_workspace(2);
    save_project_to_chosen_path(true);
}

void window_projects::save_project_to_chosen_path(bool with_workspace) {
    std::string path;
    if (!choose_save_path("Quillet Text Project", "quillet-project", path)) return;
    project_path_ = to_internal_path(path);
    // The user has picked this file to be written, so the guard kept for the former project no
    // longer applies.
    keep_project_file_ = false;
    // Folder roots are relative to the project's folder, so they are written again for the new
    // path. This writes the file only if the data changed, hence the unconditional write after it.
    write_project_folders();
    write_project_file();
    if (with_workspace) {
        workspace_path_ = replace_extension(project_path_, "quillet-workspace");
        save_workspace(2);
    }
    host_.show_status("Saved project " + to_native_path(project_path_));
    host_.update_title();
}

void window_projects::save_workspace_as() {
    save_workspace(2);
    std::string path;
    if (!choose_save_path("Quillet Text Workspace", "quillet-workspace", path)) return;
    workspace_path_ = to_internal_path(path);
    // The second save builds the state anew because its paths are relative to the workspace file's
    // folder, which may have changed.
    save_workspace(2);
    host_.show_status("Saved workspace " + to_native_path(workspace_path_));
    host_.update_title();
}

bool window_projects::save_workspace(int32_t mode) {
    // No workspace counts as success, so callers that stop on a failed save go on.
    if (workspace_path_.empty()) return true;
    value state(value::object_t{});
    host_.write_window_state(state, mode);
    return host_.workspaces().write_workspace(workspace_path_, state);
}

void window_projects::switch_workspace(const std::string& path) {
    if (path == workspace_path_) return;
    // The old workspace may hold unsaved text: never empty the window when it was not written.
    if (!save_workspace(2)) return;
    if (!path.empty() && host_.other_window_has_workspace(path, true)) return;

    value state(value::object_t{});
    // The new state is read in full while the window is still untouched; a file that cannot be
    // read, or holds no object, changes nothing.
    if (!path.empty() && (!host_.workspaces().read_workspace(path, state) || !state.is_object())) return;

    host_.begin_emptying();
    host_.close_all_sheets();
    {
        // Covers both closing the old project and loading the new state: the folder changes of
        // either would otherwise be written into project data.
        write_block block(project_write_block_);
        close_project();
        host_.end_emptying();
        host_.reset_layout();
        // Set before the state is read, since read_window_state resolves the project and buffer
        // paths against this file's folder.
        workspace_path_ = path;
        if (!state.as_object().empty()) host_.read_window_state(state);
        else host_.new_empty_file();
    }
    if (!workspace_path_.empty()) host_.show_status("Switched to workspace: " + to_native_path(workspace_path_));
    host_.update_title();
    host_.update_side_bar();
}

void window_projects::open_workspace(const std::string& path) {
    // The current workspace file takes the window's state when switching, so no close questions
    // are asked. Without one, unsaved sheets have to be confirmed first.
    if (!workspace_path_.empty()) {
        switch_workspace(path);
        return;
    }
    // Checked before anything is asked or closed: a workspace that cannot be opened leaves the
    // window as it was.
    if (!path.empty()) {
        value state;
        if (!host_.workspaces().read_workspace(path, state)) return;
    }
    if (!host_.confirm_close_unsaved_sheets()) return;
    host_.remove_all_sheets(3);
    switch_workspace(path);
}

void window_projects::close_workspace() {
    if (!workspace_path_.empty()) switch_workspace(std::string());
}

void window_projects::prompt_select_workspace() {
    std::vector<std::string> paths, items;
    const history_list& recent = host_.workspaces().recent();
    for (size_t i = 0; i < recent.size(); ++i) {
        // Skipped entries make rows and history differ, so paths is filled in step with items. If
        // the second of three is open elsewhere, row 1 stands for the third.
        const std::string& path = recent[i];
        if (host_.other_window_has_workspace(path, false)) continue;
        std::string shown = replace_extension(path, "quillet-project");
        if (shown.empty() || !is_file(shown.c_str())) shown = path;
        paths.push_back(path);
        items.push_back(to_native_path(shown));
    }
    host_.choose("Switch Project", items, [this, paths](int32_t index) {
        if (index >= 0 && size_t(index) < paths.size()) open_workspace(paths[size_t(index)]);
    });
}

bool window_projects::close_all_for_exit(bool keep_with_workspace, int32_t mode) {
    if (!save_workspace(mode)) return false;
    // The state just written stands in for the sheets, so they are neither asked about nor
    // removed.
    if (keep_with_workspace && mode == 2 && !workspace_path_.empty()) return true;
    if (!host_.confirm_close_unsaved_sheets()) return false;
    host_.remove_all_sheets(3);
    return true;
}
