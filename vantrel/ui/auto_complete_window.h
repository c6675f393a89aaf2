// The auto-complete popup: a text control popup holding the completion table in a scroll area,
// 300 to 1,200 pixels wide (plus the table's margins) after its widest early row and at most
// eight rows high, its rows' text lined up with the word being completed.
#pragma once

#include <cstdint>

#include "core/ref_counted.h"
#include "vantrel/ui/text_control_popup.h"

class scroll_area_control;
class table_control;
class table_data_source;

class auto_complete_window : public text_control_popup_window {
public:
    // The application context is the window factory the popup's window is made with. The anchor
    // offset is the start of the word being completed. The table gets the keyboard focus within
    // the popup, and a press does not take it away from the text.
    auto_complete_window(const SP<table_control>& table, SP<TextBufferView> view, void* application_context,
                         int64_t anchor_offset);
    ~auto_complete_window() override;

    // Sizes the popup the first time, places it below (or above) the word at the anchor offset and,
    // the first time, scrolls the current row into view; false when the word is out of view.
    bool show();

    // The popup's one child, inside its content margin.
    ::size_hints size_hints() override;
    void layout() override;
    void child_size_hints_changed(control* child) override;

    table_control* table() const { return table_.get(); }
    scroll_area_control* scroll_area() const { return scroll_area_.get(); }
    int64_t anchor_offset() const { return anchor_offset_; }

    static constexpr double min_width = 300;
    static constexpr double max_width = 1200;
    static constexpr int32_t measured_rows = 50;
    static constexpr int32_t shown_rows = 8;

private:
    SP<table_data_source> source_;
    SP<table_control> table_;
    SP<scroll_area_control> scroll_area_;
    int64_t anchor_offset_;
};
