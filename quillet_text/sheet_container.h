// sheet_container_control: the area of a group's pane that hosts the root control of the group's
// selected sheet, and makes its group the active one when it takes the focus.
#pragma once

#include <cstdint>

#include "core/ref_counted.h"
#include "quillet_text/sheet_list.h"
#include "ui/themed_control.h"

class sheet_container_control : public themed_control {
public:
    sheet_container_control(sheet_list* list, int32_t group);

    // "sheet_container_control", no properties of its own; parent "themed_control".
    static const ::property_class& class_properties();
    const ::property_class& property_class() const override;

    sheet_list* list() const { return list_.get(); }
    int32_t group() const { return group_; }
    // The root control of the sheet shown, or null.
    control* content() const { return first_child; }

    // The content fills the container.
    void layout() override;
    // A new content is laid out at once.
    void children_changed() override;
    // A left single press on an empty container focuses it (taken); a key event with a zero key
    // code and no modifiers moves the active sheet to the front of the order of last use (not
    // taken).
    bool on_key(const px_event& event) override;
    bool accepts_focus() override { return true; }
    // The container's group becomes the active one, with its selected sheet.
    void focus_gained() override;

private:
    SP<sheet_list> list_;
    int32_t group_;
};
