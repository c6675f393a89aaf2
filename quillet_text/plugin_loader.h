// The application's plugin loader: names the plugin modules to plugin_host and follows their
// changes, keeps the id registries of windows, views, settings objects and sheets, holds the
// application-level plugin commands and the edit tokens of running plugin text commands, and
// forwards the window-level events to plugins.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/command.h"
#include "core/settings.h"
#include "core/substring.h"
#include "core/value.h"
#include "quillet_text/api_object_registry.h"
#include "ui/resource_change_listener.h"

class command_map;
class control;
class edit_window;
class resource_loader;
class sheet;
class vantrel_text_control;
class plugin_loader;

// A plugin's command: every question and every run goes to plugin_host. The name is asked once,
// when it is made; its destruction releases the plugin object.
class api_command : public command {
public:
    api_command(plugin_loader* loader, uint64_t id);
    ~api_command() override;
    const char* name() const override { return name_.c_str(); }
    const char* description(const value& args, inline_buffer& buf) override;
    void run(const value& args) override;
    bool is_enabled(const value& args) override;
    bool is_visible(const value& args) override;
    bool is_checked(const value& args) override;
    uint64_t id() const { return id_; }

private:
    bool ask(uint32_t opcode, const value& args);
    plugin_loader* loader_;
    uint64_t id_;
    std::string name_;
};

// A resource path plugin_host loads as a module: at most two '/' and not a syntax test.
bool is_plugin_module_path(substring path);
// "Packages/Name/file.py" -> "Name.file".
std::string plugin_module_name(substring path);

class plugin_loader : public resource_change_listener {
public:
    explicit plugin_loader(resource_loader* resources);
    ~plugin_loader() override;
    plugin_loader(const plugin_loader&) = delete;
    plugin_loader& operator=(const plugin_loader&) = delete;

    // The process's loader; null while there is none.
    static plugin_loader* current();

    // Control message 1: names every plugin module, then follows the resource changes.
    void on_plugin_host_ready();
    // Drops every plugin command object; windows and views ask plugins again on their next lookup.
    void reset_commands();

    // resource_change_listener
    void on_resource_modified(substring path) override;
    void on_resource_added(substring path) override;
    void on_resource_deleted(substring path) override;

    void send_module(substring path, bool reload);
    void unload_module(substring path);

    // Registry upkeep, from the constructors and teardowns of the objects.
    int32_t register_window(edit_window* w);
    void unregister_window(edit_window* w);
    int32_t register_view(vantrel_text_control* c);
    void unregister_view(vantrel_text_control* c);
    int32_t register_sheet(sheet* s);
    void unregister_sheet(sheet* s);
    // A settings object handed to plugins: the registry keeps one reference to it.
    int32_t register_settings(const SP<settings>& s);

    api_registry<edit_window>& windows() { return windows_; }
    api_registry<vantrel_text_control>& views() { return views_; }
    api_registry<settings>& settings_objects() { return settings_; }
    api_registry<sheet>& sheets() { return sheets_; }

    // Application commands (operation 192): the old ones are deleted before the new are made.
    void set_application_commands(const std::vector<uint64_t>& ids);
    // The first application command of the name, byte for byte; null when none.
    command* find_application_command(substring name) const;

    // Plugin commands of a window or a view, appended to the list (callbacks 27 and 28).
    void add_window_commands(edit_window* w, std::vector<command*>& out);
    void add_view_commands(vantrel_text_control* c, std::vector<command*>& out);
    // The window's plugin command of the name, its map built on first use after a reset. A
    // window looks here before its built-in commands.
    command* find_window_command(edit_window* w, substring name);

    // Window-level events.
    void notify_sheet_pre_close(vantrel_text_control* view);
    void notify_sheet_closed(vantrel_text_control* view);
    void notify_file_created(vantrel_text_control* view);
    void notify_file_cloned(vantrel_text_control* view);
    // The command to run instead (empty name: none).
    std::pair<std::string, value> window_command_pending(edit_window* w, const std::string& name, const value& args);
    void window_command_ran(edit_window* w, const std::string& name, const value& args);

    // Edit tokens of running plugin text commands; never 0.
    int32_t new_edit_token();
    void release_edit_token(int32_t token);
    bool is_edit_token_active(int32_t token) const { return active_tokens_.count(token) != 0; }

private:
    void notify_view(uint32_t opcode, vantrel_text_control* view);

    resource_loader* resources_;
    std::vector<std::unique_ptr<api_command>> application_commands_;
    std::map<edit_window*, std::unique_ptr<command_map>> window_commands_;
    api_registry<edit_window> windows_;
    api_registry<vantrel_text_control> views_;
    api_registry<settings> settings_;
    api_registry<sheet> sheets_;
    std::set<int32_t> active_tokens_;
    uint32_t last_token_ = 0;
    bool listening_ = false;
    std::shared_ptr<plugin_loader*> alive_;
};

// Runs a plugin text command under a fresh edit token, released when the run returns.
void run_with_edit_token(plugin_loader* loader, uint64_t id, const value& args);

// Drops a control's command map, so that its next lookup builds it again.
void clear_command_map(control* c);
