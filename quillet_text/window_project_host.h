// window_project_host: what a main window's window_projects reaches of the window (its folders,
// sheets, layout, window state, status text and title) and of the window list (the recent
// workspaces, the other windows, the chooser). A window made without a list keeps a workspace
// list of its own and has no chooser.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "quillet_text/window_projects.h"
#include "quillet_text/workspace_list.h"

class edit_window;
class window_list;

class window_project_host : public window_projects::host {
public:
    // list may point to null (no list yet, or gone).
    window_project_host(edit_window& w, std::shared_ptr<window_list*> list);

    workspace_list& workspaces() override;
    px_window* platform_window() override;

    bool has_folders() const override;
    int32_t folder_count() const override;
    void write_folders(value& out, const std::string& base) const override;
    void load_folders(const value& folders, const std::string& base) override;
    void remove_all_folders() override;
    void expand_first_folder() override;

    void project_data_changed() override;
    void update_side_bar() override;
    void update_title() override;
    void show_status(const std::string& text) override;

    void write_window_state(value& out, int32_t mode) override;
    void read_window_state(const value& state) override;
    bool other_window_has_workspace(const std::string& path, bool bring_forward) override;

    void begin_emptying() override;
    void end_emptying() override;
    void close_all_sheets() override;
    void reset_layout() override;
    void new_empty_file() override;
    bool confirm_close_unsaved_sheets() override;
    void remove_all_sheets(int32_t flags) override;
    void choose(const std::string& title, const std::vector<std::string>& items,
                std::function<void(int32_t)> chosen) override;

private:
    window_list* list() const { return list_ ? *list_ : nullptr; }

    edit_window& window_;
    std::shared_ptr<window_list*> list_;
    workspace_list own_workspaces_;
    bool tree_animated_ = false;
    bool rows_animated_ = false;
};
