/*
 * Compares selection records and keeps the stack's count of modifying groups in step with its
 * contents. Adding and taking out each test the group anew, so a group must not gain its first
 * modification or lose its last while stacked.
 */
#include "vantrel/text/undo_group.h"

#include <algorithm>

bool SelectionRecord::operator==(const SelectionRecord& other) const {
    return selection == other.selection && serial == other.serial && same_region_set(regions, other.regions) &&
           marks == other.marks && fields == other.fields && same_region_set(field_regions, other.field_regions) &&
           named_regions == other.named_regions;
}

void UndoStack::push(std::unique_ptr<UndoGroup> group) {
    if (group->modifies()) ++modifying_;
    groups_.push_back(std::move(group));
}

// Needs a group on the stack, since back() of an empty vector is undefined.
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

bool UndoStack::contains(const UndoGroup* group) const {
    return std::any_of(groups_.begin(), groups_.end(), [group](const auto& g) { return g.get() == group; });
}

std::unique_ptr<UndoGroup> UndoStack::remove(const UndoGroup* group) {
    auto found = std::find_if(groups_.begin(), groups_.end(), [group](const auto& g) { return g.get() == group; });
    if (found == groups_.end()) return nullptr;
    // Moved out first, because erase would destroy the group along with its slot.
    std::unique_ptr<UndoGroup> taken = std::move(*found);
    groups_.erase(found);
    if (taken->modifies()) --modifying_;
    return taken;
}
