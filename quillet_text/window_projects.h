// window_projects: a main window's project file and workspace file. It reads the project when
// its path is set, applies its folders and settings to the window, writes the folders back when
// they change, and saves, switches, opens and closes workspaces. The window itself (its folder
// list, sheets, layout, window state, dialogs) is reached through a host that it implements.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/ref_counted.h"
#include "core/settings.h"
#include "core/value.h"

class workspace_list;
struct px_window;

class window_projects {
public:
    class host {
    public:
        virtual ~host() = default;
        // The application's list of workspace files.
        virtual workspace_list& workspaces() = 0;
        // Null when the window has none yet; the owner of its dialogs.
        virtual px_window* platform_window() = 0;

        // The window's folder list.
        virtual bool has_folders() const = 0;
        virtual int32_t folder_count() const = 0;
        // The "folders" array, roots below the base relative to it.
        virtual void write_folders(value& out, const std::string& base) const = 0;
        virtual void load_folders(const value& folders, const std::string& base) = 0;
        virtual void remove_all_folders() = 0;
        // Expands the first folder's top row in the side bar.
        virtual void expand_first_folder() = 0;

        // Every addon's project slot.
        virtual void project_data_changed() = 0;
        virtual void update_side_bar() = 0;
        virtual void update_title() = 0;
        virtual void show_status(const std::string& text) = 0;

        // The window state in a save mode (0, 1, 2) into a fresh object, and read back.
        virtual void write_window_state(value& out, int32_t mode) = 0;
        virtual void read_window_state(const value& state) = 0;

        // Another window of the window list has this workspace open: that window is brought to
        // the front when bring_forward is set. False when none has it.
        virtual bool other_window_has_workspace(const std::string& path, bool bring_forward) = 0;

        // Emptying the window for another workspace: begin turns the side bar and tab
        // animations off and opens the sheet list's and the side bar's update batches, end
        // closes them and turns the animations on again.
        virtual void begin_emptying() = 0;
        virtual void end_emptying() = 0;
        // Removes every sheet (the sheet list's close_all).
        virtual void close_all_sheets() = 0;
        // A fresh grid of one cell, no new groups filled.
        virtual void reset_layout() = 0;
        // One new empty transient sheet.
        virtual void new_empty_file() = 0;

        // Asks every sheet that needs saving, the active one first (focused, then its close
        // question); false at the first refusal, with nothing closed.
        virtual bool confirm_close_unsaved_sheets() = 0;
        // Removes every sheet with the removal flags given.
        virtual void remove_all_sheets(int32_t flags) = 0;

        // Shows the chooser of the window list with the window's "select_project" state, no row
        // selected, the title and the items; chosen runs with the index of the item picked.
        virtual void choose(const std::string& title, const std::vector<std::string>& items,
                            std::function<void(int32_t)> chosen) = 0;
    };

    explicit window_projects(host& h);
    ~window_projects();
    window_projects(const window_projects&) = delete;
    window_projects& operator=(const window_projects&) = delete;

    const std::string& project_path() const { return project_path_; }
    const value& project_data() const { return project_data_; }
    const std::string& workspace_path() const { return workspace_path_; }
    int32_t project_write_block() const { return project_write_block_; }
    // The parent of every text sheet's view settings in this window.
    const SP<settings>& project_settings_layer() const { return settings_layer_; }

    // The window state's "project" member: the project file relative to the workspace file's
    // folder when it lies below it; "" without a project.
    void write_project_key(value::object_t& state) const;
    // The project file a window state's "project" member names, joined to the workspace file's
    // folder; empty when there is none.
    std::string project_path_of_state(const value& state) const;

    // The workspace file a window is made for (a restored session's); nothing is read or written.
    void set_workspace_path(const std::string& path) { workspace_path_ = path; }

    void reload_project();
    void set_project_path(const std::string& path);
    void apply_project();
    void set_project_data(const value& data);
    // Called whenever the window's set of folders changes.
    void write_project_folders();
    void close_project();
    // The window's "did_write_file" hook: the project is read again when it was the file written.
    void did_write_file(const std::string& path);

    void save_project_as();
    void save_project_and_workspace_as();
    void save_workspace_as();
    // True when there is no workspace file or it was written.
    bool save_workspace(int32_t mode);

    void switch_workspace(const std::string& path);
    void open_workspace(const std::string& path);
    void close_workspace();
    void prompt_select_workspace();
    // False when the workspace could not be saved or a close question was refused; nothing is
    // closed then.
    bool close_all_for_exit(bool keep_with_workspace, int32_t mode);

private:
    std::string project_folder() const;
    void write_project_file();
    // The project file chosen in a dialog; with_workspace also writes the workspace beside it.
    void save_project_to_chosen_path(bool with_workspace);
    bool choose_save_path(const char* filter_name, const char* extension, std::string& out);

    host& host_;
    std::string project_path_;
    value project_data_;
    std::string workspace_path_;
    int32_t project_write_block_ = 0;
    // Set while the project file exists but could not be read.
    bool keep_project_file_ = false;
    SP<settings> settings_layer_;
};
