// Scroll areas: a viewport onto a larger content control, the scroll bars beside or over it
// (overlay bars fade out after the last activity), wheel and touch-pad scrolling with smooth
// scrolling, sticking to the ends while the content grows, and animations of the content size.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "core/geometry.h"
#include "ui/control.h"
#include "ui/control_animation.h"
#include "ui/scroll_target.h"

class scroll_area_control;
class scroll_bar_control;
class scroll_corner_control;

// The area's one view onto the content; its only child is the content.
class viewport_control : public control {
public:
    explicit viewport_control(scroll_area_control* area) : area_(area) {}
    // The content's hints changed: the area measures it again.
    void child_size_hints_changed(control* child) override;

private:
    scroll_area_control* area_;
};

class scroll_area_control : public control, public scroller, public scroll_data_source {
public:
    // Takes the content into the viewport and hands the target the area.
    scroll_area_control(control* content, scroll_target* target);
    ~scroll_area_control() override;

    // "overlay" (bool, default false); parent "control".
    static const ::property_class& class_properties();
    const ::property_class& property_class() const override;

    // control
    bool on_key(const px_event& event) override;
    ::size_hints size_hints() override;
    void child_size_hints_changed(control* child) override;
    void window_changed() override;
    void layout() override;

    // scroller
    void scroll_to(vec2 position, bool animate, bool clamp) override;
    void scroll_by(vec2 delta, bool animate) override;
    void show_rect(const rect& r, bool animate) override;
    void show_point(vec2 point, bool animate) override;
    void target_appearance_changed() override;
    void animate_target_size(const std::vector<scroll_size_keyframe>& keyframes) override;
    void cancel_target_size_animation() override;

    // scroll_data_source
    void add_subscriber(subscriber* s) override;
    void remove_subscriber(subscriber* s) override;
    void scroll_to(vec2 position, bool animate) override;
    vec2 scroll_position(bool current) override;
    vec2 content_size() override;
    vec2 viewport_size() override;
    vec2 line_size() override;
    void bar_hover_changed(control* bar, bool entered) override;

    // Edge controls placed outside the viewport: 0 left, 1 top, 2 right, 3 bottom.
    void set_edge(int32_t index, control* c);
    // A fixed content size; (-1, -1) asks the content. A change measures the content again.
    void set_target_size(vec2 size);
    vec2 target_size() const { return target_size_; }
    bool overlay() const { return overlay_; }
    void set_overlay(bool on);
    void set_min_size(vec2 s) { min_size_ = s; }
    void set_max_size(vec2 s) { max_size_ = s; }
    vec2 min_size() const { return min_size_; }
    vec2 max_size() const { return max_size_; }

    // The overlay bars' opacity at time t; false once no further step is needed.
    bool update_overlay_opacity(double t);
    // The content's size hints changed.
    void content_hints_changed();

    control* content() const { return content_.get(); }
    viewport_control* viewport() const { return viewport_.get(); }
    scroll_bar_control* vertical_bar() const { return vertical_bar_.get(); }
    scroll_bar_control* horizontal_bar() const { return horizontal_bar_.get(); }
    scroll_corner_control* corner() const { return corner_.get(); }
    int32_t overlay_state() const { return overlay_state_; }

    // Switches read at layout and on events.
    bool stick_to_top = true;
    bool stick_to_bottom = true;
    bool stick_to_right = true;
    bool smooth_scrolling = true;
    bool always_vertical = false;
    bool always_horizontal = false;
    bool bars_enabled = true;
    bool swap_wheel_axes = false;

private:
    // Whether content of that size needs the vertical (or horizontal) bar beside a viewport of
    // that size.
    bool bar_needed(bool vertical, vec2 content, vec2 view);
    // Whether content of that size needs other bars than those shown (so another viewport).
    bool bars_would_change(vec2 content);
    void layout_pass();
    void make_bars();
    vec2 clamp_position(vec2 p);
    void apply_position(vec2 p, bool clamp);
    rect target_visible_rect(vec2 p);
    void tell_target_and_subscribers(vec2 p);
    void apply_bar_appearance();
    void activity();
    void gesture(int32_t delta);
    void start_opacity_animation();
    void show_overlay_bars();

    SP<scroll_bar_control> vertical_bar_, horizontal_bar_;
    SP<scroll_corner_control> corner_;
    SP<viewport_control> viewport_;
    SP<control> content_;
    scroll_target* target_;
    int32_t layout_state_ = 0;
    bool overlay_ = false;
    bool hovered_vertical_ = true;
    int32_t hovered_bars_ = 0;
    int32_t gesture_active_ = 0;
    int32_t overlay_state_ = 0;  // 0 hidden, 1 shown, 2 shown with the hovered bar's track
    double last_activity_ = 0;
    vec2 content_size_{-1, -1};
    vec2 target_size_{-1, -1};
    vec2 min_size_{0, 0};
    vec2 max_size_{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
    std::vector<subscriber*> subscribers_;
    control* edges_[4] = {};
};

// Moves the area's target size through timed sizes with smoothstep; at the last time it clears
// the target size so that the content is asked again.
class scroll_target_size_animation : public control_animation {
public:
    explicit scroll_target_size_animation(scroll_area_control* area) : area_(area) {}
    // A point at an existing time replaces that point's size.
    void add_point(double time, vec2 size);
    const char* property_name() const override { return "scroll_target_size"; }
    bool step(double now) override;

private:
    struct point {
        double time;
        vec2 size;
    };
    scroll_area_control* area_;
    int32_t interpolation_ = 1;
    std::vector<point> points_;
};
