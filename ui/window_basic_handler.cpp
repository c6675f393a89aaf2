/*
 * Turns a window's platform events into messages for its controls. Keys and commands go along the
 * focus chain, buttons, scrolls and drops to the control at their point, and moves to the whole
 * chain under the pointer, which is compared with hovered_ to send enter and leave messages. When
 * a control moves under a still pointer, refresh_hover schedules replay_pointer, which sends a
 * move made from last_pointer_ back through the window, so hovering is worked out by the same
 * path.
 */
#include "ui/window_basic_handler.h"

#include <algorithm>

#include "core/command.h"
#include "core/log.h"
#include "core/timer_scheduler.h"
#include "core/value.h"
#include "px/event.h"
#include "px/platform.h"
#include "ui/control.h"
#include "ui/window_impl.h"

namespace {

// Right and bottom edges are outside, so a point on the border of two adjacent rectangles belongs
// to just one.
bool contains(const rect& r, vec2 p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

bool listed(const std::vector<SP<control>>& list, const control* c) {
    return std::any_of(list.begin(), list.end(), [c](const SP<control>& e) { return e.get() == c; });
}

void notify_focus_gained(control* c) {
    c->focus_gained();
    for (auto it = c->listeners.begin(); it != c->listeners.end(); ++it) (*it)->focus_gained(c);
}

void notify_focus_lost(control* c) {
    c->focus_lost();
    for (auto it = c->listeners.begin(); it != c->listeners.end(); ++it) (*it)->focus_lost(c);
}

vec2 event_point(const px_event& e) {
    switch (e.type) {
    case px_event_button: return {e.button.x, e.button.y};
    case px_event_scroll: return {e.scroll.x, e.scroll.y};
    case px_event_file_dropped: return {e.drop.x, e.drop.y};
    default: return {};
    }
}

}  // namespace

window_basic_aspect::window_basic_aspect(window_impl* window, timer_scheduler* timers)
    : window_(window), timers_(timers) {
    window_->basic_aspect = this;
}

window_basic_aspect::~window_basic_aspect() {
    // The scheduled lambda holds this, so it must not run after destruction.
    if (pending_refresh_) timers_->cancel(pending_refresh_);
    // Cleared only if it still points here, so an aspect registered later is kept.
    if (window_->basic_aspect == this) window_->basic_aspect = nullptr;
}

bool window_basic_aspect::handle_event(const px_event& event) {
    px_window* pw = window_->platform_window();
    if (!pw) return false;
    // Recorded before the root check, so the position stays current even while the window has no
    // root.
    if (event.type == px_event_move) last_pointer_ = {event.move.x, event.move.y};
    else if (event.type == px_event_leave) last_pointer_ = {-1, -1};
    // Holds a reference so the root survives handlers that replace it.
    SP<control> root(window_->root());
    if (!root) return false;
    void* payload = const_cast<px_event*>(&event);
    switch (event.type) {
    case px_event_key:
    case px_event_character:
        // Previews see key-downs, releases and characters alike; of the events they do not take,
        // only releases go on to the handlers below.
        if (preview_in_focus_chain(msg_key, payload, root.get())) return true;
        // Key-downs and characters are the input automaton's.
        if (event.type == px_event_character || event.key.pressed) return false;
        return handle_in_focus_chain(msg_key, payload, root.get()) != nullptr;
    case px_event_button:
    case px_event_scroll:
    // msg_key carries the raw event for buttons, scrolls and drops too, not just for keys.
    case px_event_file_dropped: return dispatch_at_point(msg_key, payload, root.get(), event_point(event)) != nullptr;
    case px_event_move: pointer_moved(event); return true;
    case px_event_leave: pointer_left(); return true;
    case px_event_size: {
        vec2 size = px_window_client_size(pw);
        control::set_frame(root.get(), {0, 0, size.x, size.y});
        return true;
    }
    case px_event_command: {
        const char* text = event.command.text ? event.command.text : "";
        if (command_logging.load()) LOG << "command: " << text;
        substring name;
        value args;
        // Text that does not parse as a command is left untaken.
        if (!parse_command_to_run(substring(text), name, args)) return false;
        command_message m{name, &args};
        return dispatch_to_focus_chain(msg_run_command, &m, root.get()) != nullptr;
    }
    case px_event_focus_in: {
        window_impl::move_to_end_of_list(window_);
        // The chain is collected with references first, because a handler may change focused_child
        // or release a control while the notifications run, outermost first.
        std::vector<SP<control>> chain;
        for (control* c = root.get(); c; c = c->focused_child) chain.emplace_back(c);
        for (auto& c : chain) notify_focus_gained(c.get());
        return true;
    }
    case px_event_focus_out: {
        std::vector<SP<control>> chain;
        for (control* c = root.get(); c; c = c->focused_child) chain.emplace_back(c);
        for (auto& c : chain) notify_focus_lost(c.get());
        return true;
    }
    case px_event_capture_lost: return false;
    default:
        // The platform's further events (selection copy and paste and the like) go to the
        // focused controls.
        if (event.type >= 13 && event.type <= 16)
            return dispatch_to_focus_chain(msg_key, payload, root.get()) != nullptr;
        return false;
    }
}

// Only the position is kept here; hovered_ does not change and no control is told.
void window_basic_aspect::event_taken(const px_event& event) {
    if (event.type == px_event_move) last_pointer_ = {event.move.x, event.move.y};
    else if (event.type == px_event_leave) last_pointer_ = {-1, -1};
}

void window_basic_aspect::pointer_moved(const px_event& event) {
    void* payload = const_cast<px_event*>(&event);
    std::vector<SP<control>> chain;
    hit_chain(window_->root(), {event.move.x, event.move.y}, chain);
    std::vector<SP<control>> old = std::move(hovered_);
    // Empty while messages go out, so a nested pointer event does not work on the old list.
    hovered_.clear();
    // Going from root, panel, a to root, panel, b, control a gets the move and then the leave,
    // root and panel get only the move, and b gets the enter before the move.
    for (auto& c : old) {
        if (listed(chain, c.get())) continue;
        c->handle_message(msg_key, payload);
        c->handle_message(msg_mouse_leave, nullptr);
    }
    for (auto& c : chain) {
        if (!listed(old, c.get())) c->handle_message(msg_mouse_enter, nullptr);
        c->handle_message(msg_key, payload);
    }
    hovered_ = std::move(chain);
}

void window_basic_aspect::pointer_left() {
    std::vector<SP<control>> old = std::move(hovered_);
    // Cleared before the messages, so handlers already see nothing hovered.
    hovered_.clear();
    for (auto& c : old) c->handle_message(msg_mouse_leave, nullptr);
}

void window_basic_aspect::refresh_hover(const rect& old_rect, const rect& new_rect) {
    // One pending refresh serves several moved controls, and none is scheduled during a drag.
    if (pending_refresh_ || window_->is_dragging()) return;
    // With the pointer at y = 30, a control moving from 20..40 to 40..60 counts through its old
    // rectangle, and one moving the other way through its new one.
    if (!contains(old_rect, last_pointer_) && !contains(new_rect, last_pointer_)) return;
    pending_refresh_ = timers_->schedule_timeout([this] { replay_pointer(); }, 0);
}

void window_basic_aspect::replay_pointer() {
    // The proxy stays until the move is handled, so a control that moves again meanwhile does
    // not schedule another refresh.
    px_window* pw = window_->platform_window();
    // Both coordinates at -1 mean the pointer has left; it may do so between scheduling and this
    // call.
    if (pw && !(last_pointer_.x == -1 && last_pointer_.y == -1)) {
        px_event e;
        e.type = px_event_move;
        e.window = pw;
        // Zeroes the move's other fields, since only the position is known.
        e.move = {};
        e.move.x = last_pointer_.x;
        e.move.y = last_pointer_.y;
        window_->handle_event(e);
    }
    pending_refresh_ = nullptr;
}
