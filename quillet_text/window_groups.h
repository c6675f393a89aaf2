// window_groups: what a main window does with its groups and sheets: opening a path as a file or
// a folder, finding the sheet that already shows a file, making text and image sheets, new
// untitled files, preview and semi-transient sheets, moving sheets between groups, changing the
// layout (which merges groups), closing sheets, and the window's reactions to the sheet list that
// its panes do not own. One per window, made through edit_window_parts (add_window_groups).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/geometry.h"
#include "core/ref_counted.h"
#include "quillet_text/grid_layout.h"
#include "quillet_text/sheet_list.h"

class edit_window;
struct edit_window_parts;
class text_sheet;

// Flags of window_groups::open_file.
enum : int32_t {
    open_file_position = 0x1,         // the path may end in ":row" or ":row:column" (1-based)
    open_file_transient = 0x4,        // as the group's preview sheet
    open_file_clone = 0x8,            // shown in another group: a clone opens in the requested one
    open_file_semi_transient = 0x10,  // as a semi-transient sheet
};

// Flags of window_groups::new_file.
enum : int32_t {
    new_file_transient = 0x4,  // into the group's transient slot
    new_file_at_end = 0x20,    // at the end of the group, else after its preferred sheet
};

// Flags of window_groups::open_path beside the open_file flags.
enum : int32_t {
    open_path_folders_only = 0x10000,
    open_path_expand_folder = 0x20000,
};

// What the groups reach of other parts of the application; each may be empty.
struct window_groups_hooks {
    // An image sheet with its tab colours; empty: images open as text.
    std::function<SP<sheet>(edit_window& w, const std::string& path, uint32_t background, uint32_t foreground)>
        make_image_sheet;
    // The window list: a new main window (not shown yet), or null.
    std::function<edit_window*()> make_window;
    std::function<void()> mark_session_changed;
    std::function<void()> auto_save_now;
    // The plugin bridge's notices of views.
    std::function<void(sheet* s)> view_created;
    std::function<void(sheet* s)> view_cloned;
    std::function<void(sheet* s)> view_closing;
    std::function<void(sheet* s)> view_closed;
    // The side bar controller refreshes the OPEN FILES rows after a layout change.
    std::function<void(edit_window& w)> refresh_open_files;
    // Closes the window when its platform window allows it; empty: the platform window's own
    // close request is asked and the window destroyed when it agrees.
    std::function<void(edit_window& w)> close_window;
};

// The row and column a ":row:column" suffix names (0-based), cut off the path. False, and the
// path untouched, when it ends in no such suffix.
bool split_position_suffix(std::string& path, int32_t& row, int32_t& column);
// The buffer number an "<untitled N>" name gives, else -1.
int32_t untitled_buffer_number(const std::string& path);
// jpeg, jpg, gif, png, ico or bmp, in any case.
bool is_image_path(const std::string& path);

class window_groups : public sheet_list::handler {
public:
    window_groups(edit_window& window, window_groups_hooks hooks);
    ~window_groups() override;
    window_groups(const window_groups&) = delete;
    window_groups& operator=(const window_groups&) = delete;

    // Never fails: a missing file opens as a sheet whose buffer reports it.
    sheet* open_file(const std::string& path, int32_t encoding, int32_t group, int32_t flags);
    // "<untitled" names kept, other paths joined to the default folder.
    static std::string resolve_open_path(const std::string& path);
    sheet* find_sheet_for_path(const std::string& path, int32_t preferred_group, bool& is_transient) const;
    SP<sheet> create_sheet(const std::string& path, int32_t encoding);
    SP<text_sheet> create_text_sheet();
    SP<sheet> create_image_sheet(const std::string& path);
    // An empty syntax: plain text.
    sheet* new_file(int32_t group, int32_t flags, const std::string& syntax);
    // Stats the path on the file system; a folder is added, anything else opened as a file.
    void open_path(const std::string& path, int32_t flags);
    void set_layout(const grid_layout& layout, bool fill_new_groups);

    // A run of moves while one message is handled is one sheet list update.
    void move_sheet(sheet* s, int32_t group, int32_t index);
    void move_active_sheet_to_group(int32_t group);

    // The close sequence: a sheet that needs saving is focused first, then asked; removed on yes.
    bool close_sheet(sheet* s, int32_t remove_flags = remove_sheet_drag | remove_sheet_close);
    bool close_sheet_at(int32_t group, int32_t index);
    // All positions become sheets first; a refusal goes on with the next.
    void close_sheets_at(const std::vector<std::pair<int32_t, int32_t>>& positions);
    // The first refusal ends these.
    void close_others(int32_t group, int32_t kept_index);
    void close_to_right(int32_t group, int32_t index);
    bool close_all();
    // Without focusing it first.
    bool close_active_sheet();
    // The active sheet, or the window when only an unchanged untitled preview or nothing is left.
    void close();
    void close_window();
    sheet* clone_active_sheet();
    // The first failure ends it; false then.
    bool save_all();

    // sheet_list::handler
    void on_group_selection_changed(int32_t group, int32_t index, sheet* s) override;
    void on_sheet_chosen(sheet* s, int32_t row) override;
    void on_sheet_closing(sheet* s) override;
    void on_sheet_closed(sheet* s) override;
    void on_sheet_modified(sheet* s) override;
    void on_sheet_save_state(sheet* s) override;
    bool on_sheet_dropped_outside(vec2 screen_point, sheet* s) override;
    void on_sheet_dragged_away(sheet* s) override;

    const window_groups_hooks& hooks() const { return hooks_; }

private:
    int32_t group_or_active(int32_t group) const;
    void fill_empty_groups();
    bool setting_is_true(const char* key) const;

    edit_window& window_;
    window_groups_hooks hooks_;
    bool move_batch_ = false;
    bool fill_posted_ = false;
};

// The window's groups, null when it was made without them.
window_groups* groups_of(edit_window& w);

// Fills the parts' group handler, set_layout, open_path, open_file and new_file with the groups
// of each window made with them.
void add_window_groups(edit_window_parts& parts, window_groups_hooks hooks);
