// The input panel ("input"): a caption and a one-line field through which a plugin asks the user
// for text, with callbacks for done, change and cancel.
#pragma once

#include <functional>
#include <string>

#include "core/ref_counted.h"
#include "quillet_text/dialog_panel_control.h"
#include "quillet_text/output_panel.h"

class TextBufferView;
class grid_container_control;
class label_control;
class settings_loader;
class vantrel_widget_control;

class input_panel : public dialog_panel_control {
public:
    using text_callback = std::function<void(const std::u32string&)>;
    using cancel_callback = std::function<void()>;

    input_panel(settings_loader* loader, const panel_text_environment& text);
    ~input_panel() override;

    substring name() override { return substring("input"); }
    // The field takes the focus.
    void shown(sheet* active_sheet, const value& args) override;
    // Posts on_cancel when it is set; the question ends either way.
    void hidden() override;
    void find_panel_operation() override {}
    // Tab moves between fields; Enter without modifiers answers the question.
    bool on_key(const px_event& event) override;
    // The keymap's Enter in the field answers the question as well.
    bool preview_message(int32_t code, void* payload) override;
    ::size_hints size_hints() override;
    void layout() override;

    // Asks a new question: the callbacks (each may be empty) replace the previous ones without
    // calling them, the field starts over with fresh widget settings and the initial text. The
    // caller then shows the panel. Null, with the callbacks dropped and the panel unchanged,
    // while the field's buffer is inside an edit.
    SP<TextBufferView> show(const std::string& caption, const std::u32string& initial_text, text_callback on_done,
                            text_callback on_change, cancel_callback on_cancel);

    label_control* label() const { return label_.get(); }
    vantrel_widget_control* field() const { return field_.get(); }

private:
    void answer();
    void on_modified();
    void drop_callbacks();

    settings_loader* loader_;
    SP<label_control> label_;
    SP<vantrel_widget_control> field_;
    SP<grid_container_control> grid_;
    text_callback on_done_, on_change_;
    cancel_callback on_cancel_;
};

// A key-down of Enter or keypad Enter with no modifier held.
bool is_plain_enter(const px_event& event);
// Whether a message is the keymap's Enter reaching a one-line field that has the focus below
// parent: the run of an "insert" of a lone newline, which the field would only drop.
bool is_enter_in_field(int32_t code, void* payload, control* parent, control* field);
