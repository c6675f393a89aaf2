/*
 * Follows the pointer over one window and shows the tip of the control beneath it in a popup. A
 * move looks up the tip control and, when that changes, records the time and point. Outside tip
 * mode the change schedules show_timeout, which enters tip mode and calls show; inside it, another
 * tip control shows its tip at once, and leaving them all schedules hide_timeout. Both time-outs
 * share pending_, so scheduling one cancels the other.
 */
#include "ui/tooltip.h"

#include <cmath>

#include "core/clock.h"
#include "px/event.h"
#include "px/platform.h"
#include "ui/control.h"
#include "ui/label.h"
#include "ui/theme.h"
#include "ui/themed_control.h"
#include "ui/window_factory.h"
#include "ui/window_impl.h"

namespace {

// A popup owned by the window that takes no activation and no focus.
constexpr int32_t tip_window_flags = 0x10019;

}  // namespace

window_tooltip_aspect::window_tooltip_aspect(window_impl* window, timer_scheduler* timers,
                                             default_window_factory* factory)
    : window_(window), timers_(timers), factory_(factory) {
    window_->tooltip_aspect = this;
}

window_tooltip_aspect::~window_tooltip_aspect() {
    // The scheduled lambda holds this, so it must not outlive the aspect.
    if (pending_) timers_->cancel(pending_);
    tip_.reset();
    if (window_->tooltip_aspect == this) window_->tooltip_aspect = nullptr;
}

// A change at 1000 ms is checked by its time-out near 1650 ms: 650 is at least 617.5, so a
// slightly early timer still passes.
bool window_tooltip_aspect::settled() const { return double(now_ms() - last_change_ms_) >= settle_ms; }

void window_tooltip_aspect::schedule(void (window_tooltip_aspect::*timeout)()) {
    if (pending_) timers_->cancel(pending_);
    pending_ = timers_->schedule_timeout([this, timeout] { (this->*timeout)(); }, timeout_ms);
}

bool window_tooltip_aspect::handle_event(const px_event& event) {
    control* root = window_->root();
    if (!root) return false;
    switch (event.type) {
    case px_event_button:
    case px_event_leave:
    case px_event_focus_out: hide(); break;
    case px_event_move: {
        vec2 point{event.move.x, event.move.y};
        control* found = dispatch_at_point(msg_has_tooltip, nullptr, root, point);
        if (tip_mode_) {
            if (!found && hovered_) schedule(&window_tooltip_aspect::hide_timeout);
        } else if (found != hovered_) {
            // Leaving a control for empty space also lands here and replaces the pending time-out;
            // show_timeout then finds nothing hovered and returns.
            schedule(&window_tooltip_aspect::show_timeout);
        }
        if (found == hovered_) break;
        hovered_ = found;
        last_change_ms_ = now_ms();
        // Must be set before show, which looks up the control at last_point_ again.
        last_point_ = point;
        if (tip_mode_ && found) show();
        else if (tip_ && !found) tip_.reset();
        break;
    }
    default: break;
    }
    return false;
}

void window_tooltip_aspect::event_taken(const px_event& event) {
    if (event.type == px_event_button) hide();
}

// Leaves pending_ scheduled: with tip_mode_ off and hovered_ null, both time-outs return without
// acting.
void window_tooltip_aspect::hide() {
    tip_.reset();
    tip_mode_ = false;
    hovered_ = nullptr;
    last_change_ms_ = now_ms();
}

void window_tooltip_aspect::show_timeout() {
    pending_ = nullptr;
    if (tip_mode_ || !hovered_ || !window_->is_active()) return;
    if (!settled()) return;
    tip_mode_ = true;
    show();
}

void window_tooltip_aspect::hide_timeout() {
    pending_ = nullptr;
    if (!tip_mode_ || hovered_) return;
    if (!settled()) return;
    tip_.reset();
    tip_mode_ = false;
}

void window_tooltip_aspect::show() {
    tip_.reset();
    control* root = window_->root();
    hovered_ = root ? dispatch_at_point(msg_has_tooltip, nullptr, root, last_point_) : nullptr;
    if (!hovered_ || !factory_) return;
    SP<control> content;
    if (!hovered_->handle_message(msg_tooltip, &content) || !content) return;
    vec2 size{std::ceil(content->frame.width()), std::ceil(content->frame.height())};
    window_impl* tip = factory_->create_window(window_, size.x, size.y, "", tip_window_flags, content.get());
    if (!tip) return;
    tip_.reset(tip);
    px_window* pw = tip->platform_window();
    vec2 preferred = content->size_hints().preferred;
    px_set_window_size(pw, preferred.x, preferred.y);

    // Under the control, kept on the monitor that holds the control's centre; above the control
    // when there is no room below.
    rect r = control::rect_in_window(hovered_);
    vec2 origin = px_window_screen_origin(window_->platform_window());
    double x = origin.x + r.left, y = origin.y + r.bottom + 1;
    px_monitor monitor;
    if (px_monitor_at({origin.x + (r.left + r.right) / 2, origin.y + (r.top + r.bottom) / 2}, &monitor)) {
        const rect& m = monitor.area;
        if (x < m.left) x = m.left;
        // Checked after the left edge, so a tip wider than the monitor lines up with the right
        // edge.
        if (x > m.right - preferred.x) x = m.right - preferred.x;
        // On a monitor ending at 1080, a control from 1050 to 1070 and a tip 20 high give y =
        // 1071, which is past 1060, so y becomes 1030.
        if (y > m.bottom - preferred.y) y = origin.y + r.top - preferred.y;
        if (y < m.top) y = m.top;
    }
    px_move_window(pw, {x, y}, false);
    px_show_window_inactive(pw);
}

SP<control> make_tool_tip_control(const SP<theme>& t, const std::string& text) {
    if (text.empty()) return nullptr;
    SP<themed_container_control> container(new themed_container_control);
    control::set_theme_class(container.get(), "tool_tip_control");
    control::set_theme(container.get(), t);
    SP<label_control> label(new label_control(text));
    control::set_theme_class(label.get(), "tool_tip_label_control");
    control::add_child(container.get(), label.get());
    // Applied last, when the label is already a child of the container.
    control::apply_theme(container.get(), false);
    return container;
}
