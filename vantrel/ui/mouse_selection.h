// Mouse selection in a text control: the drags that a press starts (by characters, whole lines,
// words or columns), which extend the selection while the pointer moves and keep the press's
// edit open until the button is released, so that a whole drag is one undo step.
#pragma once

#include <cstdint>

#include "core/geometry.h"
#include "core/ref_counted.h"
#include "ui/drag.h"
#include "vantrel/text/region.h"

class TextBufferView;
class vantrel_text_control;

// Adds (or, when subtractive, subtracts) the rows of the column rectangle between the layout
// points a and b to the set: one row a line height apart from a towards b, each from the left
// to the right edge, reversed when b lies left of a. When any row is non-empty, the empty rows
// are skipped.
void add_column_rows(TextBufferView* view, vec2 a, vec2 b, bool subtractive, RegionSet& set);

// The selection as a whole drag leaves it: in command mode a caret after the last character of
// a line moves back onto that character.
RegionSet drag_end_selection(TextBufferView* view, const RegionSet& selection);

// The text beam over the view's background: 2 when it is dark, else 1.
int32_t text_beam_cursor(TextBufferView* view);

// Extends the selection by characters, whole lines or words from the press region.
class text_drag_handler : public drag_handler {
public:
    text_drag_handler(vantrel_text_control* control, vec2 point, int32_t button, int64_t press_offset, bool subtractive,
                      bool extend, bool by_lines, bool by_words, const RegionSet& press_selection,
                      const Region& press_region);
    // Closes the press's edit.
    ~text_drag_handler() override;

    int32_t handle_event(const px_event& event) override;
    int32_t cursor() override;
    void tick(double now) override;

private:
    void update(vec2 point);

    SP<vantrel_text_control> control_;
    SP<TextBufferView> view_;
    int32_t button_;
    int64_t press_offset_;
    bool subtractive_, extend_, by_lines_, by_words_;
    RegionSet press_selection_;
    Region press_region_;
    vec2 last_point_;
    vec2 last_scroll_;
};

// Extends a column selection from the press point (layout coordinates, zoom applied).
class rect_drag_handler : public drag_handler {
public:
    rect_drag_handler(vantrel_text_control* control, int32_t button, vec2 press_layout_point,
                      const RegionSet& press_selection, bool subtractive, vec2 point);
    // Closes the press's edit.
    ~rect_drag_handler() override;

    int32_t handle_event(const px_event& event) override;
    int32_t cursor() override;
    void tick(double now) override;

private:
    void update(vec2 point);

    SP<vantrel_text_control> control_;
    int32_t button_;
    SP<TextBufferView> view_;
    vec2 press_point_;
    RegionSet press_selection_;
    bool subtractive_;
    vec2 last_point_;
    vec2 last_scroll_;
};
