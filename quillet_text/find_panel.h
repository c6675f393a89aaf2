// find_panel: the bottom panel for find (mode 0), incremental find (mode 1) and replace (mode 2)
// in the active sheet's view. Its fields follow the window's find state (texts and histories),
// its toggle buttons the panel options; typing searches from where the caret was when the
// panel opened.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/ref_counted.h"
#include "core/stream_source.h"
#include "quillet_text/dialog_panel_control.h"
#include "quillet_text/output_panel.h"

class button_control;
class find_state;
class grid_container_control;
class history_text_control;
class settings_loader;
class sheet;
class TextBufferView;

class find_panel : public dialog_panel_control {
public:
    enum : int32_t { find_mode = 0, incremental_mode = 1, replace_mode = 2 };

    // The state outlives the panel; the loader (may be null) gives the find field's settings.
    find_panel(int32_t mode, find_state* state, const panel_text_environment& text, settings_loader* settings_files);
    ~find_panel() override;

    // "find_panel", no properties of its own; parent "dialog_panel_control".
    static const ::property_class& class_properties();
    const ::property_class& property_class() const override;

    // "find", "incremental_find" or "replace".
    substring name() override;
    bool is_incremental() const { return mode_ == incremental_mode; }
    int32_t mode() const { return mode_; }

    // Takes the sheet as its target, the selected text (modes 0 and 2) into the find field and
    // the arguments into the panel options, and focuses the find field with its text selected.
    void shown(sheet* active_sheet, const value& args) override;
    bool accepts_show_again() override { return true; }
    // Mode 1: the arguments, then find next; other modes show again.
    bool shown_again(const value& args) override;
    // Lets go of the target, and with it the view's highlights and search area.
    void hidden() override;
    // Mode 1: the caret goes back to where it was when the panel opened.
    void cancelled() override;
    void find_panel_operation() override {}
    void add_commands(std::vector<command*>& commands) override;

    // A sheet whose view the panel searches (null for none).
    void set_target(sheet* s);
    sheet* target() const { return target_.get(); }
    int64_t start_position() const { return start_; }

    history_text_control* find_field() const { return find_field_.get(); }
    history_text_control* replace_field() const { return replace_field_.get(); }
    // The push button of a caption ("Find", "Find Prev", "Replace", "Find All", "Replace All").
    button_control* button(const std::string& caption) const;
    button_control* close_button() const { return close_button_.get(); }

    ::size_hints size_hints() override;
    void layout() override;

private:
    void build_layout(const panel_text_environment& text);
    void build_find_field_settings();
    void on_state_changed();
    void incremental_step();
    TextBufferView* target_view() const;
    void reset_start();
    bool field_focused() const;
    void update_height();
    void close();

    settings_loader* settings_files_;
    int32_t mode_;
    find_state* state_;
    observer observer_;
    SP<sheet> target_;
    SP<history_text_control> find_field_;
    SP<history_text_control> replace_field_;
    int64_t start_ = 0;
    double last_height_ = 0;
    bool regex_layered_ = false;
    SP<grid_container_control> grid_;
    std::vector<std::pair<std::string, SP<button_control>>> buttons_;
    SP<button_control> close_button_;
};
