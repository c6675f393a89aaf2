#include "quillet_text/app_extensions.h"

#include "quillet_text/api_channels.h"
#include "quillet_text/app_paths.h"
#include "quillet_text/app_window_parts.h"
#include "quillet_text/command_loader.h"
#include "quillet_text/edit_window.h"
#include "quillet_text/index_addon.h"
#include "quillet_text/index_controller.h"
#include "quillet_text/menu_delegate.h"
#include "quillet_text/plugin_loader.h"
#include "quillet_text/update_check.h"
#include "quillet_text/update_start.h"
#include "quillet_text/window_list.h"

app_extensions::app_extensions() = default;
app_extensions::~app_extensions() = default;

void app_extensions::create_loaders(resource_loader& resources) {
    commands_ = std::make_unique<command_loader>(&resources);
    plugins_ = std::make_unique<plugin_loader>(&resources);
}
void app_extensions::destroy_loaders() {
    commands_.reset();
    plugins_.reset();
}
void app_extensions::archive_packages_found(const std::vector<std::string>& native_paths) {
    send_archive_packages(native_paths);
}

std::unique_ptr<app_window_list> app_extensions::create_window_list(const window_list_services& services) {
    return make_app_window_list(services);
}

std::unique_ptr<px_menu_delegate> app_extensions::create_menu_delegate(app_window_list& windows,
                                                                       binding_map& key_bindings) {
    return std::make_unique<quillet_menu_delegate>(windows, key_bindings);
}

void app_extensions::set_update_check(bool on) { update_checks().enabled = on; }
void app_extensions::start_update_check(app_window_list& windows) {
    if (auto* list = dynamic_cast<window_list*>(&windows)) start_background_update_check(*list, false);
}
void app_extensions::start_plugin_host(app_window_list& windows, settings_loader& settings_files,
                                       resource_loader& resources, TextEnvironment& text) {
    plugin_api_context context;
    context.text = &text;
    context.loader = plugins_.get();
    context.resources = &resources;
    context.settings_files = &settings_files;
    if (auto* list = dynamic_cast<window_list*>(&windows)) {
        context.set_indexing_logging = [list](bool on) { list->set_log_indexing(on); };
        context.windows = [list] {
            std::vector<edit_window*> out;
            for (const SP<edit_window>& w : list->windows()) out.push_back(w.get());
            return out;
        };
        context.active_window = [list] { return list->active_window(); };
    }
    context.lookup_symbol_in_index = [](edit_window& w, const std::string& symbol) {
        std::vector<plugin_symbol_location> found;
        auto* index = dynamic_cast<index_addon*>(w.find_addon(typeid(index_addon)));
        if (!index) return found;
        // The index counts from 0; plugins count rows and columns from 1.
        for (const index_symbol_location& l : index->controller().lookup_symbol(symbol))
            found.push_back(plugin_symbol_location{l.path, l.display_path, int32_t(l.row) + 1, int32_t(l.column) + 1});
        return found;
    };
    start_api(std::move(context), get_executable_folder() + "/plugin_host");
}
