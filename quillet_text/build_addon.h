// build_addon: the window's addon that owns its build controller and gives the window the
// "build", "toggle_save_all_on_build" and "set_build_system" commands, the build entries of the
// command palette and its part of the window state.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ref_counted.h"
#include "quillet_text/build_controller.h"
#include "quillet_text/edit_window.h"

class catalogue;
class resource_loader;

class build_addon : public app_addon, public build_host {
public:
    // The window outlives the addon.
    build_addon(resource_loader* resources, app_window* window);
    ~build_addon() override;

    // app_addon
    void add_palette_entries(std::vector<command_palette_entry>& out, arena& texts) override;
    // "build", "toggle_save_all_on_build", "set_build_system", in this order.
    std::vector<std::unique_ptr<command>> commands() override;
    void project_data_changed(const value& data) override;
    void write_state(value::object_t& state) override;
    // "save_all_on_build" is taken only as a boolean; otherwise the switch keeps its value.
    void read_state(const value& state) override;
    void active_sheet_changed(sheet* s) override;

    // build_host: the window's commands, then the application's.
    command* find_command(substring name) override;
    void run_menu_command(substring text) override;

    // Saves the window's modified files first while save_all_on_build is set. With both a system
    // and a variant it builds exactly that (remembering it as a choice); otherwise it detects.
    void run_build(const std::optional<std::string>& system, const std::optional<std::string>& variant, bool select,
                   bool choice_build_system, bool choice_variant);

    // The active sheet's file name without its folder; empty without a sheet or a file.
    std::string current_file_name() const;
    // The scope at the anchor of the active text view's last selection region; else empty.
    std::string current_scope() const;
    // The first open folder's catalogue; null without folders.
    SP<catalogue> first_folder_catalogue() const;

    build_controller& controller() { return controller_; }
    bool save_all_on_build() const { return save_all_on_build_; }
    void set_save_all_on_build(bool on) { save_all_on_build_ = on; }
    sheet* active_sheet() const { return active_sheet_.get(); }

private:
    build_controller controller_;
    bool save_all_on_build_ = true;
    app_window* window_;
    SP<sheet> active_sheet_;
};
