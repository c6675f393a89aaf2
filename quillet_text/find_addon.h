// find_addon: the window's addon that owns its find state, gives the window the find and replace
// commands and the three find panels (find, incremental find, replace), and keeps the find state
// in the window state under "find_state".
#pragma once

#include <memory>
#include <vector>

#include "core/ref_counted.h"
#include "quillet_text/edit_window.h"
#include "quillet_text/find_state.h"

class find_in_files_panel;
class settings_loader;

class find_addon : public app_addon {
public:
    // The window outlives the addon; the loader (may be null) gives the find fields' settings.
    find_addon(app_window* window, settings_loader* settings_files);
    ~find_addon() override;

    // "find_next", "find_prev", "find_all", "replace_all", "replace_next", "find_under",
    // "find_under_prev", "find_under_expand", "find_under_expand_skip", "find_all_under",
    // "slurp_find_string", "slurp_replace_string", in this order.
    std::vector<std::unique_ptr<command>> commands() override;
    // The find panels in the modes incremental find, find and replace.
    // ... and the find in files panel, made once.
    std::vector<SP<dialog_panel_control>> panels() override;
    // Stops the window's running find in files searches.
    void stop() override;
    // "find_state", and the find in files panel's "where_history".
    void write_state(value::object_t& state) override;
    void read_state(const value& state) override;

    find_state& state() { return state_; }

    // Attaches the find state to the active text sheet's view (with whether a find panel is the
    // shown panel), runs the body and, when asked and a find panel is shown, hides it. Nothing
    // without an active text sheet.
    void run(void (*body)(find_state&, bool), bool argument, bool close_panel);
    // Whether the window's shown panel is one of the find panels.
    bool find_panel_shown();

private:
    find_state state_;
    app_window* window_;
    settings_loader* settings_files_;
    SP<find_in_files_panel> find_in_files_;
    value pending_where_history_;
};
