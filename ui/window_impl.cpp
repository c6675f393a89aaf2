#include "ui/window_impl.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/clock.h"
#include "core/log.h"
#include "core/ui_post.h"
#include "px/backend.h"
#include "px/platform.h"
#include "ui/control.h"
#include "ui/drag.h"
#include "ui/drag_enabler.h"
#include "ui/input_automaton.h"
#include "ui/window_basic_handler.h"
#include "ui/window_event_handler.h"

namespace {

std::vector<window_impl*>& window_list() {
    static std::vector<window_impl*> list;
    return list;
}

constexpr int32_t tick_interval_ms = 8;

}  // namespace

// The platform window owns and deletes its handler; this is what it owns, so that the window_impl
// can outlive its platform window (its owner releases it after window_destroyed) or go first.
class window_impl::platform_link : public px_window_event_handler {
public:
    explicit platform_link(window_impl* target) : target(target) {}

    bool handle_event(const px_event& e) override { return target && target->handle_event(e); }
    void release_layers() override {
        if (target) target->release_layers();
    }
    void layers_notify() override {
        if (target) target->layers_notify();
    }
    void paint(px_render_context* context, const rect& bounds, const rect* dirty, int32_t count) override {
        if (target) target->paint(context, bounds, dirty, count);
    }
    void pre_paint() override {
        if (target) target->pre_paint();
    }
    void layout() override {
        if (target) target->layout();
    }
    bool close_requested() override { return !target || target->close_requested(); }
    int32_t cursor_at(vec2 p) override { return target ? target->cursor_at(p) : 0; }
    int32_t platform_drag_enter(vec2 p, px_shared_data* d, int32_t e) override {
        return target ? target->platform_drag_enter(p, d, e) : 0;
    }
    int32_t platform_drag_over(vec2 p, px_shared_data* d, int32_t e) override {
        return target ? target->platform_drag_over(p, d, e) : 0;
    }
    void platform_drag_leave(px_shared_data* d) override {
        if (target) target->platform_drag_leave(d);
    }
    bool platform_drop(vec2 p, px_shared_data* d, int32_t e) override {
        return target && target->platform_drop(p, d, e);
    }
    px_input_client* input_client() override { return target ? target->input_client() : nullptr; }

    window_impl* target;
};

window_impl::window_impl(px_window* platform_window, control* root)
    : platform_window_(platform_window), root_(root), self_(new self_handle) {
    self_->self = this;
    if (platform_window_) {
        link_ = new platform_link(this);
        delete std::exchange(platform_window_->handler, link_);
    }
    window_list().push_back(this);
}

window_impl::~window_impl() {
    self_->self = nullptr;
    if (link_) link_->target = nullptr;
    if (root_) control::set_window(root_.get(), nullptr);
    // Aspects may reach back into the window while they go; they go before anything else.
    while (!aspects_.empty()) aspects_.pop_back();
    drag_enabler = nullptr;
    tooltip_aspect = nullptr;
    input_aspect = nullptr;
    basic_aspect = nullptr;
    std::erase(window_list(), this);
    root_ = nullptr;
}

void window_impl::add_aspect(window_aspect* aspect) { aspects_.emplace_back(aspect); }

std::vector<window_impl*> window_impl::all_windows() {
    std::vector<window_impl*> out;
    for (window_impl* w : window_list())
        if (w->platform_window_) out.push_back(w);
    return out;
}

void window_impl::move_to_end_of_list(window_impl* w) {
    auto& list = window_list();
    auto it = std::find(list.begin(), list.end(), w);
    if (it == list.end()) return;
    list.erase(it);
    list.push_back(w);
}

// ---- platform events

bool window_impl::handle_event(const px_event& event) {
    if (!platform_window_) return false;
    SP<self_handle> alive = self_;
    if (event.type == px_event_destroyed) {
        // The owner may release this window from inside window_destroyed.
        if (handler_) handler_->window_destroyed(this);
        if (!alive->self) return true;
        if (link_) link_->target = nullptr;
        link_ = nullptr;
        platform_window_ = nullptr;
        return true;
    }
    bool taken = false;
    for (size_t i = 0; i < aspects_.size() && alive->self; ++i) {
        window_aspect* a = aspects_[i].get();
        if (taken) a->event_taken(event);
        else taken = a->handle_event(event);
    }
    return taken;
}

void window_impl::release_layers() {
    if (root_) root_->release_layers();
}

void window_impl::layers_notify() {
    if (root_) root_->discard_layers();
}

void window_impl::pre_paint() {
    static bool logged = false;
    if (!logged) {
        logged = true;
        LOG << "first paint time: " << process_uptime_seconds();
    }
    step_animations();
    if (!root_) return;
    SP<control> hold = root_;
    control::update_if_needed(hold.get());
    control::layout_if_needed(hold.get());
}

void window_impl::paint(px_render_context* context, const rect& bounds, const rect* dirty, int32_t count) {
    static bool logged = false;
    if (!logged) {
        logged = true;
        LOG << "first paint time: " << process_uptime_seconds();
    }
    if (!root_) return;
    SP<control> hold = root_;
    control::paint_tree(context, hold.get(), bounds, {0, 0}, dirty, count);
}

void window_impl::layout() {
    if (!root_) return;
    SP<control> hold = root_;
    control::update_if_needed(hold.get());
    control::layout_if_needed(hold.get());
}

bool window_impl::close_requested() {
    end_pending_keys();
    return !handler_ || handler_->close_requested(this);
}

int32_t window_impl::cursor_at(vec2 point) {
    if (drag_enabler && drag_enabler->is_dragging()) return drag_enabler->drag_cursor();
    int32_t kind = 0;
    cursor_message m{point, &kind};
    dispatch_at_point(msg_cursor_at, &m, root_.get(), point);
    return kind;
}

int32_t window_impl::platform_drag_enter(vec2 point, px_shared_data* data, int32_t effect) {
    return platform_drag_over(point, data, effect);
}

int32_t window_impl::platform_drag_over(vec2 point, px_shared_data* data, int32_t effect) {
    return drag_enabler ? drag_enabler->platform_drag_over(point, data, effect) : 0;
}

void window_impl::platform_drag_leave(px_shared_data* data) {
    if (drag_enabler) drag_enabler->platform_drag_leave(data);
}

bool window_impl::platform_drop(vec2 point, px_shared_data* data, int32_t effect) {
    return drag_enabler && drag_enabler->platform_drop(point, data, effect);
}

px_input_client* window_impl::input_client() {
    px_input_client* client = nullptr;
    dispatch_to_focus_chain(msg_input_client, &client, root_.get());
    return client;
}

// ---- window

void window_impl::show() {
    if (platform_window_) px_show_window(platform_window_);
}

void window_impl::destroy() {
    if (destroy_posted_) return;
    destroy_posted_ = true;
    SP<self_handle> handle = self_;
    px_post_function(
        [handle] {
            window_impl* w = handle->self;
            if (w && w->platform_window_) px_destroy_window(w->platform_window_);
        },
        0);
}

void window_impl::invalidate_rect(const rect& r) {
    if (r.left >= r.right || r.top >= r.bottom || !platform_window_) return;
    px_invalidate_window(platform_window_, std::floor(r.left), std::floor(r.top), std::ceil(r.right),
                         std::ceil(r.bottom));
}

void window_impl::invalidate_all() {
    if (root_) invalidate_rect(root_->frame);
}

void window_impl::start_drag(drag_handler* handler) {
    if (!drag_enabler) return;
    drag_enabler->begin_drag(handler);
}

void window_impl::end_drag() {
    if (drag_enabler) drag_enabler->end_drag();
}

bool window_impl::is_dragging() const { return drag_enabler && drag_enabler->is_dragging(); }

void window_impl::end_pending_keys() {
    if (input_aspect) input_aspect->reset_pending();
}

bool window_impl::is_active() { return platform_window_ && px_window_has_focus(platform_window_); }

void window_impl::control_moved(const rect& old_rect, const rect& new_rect) {
    if (basic_aspect) basic_aspect->refresh_hover(old_rect, new_rect);
}

// ---- animations

void window_impl::add_animated_control(control* c) {
    if (std::find(animated_controls_.begin(), animated_controls_.end(), c) == animated_controls_.end())
        animated_controls_.push_back(c);
    start_ticks();
}

void window_impl::remove_animated_control(control* c) { std::erase(animated_controls_, c); }

void window_impl::start_ticks() {
    if (tick_posted_) return;
    tick_posted_ = true;
    SP<self_handle> handle = self_;
    px_post_function(
        [handle] {
            if (window_impl* w = handle->self) w->tick();
        },
        tick_interval_ms);
}

void window_impl::tick() {
    tick_posted_ = false;
    SP<self_handle> alive = self_;
    step_animations();
    if (!alive->self) return;
    if (drag_enabler && drag_enabler->is_dragging()) drag_enabler->tick(now_seconds());
    if (!alive->self) return;
    if (animated_controls_.empty() && !is_dragging()) return;
    start_ticks();
}

void window_impl::step_animations() {
    double now = now_seconds();
    std::vector<SP<control>> controls(animated_controls_.begin(), animated_controls_.end());
    for (auto it = controls.rbegin(); it != controls.rend(); ++it)
        if (!control::step_animations(it->get(), now)) remove_animated_control(it->get());
}
