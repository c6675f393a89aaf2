/*
 * Undoes, redoes and repeats edits of a text control and words the captions of those commands. A
 * caption comes from the command text recorded with an edit: it is parsed, looked up in the
 * control and asked for its own description. The full commands look at the last or next modifying
 * command, the soft ones at the last or next command of any kind. After a step through the history
 * the selection is brought into view, while repeating runs the recorded command again as a new
 * edit.
 */
#include "vantrel/ui/undo_commands.h"

#include <cstring>

#include "core/inline_buffer.h"
#include "core/log.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/ui/notification_manager.h"
#include "vantrel/ui/show_region.h"
#include "vantrel/ui/vantrel_text_control.h"

// No value means that the text does not parse or that the control has no such command, and callers
// then use their fallback. A known command without a description gives an empty string instead.
std::optional<std::string> recorded_caption(vantrel_text_control* control, substring command_text) {
    substring name;
    value args;
    if (!parse_command(command_text, name, args)) return std::nullopt;
    command* c = control->find_command(name);
    if (!c) return std::nullopt;
    inline_buffer buf;
    const char* caption = c->description(args, buf);
    return std::string(caption ? caption : "");
}

namespace {

void history_status(const std::string& text) {
    // Without a notification manager the message is dropped, and the commands work all the same.
    if (NotificationManager::exists()) NotificationManager::instance()->statusMessage(text);
}

void history_show_selection(vantrel_text_control* control) { show_selection(control->view().get(), true); }

const char* write_caption(const std::string& text, inline_buffer& buf) {
    // The buffer grows by one for the terminating zero and then shrinks back, so that its size is
    // the text's length: "Undo" copies 5 bytes and leaves a size of 4. The returned pointer leads
    // into buf and lasts only as long as its contents do.
    buf.resize(text.size() + 1);
    std::memcpy(buf.data(), text.c_str(), text.size() + 1);
    buf.resize(text.size());
    return buf.data();
}

// prefix + " " + the recorded command's caption, or the fallback when it has none.
const char* prefixed_caption(vantrel_text_control* control, const std::string& recorded, const char* prefix,
                             const char* fallback, inline_buffer& buf) {
    std::optional<std::string> caption = recorded_caption(control, recorded);
    // A recorded caption "Paste" with the prefix "Undo" gives "Undo Paste".
    return write_caption(caption ? std::string(prefix) + " " + *caption : std::string(fallback), buf);
}

void repeat(vantrel_text_control* control) {
    TextBuffer* b = control->buffer();
    b->breakCoalescing();
    // A copy is needed, because each run below may itself become the last modifying command and
    // change both text and count.
    const TextBuffer::command_entry last = b->lastModifyingCommand();
    substring name;
    value args;
    if (!parse_command(last.first, name, args)) {
        LOG << "Unable to parse command " << last.first;
        return;
    }
    command* c = control->find_command(name);
    if (!c) {
        LOG << "Unknown command " << name;
        return;
    }
    // The count is how often the command was recorded in a row, so an entry with 3 runs it three
    // times. Whether it is enabled is asked on each round, since the previous run may have changed
    // the answer.
    for (int32_t i = 0; i < last.second; ++i)
        if (c->is_enabled(args)) c->run(args);
}

}  // namespace

// ---- undo and redo

const char* undo_command::description(const value&, inline_buffer& buf) {
    return prefixed_caption(control_, control_->buffer()->lastModifyingCommand().first, "Undo", "Undo", buf);
}

bool undo_command::is_enabled(const value&) { return control_->buffer()->canUndo(); }

void undo_command::run(const value&) {
    TextBuffer* b = control_->buffer();
    // The caption is read before the undo, after which another command is the last one.
    std::optional<std::string> caption = recorded_caption(control_, b->lastModifyingCommand().first);
    history_status(caption ? "Undo: " + *caption : std::string("Undo"));
    if (!b->canUndo()) return;
    b->undo();
    history_show_selection(control_);
}

const char* redo_command::description(const value&, inline_buffer& buf) {
    return prefixed_caption(control_, control_->buffer()->nextModifyingRedoCommand().first, "Redo", "Redo", buf);
}

bool redo_command::is_enabled(const value&) { return control_->buffer()->canRedo(); }

void redo_command::run(const value&) {
    TextBuffer* b = control_->buffer();
    // As with undo, the next command has to be read before the redo moves past it.
    std::optional<std::string> caption = recorded_caption(control_, b->nextModifyingRedoCommand().first);
    history_status(caption ? "Redo: " + *caption : std::string("Redo"));
    if (!b->canRedo()) return;
    b->redo();
    history_show_selection(control_);
}

// ---- one group at a time

const char* soft_undo_command::description(const value&, inline_buffer& buf) {
    return prefixed_caption(control_, control_->buffer()->lastCommand().first, "Undo", "Soft Undo", buf);
}

bool soft_undo_command::is_enabled(const value&) { return control_->buffer()->canSoftUndo(); }

// Unlike the full undo, this step leaves the status message alone.
void soft_undo_command::run(const value&) {
    TextBuffer* b = control_->buffer();
    if (!b->canSoftUndo()) return;
    b->softUndo();
    history_show_selection(control_);
}

const char* soft_redo_command::description(const value&, inline_buffer& buf) {
    return prefixed_caption(control_, control_->buffer()->nextRedoCommand().first, "Redo", "Soft Redo", buf);
}

bool soft_redo_command::is_enabled(const value&) { return control_->buffer()->canSoftRedo(); }

void soft_redo_command::run(const value&) {
    TextBuffer* b = control_->buffer();
    if (!b->canSoftRedo()) return;
    b->softRedo();
    history_show_selection(control_);
}

// ---- repeating

const char* redo_or_repeat_command::description(const value&, inline_buffer& buf) {
    TextBuffer* b = control_->buffer();
    // Once the last undone edit has been redone, canRedo() turns false; as long as undoReplayed()
    // holds, the caption still says Redo and the command is disabled rather than turning into a
    // repeat.
    if (b->canRedo() || b->undoReplayed())
        return prefixed_caption(control_, b->nextModifyingRedoCommand().first, "Redo", "Redo", buf);
    return prefixed_caption(control_, b->lastModifyingCommand().first, "Repeat", "Redo", buf);
}

bool redo_or_repeat_command::is_enabled(const value&) {
    TextBuffer* b = control_->buffer();
    return b->canRedo() || (b->canUndo() && !b->undoReplayed());
}

void redo_or_repeat_command::run(const value&) {
    TextBuffer* b = control_->buffer();
    // Redoing comes first; the last command is repeated only when nothing is left to redo and
    // undoReplayed() is false.
    if (b->canRedo()) {
        b->redo();
        history_show_selection(control_);
    } else if (!b->undoReplayed()) {
        repeat(control_);
    }
}

const char* repeat_command::description(const value&, inline_buffer& buf) {
    return prefixed_caption(control_, control_->buffer()->lastModifyingCommand().first, "Repeat", "Repeat", buf);
}

// Any recorded text is enough to enable the command; if it does not parse or names an unknown
// command, repeat logs that and changes no text.
bool repeat_command::is_enabled(const value&) { return !control_->buffer()->lastModifyingCommand().first.empty(); }

void repeat_command::run(const value&) { repeat(control_); }
