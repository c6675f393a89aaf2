// edit_window: the root control of a main window. It builds the window's control tree (side bar,
// the grid of groups, status bar) in a fixed order, owns the window's models (sheet list, folder
// list, settings layers, histories, filter states, task list) and its addons, and answers the
// panes, the sheet list, command dispatch and the visibility switches. What other parts of the
// application do for the window arrives through edit_window_parts; an empty entry does nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/ref_counted.h"
#include "core/settings.h"
#include "core/substring.h"
#include "core/value.h"
#include "quillet_text/dialog_panel_control.h"
#include "quillet_text/filter_window_state.h"
#include "quillet_text/grid_layout.h"
#include "quillet_text/pane_container.h"
#include "quillet_text/sheet_list.h"
#include "quillet_text/task_progress_list.h"
#include "quillet_text/text_sheet.h"
#include "quillet_text/window_commands.h"
#include "quillet_text/window_dispatch.h"
#include "quillet_text/window_projects.h"
#include "quillet_text/window_visibility.h"
#include "ui/composite_source.h"
#include "ui/history_list.h"
#include "ui/scroll_area.h"
#include "ui/themed_control.h"
#include "ui/tree.h"

class arena;
class async_file_system;
class Canvas;
class command_loader;
class edit_window;
class file_watcher;
class folder_list;
class resource_loader;
class settings_loader;
class TextEnvironment;
class text_view_services;
class window_factory;

// One command palette entry; both texts live in the arena the source is given.
struct command_palette_entry {
    substring caption;
    substring command;
};

// What adds entries to a window's command palette.
class command_palette_command_source {
public:
    virtual ~command_palette_command_source() = default;
    virtual void add_palette_entries(std::vector<command_palette_entry>& out, arena& texts) {
        (void)out;
        (void)texts;
    }
};

// One addon of a window, made by the addon factory. What an addon does not use does nothing.
class app_addon : public ref_counted, public command_palette_command_source {
public:
    // New commands, owned by the window, which takes them after its own.
    virtual std::vector<std::unique_ptr<command>> commands() { return {}; }
    // The window's project data, when it is loaded or changed.
    virtual void project_data_changed(const value& data) { (void)data; }
    // The window is going; no more calls into it.
    virtual void stop() {}
    // The application is about to close every window: 0 for exit, 1 for an update's hand-over.
    virtual void windows_closing(int32_t reason) { (void)reason; }
    // The bottom panels it brings; the window becomes their handler.
    virtual std::vector<SP<dialog_panel_control>> panels() { return {}; }
    // The overlays every pane registers after its own.
    virtual std::vector<SP<overlay_control>> overlays() { return {}; }
    // The window's active sheet changed.
    virtual void active_sheet_changed(sheet* s) { (void)s; }
    // Its keys of the window state, written after the window's own and read from the whole state.
    virtual void write_state(value::object_t& state) { (void)state; }
    virtual void read_state(const value& state) { (void)state; }
};

// The window as addons, panels, commands and plugins reach it.
class app_window {
public:
    virtual ~app_window() = default;
    virtual folder_list* window_folder_list() = 0;
    virtual sheet_list* window_sheet_list() = 0;
    virtual task_progress_list* window_tasks() = 0;
    virtual control* window_control() = 0;
    // Null when no panel has the name.
    virtual dialog_panel_control* find_panel(substring name) = 0;
    virtual void show_panel(substring name, const value& args) = 0;
    virtual void hide_shown_panel(bool cancel) = 0;
    virtual dialog_panel_control* shown_panel() = 0;
    // In name order.
    virtual std::vector<std::string> panel_names() = 0;
    // In the active group's pane.
    virtual void show_overlay(substring name, const value& args) = 0;
    virtual overlay_control* find_overlay(substring name) = 0;
    virtual value window_variables() = 0;
    virtual sheet* open_file(const std::string& path, int32_t group, int32_t flags) = 0;
    // An empty sheet in the active group.
    virtual sheet* new_file() = 0;
    // Dirty text sheets that have a file are saved without questions.
    virtual void save_dirty_text_sheets() = 0;
    // Only a text control becomes the result navigator; other controls are ignored.
    virtual void set_result_view(control* c) = 0;
    virtual app_addon* find_addon(const std::type_info& type) = 0;
};

// What the window list hands a new window. None of the pointers is owned.
struct edit_window_services {
    int32_t window_id = 0;
    std::string workspace_path;
    async_file_system* file_system = nullptr;
    resource_loader* resources = nullptr;
    file_watcher* watcher = nullptr;
    settings_loader* settings_chain = nullptr;  // yields "Preferences.quillet-settings"
    void* plugin_sink = nullptr;
    void* extra_service = nullptr;  // kept for collaborators; the window does not use it
    void* menu_loader = nullptr;    // for the status bar only
    void* log_router = nullptr;     // for the console panel only
    TextEnvironment* environment = nullptr;
    SP<settings> shared_settings;       // the application's settings
    SP<settings> session_settings;      // read once
    window_factory* factory = nullptr;  // platform windows, tab drags and popups
    Canvas* canvas = nullptr;           // the measuring canvas of text sheets
    text_view_services* view_services = nullptr;
    std::string packages_folder;                       // for the "packages" variable
    const command_loader* palette_commands = nullptr;  // the command palette's package entries
};

// Parts of the application the window calls; each may be empty. Construction calls the first
// group in this order.
struct edit_window_parts {
    // The OPEN FILES side of the side bar; becomes the sheet list's first handler.
    std::function<std::unique_ptr<sheet_list::handler>(edit_window& w)> make_side_bar_controller;
    // The side bar tree's handler that hands row events to each section's handler.
    std::function<std::unique_ptr<table_control_handler>(edit_window& w)> make_side_bar_handler;
    std::function<SP<control>(edit_window& w)> make_status_bar;
    // The folder list changed: the open folders go into the project.
    std::function<void(edit_window& w)> write_project_folders;
    // What the window's project and workspace reach of it; without one the window's own stand-in
    // (no window list, a workspace list of its own).
    std::function<std::unique_ptr<window_projects::host>(edit_window& w)> make_project_host;
    // The handler of the FOLDERS rows.
    std::function<void(edit_window& w)> add_folder_handler;
    std::function<std::vector<SP<app_addon>>(app_window& w)> make_addons;
    // The window's groups (opening, closing, layout); heard by the sheet list after the window.
    std::function<std::unique_ptr<sheet_list::handler>(edit_window& w)> make_group_handler;
    std::function<void(edit_window& w, const grid_layout& layout)> set_layout;
    // The input and console panels, entered under their own names.
    std::function<std::vector<SP<dialog_panel_control>>(edit_window& w)> make_panels;
    // The commands every window gets from beyond its own list ("exec", the build target), which
    // come before the built-in ones.
    std::function<void(edit_window& w, command_map& commands)> add_plugin_commands;
    // What the built-in window commands reach of the other parts.
    window_command_parts commands;
    std::function<void(edit_window& w)> register_with_plugins;
    std::function<void(edit_window& w, const value& state)> read_window_state;
    // Registers the window's named callbacks ("did_write_file").
    std::function<void(edit_window& w)> register_callbacks;

    // Destruction, in this order.
    std::function<void(edit_window& w)> remove_callbacks;
    std::function<void(edit_window& w)> unregister_from_plugins;

    // Later on.
    std::function<void(const std::string& text)> set_status_message;
    std::function<void(sheet* s)> status_sheet_changed;
    std::function<void(edit_window& w, substring name, const value& args)> show_panel;
    std::function<void(edit_window& w, bool cancel)> hide_panel;
    // The OPEN FILES section and the side bar controller go into the side bar first, or out.
    std::function<void(edit_window& w, bool show)> show_open_files;
    std::function<void(edit_window& w, const std::string& path, int32_t flags)> open_path;
    std::function<sheet*(edit_window& w, const std::string& path, int32_t group, int32_t flags)> open_file;
    std::function<sheet*(edit_window& w, int32_t group, int32_t flags)> new_file;
    // The window list's application commands, its folder history and its activation order.
    std::function<command*(substring name)> find_application_command;
    std::function<void(const std::string& path)> add_folder_history;
    std::function<void(edit_window& w)> window_activated;
    // The plugins' window commands, looked up before the window's own.
    std::function<command*(edit_window& w, substring name)> find_plugin_window_command;
    // The plugins' rewrite of window commands and their notice that one ran.
    std::function<void(edit_window& w, const std::string& name, const value& args, std::string& new_name,
                       value& new_args)>
        rewrite_window_command;
    std::function<void(edit_window& w, const std::string& name, const value& args)> window_command_ran;
    // What each new pane and text sheet is made with beyond the window's own (quick panel, file
    // watching).
    std::function<void(edit_window& w, pane_services& s)> fill_pane_services;
    std::function<void(const edit_window& w, text_sheet_hooks& hooks)> fill_sheet_hooks;
};

// Window commands are found in this map first, then in the addons' and the application's.
class edit_window : public control,
                    public sheet_list::handler,
                    public dialog_panel_control::handler,
                    public app_window,
                    public pane_window,
                    public command_dispatch_host,
                    public window_visibility::host {
public:
    // Bound callbacks and deferred work hold one; it points nowhere once the window is gone.
    struct reference : ref_counted {
        explicit reference(edit_window* w) : window(w) {}
        edit_window* window;
    };

    edit_window(edit_window_services services, edit_window_parts parts);
    ~edit_window() override;
    edit_window(const edit_window&) = delete;
    edit_window& operator=(const edit_window&) = delete;

    // "edit_window", no properties of its own; parent "control".
    static const ::property_class& class_properties();
    const ::property_class& property_class() const override;

    // Opens the folder; on success it joins the folder history and, when asked, its row opens.
    void add_folder(const std::string& path, bool expand);
    void update_side_bar() { visibility_.update_side_bar(); }
    void set_layout(const grid_layout& layout) {
        if (parts_.set_layout) parts_.set_layout(*this, layout);
    }
    bool side_bar_has_content() const;
    void stop_addons();
    // Tells every addon that the application is closing its windows (app_addon::windows_closing).
    void notify_closing(int32_t reason);
    // Every addon in order: the window's project data, its palette entries.
    void addons_project_data_changed();
    void add_addon_palette_entries(std::vector<command_palette_entry>& out, arena& texts);
    void set_status_message(const std::string& text);
    // One of the file_dark, file_medium_dark, file_medium and file_light attributes from the
    // brightness of the scheme's background.
    void apply_color_scheme();

    // The panes of the groups, one per group, in group order; set_layout adds and removes them.
    pane_container_control* add_pane();
    void remove_last_pane();
    pane_container_control* pane(int32_t group) const;
    size_t pane_count() const { return panes_.size(); }
    // The sheet's root control fills the group's container and takes the focus.
    void show_sheet_in_group(int32_t group, sheet* s);
    // What a text sheet of this window is made with.
    text_sheet_services sheet_services() const;

    std::string title_text() const;
    void update_title();

    int32_t window_id() const { return services_.window_id; }
    // The project and workspace files, their data and settings layer live in projects().
    window_projects& projects() { return *projects_; }
    const window_projects& projects() const { return *projects_; }
    const std::string& workspace_path() const { return projects_->workspace_path(); }
    const std::string& project_path() const { return projects_->project_path(); }
    const value& project_data() const { return projects_->project_data(); }
    // Reads the project and updates the title.
    void set_project_path(const std::string& path) { projects_->set_project_path(path); }
    const SP<reference>& self_reference() const { return self_reference_; }
    const edit_window_services& services() const { return services_; }
    grid_layout& layout_cells() { return layout_; }
    grid_layout_control* grid() const { return grid_.get(); }
    sheet_list* sheets() const { return sheet_list_.get(); }
    folder_list* folders() const { return folder_list_.get(); }
    tree_control* side_bar_tree() const { return side_bar_tree_.get(); }
    concat_table_data_source* side_bar_source() const { return side_bar_source_.get(); }
    themed_container_control* side_bar() const { return side_bar_.get(); }
    control* status_bar() const { return status_bar_.get(); }
    table_control_handler* side_bar_handler() const { return expand_handler_.get(); }
    sheet_list::handler* side_bar_controller() const { return side_bar_controller_.get(); }
    sheet_list::handler* group_handler() const { return group_handler_.get(); }
    group_table_data_source* folders_source() const { return folders_source_.get(); }
    selection_history* completion_history() { return &auto_complete_history_; }
    const std::vector<SP<app_addon>>& addons() const { return addons_; }
    command_map& commands() { return commands_; }
    window_visibility& visibility() { return visibility_; }
    settings* window_settings() const { return window_settings_.get(); }
    settings* template_settings() const { return template_settings_.get(); }
    settings* project_settings_layer() const { return projects_->project_settings_layer().get(); }
    filter_window_state& select_project_state() { return select_project_state_; }
    filter_window_state& command_palette_state() { return command_palette_state_; }
    history_list& file_history() { return file_history_; }
    void set_side_bar_width(double width) { side_bar_width_ = width; }
    // The panel layout, the drags and the panel's show and hide reach these.
    double* side_bar_width_target() { return &side_bar_width_; }
    void set_shown_panel(dialog_panel_control* p) { shown_panel_ = p; }
    std::map<std::string, SP<dialog_panel_control>>& panel_map() { return panels_; }
    control* result_view() const { return result_view_.get(); }
    // The result view's next or previous result; nothing without one.
    void next_result(bool forward);
    int32_t restoring = 0;
    std::map<std::string, value> stored_panel_states;

    // control
    bool on_key(const px_event& event) override;
    void window_changed() override;
    bool try_run_command(substring name, const value& args) override;
    command* find_command(substring name) override;
    void child_size_hints_changed(control* child) override;
    // Side bar, grid beside it, status bar along the bottom.
    void layout() override;
    void collect_focus_chain(std::vector<SP<control>>& chain) override;
    void focus_gained() override;
    bool query_context(const binding_context_entry& query) override;
    void collect_drag_areas(std::vector<drag_area>& areas) override;
    SP<drag_handler> begin_drag(int32_t area_id, const px_event& event) override;

    // sheet_list::handler
    void on_active_sheet_changed(int32_t group, sheet* s) override;
    void on_group_selection_changed(int32_t group, int32_t index, sheet* s) override;
    void on_active_group_changed(int32_t group) override;
    void on_new_sheet_requested(int32_t group) override;
    void on_sheet_closing(sheet* s) override;
    void on_sheet_adding(sheet* s) override;
    void on_sheet_detached(sheet* s) override;

    // dialog_panel_control::handler
    void hide_panel(dialog_panel_control* panel) override;

    // app_window
    folder_list* window_folder_list() override { return folder_list_.get(); }
    sheet_list* window_sheet_list() override { return sheet_list_.get(); }
    task_progress_list* window_tasks() override { return task_progress_list_.get(); }
    control* window_control() override { return this; }
    dialog_panel_control* find_panel(substring name) override;
    void show_panel(substring name, const value& args) override;
    void hide_shown_panel(bool cancel) override;
    dialog_panel_control* shown_panel() override { return shown_panel_; }
    std::vector<std::string> panel_names() override;
    void show_overlay(substring name, const value& args) override;
    overlay_control* find_overlay(substring name) override;
    value window_variables() override;
    sheet* open_file(const std::string& path, int32_t group, int32_t flags) override;
    sheet* new_file() override;
    sheet* new_file(int32_t group, int32_t flags) {
        return parts_.new_file ? parts_.new_file(*this, group, flags) : nullptr;
    }
    void save_dirty_text_sheets() override;
    void set_result_view(control* c) override;
    app_addon* find_addon(const std::type_info& type) override;

    // pane_window
    void open_path(const std::string& path, int32_t flags) override;
    std::vector<SP<overlay_control>> addon_overlays() override;

    // command_dispatch_host
    command* find_window_command(substring name) override;
    command* find_application_command(substring name) override;
    void rewrite_window_command(const std::string& name, const value& args, std::string& new_name,
                                value& new_args) override;
    void window_command_ran(const std::string& name, const value& args) override;

    // window_visibility::host
    bool closing() const override { return closing_ != 0; }
    bool has_folders() const override;
    int32_t restoring_count() const override { return restoring; }
    bool animation_enabled() const override;
    double side_bar_width() const override { return side_bar_width_; }
    double side_bar_x() const override;
    bool side_bar_x_target(double& target) const override;
    void place_side_bar(double x) override;
    void slide_side_bar(double from, double to, double seconds) override;
    void show_minimaps(bool show) override;
    void show_tab_bars(bool show) override;
    void show_open_files_section(bool show) override;
    bool status_bar_attached() const override;
    void attach_status_bar(bool attach) override;
    bool has_platform_window() const override;
    bool menu_bar_shown() const override;
    void show_menu_bar(bool show) override;
    void mark_for_layout() override { control::set_needs_layout(this); }
    SP<settings> distraction_free_settings() override;

private:
    void show_selected_sheet(int32_t group, sheet* s);
    pane_tab_header make_tab_header(sheet_list* list, int32_t group);

    edit_window_services services_;
    edit_window_parts parts_;
    SP<reference> self_reference_;
    std::vector<SP<app_addon>> addons_;
    uint8_t closing_ = 0;
    // The host before the projects it serves, so that it goes last.
    std::unique_ptr<window_projects::host> project_host_;
    std::unique_ptr<window_projects> projects_;
    SP<settings> preferences_;
    grid_layout layout_;
    SP<grid_layout_control> grid_;
    SP<sheet_list> sheet_list_;
    std::unique_ptr<sheet_list::handler> side_bar_controller_;
    std::unique_ptr<sheet_list::handler> group_handler_;
    SP<concat_table_data_source> side_bar_source_;
    SP<tree_control> side_bar_tree_;
    std::unique_ptr<table_control_handler> expand_handler_;
    SP<scroll_area_control> side_bar_scroll_;
    SP<themed_container_control> side_bar_;
    double side_bar_width_;
    SP<control> status_bar_;
    SP<settings> window_settings_;
    SP<settings> template_settings_;
    dialog_panel_control* shown_panel_ = nullptr;
    std::map<std::string, SP<dialog_panel_control>> panels_;
    SP<folder_list> folder_list_;
    SP<group_table_data_source> folders_source_;
    filter_window_state select_project_state_;
    filter_window_state command_palette_state_;
    selection_history auto_complete_history_{filter_window_state::history_capacity};
    history_list file_history_{2};
    SP<task_progress_list> task_progress_list_;
    SP<control> result_view_;
    window_visibility visibility_{*this};
    std::vector<SP<pane_container_control>> panes_;
    command_map commands_;
    // What the window state asks for; a platform window made later takes it over.
    bool menu_bar_wanted_ = true;
};
