// base_app_loader: brings packages, bindings, the main menu, settings and the theme in, counting
// the loads until the ready step, then reloads what changes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/io/default_file_system.h"
#include "core/load_error.h"
#include "core/ref_counted.h"
#include "core/settings.h"
#include "ui/key_binding.h"
#include "ui/menu_loader.h"
#include "ui/mouse_binding.h"
#include "ui/resource_change_listener.h"
#include "ui/resource_loader.h"
#include "ui/settings_loader.h"
#include "ui/theme.h"

class error_reporter;

// The folders and numbers the loader works from.
struct loader_paths {
    int32_t io_worker_count = 4;
    std::string executable;
    std::string executable_folder;
    std::string data;
    std::string packages;
    std::string cache;
    std::vector<std::string> default_ignored_packages;
};

// The ignored-packages cache below a cache folder.
std::string ignored_packages_cache_path(const std::string& cache_folder);

// UI thread. The application's loader derives it and fills the abstract steps.
class base_app_loader : public resource_change_listener {
public:
    // errors: shows binding, menu and loop errors (null: an error message box).
    explicit base_app_loader(const loader_paths& paths, error_reporter* errors = nullptr);
    ~base_app_loader() override;
    base_app_loader(const base_app_loader&) = delete;
    base_app_loader& operator=(const base_app_loader&) = delete;

    // Starts loading; false when the folders or the worker count are unusable.
    bool init();
    // Remounts the package tree; done (may be empty) runs once it has been scanned.
    void scan_packages(std::function<void()> done);
    void global_settings_changed();

    void end_changes() override;
    void on_resource_modified(substring path) override { resource_changed(path); }
    void on_resource_added(substring path) override { resource_changed(path); }
    void on_resource_deleted(substring path) override { resource_changed(path); }

    virtual void key_bindings_reloaded() {}
    virtual void read_state_files() = 0;
    virtual void archive_packages_found(const std::vector<std::string>& archive_paths) = 0;
    virtual void resources_scanned() = 0;
    virtual void global_settings_loaded() = 0;
    virtual void ready() = 0;
    virtual void theme_loaded() {}
    virtual void on_global_settings_changed() {}

    bool loading() const { return !loaded_; }
    int32_t outstanding_loads() const { return outstanding_; }
    const std::vector<std::string>& ignored_packages() const { return ignored_; }
    resource_loader& resources() { return *resources_; }
    binding_map& key_bindings() { return key_bindings_; }
    pointer_binding_map& mouse_bindings() { return mouse_bindings_; }
    menu_loader& main_menu() { return main_menu_; }
    const SP<settings>& global_settings() const { return global_settings_; }
    const SP<settings>& widget_settings() const { return widget_settings_; }
    const SP<theme>& current_theme() const { return theme_; }
    const std::string& theme_name() const { return theme_name_; }

protected:
    // A load of the derived loader's own: each begin_load ends with exactly one finish_load.
    void begin_load() { ++outstanding_; }
    void finish_load() { load_finished(); }
    const loader_paths& paths() const { return paths_; }
    async_file_system& file_system() { return files_; }
    // Null until the packages have been scanned.
    settings_loader* settings_files() { return settings_loader_.get(); }
    void show_error(const std::string& text);

private:
    void join_step();
    void load_finished();
    void on_resources_scanned();
    void on_global_settings_loaded();
    void start_theme_load(bool first);
    // Adds a package known to break this editor to the list, for the rest of the run.
    void ignore_incompatible_packages(std::vector<std::string>& list);
    void check_theme();
    void resource_changed(substring path);
    void report(const std::vector<load_error>& errors);
    std::string theme_setting() const;

    loader_paths paths_;
    int32_t outstanding_ = 0;
    default_file_system files_;
    std::unique_ptr<resource_loader> resources_;
    std::unique_ptr<resource_loader> archives_;
    std::vector<std::string> ignored_;
    std::unique_ptr<settings_loader> settings_loader_;
    SP<settings> global_settings_;
    SP<settings> widget_settings_;
    SP<settings> widget_theme_settings_;
    std::string widget_theme_parent_;
    std::string theme_name_;
    SP<theme> theme_;
    binding_map key_bindings_;
    pointer_binding_map mouse_bindings_;
    menu_loader main_menu_;
    int32_t join_ = 0;
    bool reload_keys_ = false;
    bool reload_mouse_ = false;
    bool reload_menu_ = false;

    bool loaded_ = false;
    error_reporter* errors_;
    int64_t last_ignore_change_ms_ = -1;
    int32_t ignore_change_count_ = 0;
    bool ignored_incompatible_ = false;
    std::shared_ptr<base_app_loader*> alive_;  // cleared on destruction, for late callbacks
};
