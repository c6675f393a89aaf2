#include "quillet_text/plugin_window_parts.h"

#include "quillet_text/edit_window.h"
#include "quillet_text/image_sheet.h"
#include "quillet_text/plugin_loader.h"
#include "quillet_text/text_sheet.h"
#include "quillet_text/window_groups.h"

namespace {

vantrel_text_control* view_of(sheet* s) {
    auto* t = dynamic_cast<text_sheet*>(s);
    return t ? t->text_control() : nullptr;
}

void unregister_sheet_id(int32_t id) {
    if (plugin_loader* loader = plugin_loader::current())
        if (sheet* s = loader->sheets().lookup(id)) loader->unregister_sheet(s);
}

}  // namespace

void add_plugin_window_parts(edit_window_parts& parts) {
    if (!parts.register_with_plugins)
        parts.register_with_plugins = [](edit_window& w) {
            plugin_loader* loader = plugin_loader::current();
            if (!loader) return;
            loader->register_window(&w);
            // The window owns these two: the registry takes no reference.
            for (settings* s : {w.window_settings(), w.template_settings()})
                if (s) loader->settings_objects().register_object(s);
        };
    if (!parts.unregister_from_plugins)
        parts.unregister_from_plugins = [](edit_window& w) {
            plugin_loader* loader = plugin_loader::current();
            if (!loader) return;
            loader->unregister_window(&w);
            for (settings* s : {w.window_settings(), w.template_settings()})
                if (s) loader->settings_objects().remove(s);
        };
    if (!parts.find_plugin_window_command)
        parts.find_plugin_window_command = [](edit_window& w, substring name) -> command* {
            plugin_loader* loader = plugin_loader::current();
            return loader ? loader->find_window_command(&w, name) : nullptr;
        };
    if (!parts.rewrite_window_command)
        parts.rewrite_window_command = [](edit_window& w, const std::string& name, const value& args,
                                          std::string& new_name, value& new_args) {
            plugin_loader* loader = plugin_loader::current();
            if (!loader) return;
            auto [n, a] = loader->window_command_pending(&w, name, args);
            new_name = std::move(n);
            new_args = std::move(a);
        };
    if (!parts.window_command_ran)
        parts.window_command_ran = [](edit_window& w, const std::string& name, const value& args) {
            if (plugin_loader* loader = plugin_loader::current()) loader->window_command_ran(&w, name, args);
        };
    if (!parts.commands.view_created)
        parts.commands.view_created = [](edit_window&, sheet* s) {
            if (plugin_loader* loader = plugin_loader::current()) loader->notify_file_cloned(view_of(s));
        };
}

void add_plugin_group_hooks(window_groups_hooks& hooks) {
    if (!hooks.view_created)
        hooks.view_created = [](sheet* s) {
            if (plugin_loader* loader = plugin_loader::current()) loader->notify_file_created(view_of(s));
        };
    if (!hooks.view_cloned)
        hooks.view_cloned = [](sheet* s) {
            if (plugin_loader* loader = plugin_loader::current()) loader->notify_file_cloned(view_of(s));
        };
    if (!hooks.view_closing)
        hooks.view_closing = [](sheet* s) {
            plugin_loader* loader = plugin_loader::current();
            if (loader && dynamic_cast<text_sheet*>(s)) loader->notify_sheet_pre_close(view_of(s));
        };
    if (!hooks.view_closed)
        hooks.view_closed = [](sheet* s) {
            plugin_loader* loader = plugin_loader::current();
            if (loader && dynamic_cast<text_sheet*>(s)) loader->notify_sheet_closed(view_of(s));
        };
}

void add_plugin_sheet_hooks(text_sheet_hooks& hooks) {
    if (!hooks.register_sheet)
        hooks.register_sheet = [](text_sheet* s) -> int32_t {
            plugin_loader* loader = plugin_loader::current();
            return loader ? loader->register_sheet(s) : -1;
        };
    if (!hooks.unregister_sheet) hooks.unregister_sheet = unregister_sheet_id;
}

void add_plugin_image_sheet_hooks(image_sheet_services& services) {
    if (!services.register_sheet)
        services.register_sheet = [](sheet* s) -> int32_t {
            plugin_loader* loader = plugin_loader::current();
            return loader ? loader->register_sheet(s) : -1;
        };
    if (!services.unregister_sheet) services.unregister_sheet = unregister_sheet_id;
}
