/*
 * Turns pointer events into a new value for one stored divider position. A panel first publishes a
 * thin strip along its edge as a drag area; a press there is meant to be paired with a resizer
 * built from the same side and minimum, so that both work with the same limits. The resizer writes
 * through the caller's pointer, which must stay valid for as long as the drag does, and asks the
 * owner for layout.
 */
#include "ui/split_pane.h"

#include <algorithm>
#include <cmath>

#include "px/event.h"
#include "px/keys.h"
#include "ui/control.h"

namespace {

constexpr double slow_pointer_speed = 150;  // pixels per second
constexpr double snap_reach = 5;            // pixels, while not snapped
constexpr double snapped_reach = 8;         // pixels, to leave the snap position
constexpr double divider_half_width = 3;

vec2 event_point(const px_event& e) {
    switch (e.type) {
    case px_event_button: return {e.button.x, e.button.y};
    case px_event_move: return {e.move.x, e.move.y};
    case px_event_scroll: return {e.scroll.x, e.scroll.y};
    default: return {};
    }
}

// Cursor kinds: both ways, only toward larger values, only toward smaller values, or none.
int32_t direction_cursor(bool horizontal, bool can_grow, bool can_shrink) {
    // The values are bits that combine: both ways is 16 | 8 = 24 horizontally and 32 | 64 = 96
    // vertically, the same numbers the resizer uses.
    int32_t larger = horizontal ? 16 : 32, smaller = horizontal ? 8 : 64;
    return (can_grow ? larger : 0) | (can_shrink ? smaller : 0);
}

}  // namespace

drag_resizer::drag_resizer(const px_event& start, double* target, control* owner, bool horizontal, double min,
                           double max, double scale, double snap)
    : target_(target), owner_(owner), horizontal_(horizontal), min_(min), max_(max), scale_(scale), snap_(snap),
      start_value_(*target), start_point_(event_point(start)), cursor_(horizontal ? 24 : 96) {
    if (start.type == px_event_button && start.button.clicks == 2) {
        // A double click returns the divider to its preferred position.
        *target_ = std::clamp(snap_, min_, std::max(min_, max_));
        if (owner_) control::set_needs_layout(owner_);
        finished_ = true;
    }
}

int32_t drag_resizer::handle_event(const px_event& event) {
    if (finished_) return over;
    switch (event.type) {
    // Escape ends the drag but does not put the start value back; the last position stays.
    case px_event_key: return event.key.pressed && event.key.key_code == px_key_escape ? over : not_used;
    case px_event_button: return event.button.clicks == 0 ? over : not_used;
    case px_event_move: break;
    default: return not_used;
    }
    double d = horizontal_ ? event.move.x - start_point_.x : event.move.y - start_point_.y;
    // Worked out from the start of the drag, not from the previous move, so snapping, clamping and
    // rounding do not add up over many moves.
    double v = scale_ * d + start_value_;
    if (snap_ != 0) {
        bool snapped = *target_ == snap_;
        double speed = std::hypot(event.move.velocity_x, event.move.velocity_y);
        // A fast pointer passes the snap position without catching, but once caught the divider is
        // held at any speed. With snap 200 and scale 1, a slow move to 196 stores 200, and it then
        // takes a value more than 8 away, such as 209, to get free.
        if (speed < slow_pointer_speed || snapped) {
            double tolerance = std::fabs(scale_) * (snapped ? snapped_reach : snap_reach);
            if (std::fabs(v - snap_) <= tolerance) v = snap_;
        }
    }
    v = std::clamp(v, min_, std::max(min_, max_));
    // Only a scale of 1 or -1 yields whole pixels; other scales keep their fraction.
    if (std::fabs(std::fabs(scale_) - 1) <= 0.001) v = std::floor(v);
    *target_ = v;
    if (owner_) control::set_needs_layout(owner_);
    if (v == min_) cursor_ = horizontal_ ? 16 : 32;
    else if (v == max_) cursor_ = horizontal_ ? 8 : 64;
    else cursor_ = horizontal_ ? 24 : 96;
    return goes_on;
}

void add_divider_area(control* c, const double* target, double min, int32_t side, int32_t area_id,
                      std::vector<drag_area>& areas) {
    control* parent = c->parent;
    if (!parent) return;
    bool horizontal = side == divider_left || side == divider_right;
    // The limit follows the divider's axis, as the resizer's maximum does.
    double extent = horizontal ? parent->frame.width() : parent->frame.height();
    double p = *target, top_limit = extent - divider_free_size;
    // No strip when the divider can move neither way: with a parent extent of 120 the limit is 70,
    // so a position of 80 under a minimum of 100 is stuck.
    if (min > p && p > top_limit) return;
    const rect& f = c->frame;
    drag_area a;
    switch (side) {
    case divider_left: a.area = {f.left - divider_half_width, 0, f.left + divider_half_width, f.height()}; break;
    case divider_right: a.area = {f.right - divider_half_width, 0, f.right + divider_half_width, f.height()}; break;
    case divider_top: a.area = {0, f.top - divider_half_width, f.width(), f.top + divider_half_width}; break;
    default: a.area = {0, f.bottom - divider_half_width, f.width(), f.bottom + divider_half_width}; break;
    }
    a.owner = parent;
    a.cursor = direction_cursor(horizontal, p<top_limit, p> min);
    a.id = area_id;
    areas.push_back(a);
}

SP<drag_resizer> make_divider_resizer(control* c, double* target, double min, double snap, int32_t side,
                                      const px_event& start) {
    control* parent = c->parent;
    if (!parent) return nullptr;
    bool horizontal = side == divider_left || side == divider_right;
    double extent = horizontal ? parent->frame.width() : parent->frame.height();
    double max = extent - divider_free_size;
    // A right or bottom divider grows against the pointer's axis: from 200, dragging 30 to the
    // right gives 170.
    double scale = side == divider_left || side == divider_top ? 1 : -1;
    // A snap position on or outside the limits is switched off, and so is NaN, thanks to the
    // negated tests. With an extent of 400 and a minimum of 100, 200 is kept and 350 becomes 0.
    if (!(snap > min) || !(snap < max)) snap = 0;
    return SP<drag_resizer>(new drag_resizer(start, target, parent, horizontal, min, max, scale, snap));
}
