// The window aspect that runs drags: the drag areas controls declare, the drag handler that follows
// the pointer while a drag runs, and the platform's drag-and-drop requests sent to the control
// under the point. Also the handler that runs several drags started by one press.
#pragma once

#include <cstdint>
#include <vector>

#include "core/geometry.h"
#include "core/ref_counted.h"
#include "ui/drag.h"
#include "ui/window_event_handler.h"

class control;
class px_shared_data;
class window_impl;

// Cursor kinds below 8 name one shape and the larger wins; from 8 up they are direction bits.
int32_t combine_cursors(int32_t a, int32_t b);

// Runs every drag one press started; the drag is over when all of them are.
class multi_drag_handler : public drag_handler {
public:
    explicit multi_drag_handler(std::vector<SP<drag_handler>> children) : children_(std::move(children)) {}

    int32_t handle_event(const px_event& event) override;
    int32_t cursor() override;
    void tick(double now) override { (void)now; }

    const std::vector<SP<drag_handler>>& children() const { return children_; }

private:
    std::vector<SP<drag_handler>> children_;
};

class window_drag_enabler : public window_aspect {
public:
    // The pointer aspect gets the events that end a drag; it may be null.
    window_drag_enabler(window_impl* window, window_aspect* pointer_aspect);
    ~window_drag_enabler() override;

    bool handle_event(const px_event& event) override;
    void event_taken(const px_event& event) override;

    // While a drag runs only the handler is replaced.
    void begin_drag(drag_handler* handler);
    void end_drag();
    bool is_dragging() const { return bool(active_); }
    int32_t drag_cursor();
    // The window's frame tick while a drag runs.
    void tick(double now);

    int32_t platform_drag_over(vec2 point, px_shared_data* data, int32_t effect);
    void platform_drag_leave(px_shared_data* data);
    bool platform_drop(vec2 point, px_shared_data* data, int32_t effect);

    // Gathers the drag areas of the tree in window coordinates and hands them to the platform
    // window as its cursor areas.
    void update_drag_areas();
    const std::vector<drag_area>& drag_areas() const { return areas_; }

private:
    window_impl* window_;
    window_aspect* pointer_aspect_;
    SP<drag_handler> active_;
    std::vector<drag_area> areas_;
    bool areas_stale_ = true;
    SP<control> drop_target_;
};
