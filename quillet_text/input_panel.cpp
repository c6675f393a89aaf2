/*
 * Asks the user a one-line question and reports the outcome through callbacks. show installs the
 * callbacks and resets the field; after that an Enter key event or the keymap's newline insert
 * leads to answer, while hiding the panel without an answer counts as a cancel. Done and cancel
 * are posted, so they run after the panel has finished its own work, whereas change is called
 * directly from the buffer's listener. Clearing the three callbacks is what ends a question.
 */
#include "quillet_text/input_panel.h"

#include <utility>

#include "core/settings.h"
#include "core/ui_post.h"
#include "px/event.h"
#include "px/keys.h"
#include "quillet_text/text_line_control.h"
#include "ui/grid_container.h"
#include "ui/label.h"
#include "ui/settings_loader.h"
#include "ui/themed_control.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_view.h"

bool is_plain_enter(const px_event& event) {
    return event.type == px_event_key && event.key.pressed &&
           (event.key.key_code == px_key_enter || event.key.key_code == px_key_keypad_enter) &&
           (event.key.modifiers & (px_mod_shift | px_mod_ctrl | px_mod_alt | px_mod_super)) == 0;
}

// Follows the focused_child chain from parent down to the control that holds the focus. The code
// is checked before the payload is used, since it is what makes the payload a command_message.
// Inserting "a" or two newlines does not match.
bool is_enter_in_field(int32_t code, void* payload, control* parent, control* field) {
    if (code != msg_run_command || !field) return false;
    control* focused = parent;
    while (focused->focused_child) focused = focused->focused_child;
    const auto* m = static_cast<const command_message*>(payload);
    const value* characters = nullptr;
    return focused == field && m->name == substring("insert") && m->args &&
           m->args->get_member("characters", characters) && characters->is_string() && characters->as_string() == "\n";
}

input_panel::input_panel(settings_loader* loader, const panel_text_environment& text) : loader_(loader) {
    label_ = new label_control("Default Label");
    field_ = create_widget_control(*text.environment, text.canvas, text.services, true);
    grid_ = new grid_container_control(1, 2);
    grid_->row_weights = {1.0f};
    grid_->column_weights = {0.0f, 1.0f};
    grid_->add_child_at(label_.get(), 0, 0, grid_align_left);
    grid_->add_child_at(make_text_line(field_).get(), 0, 1, grid_align_top | grid_align_left);
    SP<themed_container_control> frame(new themed_container_control);
    control::set_theme_class(frame.get(), "panel_control");
    control::add_child(frame.get(), grid_.get());
    control::add_child(this, frame.get());
    field_->buffer()->addModifiedListener(this, [this] { on_modified(); });
}

// The listener captures this, so it must not stay on a buffer that may outlive the panel.
input_panel::~input_panel() { field_->buffer()->removeListener(this); }

size_hints input_panel::size_hints() { return first_child ? first_child->size_hints() : control::size_hints(); }

void input_panel::layout() { fill_with_content(this); }

void input_panel::shown(sheet*, const value&) { control::focus(field_.get()); }

void input_panel::drop_callbacks() {
    on_done_ = nullptr;
    on_change_ = nullptr;
    on_cancel_ = nullptr;
}

void input_panel::hidden() {
    // After an answer on_cancel_ is already empty, and nothing is posted.
    if (on_cancel_) px_post_function(std::move(on_cancel_), 0);
    drop_callbacks();
}

SP<TextBufferView> input_panel::show(const std::string& caption, const std::u32string& initial_text,
                                     text_callback on_done, text_callback on_change, cancel_callback on_cancel) {
    TextBuffer* buffer = field_->buffer();
    if (buffer->editOpen()) return nullptr;
    // In place before the field is emptied and filled, so a modification reported from that
    // reaches the new on_change and not the previous one.
    on_done_ = std::move(on_done);
    on_change_ = std::move(on_change);
    on_cancel_ = std::move(on_cancel);
    buffer->clear(true);
    // Fresh settings, so that what a plugin set on the field for an earlier question is gone.
    SP<settings> fresh(new settings);
    // Without a loader the field gets settings that have no parents.
    if (loader_) {
        for (const char* name : {"Base File.quillet-settings", "Preferences.quillet-settings",
                                 "Widget.quillet-settings", "Widget - Theme.quillet-settings"})
            fresh->add_parent(loader_->load_settings(name));
    }
    field_->view()->setSettings(fresh);
    buffer->insertCharacters(0, initial_text, true);
    label_->set_text(caption);
    control::set_needs_layout(grid_.get());
    return field_->view();
}

void input_panel::on_modified() {
    if (on_change_) on_change_(field_->buffer()->allText());
}

bool input_panel::on_key(const px_event& event) {
    if (handle_tab(event)) return true;
    if (!is_plain_enter(event)) return false;
    answer();
    return true;
}

bool input_panel::preview_message(int32_t code, void* payload) {
    if (!is_enter_in_field(code, payload, this, field_.get()))
        return dialog_panel_control::preview_message(code, payload);
    answer();
    return true;
}

void input_panel::answer() {
    // The text is copied now, because another show could refill the field before the posted
    // function runs.
    if (on_done_) px_post_function([done = on_done_, text = field_->buffer()->allText()] { done(text); }, 0);
    // Must come before hide_panel: if hidden found on_cancel_ still set, an answered question
    // would be reported as cancelled too.
    drop_callbacks();
    if (panel_handler) panel_handler->hide_panel(this);
}
