/*
 * Records edits as undo groups and replays them. beginEdit opens a group, or takes back the newest
 * one when the command may join it; nested calls share it through depth_, and the outermost
 * endEdit puts it on undo_. While redo_ holds groups, one that changed no text waits in pending_
 * instead. step replays a group backwards and records the reverse for the other stack. Macros,
 * gluing and pending input mark a place as a number of groups, with -1 for none.
 */
#include <algorithm>

#include "core/command.h"
#include "core/inline_buffer.h"
#include "core/json.h"
#include "core/log.h"
#include "core/value.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_selection.h"

namespace {

// Groups stay joinable this long after they were made.
constexpr int64_t kCoalescingWindowMs = 2000;

bool is_typing(substring command) { return command.starts_with("insert ") || command.starts_with("overwrite "); }

bool typed_characters(const value& args, const value_string*& out) {
    const value* characters = nullptr;
    if (!args.get_member("characters", characters) || !characters->is_string()) return false;
    out = &characters->as_string();
    return true;
}

bool ends_with_char(std::string_view s, char c) { return !s.empty() && s.back() == c; }

}  // namespace

StateSnapshot TextBuffer::snapshot() const {
    StateSnapshot state;
    state.transformations = transformations_;
    state.selections.resize(selections_.size());
    for (size_t i = 0; i < selections_.size(); ++i) selections_[i]->saveState(state.selections[i]);
    return state;
}

void TextBuffer::restore(const StateSnapshot& state) {
    transformations_ = state.transformations;
    for (const SelectionRecord& record : state.selections) {
        // Pointer and serial must both match, so a newer selection at a reused address is not
        // taken for the recorded one. A record whose selection is gone is skipped.
        auto found = std::find(selections_.begin(), selections_.end(), record.selection);
        if (found != selections_.end() && (*found)->serial() == record.serial) (*found)->restoreState(record);
    }
}

bool TextBuffer::accepts(UndoGroup& group, substring command, int32_t count, int64_t now) {
    if (now - group.time > kCoalescingWindowMs) return false;
    const substring old_command = group.command.text();
    if (is_typing(old_command) && is_typing(command)) {
        substring old_name, new_name;
        value old_args, new_args;
        if (!parse_command(old_command, old_name, old_args) || !parse_command(command, new_name, new_args) ||
            !(old_name == new_name))
            return false;
        const value_string* o = nullptr;
        const value_string* t = nullptr;
        if (!typed_characters(old_args, o) || !typed_characters(new_args, t)) return false;
        // A blank after a word, or a line break after text, starts a new group; more of them
        // join it, and so does the next word.
        if (*t == " " && !ends_with_char(*o, ' ')) return false;
        if (*t == "\n" && !ends_with_char(*o, '\n')) return false;
        // Typing "the cat" quickly gives two commands, "the" and " cat": the blank is refused
        // after "the" and starts a group, which "c" then joins.
        value args = value::object_t{{"characters", value(*o + *t)}};
        inline_buffer text;
        group.command = internCommand(format_command(old_name, args, text));
        return true;
    }
    if (old_command.empty()) return false;
    if (!(old_command == command)) return false;
    group.repeat += count;
    return true;
}

void TextBuffer::beginEdit(substring command) {
    ++depth_;
    // The lines the edit changes are lexed together when it ends.
    if (depth_ == 1 && !lexing_held_) {
        lexing_held_ = true;
        storage_->holdLexing();
    }
    if (open_) return;
    const int64_t now = clock_();
    if (coalescing_) {
        UndoStack& stack = pending_.empty() ? undo_ : pending_;
        if (!stack.empty() && accepts(*stack.top(), command, 1, now)) {
            open_ = stack.pop();
            open_from_ = &stack;
            // begin_state still holds the state before the first of the joined edits, which undo
            // goes back to; later_state holds the state at this one.
            open_->later_state = std::make_unique<StateSnapshot>(snapshot());
            return;
        }
    }
    open_ = std::make_unique<UndoGroup>();
    open_->begin_state = snapshot();
    open_->command = internCommand(command);
    open_->repeat = 1;
    open_->time = now;
    open_from_ = nullptr;
}

void TextBuffer::movePendingToUndo() {
    // In order: the oldest pending group goes on first.
    std::vector<std::unique_ptr<UndoGroup>> moved;
    while (!pending_.empty()) moved.push_back(pending_.pop());
    // pop gave the newest first, so pending 1, 2, 3 stands here as 3, 2, 1 and has to be pushed in
    // reverse.
    for (auto it = moved.rbegin(); it != moved.rend(); ++it) undo_.push(std::move(*it));
}

void TextBuffer::endEdit(bool allow_coalescing, bool record_unchanged) {
    if (depth_ == 0 || !open_) return;
    if (--depth_ > 0) return;
    const bool had_modifications = open_->modifies();
    bool changed = true;
    if (!had_modifications) {
        changed = !(snapshot() == open_->comparisonState());
    } else if (undo_.modifyingCount() < save_point_) {
        // The group is still off the stack, so this catches a joined edit too: saved at 5 groups,
        // taking back the fifth leaves 4, and pushing it again would bring the count back to 5
        // with other text.
        save_point_ = -1;  // the saved text can no longer be reached
    }
    if (changed || record_unchanged) {
        for (size_t i = 0; i < selections_.size(); ++i) selections_[i]->dropFieldsIfLeft();
        applyTransformations();
        if (open_->modifies() || redo_.empty()) {
            movePendingToUndo();
            redo_.clear();
            undo_.push(std::move(open_));
        } else {
            // Moving the caret after an undo keeps the redo stack.
            pending_.push(std::move(open_));
        }
    } else {
        // A group taken back for coalescing holds earlier changes: it goes back where it was.
        if (open_from_) open_from_->push(std::move(open_));
        allow_coalescing = false;
    }
    open_.reset();
    open_from_ = nullptr;
    coalescing_ = allow_coalescing;
    replayed_ = false;
    releaseHeldLexing();
    if (had_modifications) notifyModified();
    if (changed) notifyUndo();
}

void TextBuffer::releaseHeldLexing() {
    if (!lexing_held_) return;
    lexing_held_ = false;
    storage_->releaseLexing();
}

// Takes the changes from last to first, because a region fits the text as it was right after its
// own change. The state comes last: replaying the text moves the selections, and the snapshot then
// puts them where they were.
void TextBuffer::applyBackwards(const UndoGroup& group) {
    storage_->holdLexing();
    for (size_t i = group.modifications.size(); i-- > 0;) {
        const Modification& m = group.modifications[i];
        if (m.region.empty() && m.text.isLong()) insertRecorded(m.region.a, m.text);
        else replaceCharacters(m.region, m.text.text(), true);
    }
    storage_->releaseLexing();
    restore(group.begin_state);
}

// The replay is recorded in the new group, which is how an undo makes its own redo and the other
// way round. The source group stays on its stack until it has been replayed. A blocked buffer, an
// empty stack or an open edit returns false and changes nothing.
bool TextBuffer::step(UndoStack& from, UndoStack& to) {
    if (editBlocked() || from.empty() || open_) return false;
    ++depth_;
    open_ = std::make_unique<UndoGroup>();
    open_->begin_state = snapshot();
    open_->command = from.top()->command;
    open_->repeat = 1;
    open_->time = 0;
    open_from_ = nullptr;
    applyBackwards(*from.top());
    to.push(std::move(open_));
    from.pop();
    depth_ = 0;
    releaseHeldLexing();
    coalescing_ = false;
    return true;
}

// endEdit puts only groups without text changes on pending_, so this brings back selections and
// leaves the text alone. The redo groups then meet the state they were recorded from.
void TextBuffer::rollBackPending() {
    while (!pending_.empty()) {
        std::unique_ptr<UndoGroup> group = pending_.pop();
        applyBackwards(*group);
    }
}

void TextBuffer::softUndo() {
    // Refused inside an edit as well: the open group would be lost.
    if (editBlocked() || open_) return;
    if (!pending_.empty()) {
        movePendingToUndo();
        redo_.clear();
    }
    // Only an undo step that takes text back sets the flag; redo leaves it as it is.
    const bool reverts_text = !undo_.empty() && undo_.top()->modifies();
    if (step(undo_, redo_) && reverts_text) replayed_ = true;
    // A mark beyond the stack's size stands for a place that is gone: mark 4 with 3 groups left
    // becomes -1.
    if (undo_.size() < macro_mark_) macro_mark_ = -1;
    if (undo_.size() < glue_mark_) glue_mark_ = -1;
    notifyUndo();
}

void TextBuffer::softRedo() {
    if (editBlocked() || open_) return;
    rollBackPending();
    step(redo_, undo_);
    notifyUndo();
}

// Takes soft steps until one of them takes text back, so selection-only groups on top go with it:
// two caret moves above a typed word make three steps. Rolling pending groups back first leaves
// pending_ empty, so softUndo does not clear redo_.
void TextBuffer::undo() {
    if (editBlocked() || open_) return;
    rollBackPending();
    if (undo_.modifyingCount() == 0) return;
    for (;;) {
        const bool held_modifications = undo_.top()->modifies();
        softUndo();
        if (held_modifications || undo_.modifyingCount() == 0) break;
    }
    notifyModified();
}

void TextBuffer::redo() {
    if (editBlocked() || open_) return;
    rollBackPending();
    if (redo_.modifyingCount() == 0) return;
    for (;;) {
        const bool held_modifications = redo_.top()->modifies();
        softRedo();
        if (held_modifications || redo_.modifyingCount() == 0) break;
    }
    notifyModified();
}

// No group count equals -1, so undoing cannot reach the save point again. A second call returns
// early and sends no second notice.
void TextBuffer::markDirty() {
    if (save_point_ == -1) return;
    save_point_ = -1;
    notifyModified();
}

void TextBuffer::clearUndo() {
    revert_group_ = nullptr;
    revert_save_point_ = 0;
    undo_.clear();
    pending_.clear();
    redo_.clear();
    open_.reset();
    open_from_ = nullptr;
    save_point_ = 0;
    coalescing_ = false;
    replayed_ = false;
}

// Macros.

void TextBuffer::startMacroRecording() {
    // Without this, the first recorded command could join a group below the mark, where
    // stopMacroRecording does not look.
    coalescing_ = false;
    macro_mark_ = undo_.size();
}

std::vector<std::string> TextBuffer::stopMacroRecording() {
    coalescing_ = false;
    std::vector<std::string> commands;
    if (macro_mark_ == -1) return commands;
    for (int32_t i = std::max(macro_mark_, 0); i < undo_.size(); ++i) {
        const UndoGroup* group = undo_.at(i);
        if (group->command.length() == 0) continue;
        for (int32_t r = 0; r < group->repeat; ++r) commands.push_back(group->command.text().str());
    }
    macro_mark_ = -1;
    return commands;
}

// Gluing.

void TextBuffer::markUndoGroupsForGluing() {
    coalescing_ = false;
    // Pending groups are counted because glueMarkedUndoGroups moves them to undo_ first: 3 groups
    // and 2 pending give mark 5.
    glue_mark_ = undo_.size() + pending_.size();
}

void TextBuffer::maybeMarkUndoGroupsForGluing() {
    coalescing_ = false;
    if (glue_mark_ == -1) glue_mark_ = undo_.size() + pending_.size();
}

void TextBuffer::glueMarkedUndoGroups() {
    coalescing_ = false;
    if (glue_mark_ == -1) return;
    if (!pending_.empty()) {
        movePendingToUndo();
        redo_.clear();
    }
    // Gluing would merge groups from both sides of the macro mark, so that mark would no longer
    // stand for a place.
    if (glue_mark_ < macro_mark_) macro_mark_ = -1;
    const int32_t k = undo_.size();
    const int32_t mark = glue_mark_;
    glue_mark_ = -1;
    // One group that ran once needs no wrapping: mark 5 with 6 groups is left alone, while with 7
    // the last two are joined.
    if (mark >= k || (k == mark + 1 && undo_.top()->repeat == 1)) return;

    auto glued = std::make_unique<UndoGroup>();
    glued->repeat = 1;
    glued->time = 0;
    value::array_t commands;
    // Works from the newest group down and puts its changes in front, which leaves them oldest
    // first, as applyBackwards needs. The commands are gathered newest first and reversed
    // afterwards, and the begin_state that remains is the oldest group's.
    while (undo_.size() > mark) {
        std::unique_ptr<UndoGroup> group = undo_.pop();
        glued->modifications.insert(glued->modifications.begin(), std::make_move_iterator(group->modifications.begin()),
                                    std::make_move_iterator(group->modifications.end()));
        const substring text = group->command.text();
        for (int32_t r = 0; r < group->repeat && !text.empty(); ++r) {
            substring name;
            value args;
            if (!parse_command(text, name, args)) LOG << "Warning: Unable to glue correctly, cmd string: " << text;
            commands.push_back(value::array_t{value(name), std::move(args)});
        }
        glued->begin_state = std::move(group->begin_state);
    }
    std::reverse(commands.begin(), commands.end());
    inline_buffer list;
    write_json(value(std::move(commands)), list);
    const std::string command = "sequence {\"commands\": " + list.str() + "}";
    glued->command = internCommand(command);
    undo_.push(std::move(glued));
}

// Pending input.

void TextBuffer::markPendingInput() {
    if (editBlocked()) return;
    if (!pending_.empty()) {
        movePendingToUndo();
        redo_.clear();
    }
    // Saved before it is cleared, since acceptPendingInput joins across the mark only if
    // coalescing was on at this point.
    pending_input_coalescing_ = coalescing_;
    coalescing_ = false;
    pending_input_mark_ = undo_.size();
}

// Joins the first group after the mark to the one before it; with mark 4 these are groups 4 and 3,
// counted from 0. The later group's own time is tested, so a delay before accepting does not
// matter.
void TextBuffer::acceptPendingInput() {
    const int32_t mark = pending_input_mark_;
    pending_input_mark_ = -1;
    if (mark == -1 || !pending_input_coalescing_ || !(0 < mark && mark < undo_.size())) return;
    UndoGroup* earlier = undo_.at(mark - 1);
    UndoGroup* later = undo_.at(mark);
    if (!accepts(*earlier, later->command.text(), later->repeat, later->time)) return;
    // Take both off (so that the stack's count follows), join them and put the joined group back.
    std::vector<std::unique_ptr<UndoGroup>> above;
    while (undo_.size() > mark + 1) above.push_back(undo_.pop());
    std::unique_ptr<UndoGroup> taken_later = undo_.pop();
    std::unique_ptr<UndoGroup> taken_earlier = undo_.pop();
    // The later changes go behind the earlier ones, and the later begin_state is dropped with its
    // group, so one undo goes back before both.
    for (Modification& m : taken_later->modifications) taken_earlier->modifications.push_back(std::move(m));
    undo_.push(std::move(taken_earlier));
    for (auto it = above.rbegin(); it != above.rend(); ++it) undo_.push(std::move(*it));
}

void TextBuffer::cancelPendingInput() {
    const int32_t mark = pending_input_mark_;
    pending_input_mark_ = -1;
    if (mark == -1) return;
    UndoStack discarded;
    // step fills a local stack, so what is cancelled cannot be redone. When step refuses, the size
    // stops shrinking and the loop has to end.
    while (undo_.size() > mark)
        if (!step(undo_, discarded)) break;
}

// Command queries.

TextBuffer::command_entry TextBuffer::entry(const UndoGroup* group) {
    if (!group) return command_entry(std::string(), 0);
    return command_entry(group->command.text().str(), group->repeat);
}

TextBuffer::command_entry TextBuffer::lastCommand() const {
    return entry(pending_.empty() ? undo_.top() : pending_.top());
}

TextBuffer::command_entry TextBuffer::lastModifyingCommand() const {
    for (int32_t i = undo_.size(); i-- > 0;)
        if (undo_.at(i)->modifies()) return entry(undo_.at(i));
    return entry(nullptr);
}

TextBuffer::command_entry TextBuffer::nextRedoCommand() const { return entry(redo_.top()); }

TextBuffer::command_entry TextBuffer::nextModifyingRedoCommand() const {
    for (int32_t i = redo_.size(); i-- > 0;)
        if (redo_.at(i)->modifies()) return entry(redo_.at(i));
    return entry(nullptr);
}

// With A and B on undo_ and P pending, 0 gives P, -1 gives B, -2 gives A, and 1 gives the top of
// redo_. An index past either end gives the empty entry.
TextBuffer::command_entry TextBuffer::commandHistory(int32_t index, bool modifying_only) const {
    auto counted = [modifying_only](const UndoGroup* g) { return !modifying_only || g->modifies(); };
    if (index <= 0) {
        // Newest first: the pending groups, then the undo stack; counted wide enough for the
        // most negative index.
        int64_t wanted = -static_cast<int64_t>(index);
        // The order of the tests matters: wanted goes down only for groups that count, so skipped
        // ones use up no index.
        for (int32_t i = pending_.size(); i-- > 0;)
            if (counted(pending_.at(i)) && wanted-- == 0) return entry(pending_.at(i));
        for (int32_t i = undo_.size(); i-- > 0;)
            if (counted(undo_.at(i)) && wanted-- == 0) return entry(undo_.at(i));
        return entry(nullptr);
    }
    int32_t wanted = index - 1;
    for (int32_t i = redo_.size(); i-- > 0;)
        if (counted(redo_.at(i)) && wanted-- == 0) return entry(redo_.at(i));
    return entry(nullptr);
}
