// What controls ask of the window their tree is attached to. window_impl joins it to a
// platform window; tests use small fakes.
#pragma once

#include <cstdint>

#include "core/geometry.h"

class control;
struct px_window;

class window {
public:
    virtual ~window() = default;
    // A rectangle in window coordinates, rounded outward to whole pixels.
    virtual void invalidate_rect(const rect& r) = 0;
    virtual void add_animated_control(control* c) = 0;
    virtual void remove_animated_control(control* c) = 0;
    // A control's visible rectangle moved from old_rect to new_rect (hover follows it).
    virtual void control_moved(const rect& old_rect, const rect& new_rect) = 0;
    // Ends a pending key sequence of the window's input automaton.
    virtual void end_pending_keys() = 0;
    virtual control* root() = 0;
    virtual px_window* platform_window() = 0;
    // Whether the platform window holds the keyboard focus.
    virtual bool is_active() = 0;
};
