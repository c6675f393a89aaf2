// Scroll bars: a track with one thumb (the puck) showing and changing the position of a
// scroll_data_source along one axis, the drag that moves the puck, and the corner square between
// two bars.
#pragma once

#include <cstdint>

#include "core/geometry.h"
#include "ui/button.h"
#include "ui/drag.h"
#include "ui/scroll_target.h"
#include "ui/themed_control.h"

class scroll_bar_control;

// The thumb. A press on it starts a puck_drag_handler through the window's drag handling.
class puck_control : public button_control {
public:
    // axis 1 horizontal (theme attribute "horizontal"), 0 vertical.
    explicit puck_control(int32_t axis);

    static const ::property_class& class_properties();
    const ::property_class& property_class() const override;

    bool on_key(const px_event& event) override;
    bool mouse_enter() override;
    bool mouse_leave() override;

private:
    scroll_bar_control* bar() const;
    int32_t axis_;
};

class scroll_bar_control : public themed_control {
public:
    // Subscribes to the target (not owned) and makes the puck.
    scroll_bar_control(scroll_data_source* target, int32_t axis);
    ~scroll_bar_control() override;

    static const ::property_class& class_properties();
    const ::property_class& property_class() const override;

    ::size_hints size_hints() override;
    void child_size_hints_changed(control* child) override;
    bool hit_test(vec2 point) override;
    bool mouse_enter() override;
    bool mouse_leave() override;
    bool on_key(const px_event& event) override;
    void layout() override;

    // Places the puck from the target's heading position, content and viewport sizes.
    void layout_puck();
    // Scroll distance per pixel of puck travel; 0 when the puck cannot move.
    double units_per_pixel();
    // The larger of the track's and the thumb's opacity: a bar showing neither is never hit.
    float shown_opacity() const;

    int32_t axis() const { return axis_; }
    puck_control* puck() const { return puck_.get(); }
    scroll_data_source* target() const { return target_; }
    // The target is going away: unsubscribes and stops using it.
    void forget_target();

private:
    struct subscription : scroll_data_source::subscriber {
        scroll_bar_control* bar = nullptr;
        void changed() override { bar->layout_puck(); }
    };

    double along(vec2 v) const { return axis_ == 1 ? v.x : v.y; }
    double range();

    subscription subscriber_;
    int32_t axis_;
    scroll_data_source* target_;
    SP<puck_control> puck_;
};

// Follows the pointer from a press on the puck; Escape returns to where it started.
class puck_drag_handler : public drag_handler {
public:
    puck_drag_handler(scroll_bar_control* bar, vec2 press_point);
    int32_t handle_event(const px_event& event) override;

private:
    SP<scroll_bar_control> bar_;
    vec2 start_position_;
    vec2 press_point_;
    int32_t axis_;
};

// Fills the square where a horizontal and a vertical bar meet; drawn by the theme.
class scroll_corner_control : public themed_control {
public:
    static const ::property_class& class_properties();
    const ::property_class& property_class() const override;
};
