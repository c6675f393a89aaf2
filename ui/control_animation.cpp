/*
 * Turns the time of each tick into a property value and writes it to the control. One animation
 * glides from the value read at construction to a target, the other switches between stored keys
 * without blending. Neither keeps progress between steps, so a late tick still lands on the value
 * for its time.
 */
#include "ui/control_animation.h"

#include <algorithm>
#include <cmath>

#include "ui/control.h"
#include "ui/property.h"

property_animation::property_animation(double start_time, float speed, int32_t interpolation, control* c,
                                       const property* p, value target)
    : start_time_(start_time), duration_(0), interpolation_(interpolation), control_(c), property_(p),
      target_(std::move(target)) {
    property_->get(c, start_);
    // A speed of 0 or below, or an infinite or undefined duration, would never finish: such an
    // animation sets its target at the first step.
    double d = value_distance(start_, target_) / double(speed);
    // A distance of 10 at speed 4 lasts 2.5 seconds.
    if (speed > 0 && std::isfinite(d) && d >= 0) duration_ = d;
}

const char* property_animation::property_name() const { return property_->name(); }

bool property_animation::step(double now) {
    double t = std::clamp(now - start_time_, 0.0, duration_);
    double fraction = duration_ > 0 ? t / duration_ : 1.0;
    // Halfway stays 0.5, but 0.25 becomes 2.5 * 0.0625 = 0.15625, a slow start and end.
    if (interpolation_ == 1) fraction = (3 - 2 * fraction) * fraction * fraction;
    // The last step writes target_ itself, so no rounding from the interpolation remains.
    if (t >= duration_) property_->set(control_, target_);
    else property_->set(control_, interpolate_values(start_, target_, fraction));
    return t < duration_;
}

keyframed_property_animation::keyframed_property_animation(double start_time, double frame_time, bool loop,
                                                           std::vector<value> keys, control* c, const property* p)
    : start_time_(start_time), frame_time_(frame_time), loop_(loop), keys_(std::move(keys)), control_(c), property_(p) {
}

const char* keyframed_property_animation::property_name() const { return property_->name(); }

bool keyframed_property_animation::step(double now) {
    if (keys_.empty()) return false;
    double t = now - start_time_;
    if (t < 0) return true;
    // The loader refuses frame times of 0 and below; a zero here shows the last key at once.
    double frames = frame_time_ > 0 ? t / frame_time_ : double(keys_.size());
    size_t count = keys_.size();
    if (!loop_ && (!std::isfinite(frames) || frames >= double(count))) {
        property_->set(control_, keys_.back());
        return false;
    }
    if (!std::isfinite(frames)) frames = 0;
    // With three keys and a frame time of 0.5, 1.7 seconds give 3.4 frames: a loop wraps to key 0,
    // while a single run has already ended on the last key.
    size_t index = size_t(std::fmod(std::floor(frames), double(count)));
    property_->set(control_, keys_[index]);
    return true;
}
