// app_loader: the editor's loader. Besides the packages it reads the two session files, makes the
// text environment and the generated menus once the packages are scanned, keeps the combined key
// bindings and, when everything is in, runs the application-ready step.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/value.h"
#include "quillet_text/app_extensions.h"
#include "quillet_text/base_app_loader.h"
#include "quillet_text/command_line_event_handler.h"
#include "ui/window_factory.h"
#include "vantrel/text/syntax/syntax_manager.h"

class NotificationManager;
class TextEnvironment;
class file_watcher;
class px_canvas;
class log_message_router;
struct command_line_options;

// The session files in the state folder.
std::string session_path(const std::string& state_folder);
std::string auto_save_session_path(const std::string& state_folder);

// The largest session file written and read: room for four buffers of the most text a session
// keeps (text_sheet.h's session_contents_limit), every character escaped at its longest (six
// bytes), and the rest. A larger session is not written, so every session written is read.
constexpr uint64_t session_size_limit = 1ull << 30;

// UI thread.
class app_loader : public base_app_loader {
public:
    // options, pending and router are main's and outlive the loader; extensions null: the defaults;
    // errors null: the errors of settings, key maps and menus go to the process's notification
    // manager.
    app_loader(const loader_paths& paths, const std::string& state_folder, const command_line_options* options,
               std::vector<pending_command_line>* pending, log_message_router* router,
               std::unique_ptr<app_extensions> extensions = nullptr, error_reporter* errors = nullptr);
    ~app_loader() override;

    void end_changes() override;
    void on_resource_added(substring path) override;
    void on_resource_deleted(substring path) override;

    void key_bindings_reloaded() override;
    void read_state_files() override;
    void archive_packages_found(const std::vector<std::string>& archive_paths) override;
    void resources_scanned() override;
    void global_settings_loaded() override {}
    void ready() override { on_app_ready(); }
    void theme_loaded() override;
    void on_global_settings_changed() override;

    void on_app_ready();

    binding_map& combined_key_bindings() { return combined_keys_; }
    const SP<settings>& session_settings() const { return session_settings_; }
    const value& session() const { return session_; }
    const value& auto_save_session() const { return auto_save_session_; }
    TextEnvironment* text_environment() { return text_.get(); }
    app_window_list* windows() { return window_list_.get(); }
    file_watcher& watcher() { return *watcher_; }

private:
    // Forwards the syntax registry's menus to the main menu.
    class main_menu_registry : public menu_registry {
    public:
        explicit main_menu_registry(menu_loader* menu) : menu_(menu) {}
        void set_menu(const char* name, px_menu_item* root, arena* texts) override;

    private:
        menu_loader* menu_;
    };

    void read_session(const std::string& path, value* target);
    // A session file that is there but gives no session is moved aside, never written over; the
    // user hears where it went once the windows are up.
    void keep_unreadable_session(const std::string& path, const std::string& failure);
    void rebuild_key_bindings();
    void build_generated_menus();
    void flag_generated(substring path);
    void read_update_check();

    std::string state_folder_;
    std::unique_ptr<file_watcher> watcher_;
    SP<settings> session_settings_;
    value auto_save_session_;
    value session_;
    std::vector<std::string> session_errors_;
    binding_map combined_keys_;
    std::unique_ptr<default_window_factory> window_factory_;
    std::unique_ptr<app_window_list> window_list_;
    std::unique_ptr<px_menu_delegate> menu_delegate_;
    main_menu_registry menus_;
    // The process-wide measuring canvas and notification manager this loader made; gone with it.
    px_canvas* measuring_canvas_ = nullptr;
    NotificationManager* notifications_ = nullptr;
    std::unique_ptr<TextEnvironment> text_;
    std::unique_ptr<app_extensions> extensions_;
    const command_line_options* options_;
    std::vector<pending_command_line>* pending_;
    log_message_router* router_;
    bool regenerate_menus_ = false;
    std::shared_ptr<app_loader*> alive_;  // cleared on destruction, for late reads
};
