// goto_anything_addon: a window's side of goto anything. It makes the window's "goto" overlay,
// offers it the window's files (open sheets by last use, then the files of the open folders),
// opens and shows them, and keeps the overlay's choices in the window state ("select_file").
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "quillet_text/edit_window.h"
#include "quillet_text/filter_window_state.h"
#include "quillet_text/goto_anything_overlay.h"

class goto_anything_addon : public app_addon, public goto_anything_file_handler {
public:
    // set_find_text receives the text of the "#" searches (the window's find text); may be empty.
    goto_anything_addon(app_window* window, goto_anything_overlay::input_factory make_input,
                        std::function<void(const std::string&)> set_find_text);
    ~goto_anything_addon() override;

    // app_addon
    std::vector<SP<overlay_control>> overlays() override;
    void write_state(value::object_t& state) override;
    void read_state(const value& state) override;

    // goto_anything_file_handler
    void list_files(std::vector<file_row>& rows, arena& texts) override;
    void hold_sheet_order() override;
    void open_path(const std::string& path, bool transient) override;
    void show_sheet(sheet* s, bool transient) override;
    void release_sheet_order() override;
    void set_find_text(const std::string& text) override;

    filter_window_state& history() { return history_; }

private:
    filter_window_state history_;
    app_window* window_;
    goto_anything_overlay::input_factory make_input_;
    std::function<void(const std::string&)> set_find_text_;
};
