/*
 * Drives the control's completion list and replaces a completion that was just inserted. Opening,
 * stepping and committing go straight to the control, while the replace commands work through the
 * buffer's history: they undo the insertion and then insert a tab, open the list or run the
 * recorded command with another index. The next and previous commands depend on the recorded
 * command's name and arguments, which is_enabled checks and run reads again.
 */
#include "vantrel/ui/completion_commands.h"

#include <algorithm>
#include <string>

#include "core/inline_buffer.h"
#include "core/ui_post.h"
#include "core/utf.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/ui/auto_complete.h"
#include "vantrel/ui/edit_operations.h"
#include "vantrel/ui/show_region.h"
#include "vantrel/ui/vantrel_text_control.h"

namespace {

// The fallback also covers a failed read, whatever get_bool may have left in b.
bool arg_bool(const value& args, const char* key, bool fallback) {
    bool b = fallback;
    return args.get_bool(key, b) ? b : fallback;
}

std::string arg_string(const value& args, const char* key) {
    const value* v = nullptr;
    return args.get_member(key, v) && v->is_string() ? v->as_string().str() : std::string();
}

int64_t arg_int(const value& args, const char* key, int64_t fallback) {
    const value* v = nullptr;
    return args.get_member(key, v) && v->is_int() ? v->as_int() : fallback;
}

// Does nothing when there is nothing to undo. Callers aren't told and carry on with their own
// step.
void undo_step(vantrel_text_control* control) {
    TextBuffer* b = control->buffer();
    if (!b->canUndo()) return;
    b->undo();
    show_selection(control->view().get(), true);
}

void soft_undo_step(vantrel_text_control* control) {
    TextBuffer* b = control->buffer();
    if (!b->canSoftUndo()) return;
    b->softUndo();
    show_selection(control->view().get(), true);
}

// The newest group's command when it is an insert_best_completion with object arguments.
bool last_best_completion(vantrel_text_control* control, value& args) {
    const TextBuffer::command_entry last = control->buffer()->lastCommand();
    substring name;
    if (!parse_command(last.first, name, args)) return false;
    return name == substring("insert_best_completion") && args.is_object();
}

// Undoes the last insertion and runs it again with the index moved by the step.
void replace_with_neighbour(vantrel_text_control* control, int64_t step) {
    // Read before the undo changes the history it comes from. The name is not compared here;
    // is_enabled does that.
    const TextBuffer::command_entry last = control->buffer()->lastCommand();
    substring parsed_name;
    value args;
    if (!parse_command(last.first, parsed_name, args)) return;
    const std::string name = parsed_name.str();
    const int64_t index = arg_int(args, "index", 0);
    soft_undo_step(control);
    // A missing index counts as 0, so next asks for 1. Index 2 with step -1 gives 1, and 0 with
    // step -1 stays 0, which inserts the same candidate again.
    if (args.is_object()) args.object_ref()["index"] = value(std::max<int64_t>(index + step, 0));
    if (command* c = control->find_command(name)) c->run(args);
}

}  // namespace

// The flags matter just when the list is being opened. With the list showing, the call moves to
// the next candidate, or does nothing if next_completion_if_showing is false.
void auto_complete_command::run(const value& args) {
    if (!control_->isAutoCompleteVisible()) {
        int32_t flags = 0;
        if (arg_bool(args, "disable_auto_insert", false)) flags |= auto_complete_handler::disable_auto_insert_flag;
        if (arg_bool(args, "api_completions_only", false)) flags |= auto_complete_handler::api_completions_only_flag;
        control_->show_auto_complete(flags);
    } else if (arg_bool(args, "next_completion_if_showing", true)) {
        control_->select_next_completion();
    }
}

void auto_complete_prev_command::run(const value&) {
    if (control_->isAutoCompleteVisible()) control_->select_prev_completion();
}

void commit_completion_command::run(const value&) { control_->commit_auto_complete(); }

void insert_completion_command::run_(const SP<TextBufferView>& view, const value& args) {
    apply_completion(view, text_control()->environment().meta_info_manager, utf8_to_utf32(arg_string(args, "trigger")),
                     utf8_to_utf32(arg_string(args, "snippet")), utf8_to_utf32(arg_string(args, "completion")));
}

void hide_auto_complete_command::run(const value&) {
    // The posted function runs after this call has returned, so it holds a reference that keeps
    // the control alive until then.
    SP<vantrel_text_control> hold(control_);
    px_post_function([hold] { hold->hide_auto_complete(); }, 0);
}

void insert_best_completion_command::run_(const SP<TextBufferView>&, const value& args) {
    const int32_t flags = arg_bool(args, "exact", true) ? auto_complete_handler::exact_flag : 0;
    const int64_t index = arg_int(args, "index", -1);
    owner_->run_insert_best_completion(utf8_to_utf32(arg_string(args, "default")),
                                       int32_t(std::clamp<int64_t>(index, -1, INT32_MAX)), flags);
}

void replace_completion_with_tab_command::run(const value&) {
    undo_step(control_);
    // The edit is recorded as an insert command with these characters, so the history shows a
    // plain tab insertion in place of the completion.
    const value args(value::object_t{{"characters", value(std::string("\t"))}});
    inline_buffer text;
    TextBuffer* b = control_->buffer();
    // Opened after the undo, so that the tab forms an edit of its own; the insertion has to stay
    // between beginEdit and endEdit.
    b->beginEdit(format_command("insert", args, text));
    insert_at_selection(control_->view(), U"\t");
    b->endEdit(true, false);
}

void replace_completion_with_auto_complete_command::run(const value&) {
    undo_step(control_);
    control_->show_auto_complete(0);
}

bool replace_completion_with_next_completion_command::is_enabled(const value&) {
    value args;
    return last_best_completion(control_, args);
}

void replace_completion_with_next_completion_command::run(const value&) { replace_with_neighbour(control_, 1); }

bool replace_completion_with_prev_completion_command::is_enabled(const value&) {
    value args;
    return last_best_completion(control_, args);
}

void replace_completion_with_prev_completion_command::run(const value&) { replace_with_neighbour(control_, -1); }

void hide_popup_command::run(const value&) { control_->hide_popup(); }
