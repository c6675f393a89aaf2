// The console panel ("console"): every log line of the editor, the last 3000 kept, over an input
// line whose text goes to the plugin host for evaluation; Up and Down walk the lines entered before.
#pragma once

#include <functional>
#include <string>

#include "core/log.h"
#include "core/ref_counted.h"
#include "quillet_text/dialog_panel_control.h"
#include "quillet_text/output_panel.h"
#include "ui/history_list.h"

class grid_container_control;
class log_message_router;
class history_text_control;
class vantrel_widget_control;

class console_panel : public dialog_panel_control, public log_listener {
public:
    static constexpr int32_t line_limit = 3000;
    using input_sink = std::function<void(const std::string&)>;

    // Listens to the router from now on, after the lines it kept from before. Entered lines
    // that are not empty go to send_input (the plugin host's console by default).
    console_panel(log_message_router* router, const panel_text_environment& text, input_sink send_input = nullptr);
    ~console_panel() override;

    substring name() override { return substring("console"); }
    // The input line takes the focus.
    void shown(sheet* active_sheet, const value& args) override;
    // The log scrolls to its end.
    void hidden() override;
    void find_panel_operation() override {}
    // "height" and "history" (newest first).
    bool write_state(value_map& state) override;
    void read_state(const value_map& state) override;
    // Tab moves between fields; Enter without modifiers runs the input line.
    bool on_key(const px_event& event) override;
    // The keymap's Enter (an "insert" of a newline) runs the input line while it has the focus:
    // the one-line field would only drop the newline.
    bool preview_message(int32_t code, void* payload) override;
    ::size_hints size_hints() override;
    void layout() override;

    // Appends the line, with a newline unless the record is raw, and drops the oldest lines past
    // the limit. A line logged while a line is being appended is dropped.
    void log(const log_location& location, const char* text) override;

    vantrel_widget_control* log_view() const { return log_view_.get(); }
    vantrel_widget_control* input_line() const { return input_.get(); }
    const history_list& history() const { return history_; }
    void scroll_to_end();

private:
    void run_input_line();

    history_list history_{0};
    log_message_router* router_;
    SP<vantrel_widget_control> input_;
    SP<history_text_control> input_line_;
    SP<vantrel_widget_control> log_view_;
    SP<grid_container_control> grid_;
    input_sink send_input_;
    bool made_ = false;
};
