// window_list: every main window of the process, the session and its three files, the auto-save
// timer, quitting and hot exit, and where handed-over command lines and opened files go. It is the
// platform's application event handler and the window handler of every main window.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/value.h"
#include "quillet_text/app_commands.h"
#include "quillet_text/app_extensions.h"
#include "quillet_text/edit_window.h"
#include "quillet_text/index/indexing_log.h"
#include "quillet_text/workspace_list.h"
#include "ui/history_list.h"
#include "ui/theme.h"
#include "ui/window_impl.h"

class px_canvas;
class text_view_services;

// The auto-save's first step, moved over the auto-save session once whole (the other two session
// files are app_loader.h's).
std::string auto_save_temp_session_path(const std::string& state_folder);

// What other parts of the application do for the window list's windows. Each may be empty;
// the window list's stand-in is used then (see window_list.cpp).
struct window_list_hooks {
    // The parts a new window is built with.
    std::function<edit_window_parts(edit_window_services& services)> make_parts;
    // The window's state in a save mode (0, 1, 2) into out; false when a dirty buffer's text was
    // left out (for its size, say), so that closing it unasked would lose it.
    std::function<bool(edit_window& w, value& out, int32_t mode)> write_window_state;
    std::function<void(edit_window& w, const value& state)> read_window_state;
    // Stores the window's state for new windows into the session settings.
    std::function<void(edit_window& w)> write_new_window_settings;
    // True when the workspace file was written or the window has none.
    std::function<bool(edit_window& w, int32_t mode)> save_workspace;
    // Closes everything for exit, asking about unsaved sheets unless keep_with_workspace; false
    // when the user refused (nothing closed then).
    std::function<bool(edit_window& w, bool keep_with_workspace, int32_t mode)> close_all_for_exit;
    std::function<void(edit_window& w, const std::string& workspace)> switch_workspace;
    // A session written by an older build was restored.
    std::function<void()> show_changelog;
    // Runs a command line's command string in the window (the menu delegate's run).
    std::function<void(edit_window& w, const std::string& command)> run_command;
    // A failed write the user must hear of; default: a message box.
    std::function<void(const std::string& text)> show_error;
    // Milliseconds since 2000-01-01 UTC; default: now_ms.
    std::function<int64_t()> now;
    // An editor window became the active window.
    std::function<void()> window_activated;
    // What the application commands reach beyond the list (app_commands.h).
    app_command_hooks app_commands;
    // What text sheets measure and style with, when they must outlive the list (work still
    // queued may hold a sheet); default: the list's own.
    px_canvas* canvas = nullptr;
    text_view_services* view_services = nullptr;
};

// UI thread.
class window_list : public app_window_list, public window_handler {
public:
    window_list(window_list_services services, std::string state_folder, window_list_hooks hooks = {});
    ~window_list() override;
    window_list(const window_list&) = delete;
    window_list& operator=(const window_list&) = delete;

    // app_window_list
    void set_theme(const SP<theme>& theme) override;
    bool load_session(const value& auto_save_session, const value& session) override;
    void new_window() override;
    void apply_command_line(const command_line_options& options) override;
    // The built-in application commands by exact name, then the plugins'; null for any other.
    command* find_app_command(substring name) override;
    // The crawler's logging switch of the process, saved with the session.
    void set_log_indexing(bool on) { indexing_logging = on; }
    bool log_indexing() const { return indexing_logging; }
    // px_application_event_handler: a handed-over command line.
    void command_line_received(size_t size, const char* bytes, std::function<void()> acknowledge) override;

    // window_handler
    bool close_requested(window_impl* w) override;
    void window_destroyed(window_impl* w) override;

    // A new window (id 0: the next id) that is not shown yet; null when it cannot be made.
    edit_window* new_window(int32_t id, const std::string& workspace_path);
    void show(edit_window* w);
    // notify, when given, is attached to each opened sheet and runs once when that sheet closes.
    void apply_command_line(const command_line_options& options, std::function<void()> notify);
    void handle_command_line_blob(size_t size, const char* bytes, std::function<void()> notify);
    // Files, folders, projects and workspaces the platform asks to open.
    void open_files(const std::vector<std::string>& paths) override;
    void reopen() override;
    // Saves the session and closes every window; false when one refused.
    bool quit_requested() override;

    // 0, 1 or 2 from the "hot_exit" and "remember_open_files" settings.
    int32_t session_save_mode() const;
    bool hot_exit_enabled() const;
    // False, logged, when the file was not written; the old file is then left whole. whole (may be
    // null) is cleared when a window left unsaved text out.
    bool save_session_to(const std::string& path, int32_t mode, bool* whole = nullptr);
    bool save_session_for_quit();
    // True only when the session holds all unsaved text; the auto-save is deleted then. A failed
    // write is shown; left_out (may be null) is set when the file was written without some text.
    bool hot_exit_save(bool* left_out = nullptr);
    void mark_session_changed();
    void auto_save_now();
    // The auto-save step; it posts itself again while the session keeps changing.
    void auto_save_session();
    void close_all_windows();
    // Every window's addons hear that the windows are closing (0 exit, 1 update hand-over).
    void notify_windows_closing(int32_t reason);

    void activate(edit_window* w);
    void update_titles();
    edit_window* active_window() const;
    // The most recently active window whose folders include every one of the paths, or none.
    edit_window* window_with_folders(const std::vector<std::string>& paths) const;
    edit_window* window_of(px_window* pw) const;
    edit_window* window_with_workspace(const std::string& path) const;
    // No stacked sheets, no project, no folders.
    static bool is_empty(edit_window& w);
    void open_folder(const std::string& path);
    // The target is the active window (with empty_window only while it is empty), else a new
    // one; it is shown at the end. Nothing happens when a new window cannot be made.
    void open_project(const std::string& path, bool empty_window);
    void open_workspace(const std::string& path, bool empty_window);
    // A workspace file as itself; any other file through the workspace file beside it (made
    // holding "{}" when missing).
    void open_project_or_workspace(const std::string& path, bool empty_window);
    // A new window with the active window's project file, shown; nothing without a project.
    void new_window_for_project();
    // The open dialogs for a project file, a workspace file or either; only exactly one chosen
    // file is opened.
    void prompt_open_project(bool empty_window);
    void prompt_open_workspace(bool empty_window);
    void prompt_open_project_or_workspace(bool empty_window);
    void clear_folder_history();
    void clear_folder_history_and_workspaces();
    // The about window, modal over the active window; the changelog window.
    void show_about();
    void open_changelog();
    // Foreground, focused.
    void bring_forward(edit_window* w);
    const app_command_hooks& command_hooks() const { return hooks_.app_commands; }

    const std::vector<SP<edit_window>>& windows() const { return windows_; }
    window_impl* platform_window_of(edit_window* w) const;
    bool shutting_down() const { return shutting_down_ != 0; }
    bool session_changed() const { return session_changed_ != 0; }
    int64_t last_auto_save() const { return last_auto_save_; }
    int32_t last_window_id() const { return last_window_id_; }
    history_list& folder_history() { return folder_history_; }
    workspace_list& workspaces() { return workspaces_; }
    const std::string& state_folder() const { return state_folder_; }
    TextEnvironment* text_environment() const { return services_.text; }
    // What popups over the list's windows are made with (the chooser's, say).
    window_factory* factory() const { return services_.windows; }
    const SP<theme>& current_theme() const { return services_.current_theme; }
    binding_map* key_bindings() const { return services_.key_bindings; }
    pointer_binding_map* mouse_bindings() const { return services_.mouse_bindings; }
    px_canvas* canvas() const { return hooks_.canvas; }
    text_view_services* view_services() const { return hooks_.view_services; }
    // Every new window's parts and services pass through here.
    edit_window_services window_services(int32_t id, const std::string& workspace_path);

private:
    struct entry;
    entry* find(edit_window* w) const;
    entry* find(window_impl* w) const;
    void post_auto_save(int32_t delay_ms);
    // A close or quit was refused: changes start auto-saves again.
    void cancel_shutdown();
    bool write_state(edit_window& w, value& out, int32_t mode);
    bool close_for_exit(edit_window& w, bool keep_with_workspace, int32_t mode);
    bool save_workspace(edit_window& w, int32_t mode);
    void store_new_window_settings();
    void delete_auto_save();
    void show_error(const std::string& text);
    int64_t now() const;
    sheet* open_in(edit_window& w, const std::string& path, int32_t flags);
    // The window the opening operations use; null when a new one cannot be made.
    edit_window* target_window(bool empty_window, bool& made);

    window_list_services services_;
    std::string state_folder_;
    window_list_hooks hooks_;
    std::unique_ptr<px_canvas> canvas_;
    std::unique_ptr<text_view_services> view_services_;
    workspace_list workspaces_;
    int64_t last_auto_save_;
    uint8_t session_changed_ = 0;
    uint64_t auto_save_generation_ = 0;  // of the one post of the step that runs
    int32_t last_window_id_ = 0;
    history_list folder_history_;
    uint8_t shutting_down_ = 0;
    bool auto_save_failed_ = false;
    // In activation order: the most recently activated window is last.
    std::vector<SP<edit_window>> windows_;
    std::vector<std::unique_ptr<entry>> entries_;
    std::shared_ptr<window_list*> alive_;  // cleared on destruction, for posted steps
    std::vector<std::unique_ptr<command>> app_commands_;
};
