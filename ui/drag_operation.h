// Drags of a control's picture across windows: the handler that floats the picture in a preview
// window under the pointer, finds the control that accepts it, and tells the drag's source the one
// outcome (dropped on a target, dropped outside, cancelled); and the control that shows a texture.
#pragma once

#include <cstdint>

#include "core/geometry.h"
#include "core/ref_counted.h"
#include "ui/control.h"
#include "ui/drag.h"
#include "ui/window_impl.h"

class window_factory;
class window_impl;

// A popup window that its maker owns: closed (and its window_impl deleted) when the owner lets
// go, or forgotten when its platform window goes first.
class owned_window : private window_handler {
public:
    owned_window() = default;
    explicit owned_window(window_impl* w) { reset(w); }
    ~owned_window() override { reset(); }
    owned_window(const owned_window&) = delete;
    owned_window& operator=(const owned_window&) = delete;

    // Closes the window held, then holds w.
    void reset(window_impl* w = nullptr);
    window_impl* get() const { return window_; }
    px_window* platform_window() const;
    explicit operator bool() const { return window_ != nullptr; }

private:
    bool close_requested(window_impl*) override { return false; }
    void window_destroyed(window_impl* w) override;

    window_impl* window_ = nullptr;
};

// Paints its texture stretched over its frame.
class simple_texture_control : public control {
public:
    explicit simple_texture_control(int32_t texture) : texture(texture) {}
    void paint(px_render_context* context, const rect& dirty) override;

    int32_t texture;  // not owned
};

class drag_operation_handler : public drag_handler {
public:
    // Takes ownership of the texture's reference; made by start_drag_operation.
    drag_operation_handler(window_impl* origin, window_factory* factory, int32_t texture, drag_source* source,
                           drag_data* data, vec2 grab_offset);
    ~drag_operation_handler() override;

    int32_t handle_event(const px_event& event) override;
    // Sends the target drag_autoscroll with the seconds since the previous tick.
    void tick(double now) override;

    // The topmost listed window whose client rectangle holds the screen point, never the preview.
    window_impl* window_at(vec2 screen_point) const;

    window_impl* preview() const { return preview_.get(); }
    control* target() const { return target_.get(); }
    // The record handed to controls with the drag messages.
    drag_operation* operation() { return &operation_; }

private:
    void send(control* c, int32_t code, vec2 point);
    // The target's point in its own window for a screen point.
    vec2 in_target_window(vec2 screen_point) const;
    void leave_target(vec2 screen_point);
    void show_preview();

    window_impl* origin_;
    int32_t texture_;
    owned_window preview_;
    drag_operation operation_;  // data, grab offset and source (null once told the outcome)
    SP<control> target_;
    double last_tick_;
    vec2 last_screen_point_;
};

// Paints c into a new texture, opens the preview window under the pointer (a point in origin's
// coordinates), installs the operation as origin's drag handler and feeds it a move at the point.
// Answers the installed operation (owned by the window), or null when origin has no drag enabler.
drag_operation_handler* start_drag_operation(window_impl* origin, control* c, window_factory* factory,
                                             drag_source* source, drag_data* data, vec2 pointer_point,
                                             vec2 grab_offset);
