// The row controls of the sheet list's table sources: the OPEN FILES heading and sheet rows of
// the side bar (with the close button), the tab labels of the group strips, and the payload a
// dragged tab carries between strips.
#pragma once

#include <cstdint>
#include <string>

#include "core/ref_counted.h"
#include "core/substring.h"
#include "quillet_text/fading_label.h"
#include "quillet_text/sheet.h"
#include "ui/button.h"
#include "ui/control.h"
#include "ui/drag.h"
#include "ui/label.h"

class sheet_list;

// The drag payload type of a dragged tab.
inline constexpr const char* sheet_drag_type = "quillet_text/sheet";

class sheet_drag_data : public drag_data {
public:
    // group, index: where the tab was taken from.
    explicit sheet_drag_data(SP<sheet> s, int32_t group = -1, int32_t index = -1)
        : sheet_(std::move(s)), group_(group), index_(index) {}
    // The sheet for "quillet_text/sheet"; null for any other type.
    sheet* query(substring type) const;
    int32_t origin_group() const { return group_; }
    int32_t origin_index() const { return index_; }

private:
    SP<sheet> sheet_;
    int32_t group_, index_;
};

// The sheet a drag payload carries under "quillet_text/sheet", or null.
sheet* dragged_sheet(drag_data* data);

// The name, with " — " and the label detail when there is one.
std::string sheet_label_text(const sheet* s);

// A group strip's tab label: "tab_label", the label text, the display path as tip, "dirty" and
// "transient" attributes, blended against the tab's background in the tab's text colour.
SP<fading_label_control> make_tab_label(sheet* s);

// "OPEN FILES" for a single group, else "GROUP n" (n counted from 1), themed "sidebar_heading".
SP<label_control> make_open_files_header(int32_t group, int32_t group_count);

// One OPEN FILES sheet row: its close button, then its label, one pixel apart.
class meta_info_control : public control {
public:
    meta_info_control(sheet_list* list, SP<sheet> s);
    ~meta_info_control() override;

    void layout() override;
    void child_size_hints_changed(control* child) override;

    // Null once the row has closed its sheet.
    sheet* row_sheet() const { return sheet_.get(); }
    button_control* close_button() const { return button_.get(); }
    // What the close button's click does.
    void close_clicked();
    label_control* label() const { return label_.get(); }

private:
    sheet_list* list_;
    SP<sheet> sheet_;
    SP<button_control> button_;
    SP<label_control> label_;
};
