// The commands a main window registers for itself (opening, closing and moving sheets, the
// visibility toggles, panels, folders, projects and workspaces, result navigation), the bound
// command they share, and the one way a window closes a sheet. What they reach of the window's
// other parts comes through window_command_parts; an empty entry does nothing unless its comment
// names a plain form.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/command.h"
#include "core/value.h"
#include "px/dialogs.h"

class command_map;
class edit_window;
class sheet;

// A command over two callables of the window: run, and the enabled test (always enabled when
// empty). Arguments are ignored.
class bound_command : public command {
public:
    bound_command(const char* name, std::function<void()> run) : name_(name), run_(std::move(run)) {}
    bound_command(const char* name, std::function<void()> run, std::function<bool()> enabled)
        : name_(name), run_(std::move(run)), enabled_(std::move(enabled)) {}
    const char* name() const override { return name_; }
    void run(const value&) override { run_(); }
    bool is_enabled(const value&) override { return !enabled_ || enabled_(); }

private:
    const char* name_;
    std::function<void()> run_;
    std::function<bool()> enabled_;
};

struct window_command_parts {
    // Closing one sheet with its save question; true when it closed. Plain form:
    // close_window_sheet.
    std::function<bool(edit_window& w, sheet* s, int32_t removal_flags)> close_sheet;
    // Asks the platform window whether it may close and closes it. Plain form: the platform
    // window's own close test, then its destruction.
    std::function<void(edit_window& w)> close_window;
    // Projects and workspaces.
    std::function<void(edit_window& w)> save_project_as;
    std::function<void(edit_window& w)> close_project;
    std::function<void(edit_window& w)> save_workspace_as;
    std::function<void(edit_window& w)> close_workspace;
    std::function<void(edit_window& w)> prompt_select_workspace;
    std::function<void(edit_window& w)> save_project_and_workspace_as;
    // The result navigator: whether there is one, and a step to the next (+1) or previous (-1).
    std::function<bool(edit_window& w)> has_result_navigator;
    std::function<void(edit_window& w, int32_t step)> move_result;
    // Whether the panel accepts being shown again while shown (the find panels do).
    std::function<bool(edit_window& w, const std::string& panel)> panel_reshows;
    // Opens the folder in the file manager, the file selected when not empty. Plain form: the
    // platform layer's file manager call.
    std::function<bool(const std::string& dir, const std::string& file)> open_dir;
    // The open dialog's file type filters.
    std::function<std::vector<px_file_filter>(edit_window& w)> file_filters;
    // A new empty text sheet of the syntax in the active group. Plain form: the window's
    // new_file, whose sheet keeps its default syntax.
    std::function<sheet*(edit_window& w, const std::string& syntax)> new_file;
    // Tells plugins that a view was created (after clone_file).
    std::function<void(edit_window& w, sheet* s)> view_created;
};

// The built-in window commands, in their registration order, added to the window's map.
void add_window_commands(edit_window& w, command_map& commands, const window_command_parts& parts);

// The closing step of every close command: a sheet that needs saving is selected and focused
// first, then asked to confirm (its owner the platform window); on yes it is removed with the
// flags. True when it was removed.
bool close_window_sheet(edit_window& w, sheet* s, int32_t removal_flags);

// The (group, index) pairs of "indices": an array of arrays of exactly two numbers (doubles
// truncated). False, with out untouched, when any element fails that.
bool read_index_pairs(const value& args, std::vector<std::pair<int32_t, int32_t>>& out);
