// The records of the undo history: snapshots of the selection state, text modifications, the
// groups they form and the stacks that hold the groups.
//
// How the buffer (text_buffer_undo.cpp) uses them:
// - Records. Every change of text runs inside beginEdit/endEdit (nested pairs make one edit).
//   beginEdit opens a group with the command, a snapshot of the selection state and the clock's
//   time. Each insert, erase or replace appends a Modification: the span the new text occupies
//   and the text it replaced, so that replacing the span by the text takes the change back.
// - Groups. At the outermost endEdit a group with modifications clears the redo stack and goes
//   on the undo stack. A group without modifications (the caret moved) is kept only when the
//   selection state differs from its snapshot, or the caller asks to record it: on the undo
//   stack when the redo stack is empty, otherwise on the pending stack, so that moving the
//   caret after an undo keeps the redo stack. The next modifying edit first moves the pending
//   groups onto the undo stack.
// - Coalescing. Only when the previous endEdit allowed it and nothing broke it since (a change
//   of selections, marks or fields through their mutable accessors, a save, undo or redo, macro
//   and gluing marks). The next beginEdit then reopens the top group of the pending stack, or
//   of the undo stack when none is pending, if that group is at most 2 s old (its time is set
//   when it is made, not when it grows) and accepts the command: two typing commands ("insert"
//   or "overwrite" with "characters") of one name join and their characters are concatenated,
//   except that a blank after text not ending in a blank, or a line break after text not
//   ending in one, starts a new group; any other command joins only an identical command
//   text, adding to the group's repeat count. The reopened group keeps its begin state and
//   remembers the joining state as later_state; an edit that then changes nothing puts the
//   group back on its stack. Groups made by undo, redo and gluing have time 0 and never join.
// - Undo and redo. One step takes the top group of one stack, replaces each modification's
//   span by its text from the last modification to the first, restores the group's begin
//   state, and pushes the group those replacements recorded (the inverse) onto the other stack.
//   softUndo takes one step back, caret-only groups included (pending groups join the undo
//   stack first, which clears the redo stack); softRedo rolls the pending groups back and takes
//   one step forward. undo and redo roll the pending groups back, then step until a group with
//   modifications has been replayed.
// - Gluing and pending input. glueMarkedUndoGroups replaces the groups pushed since the mark by
//   one group whose command is a "sequence" of their commands. Of the input-method groups
//   recorded since markPendingInput, acceptance joins the first to the group before it when
//   coalescing was allowed at the mark and that group accepts its command; cancellation steps
//   them all back and discards them.
// - Save point. The number of modifying groups on the undo stack when the text was saved; the
//   buffer is dirty while that number differs (caret-only groups do not count). Undoing or
//   redoing back to it makes the buffer clean again. A modifying edit made while fewer groups
//   are on the stack (the saved text lay in the redo stack, which the edit clears, or in the
//   group it coalesced into) makes the saved text unreachable: the save point becomes -1, as
//   after markDirty. A revert records erasing the text as a group and sets the save point
//   after it; the reloaded text is added to that group, so one undo brings the old text back.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "vantrel/text/compact_text.h"
#include "vantrel/text/lexer/interned_string.h"
#include "vantrel/text/named_regions.h"
#include "vantrel/text/region.h"
#include "vantrel/text/snippet_fields.h"

class TextBufferSelection;

// What one selection looked like. Named sets that follow the find panel, the input method and
// the scroll position are not part of it.
struct SelectionRecord {
    TextBufferSelection* selection = nullptr;
    uint64_t serial = 0;  // tells a selection from a later one at the same address
    RegionSet regions;
    SnippetMarks marks;
    std::vector<SnippetField> fields;
    int32_t current_field = 0;  // restored with the fields, not compared
    RegionSet field_regions;
    NamedRegionMap named_regions;

    bool operator==(const SelectionRecord& other) const;
};

// The buffer's selection state: its field transformations and every selection.
struct StateSnapshot {
    std::vector<FieldTransformation> transformations;
    std::vector<SelectionRecord> selections;

    bool operator==(const StateSnapshot&) const = default;
};

// One change of text: the span the change now occupies and what stood there before, so that
// undoing it replaces the span by the text.
struct Modification {
    Region region;
    compact_text text;
};

struct UndoGroup {
    StateSnapshot begin_state;
    // The state when the latest coalesced edit joined; none means the begin state.
    std::unique_ptr<StateSnapshot> later_state;
    std::vector<Modification> modifications;
    InternedString command;
    int32_t repeat = 1;
    int64_t time = 0;  // milliseconds since 2000-01-01; 0 for groups made by undo, redo and gluing

    const StateSnapshot& comparisonState() const { return later_state ? *later_state : begin_state; }
    bool modifies() const { return !modifications.empty(); }
};

// A stack of groups with the number of them that hold modifications.
class UndoStack {
public:
    bool empty() const { return groups_.empty(); }
    int32_t size() const { return int32_t(groups_.size()); }
    int32_t modifyingCount() const { return modifying_; }
    UndoGroup* top() const { return groups_.empty() ? nullptr : groups_.back().get(); }
    UndoGroup* at(int32_t i) const { return groups_[size_t(i)].get(); }

    void push(std::unique_ptr<UndoGroup> group);
    std::unique_ptr<UndoGroup> pop();
    bool contains(const UndoGroup* group) const;
    // Takes the group out wherever it is; none when the stack does not hold it.
    std::unique_ptr<UndoGroup> remove(const UndoGroup* group);
    void clear();

private:
    std::vector<std::unique_ptr<UndoGroup>> groups_;
    int32_t modifying_ = 0;
};
