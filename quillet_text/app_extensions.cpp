#include "quillet_text/app_extensions.h"

#include "quillet_text/menu_delegate.h"

namespace {

// Stands in until the window list exists: it opens nothing and keeps no command line.
class empty_window_list : public app_window_list {
public:
    void command_line_received(size_t, const char*, std::function<void()>) override {}
    void set_theme(const SP<theme>&) override {}
    bool load_session(const value&, const value&) override { return false; }
    void new_window() override {}
    void apply_command_line(const command_line_options&) override {}
};

}  // namespace

void app_extensions::create_loaders(resource_loader&) {}
void app_extensions::destroy_loaders() {}
void app_extensions::archive_packages_found(const std::vector<std::string>&) {}

std::unique_ptr<app_window_list> app_extensions::create_window_list(const window_list_services&) {
    return std::make_unique<empty_window_list>();
}

std::unique_ptr<px_menu_delegate> app_extensions::create_menu_delegate(app_window_list& windows,
                                                                       binding_map& key_bindings) {
    return std::make_unique<quillet_menu_delegate>(windows, key_bindings);
}

void app_extensions::set_update_check(bool) {}
void app_extensions::start_update_check() {}
void app_extensions::start_plugin_host(app_window_list&, settings_loader&, resource_loader&, TextEnvironment&) {}
