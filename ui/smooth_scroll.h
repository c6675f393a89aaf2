// Smooth scrolling: the animation that moves one scroll coordinate to a target with bounded
// acceleration and speed, braking so that it stops on the target and taking new targets while it
// runs; and the two process-wide settings that switch and scale it.
#pragma once

#include <functional>

#include "ui/control_animation.h"

// "scroll_speed" (scales the acceleration, default 1) and "smooth_scroll" (default true), set by
// the application whenever the global settings change.
void set_smooth_scroll_settings(double speed_factor, bool enabled);
double smooth_scroll_speed_factor();
// The speed factor is above 0 and the switch is on.
bool smooth_scrolling_enabled();

class scroll_animation : public control_animation {
public:
    // name is "scrollx" or "scrolly" (a literal); distance is the length of the whole scroll over
    // both axes, so that both axes of one scroll end together.
    scroll_animation(const char* name, double now, double target, double distance, double start, bool round_to_pixels,
                     std::function<void(double)> apply);

    // A new target while running; a reversal turns the speed negative, so it first slows to 0.
    void retarget(double target, double distance, double current);
    double target() const { return -negated_target_; }

    const char* property_name() const override { return name_; }
    bool step(double now) override;

    double speed() const { return speed_; }
    double acceleration() const { return acceleration_; }
    double max_speed() const { return max_speed_; }

private:
    // Where braking from the current speed would stop, in the units of remaining_.
    double braking_stop() const;

    const char* name_;
    double last_time_;
    double acceleration_;
    double max_speed_;
    double remaining_;  // signed distance left along the direction of travel, at most 0 while moving
    double speed_ = 0;
    double negated_target_;
    double direction_;
    bool round_to_pixels_;
    std::function<void(double)> apply_;
};
