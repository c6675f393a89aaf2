/*
 * Shows log lines in a read-only text view above a one-line input and passes entered lines on to a
 * sink. The router calls log for its lines, and run_input_line uses the same method to echo what
 * was entered. The log buffer is writable only inside log, which also trims it to the line limit.
 * Enter can arrive as a key or as a previewed message, and both ways end in run_input_line.
 */
#include "quillet_text/console_panel.h"

#include <utility>

#include "core/log_message_router.h"
#include "core/settings.h"
#include "core/utf.h"
#include "quillet_text/api_channels.h"
#include "quillet_text/history_text_control.h"
#include "quillet_text/input_panel.h"
#include "quillet_text/text_line_control.h"
#include "quillet_text/value_accessors.h"
#include "ui/grid_container.h"
#include "ui/themed_control.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_view.h"

namespace {

// Process-wide: code that an append runs (listeners of a log buffer) may log, and those lines
// must not append into any console while it appends.
bool appending = false;

// Lines of text held: a last line without its newline counts, the empty line after a final
// newline does not.
int32_t lines_held(TextBuffer* buffer) {
    // "a\nb" and "a\nb\n" both hold 2 lines, though the second has a lineCount of 3. The test for
    // an empty buffer also keeps charAt from being asked for position -1.
    const int64_t size = buffer->size();
    if (size == 0) return 0;
    const int32_t count = buffer->lineCount();
    return buffer->charAt(size - 1) == U'\n' ? count - 1 : count;
}

}  // namespace

console_panel::console_panel(log_message_router* router, const panel_text_environment& text, input_sink send_input)
    : router_(router), send_input_(send_input ? std::move(send_input) : input_sink(console_input)) {
    input_line_ = SP<history_text_control>(new history_text_control(&history_, text, false));
    input_ = SP<vantrel_widget_control>(input_line_->field());
    log_view_ = create_widget_control(*text.environment, text.canvas, text.services, false);
    log_view_->setHandler(nullptr);
    if (const SP<settings>& s = log_view_->view()->viewSettings()) {
        s->set(substring("word_wrap"), value(true));
        s->notify_observers();
    }
    log_view_->buffer()->setReadOnly(true);

    grid_ = new grid_container_control(2, 1);
    // The log row takes the spare height; the input row has no share in it.
    grid_->row_weights = {1.0f, 0.0f};
    grid_->column_weights = {1.0f};
    SP<output_scroll_area_control> area(new output_scroll_area_control(log_view_.get(), log_view_.get()));
    grid_->add_child_at(area.get(), 0, 0, grid_align_top | grid_align_left);
    grid_->add_child_at(input_line_.get(), 1, 0, grid_align_top | grid_align_left);
    SP<themed_container_control> frame(new themed_container_control);
    control::set_theme_class(frame.get(), "panel_control");
    control::add_child(frame.get(), grid_.get());
    control::add_child(this, frame.get());
    control::focus(input_.get(), this);

    // Comes after the views are built, because replay calls log right away; made_ is still false
    // then, so those lines cause no layout.
    if (router_) {
        router_->add_listener(this);
        router_->replay(this);
    }
    made_ = true;
}

console_panel::~console_panel() {
    // Done first, so that no line reaches log while the panel is being taken apart.
    if (router_) router_->remove_listener(this);
    // The history is a member and goes before the field that the control tree still holds.
    input_line_->release_history();
}

size_hints console_panel::size_hints() { return first_child ? first_child->size_hints() : control::size_hints(); }

void console_panel::layout() {
    // Read before fill_with_content changes the child's frame. A height of zero means the content
    // has had no size so far.
    const bool first_size = !first_child || first_child->frame.height() == 0;
    fill_with_content(this);
    if (first_size && frame.height() > 0) {
        // The log view needs its new size before its end position can be computed; the panel then
        // opens on the newest lines.
        control::layout_if_needed(this);
        scroll_to_end();
    }
}

void console_panel::shown(sheet*, const value&) { control::focus(input_.get()); }

void console_panel::hidden() { scroll_to_end(); }

void console_panel::scroll_to_end() {
    TextBufferView* view = log_view_->view().get();
    view->setViewportPosition(view->maxViewportPosition(), false);
}

bool console_panel::write_state(value_map& state) {
    dialog_panel_control::write_state(state);
    value_map_set_history(state, "history", history_);
    return true;
}

void console_panel::read_state(const value_map& state) {
    dialog_panel_control::read_state(state);
    value_map_get_history(state, "history", history_);
}

void console_panel::log(const log_location& location, const char* text) {
    if (appending || !text) return;
    // Raised for the whole edit and lowered on the only way out, so a line logged by a buffer
    // listener returns at the test above.
    appending = true;
    TextBuffer* buffer = log_view_->buffer();
    buffer->setReadOnly(false);
    std::u32string line = utf8_to_utf32(substring(text));
    if (!location.raw) line.push_back(U'\n');
    buffer->insertCharacters(buffer->size(), line, true);
    const int32_t extra = lines_held(buffer) - line_limit;
    if (extra > 0) buffer->eraseCharacters(Region(0, buffer->textPoint(extra, 0)));
    // The lines replayed while the panel is made need no layout: it has no size yet, and a
    // layout would hold (and then free) a panel that nothing holds yet.
    if (made_) control::layout_if_needed(this);
    // Dropped lines would otherwise live on in the undo records. While an edit is open the records
    // are left for a later append to clear.
    if (!buffer->editOpen()) buffer->clearUndo();
    buffer->setReadOnly(true);
    appending = false;
}

bool console_panel::on_key(const px_event& event) {
    if (handle_tab(event)) return true;
    if (!is_plain_enter(event)) return false;
    run_input_line();
    return true;
}

bool console_panel::preview_message(int32_t code, void* payload) {
    // Anything but Enter in the input field goes on to the base class.
    if (!is_enter_in_field(code, payload, this, input_.get()))
        return dialog_panel_control::preview_message(code, payload);
    run_input_line();
    return true;
}

void console_panel::run_input_line() {
    // The sink runs code that may release the panel; this reference keeps it alive until the final
    // scroll.
    SP<console_panel> hold(this);
    const std::string text = utf32_to_utf8(input_->buffer()->allText());
    history_.add(text);
    input_->buffer()->clear(true);
    // Echoed before the sink runs, so that output logged by the evaluation follows it. An empty
    // line is echoed too, but not sent.
    log(log_location{"", "", -1, false}, (">>> " + text).c_str());
    if (!text.empty() && send_input_) send_input_(text);
    scroll_to_end();
}
