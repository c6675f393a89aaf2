#include "ui/smooth_scroll.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

double speed_factor = 1.0;
bool smooth_switch = true;

// An infinite or enormous factor would make a step's speed times time undefined.
constexpr double max_speed_factor = 1e6;

double factor() { return std::min(speed_factor, max_speed_factor); }

}  // namespace

void set_smooth_scroll_settings(double factor_value, bool enabled) {
    speed_factor = std::isnan(factor_value) ? 0.0 : factor_value;
    smooth_switch = enabled;
}

double smooth_scroll_speed_factor() { return speed_factor; }

bool smooth_scrolling_enabled() { return speed_factor > 0 && smooth_switch; }

scroll_animation::scroll_animation(const char* name, double now, double target, double distance, double start,
                                   bool round_to_pixels, std::function<void(double)> apply)
    : name_(name), last_time_(now), acceleration_(distance * 150 * factor()), max_speed_(distance * 100),
      negated_target_(-target), direction_(target > start ? 1.0 : -1.0), round_to_pixels_(round_to_pixels),
      apply_(std::move(apply)) {
    remaining_ = (start - target) * direction_;
}

void scroll_animation::retarget(double target, double distance, double current) {
    const double old_direction = direction_;
    negated_target_ = -target;
    direction_ = target > current ? 1.0 : -1.0;
    speed_ = speed_ * old_direction * direction_;
    remaining_ = (current - target) * direction_;
    acceleration_ = std::max(acceleration_, distance * 150 * factor());
    max_speed_ = std::max(max_speed_, distance * 100);
}

double scroll_animation::braking_stop() const {
    // The estimate steps at 1/60 s: s += v / 60, v -= a / 60 while v stays above 0. In closed
    // form, so that a tiny speed factor (a tiny acceleration) cannot make it loop for long:
    // n = ceil(60 v / a) steps, s = remaining + n v / 60 - a n (n - 1) / 7200.
    if (!(acceleration_ > 0)) return std::numeric_limits<double>::infinity();
    const double n = std::max(1.0, std::ceil(60 * speed_ / acceleration_));
    return remaining_ + n * speed_ / 60 - acceleration_ * n * (n - 1) / 7200;
}

bool scroll_animation::step(double now) {
    const double dt = now - last_time_;
    last_time_ = now;
    bool accelerate = speed_ <= 0 || braking_stop() < 0;
    if (accelerate) speed_ = std::min(speed_ + dt * acceleration_, max_speed_);
    else if (speed_ > dt * acceleration_) speed_ -= dt * acceleration_;
    remaining_ += speed_ * dt;
    const bool reached = remaining_ >= 0;
    if (reached) {
        remaining_ = 0;
        speed_ = 0;
    }
    double coordinate = remaining_ / direction_ + target();
    if (round_to_pixels_) coordinate = std::floor(coordinate + 0.5);
    apply_(coordinate);
    return !reached;
}
