// The themed push button: a caption label, a click callback, a hold callback that repeats while
// the button is held, a minimum size and a tool tip that can name a command's key binding; and
// the drag handler that runs the press-track-release gesture.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/geometry.h"
#include "ui/drag.h"
#include "ui/themed_control.h"

class button_control : public themed_control {
public:
    button_control();
    ~button_control() override;

    // "min_size"; parent "themed_control".
    static const ::property_class& class_properties();
    const ::property_class& property_class() const override;

    bool on_key(const px_event& event) override;
    bool has_tooltip() override;
    SP<control> tooltip() override;
    ::size_hints size_hints() override;
    void layout() override;
    void child_size_hints_changed(control* child) override;

    // Called with the release's modifier bits.
    void set_on_click_with_modifiers(std::function<void(int32_t modifiers)> fn) { on_click_ = std::move(fn); }
    void set_on_click(std::function<void()> fn);
    // Called while the button is held with the pointer on it, with the seconds since the previous
    // call (the press at first); a held button gives no click on release.
    void set_on_hold(std::function<void(double seconds)> fn) { on_hold_ = std::move(fn); }

    // Sets the caption label's text, making the label when the button has no child.
    void set_label(const std::string& text);

    // In logical units; stored in device pixels.
    vec2 min_size() const { return min_size_; }
    void set_min_size(vec2 size);

    void set_tooltip_text(const std::string& text) { tooltip_text_ = text; }
    // A command whose key binding the tip shows after the text; empty for none.
    void set_tooltip_command(const std::string& command) { tooltip_command_ = command; }
    // The tip's text: the tool tip text, then the command's keys in brackets when it has a binding.
    std::string tip_text();

private:
    friend class button_drag_handler;

    std::function<void(int32_t)> on_click_;
    std::function<void(double)> on_hold_;
    vec2 min_size_;
    std::string tooltip_command_;
    std::string tooltip_text_;
};

// Follows the pointer from a press on the button to the release; the button shows pressed while
// it lives, hovered while the pointer is on it, and clicks when released on it.
class button_drag_handler : public drag_handler {
public:
    explicit button_drag_handler(button_control* button);
    ~button_drag_handler() override;

    int32_t handle_event(const px_event& event) override;
    // The window's frame tick: the hold callback's timed update.
    void tick(double now) override;

    bool inside() const { return inside_; }
    bool held() const { return held_; }

private:
    bool point_inside(vec2 point) const;

    SP<button_control> button_;
    bool inside_ = true;
    bool held_ = false;
    double last_hold_time_;
};
