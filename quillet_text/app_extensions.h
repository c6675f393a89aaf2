// What the application loader reaches of the parts that come after it: the window list, the menu
// delegate, the command and plugin loaders with the addon factory, the plugin host and the update
// check. Until those exist the defaults here do nothing; the default window list is window_list.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/ref_counted.h"
#include "core/settings.h"
#include "core/substring.h"
#include "px/menu.h"
#include "px/platform.h"

class TextEnvironment;
class async_file_system;
class binding_map;
class command;
class command_loader;
class file_watcher;
class log_message_router;
class menu_loader;
class plugin_loader;
class pointer_binding_map;
class resource_loader;
class settings_loader;
class theme;
class window_factory;
struct command_line_options;
class value;

// What the application-ready step gives the window list; the pointers outlive it.
struct window_list_services {
    window_factory* windows = nullptr;
    async_file_system* files = nullptr;
    resource_loader* resources = nullptr;
    file_watcher* watcher = nullptr;
    settings_loader* settings_files = nullptr;
    menu_loader* main_menu = nullptr;
    log_message_router* router = nullptr;
    TextEnvironment* text = nullptr;
    SP<settings> global_settings;
    SP<settings> session_settings;
    binding_map* key_bindings = nullptr;  // the combined map
    pointer_binding_map* mouse_bindings = nullptr;
    SP<theme> current_theme;
    std::string state_folder;                          // where the session files are
    const command_loader* palette_commands = nullptr;  // the command palette's package entries
};

// The application's windows as the loader drives them. It becomes the platform's application
// event handler, so handed-over command lines reach it through command_line_received.
class app_window_list : public px_application_event_handler {
public:
    // Applies a newly loaded theme to every window.
    virtual void set_theme(const SP<theme>& theme) = 0;
    // Restores the windows of the two session values (either may be null); false when none opened.
    virtual bool load_session(const value& auto_save_session, const value& session) = 0;
    // Opens a new window and shows it.
    virtual void new_window() = 0;
    // Applies the start-up options without a notification callback; runs each command once.
    virtual void apply_command_line(const command_line_options& options) = 0;
    // The application command of that name (the built-in ones, then those plugins declared); null
    // when there is none. The menu delegate offers it what no focused control takes.
    virtual command* find_app_command(substring name) {
        (void)name;
        return nullptr;
    }
};

// UI thread. The entry points of the later parts; every default does nothing.
class app_extensions {
public:
    app_extensions();
    virtual ~app_extensions();
    // The command loader and the plugin loader over the package tree, once it is scanned.
    virtual void create_loaders(resource_loader& resources);
    // Destroys what create_loaders made.
    virtual void destroy_loaders();
    // The command palette's command lists; null outside create_loaders and destroy_loaders.
    command_loader* commands() const { return commands_.get(); }
    // The plugin loader; null outside create_loaders and destroy_loaders.
    plugin_loader* plugins() const { return plugins_.get(); }
    // The archive packages (native paths) for the plugin host.
    virtual void archive_packages_found(const std::vector<std::string>& native_paths);
    // The window list with its addon factory; the default is the program's (app_window_parts.h).
    virtual std::unique_ptr<app_window_list> create_window_list(const window_list_services& services);
    // The quillet_menu_delegate over the window list and the combined bindings.
    virtual std::unique_ptr<px_menu_delegate> create_menu_delegate(app_window_list& windows, binding_map& key_bindings);
    // The process-wide switch of the automatic update check.
    virtual void set_update_check(bool on);
    virtual void start_update_check(app_window_list& windows);
    virtual void start_plugin_host(app_window_list& windows, settings_loader& settings_files,
                                   resource_loader& resources, TextEnvironment& text);

private:
    std::unique_ptr<command_loader> commands_;
    std::unique_ptr<plugin_loader> plugins_;
};
