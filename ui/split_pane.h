// Resizing panels and split layouts by dragging their dividers: the drag handler that moves one
// stored divider position between limits with a preferred snap position, and the helpers that
// publish a panel's divider as a drag area and make its resizer.
#pragma once

#include <cstdint>
#include <vector>

#include "core/geometry.h"
#include "core/ref_counted.h"
#include "ui/drag.h"

class control;
struct px_event;

// Moves *target by the pointer's travel times scale, clamped into [min, max], and re-lays out the
// owner after each change.
class drag_resizer : public drag_handler {
public:
    // A double click (click count 2) ends the drag at once with the snap value clamped into the
    // limits stored.
    drag_resizer(const px_event& start, double* target, control* owner, bool horizontal, double min, double max,
                 double scale, double snap);

    int32_t handle_event(const px_event& event) override;
    int32_t cursor() override { return cursor_; }

    bool finished() const { return finished_; }

private:
    double* target_;
    control* owner_;
    bool horizontal_;
    double min_, max_;
    double scale_;
    double snap_;  // 0: none
    double start_value_;
    vec2 start_point_;
    int32_t cursor_;
    bool finished_ = false;
};

// Sides of a control that a divider can sit on.
enum : int32_t { divider_left = 0, divider_right = 1, divider_top = 2, divider_bottom = 3 };

// Free room a divider always leaves its parent.
constexpr double divider_free_size = 50;

// Appends the drag area of the divider on one side of c, in c's parent's coordinates and owned by
// the parent. Nothing without a parent.
void add_divider_area(control* c, const double* target, double min, int32_t side, int32_t area_id,
                      std::vector<drag_area>& areas);

// The resizer for such a divider; null without a parent.
SP<drag_resizer> make_divider_resizer(control* c, double* target, double min, double snap, int32_t side,
                                      const px_event& start);
