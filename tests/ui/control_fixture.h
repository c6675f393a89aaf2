// A styleable test control with one property of each member type, and a window that records
// what controls ask of it.
#pragma once

#include <string>
#include <vector>

#include "core/geometry.h"
#include "ui/control.h"
#include "ui/property.h"
#include "ui/window.h"

class probe_control : public control {
public:
    // The initial values here repeat the defaults registered in class_properties. Keep the two in
    // step, or a fresh control would disagree with its own property defaults.
    float opacity_ = 1.0f;
    int32_t count_ = 0;
    bool flag_ = false;
    double ratio_ = 0.5;
    color tint_ = color::from_rgba(255, 255, 255);
    rect margin_;
    vec2 offset_;
    std::string label;  // names the control in recorded call orders
    // Not owned, and may be null, in which case note() records nothing. It has to outlive the
    // control when a destructor writes to it.
    std::vector<std::string>* journal = nullptr;

    float opacity() const { return opacity_; }
    void set_opacity(float v) { opacity_ = v; }
    int32_t count() const { return count_; }
    void set_count(int32_t v) { count_ = v; }
    bool flag() const { return flag_; }
    void set_flag(bool v) { flag_ = v; }
    double ratio() const { return ratio_; }
    void set_ratio(double v) { ratio_ = v; }
    color tint() const { return tint_; }
    void set_tint(color v) { tint_ = v; }
    rect margin() const { return margin_; }
    void set_margin(rect v) { margin_ = v; }
    vec2 offset() const { return offset_; }
    void set_offset(vec2 v) { offset_ = v; }

    // Built once, on first use, and chained to control's properties so that inherited ones are
    // found too. The leading :: is needed because the member function property_class hides the
    // type of that name inside this class.
    static const ::property_class& class_properties() {
        static ::property_class d = [] {
            ::property_class c;
            property_map* m = property_map::create();
            add_property<probe_control, float, float>(m, "opacity", &probe_control::opacity,
                                                      &probe_control::set_opacity, 1.0f);
            add_property<probe_control, int32_t, int32_t>(m, "count", &probe_control::count, &probe_control::set_count,
                                                          0);
            add_property<probe_control, bool, bool>(m, "flag", &probe_control::flag, &probe_control::set_flag, false);
            add_property<probe_control, double, double>(m, "ratio", &probe_control::ratio, &probe_control::set_ratio,
                                                        0.5);
            add_property<probe_control, color, color>(m, "tint", &probe_control::tint, &probe_control::set_tint,
                                                      color::from_rgba(255, 255, 255));
            add_property<probe_control, rect, rect>(m, "margin", &probe_control::margin, &probe_control::set_margin,
                                                    rect{});
            add_property<probe_control, vec2, vec2>(m, "offset", &probe_control::offset, &probe_control::set_offset,
                                                    vec2{});
            ::property_class::init(c, "probe_control", m, &control::class_properties());
            return c;
        }();
        return d;
    }
    const ::property_class& property_class() const override { return class_properties(); }

    // Entries read label:what, such as "a1:lost"; a control without a label gives ":layout".
    void note(const std::string& what) {
        if (journal) journal->push_back(label + ":" + what);
    }
};

class recording_window : public window {
public:
    // Kept in call order with repeats, so a test can check both how often and in what order areas
    // were invalidated.
    std::vector<rect> invalidated;
    std::vector<control*> animated;
    int32_t moves = 0, pending_key_ends = 0;
    SP<control> root_control;
    // The answer of is_active(). Tests switch it off to see focus queries turn false without
    // moving the focus.
    bool active = true;

    void invalidate_rect(const rect& r) override { invalidated.push_back(r); }
    void add_animated_control(control* c) override { animated.push_back(c); }
    // Drops every entry for c, so a control added twice is gone after one removal.
    void remove_animated_control(control* c) override { std::erase(animated, c); }
    void control_moved(const rect&, const rect&) override { ++moves; }
    void end_pending_keys() override { ++pending_key_ends; }
    control* root() override { return root_control.get(); }
    px_window* platform_window() override { return nullptr; }
    bool is_active() override { return active; }

    // Makes c the root of this window.
    void attach(control* c) {
        // The reference is taken first, so root() already answers with c if set_window calls back
        // into this window.
        root_control = c;
        control::set_window(c, this);
    }
    // A test may hold the control longer than the window, so the tree's pointer to the window is
    // cleared here. The recording members still exist while this body runs, so calls made back
    // during the unlinking have somewhere to land.
    ~recording_window() override {
        if (root_control) control::set_window(root_control.get(), nullptr);
    }
};
