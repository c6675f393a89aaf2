#include "quillet_text/app_window_parts.h"
#include "quillet_text/update_start.h"

#include "quillet_text/addon_factory.h"
#include "quillet_text/app_paths.h"
#include "quillet_text/command_palette.h"
#include "quillet_text/folder_handler.h"
#include "quillet_text/window_layout.h"

#include <utility>

#include "core/log_message_router.h"
#include "core/settings.h"
#include "px/menu.h"
#include "quillet_text/console_panel.h"
#include "quillet_text/exec_panel.h"
#include "quillet_text/expand_on_click_handler.h"
#include "quillet_text/image_sheet.h"
#include "quillet_text/input_panel.h"
#include "quillet_text/output_panel.h"
#include "quillet_text/plugin_window_parts.h"
#include "quillet_text/quick_panel.h"
#include "quillet_text/quick_panel_command.h"
#include "quillet_text/side_bar_controller.h"
#include "quillet_text/status_bar.h"
#include "quillet_text/text_sheet_file_change_listener.h"
#include "quillet_text/value_accessors.h"
#include "quillet_text/window_groups.h"
#include "quillet_text/window_panels.h"
#include "quillet_text/window_project_host.h"
#include "quillet_text/window_state.h"
#include "ui/menu_loader.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/ui/text_environment.h"

namespace {

// What one window holds beyond its own members: its panels and the status bar's view of it. It
// lives as long as the window's parts.
class window_wiring : public status_bar_host, public panel_window {
public:
    edit_window* window = nullptr;  // only its control is reached while it closes
    std::unique_ptr<window_panels> panels;
    SP<status_bar> bar;

    bool live() const { return window && !window->closing(); }

    // status_bar_host
    control* window_control() override { return window; }
    std::vector<std::string> panel_names() override {
        return live() ? window->panel_names() : std::vector<std::string>{};
    }
    bool panel_unlisted(const std::string& name) override {
        dialog_panel_control* p = live() ? window->find_panel(name) : nullptr;
        return p && p->is_unlisted();
    }
    bool panel_empty(const std::string& name) override {
        auto* p = dynamic_cast<output_panel*>(live() ? window->find_panel(name) : nullptr);
        return p && p->text_control() && p->text_control()->buffer() && p->text_control()->buffer()->size() == 0;
    }
    bool panel_shown() override { return live() && window->shown_panel(); }

    // panel_window
    void set_result_view(vantrel_text_control* text) override {
        if (live()) window->set_result_view(text);
    }
    void panel_removed(dialog_panel_control* panel) override {
        if (live() && window->shown_panel() == panel) window->hide_shown_panel(false);
    }
    void hide_panel(dialog_panel_control* panel) override {
        if (live()) window->hide_panel(panel);
    }
};

// Unsaved text that the state of this mode leaves out: mode 2 keeps all but oversized buffers,
// the other modes none.
bool state_keeps_unsaved_text(edit_window& w, int32_t mode) {
    for (const SP<sheet>& s : w.sheets()->all_sheets_with_transients()) {
        if (!s->is_dirty()) continue;
        if (mode != window_state_with_contents) return false;
        auto* t = dynamic_cast<text_sheet*>(s.get());
        if (!t || !t->buffer() || int64_t(t->buffer()->size()) > session_contents_limit) return false;
    }
    return true;
}

window_groups_hooks groups_hooks(const std::shared_ptr<window_list*>& list, file_watcher* watcher,
                                 async_file_system* files) {
    window_groups_hooks h;
    h.make_image_sheet = [watcher, files](edit_window&, const std::string& path, uint32_t background,
                                          uint32_t foreground) -> SP<sheet> {
        image_sheet_services s;
        s.file_system = files;
        s.watcher = watcher;
        add_plugin_image_sheet_hooks(s);
        return SP<sheet>(new image_sheet(s, foreground, background, path));
    };
    h.make_window = [list]() -> edit_window* { return *list ? (*list)->new_window(0, "") : nullptr; };
    h.mark_session_changed = [list] {
        if (*list) (*list)->mark_session_changed();
    };
    h.auto_save_now = [list] {
        if (*list) (*list)->auto_save_now();
    };
    h.refresh_open_files = [](edit_window& w) {
        if (auto* c = dynamic_cast<side_bar_controller*>(w.side_bar_controller())) c->refresh_after_layout_change();
    };
    add_plugin_group_hooks(h);
    return h;
}

// The window's project and workspace: its host over the window and the list, the folder list's
// changes, the window commands and the written files that may be the project.
void add_project_parts(edit_window_parts& parts, const std::shared_ptr<window_list*>& list) {
    parts.make_project_host = [list](edit_window& w) -> std::unique_ptr<window_projects::host> {
        return std::make_unique<window_project_host>(w, list);
    };
    parts.write_project_folders = [](edit_window& w) { w.projects().write_project_folders(); };
    window_command_parts& c = parts.commands;
    c.save_project_as = [](edit_window& w) { w.projects().save_project_as(); };
    c.close_project = [](edit_window& w) { w.projects().close_project(); };
    c.save_workspace_as = [](edit_window& w) { w.projects().save_workspace_as(); };
    c.close_workspace = [](edit_window& w) { w.projects().close_workspace(); };
    c.prompt_select_workspace = [](edit_window& w) { w.projects().prompt_select_workspace(); };
    c.save_project_and_workspace_as = [](edit_window& w) { w.projects().save_project_and_workspace_as(); };
    // Any buffer of the process reports its writes; the project is read again when it was written.
    parts.register_callbacks = [](edit_window& w) {
        SP<edit_window::reference> self = w.self_reference();
        add_named_callback(&w, "did_write_file", [self](const value& v) {
            std::string path;
            if (self->window && v.is_object() && value_map_get_string(v.as_object(), "file", path))
                self->window->projects().did_write_file(path);
        });
    };
}

}  // namespace

edit_window_parts make_app_window_parts(const std::shared_ptr<window_list*>& list, edit_window_services& services) {
    // "${packages}" in window commands ("open_file" of the Preferences menu) is this folder.
    if (services.packages_folder.empty()) services.packages_folder = get_packages_path();
    edit_window_parts parts;
    add_window_groups(parts, groups_hooks(list, services.watcher, services.file_system));
    install_window_state(parts);

    auto wiring = std::make_shared<window_wiring>();
    parts.make_side_bar_controller = [wiring](edit_window& w) -> std::unique_ptr<sheet_list::handler> {
        wiring->window = &w;
        return std::make_unique<side_bar_controller>(SP<sheet_list>(w.sheets()));
    };
    SP<settings> shared = services.shared_settings;
    parts.make_side_bar_handler = [shared](edit_window& w) -> std::unique_ptr<table_control_handler> {
        return std::make_unique<expand_on_click_handler>(w.side_bar_source(), w.side_bar_tree(), w.grid(), shared);
    };
    // The tree's handler that also holds the FOLDERS rows, the panel show and hide, and the addons.
    add_side_bar_parts(parts);
    add_window_layout_parts(parts);
    auto addons =
        std::make_shared<quillet_text_addon_factory>(services.resources, services.environment, services.settings_chain);
    parts.make_addons = [addons, make = addon_maker(addons.get())](app_window& w) { return make(w); };
    parts.show_open_files = [](edit_window& w, bool show) {
        auto* controller = dynamic_cast<side_bar_controller*>(w.side_bar_controller());
        auto* handler = dynamic_cast<expand_on_click_handler*>(w.side_bar_handler());
        if (!controller || !handler) return;
        if (show) show_open_files_section(*controller, *handler, w.side_bar_tree());
        else hide_open_files_section(*controller, *handler);
    };

    const panel_text_environment text{services.environment, services.canvas, services.view_services};
    settings_loader* loader = services.settings_chain;
    auto* router = static_cast<log_message_router*>(services.log_router);
    // The panels go straight into the window's own maps; the window then becomes their handler.
    parts.make_panels = [wiring, text, loader, router](edit_window& w) {
        wiring->panels = std::make_unique<window_panels>(wiring.get(), text, loader, router,
                                                         window_panel_maps{&w.panel_map(), &w.stored_panel_states});
        return std::vector<SP<dialog_panel_control>>{SP<dialog_panel_control>(wiring->panels->input()),
                                                     SP<dialog_panel_control>(wiring->panels->console())};
    };

    status_bar_services bar;
    bar.resources = services.resources;
    bar.menus = static_cast<const menu_loader*>(services.menu_loader);
    bar.syntaxes = services.environment ? services.environment->syntaxManager() : nullptr;
    parts.make_status_bar = [wiring, bar](edit_window& w) mutable -> SP<control> {
        bar.window_settings = SP<settings>(w.window_settings());
        bar.tasks = SP<task_progress_list>(w.window_tasks());
        wiring->bar = SP<status_bar>(new status_bar(wiring.get(), bar));
        return wiring->bar;
    };
    parts.set_status_message = [wiring](const std::string& message) {
        if (wiring->bar) wiring->bar->set_status_message(message);
    };
    parts.status_sheet_changed = [wiring](sheet* s) {
        if (wiring->bar) wiring->bar->set_sheet(s);
    };

    parts.fill_pane_services = [](edit_window& w, pane_services& s) {
        s.make_quick_panel = [] { return SP<overlay_control>(new quick_panel_overlay); };
        edit_window* window = &w;
        s.make_command_palette = [window] {
            return SP<overlay_control>(new command_palette_overlay(window, window->services().palette_commands,
                                                                   [window] { return query_field(*window); }));
        };
    };
    file_watcher* watcher = services.watcher;
    parts.fill_sheet_hooks = [watcher](const edit_window&, text_sheet_hooks& hooks) {
        if (watcher) add_file_watch_hooks(hooks, watcher);
        add_plugin_sheet_hooks(hooks);
    };

    add_project_parts(parts, list);
    // The commands plugins would give every window: the build target and the build prompt's list.
    parts.add_plugin_commands = [](edit_window& w, command_map& commands) {
        commands.add(make_exec_panel_command(w).release());
        commands.add(make_quick_panel_command(w).release());
    };
    add_plugin_window_parts(parts);
    // F4 and Shift+F4 walk the results of the window's result view.
    parts.commands.has_result_navigator = [](edit_window& w) { return w.result_view() != nullptr; };
    parts.commands.move_result = [](edit_window& w, int32_t step) { w.next_result(step > 0); };

    // The window's destructor runs this first: the window's own members are then the last to hold
    // its status bar and panels. The bar still finds the window control to stop listening to.
    parts.remove_callbacks = [wiring](edit_window& w) {
        remove_named_callbacks(&w);
        if (wiring->bar) wiring->bar->set_sheet(nullptr);
        wiring->bar = nullptr;
        wiring->panels.reset();
    };
    return parts;
}

window_list_hooks app_window_list_hooks(std::shared_ptr<window_list*> list) {
    window_list_hooks h;
    // Text is measured with the process-wide canvas when the loader made one.
    h.canvas = measuring_canvas();
    h.make_parts = [list](edit_window_services& s) { return make_app_window_parts(list, s); };
    h.write_window_state = [](edit_window& w, value& out, int32_t mode) {
        write_window_state(w, out, mode);
        return state_keeps_unsaved_text(w, mode);
    };
    h.read_window_state = [](edit_window& w, const value& state) { read_window_state(w, state); };
    h.write_new_window_settings = [](edit_window& w) {
        if (w.services().session_settings) write_new_window_settings(w, *w.services().session_settings);
    };
    h.save_workspace = [](edit_window& w, int32_t mode) { return w.projects().save_workspace(mode); };
    h.close_all_for_exit = [](edit_window& w, bool keep_with_workspace, int32_t mode) {
        return w.projects().close_all_for_exit(keep_with_workspace, mode);
    };
    h.switch_workspace = [](edit_window& w, const std::string& path) { w.projects().switch_workspace(path); };
    h.run_command = [](edit_window& w, const std::string& command) {
        if (px_menu_delegate* d = px_get_menu_delegate()) d->run(command.c_str(), control::px_window(&w));
    };
    h.app_commands.update_check = [list] {
        if (*list) start_update(**list);
    };
    h.window_activated = [list] {
        if (*list) update_check_daily(**list);
    };
    return h;
}

namespace {

// Clears the hooks' pointer before the list takes its windows down, so that a window going then
// (or a sheet kept alive by queued work) reaches no half-destroyed list.
class app_window_list_impl : public window_list {
public:
    app_window_list_impl(const window_list_services& services, std::shared_ptr<window_list*> list)
        : window_list(services, services.state_folder, app_window_list_hooks(list)), list_(std::move(list)) {
        *list_ = this;
    }
    ~app_window_list_impl() override {
        forget_update_offers();
        *list_ = nullptr;
    }

private:
    std::shared_ptr<window_list*> list_;
};

}  // namespace

std::unique_ptr<window_list> make_app_window_list(const window_list_services& services) {
    return std::make_unique<app_window_list_impl>(services, std::make_shared<window_list*>(nullptr));
}
