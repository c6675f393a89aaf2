// find_in_files_panel: the bottom panel that searches and replaces across files. Its find and
// replace fields follow the window's find state, the where field its own history; Find writes
// into the results view, Replace asks before changing the files' buffers.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/ref_counted.h"
#include "core/stream_source.h"
#include "quillet_text/dialog_panel_control.h"
#include "quillet_text/find_in_files_search.h"
#include "quillet_text/output_panel.h"
#include "ui/history_list.h"

class app_window;
class button_control;
class find_state;
class history_text_control;
class resource_loader;
class settings_loader;
class TextBufferView;

class find_in_files_panel : public dialog_panel_control {
public:
    // The window and the state outlive the panel; the loaders (may be null) give the settings
    // and the where field's menu.
    find_in_files_panel(app_window* window, find_state* state, const panel_text_environment& text,
                        settings_loader* settings_files, resource_loader* resources = nullptr);
    ~find_in_files_panel() override;

    static const ::property_class& class_properties();
    const ::property_class& property_class() const override;

    substring name() override { return substring("find_in_files"); }
    void shown(sheet* active_sheet, const value& args) override;
    bool accepts_show_again() override { return true; }
    bool shown_again(const value& args) override;
    void hidden() override {}
    void find_panel_operation() override {}
    void add_commands(std::vector<command*>& commands) override;
    // Enter or keypad Enter without Shift, Ctrl or Alt runs Find.
    bool on_key(const px_event& event) override;
    bool preview_key(const px_event& event) override;

    void find();
    void replace();
    // The "..." button: the packages' "Find in Files.quillet-menu" under it.
    void show_where_menu();
    // The folders chosen in the folder chooser, each after a ",".
    void add_directory();
    // Appends "," when the where text is not empty, then the snippet at the field's selection.
    void insert_where_snippet(const std::string& snippet);
    // A request from the panel's state: the where text recorded and parsed, options, open buffers.
    std::unique_ptr<search_request> build_search_request();
    // Stops the window's searches (all, or those writing to the view).
    void cancel_searches(const void* results_view);
    // Searches started here whose request is not yet released.
    int32_t live_searches() const;

    history_text_control* find_field() const { return find_field_.get(); }
    history_text_control* where_field() const { return where_field_.get(); }
    history_text_control* replace_field() const { return replace_field_.get(); }
    history_list& where_history() { return where_history_; }
    // After a session is read the replace field starts empty.
    void clear_replace_field();
    button_control* button(const std::string& caption) const;

    ::size_hints size_hints() override;
    void layout() override;

private:
    void build_layout();
    void apply_field_settings();
    void on_state_changed();
    void set_field_text(history_text_control* field, const std::string& text);
    // The results view for a new search (output panel or "Find Results" sheet), with the
    // request's handler set.
    void prepare_results_view(search_request& request);
    void track(search_request& request);

    app_window* window_;
    find_state* state_;
    settings_loader* settings_files_;
    resource_loader* resources_;
    panel_text_environment text_;
    history_list where_history_{history_list::quiet | history_list::keep_empty};
    observer observer_;
    bool regex_layered_ = false;
    SP<history_text_control> find_field_;
    SP<history_text_control> where_field_;
    SP<history_text_control> replace_field_;
    std::vector<std::pair<std::string, SP<button_control>>> buttons_;
    std::vector<std::weak_ptr<search_cancel>> running_;
};
