#include "vantrel/text/undo_group.h"

bool SelectionRecord::operator==(const SelectionRecord& other) const {
    return selection == other.selection && serial == other.serial && same_region_set(regions, other.regions) &&
           marks == other.marks && fields == other.fields && same_region_set(field_regions, other.field_regions) &&
           named_regions == other.named_regions;
}

void UndoStack::push(std::unique_ptr<UndoGroup> group) {
    if (group->modifies()) ++modifying_;
    groups_.push_back(std::move(group));
}

std::unique_ptr<UndoGroup> UndoStack::pop() {
    std::unique_ptr<UndoGroup> group = std::move(groups_.back());
    groups_.pop_back();
    if (group->modifies()) --modifying_;
    return group;
}

void UndoStack::clear() {
    groups_.clear();
    modifying_ = 0;
}
