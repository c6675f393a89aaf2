// Gradual property changes held by controls and stepped by their window's animation tick.
#pragma once

#include <vector>

#include "core/value.h"

class control;
class property;

class control_animation {
public:
    virtual ~control_animation() = default;
    virtual const char* property_name() const = 0;
    // Sets the property for the time (seconds since 2000-01-01); false once finished.
    virtual bool step(double now) = 0;
};

// Moves a property from its current value to a target at a speed in value units per second.
class property_animation : public control_animation {
public:
    // interpolation 1 is smoothstep, anything else linear.
    property_animation(double start_time, float speed, int32_t interpolation, control* c, const property* p,
                       value target);
    const char* property_name() const override;
    bool step(double now) override;

    double duration() const { return duration_; }

private:
    double start_time_;
    double duration_;
    int32_t interpolation_;
    control* control_;
    const property* property_;
    value start_, target_;
};

// Steps a property through key values at a fixed frame time, once or in a loop.
class keyframed_property_animation : public control_animation {
public:
    keyframed_property_animation(double start_time, double frame_time, bool loop, std::vector<value> keys, control* c,
                                 const property* p);
    const char* property_name() const override;
    bool step(double now) override;

private:
    double start_time_;
    double frame_time_;
    bool loop_;
    std::vector<value> keys_;
    control* control_;
    const property* property_;
};
