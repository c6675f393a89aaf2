/*
 * Gives its first child the full area and turns gaining the focus into a selection in the sheet
 * list. A press on an empty container takes the focus; a plain key event only updates the order of
 * last use and passes on.
 */
#include "quillet_text/sheet_container.h"

#include "px/event.h"

sheet_container_control::sheet_container_control(sheet_list* list, int32_t group) : list_(list), group_(group) {}

const property_class& sheet_container_control::class_properties() {
    // Built once, on the first call, and shared by all containers.
    static ::property_class d = [] {
        ::property_class c;
        ::property_class::init(c, "sheet_container_control", nullptr, &themed_control::class_properties());
        return c;
    }();
    return d;
}

const property_class& sheet_container_control::property_class() const { return class_properties(); }

void sheet_container_control::layout() {
    if (first_child) control::set_frame(first_child, rect{0, 0, frame.width(), frame.height()});
}

void sheet_container_control::children_changed() { control::set_needs_layout(this); }

bool sheet_container_control::on_key(const px_event& event) {
    if (event.type == px_event_button) {
        // With content in place the press is left untaken, so the container does not take the
        // focus for it.
        if (event.button.button != px_button_left || event.button.clicks != 1 || first_child) return false;
        control::focus(this);
        return true;
    }
    if (event.type == px_event_key && event.key.key_code == 0 && event.key.modifiers == 0) {
        if (sheet* active = list_->active_sheet(false)) list_->touch(active);
    }
    return false;
}

void sheet_container_control::focus_gained() {
    if (group_ < 0 || group_ >= list_->group_count()) return;
    for (const SP<sheet>& transient : list_->transient_sheets()) {
        int32_t g = -1, index = -1;
        if (list_->locate_sheet(transient.get(), g, index) && g == group_) {
            // The index is -1 here, which names the transient sheet; the last argument leaves the
            // order of last use as it was.
            list_->select_position(g, index, true, false);
            return;
        }
    }
    // Index -1 would address the transient sheet, so a group without one selects its selected
    // sheet, and an empty group simply becomes the active one.
    const int32_t selected = list_->selected_index(group_);
    if (selected >= 0) list_->select_position(group_, selected, true, false);
    else list_->set_active_group(group_);
}
