// The records of the undo history: snapshots of the selection state, text modifications, the
// groups they form and the stacks that hold the groups.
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
