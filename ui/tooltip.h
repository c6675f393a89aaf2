// Tool tips: the window aspect that shows a control's tip in a small popup once the pointer has
// rested on it, keeps tip mode while the pointer goes from tip to tip, and places the tip under
// the control on its monitor; and the themed text tip that controls build.
#pragma once

#include <cstdint>
#include <string>

#include "core/geometry.h"
#include "core/ref_counted.h"
#include "core/timer_scheduler.h"
#include "ui/drag_operation.h"
#include "ui/window_event_handler.h"

class control;
class default_window_factory;
class theme;
class window_impl;

class window_tooltip_aspect : public window_aspect {
public:
    // Both time-outs are scheduled this far ahead, and act only when the pointer has stayed put
    // (on a tip control or off them) for at least the settle time.
    static constexpr int32_t timeout_ms = 650;
    static constexpr double settle_ms = 617.5;

    window_tooltip_aspect(window_impl* window, timer_scheduler* timers, default_window_factory* factory);
    ~window_tooltip_aspect() override;

    // Never takes an event.
    bool handle_event(const px_event& event) override;
    void event_taken(const px_event& event) override;

    bool tip_mode() const { return tip_mode_; }
    control* hovered_tip_control() const { return hovered_; }
    window_impl* tip_window() const { return tip_.get(); }

private:
    void hide();
    void show();
    void schedule(void (window_tooltip_aspect::*timeout)());
    void show_timeout();
    void hide_timeout();
    bool settled() const;

    window_impl* window_;
    timer_scheduler* timers_;
    SP<timeout_work_proxy> pending_;
    default_window_factory* factory_;
    bool tip_mode_ = false;
    vec2 last_point_;
    control* hovered_ = nullptr;  // compared, never followed: show finds the control again
    int64_t last_change_ms_ = 0;
    owned_window tip_;
};

// A themed container ("tool_tip_control") holding a label ("tool_tip_label_control") with the
// text, styled by the theme; null for an empty text.
SP<control> make_tool_tip_control(const SP<theme>& theme, const std::string& text);
