// The window aspect that routes pointer and key events to controls and tracks hovering, focus,
// the window's size and command text.
#pragma once

#include <vector>

#include "core/geometry.h"
#include "core/ref_counted.h"
#include "ui/window_event_handler.h"

class control;
class timeout_work_proxy;
class timer_scheduler;
class window_impl;

class window_basic_aspect : public window_aspect {
public:
    window_basic_aspect(window_impl* window, timer_scheduler* timers);
    ~window_basic_aspect() override;
    window_basic_aspect(const window_basic_aspect&) = delete;
    window_basic_aspect& operator=(const window_basic_aspect&) = delete;

    bool handle_event(const px_event& event) override;
    void event_taken(const px_event& event) override;

    // A control's visible rectangle changed: when the pointer is in either rectangle, the last
    // move is replayed from the timer queue, so hovering follows controls that move under a still
    // pointer.
    void refresh_hover(const rect& old_rect, const rect& new_rect);
    // The refresh's body.
    void replay_pointer();

    vec2 last_pointer() const { return last_pointer_; }
    const std::vector<SP<control>>& hovered() const { return hovered_; }

private:
    void pointer_moved(const px_event& event);
    void pointer_left();

    window_impl* window_;
    timer_scheduler* timers_;
    vec2 last_pointer_{-1, -1};
    std::vector<SP<control>> hovered_;  // outermost first
    SP<timeout_work_proxy> pending_refresh_;
};
