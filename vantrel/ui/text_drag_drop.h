// Dragging a text control's selection out with the platform's drag and drop: the drag that
// follows a press on the selection, and the source that erases the text after a move.
#pragma once

#include <cstdint>

#include "core/geometry.h"
#include "core/ref_counted.h"
#include "px/drag.h"
#include "ui/drag.h"

class TextBufferView;
class vantrel_text_control;

// Follows a press on the selection: a release without moving places a caret at the press, a
// move drags the selected text out. The drag-out's edit stays open until the platform drag has
// ended, so that a drop into the same view and the erase of a move are one undo step.
class drag_drop_helper : public drag_handler {
public:
    drag_drop_helper(vantrel_text_control* control, int32_t button, vec2 text_point);
    int32_t handle_event(const px_event& event) override;

private:
    void drag_out();

    SP<vantrel_text_control> control_;
    SP<TextBufferView> view_;
    int32_t button_;
    vec2 press_point_;  // relative to the text area
};

// Keeps the dragged regions in the view's region set "drag_area" while the drag runs.
class text_drag_source : public px_drag_source {
public:
    explicit text_drag_source(SP<TextBufferView> view);
    // A move erases what was dragged, last region first, in one edit; the set goes in any case.
    void finish(int32_t effect) override;

private:
    SP<TextBufferView> view_;
};
