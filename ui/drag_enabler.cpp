/*
 * Routes a window's events to the drag in progress, or looks for one to start when the left button
 * goes down. The areas where a drag can start are gathered in window coordinates ahead of the
 * press, and the same list gives the platform its cursor rectangles. Starting a drag captures the
 * mouse and starts the window's ticks; ending it undoes the capture and gathers the areas again.
 * Drags from the platform take a separate path: platform_drag_over picks drop_target_, which the
 * leave and drop calls use up.
 */
#include "ui/drag_enabler.h"

#include <algorithm>

#include "px/event.h"
#include "px/platform.h"
#include "ui/control.h"
#include "ui/window_impl.h"

namespace {

bool contains(const rect& r, double x, double y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

rect intersect(const rect& a, const rect& b) {
    // Rectangles that don't meet give left >= right or top >= bottom, and contains() then matches
    // no point.
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

rect moved(const rect& r, vec2 by) { return {r.left + by.x, r.top + by.y, r.right + by.x, r.bottom + by.y}; }

// Areas keep plain pointers to their owners, which may have left the tree (and been freed) since
// the areas were gathered; a press asks only owners still found from the root.
bool in_tree(const control* root, const control* c) {
    // c is compared by address and never dereferenced, so it may be a dead pointer; root must not
    // be null.
    if (root == c) return true;
    for (const control* child = root->first_child; child; child = child->next_sibling)
        if (in_tree(child, c)) return true;
    return false;
}

void collect(control* c, vec2 origin, const rect& clip, std::vector<drag_area>& out) {
    // Earlier entries are already in window coordinates, so only those c adds are shifted and
    // clipped. A strip from 0 to 5 in a child whose frame starts at 10, under an origin of 100,
    // becomes 110 to 115.
    size_t first = out.size();
    c->collect_drag_areas(out);
    for (size_t i = first; i < out.size(); ++i) out[i].area = intersect(moved(out[i].area, origin), clip);
    for (control* child = c->first_child; child; child = child->next_sibling) {
        vec2 child_origin{origin.x + child->frame.left, origin.y + child->frame.top};
        collect(child, child_origin, intersect(moved(child->frame, origin), clip), out);
    }
}

}  // namespace

// 3 with 16 gives 16, while 8 with 16 gives 24, both directions at once.
int32_t combine_cursors(int32_t a, int32_t b) { return a < 8 || b < 8 ? std::max(a, b) : a | b; }

// ---- multi_drag_handler

int32_t multi_drag_handler::handle_event(const px_event& event) {
    bool used = false;
    for (size_t i = 0; i < children_.size();) {
        SP<drag_handler> child = children_[i];
        int32_t state = child->handle_event(event);
        if (state != not_used) used = true;
        // i stays put after an erase because the next child has moved into its place. A child's
        // over_pass_on is not kept: the group reports plain over once the last child ends.
        if (state == over || state == over_pass_on) children_.erase(children_.begin() + std::ptrdiff_t(i));
        else ++i;
    }
    if (children_.empty()) return over;
    return used ? goes_on : not_used;
}

int32_t multi_drag_handler::cursor() {
    int32_t kind = 0;
    for (auto& child : children_) kind = combine_cursors(kind, child->cursor());
    return kind;
}

// ---- window_drag_enabler

window_drag_enabler::window_drag_enabler(window_impl* window, window_aspect* pointer_aspect)
    : window_(window), pointer_aspect_(pointer_aspect) {
    window_->drag_enabler = this;
}

window_drag_enabler::~window_drag_enabler() {
    if (active_)
        if (px_window* pw = window_->platform_window()) px_release_mouse(pw);
    if (window_->drag_enabler == this) window_->drag_enabler = nullptr;
}

bool window_drag_enabler::handle_event(const px_event& event) {
    px_window* pw = window_->platform_window();
    if (!pw) return false;
    if (active_) {
        // Handling the event may end or replace the drag, which drops active_; this reference
        // keeps the handler alive until it returns.
        SP<drag_handler> handler = active_;
        if (event.type >= px_event_key && event.type <= px_event_leave) {
            int32_t state = handler->handle_event(event);
            if (state == drag_handler::over || state == drag_handler::over_pass_on) {
                // If the handler began another drag meanwhile, that one must keep running.
                if (active_ == handler) end_drag();
                if (pointer_aspect_) pointer_aspect_->handle_event(event);
                if (state == drag_handler::over) return true;
            } else {
                px_set_cursor(pw, handler->cursor());
                return true;
            }
        } else if (event.type == px_event_capture_lost) {
            end_drag();
            return true;
        }
    }
    control* root = window_->root();
    if (!root) return false;
    // These events may have changed the layout, but the areas are gathered only at the next move,
    // so a burst of events costs one walk of the tree.
    if (event.type != px_event_move && event.type != px_event_leave) areas_stale_ = true;
    if (event.type == px_event_button && event.button.button == px_button_left && event.button.clicks != 0) {
        std::vector<SP<drag_handler>> handlers;
        std::vector<drag_area> areas = areas_;  // a control's answer may change the list
        for (const drag_area& a : areas) {
            // in_tree runs before the owner is touched, and last because it walks the tree. Where
            // two strips overlap, each can give a handler and one press runs both.
            if (!a.owner || !contains(a.area, event.button.x, event.button.y) || !in_tree(root, a.owner)) continue;
            if (SP<drag_handler> h = a.owner->begin_drag(a.id, event)) handlers.push_back(std::move(h));
        }
        if (!handlers.empty()) {
            SP<drag_handler> multi(new multi_drag_handler(std::move(handlers)));
            begin_drag(multi.get());
            // The pointer automaton's press is cleared here once that aspect exists (it also
            // forgets the press when told the button event was taken).
            return true;
        }
    }
    if (event.type == px_event_move && areas_stale_) {
        update_drag_areas();
        areas_stale_ = false;
    }
    return false;
}

void window_drag_enabler::event_taken(const px_event& event) {
    if (event.type == px_event_move && areas_stale_) {
        update_drag_areas();
        areas_stale_ = false;
    }
}

void window_drag_enabler::begin_drag(drag_handler* handler) {
    // The mouse is already captured and the ticks were already started, so a replacement needs
    // neither.
    if (active_) {
        active_ = handler;
        return;
    }
    active_ = handler;
    if (!active_) return;
    if (px_window* pw = window_->platform_window()) {
        px_set_cursor(pw, active_->cursor());
        px_capture_mouse(pw);
    }
    window_->start_ticks();
}

void window_drag_enabler::end_drag() {
    if (!active_) return;
    // Cleared before the mouse is released: a px_event_capture_lost arriving from that call finds
    // no drag to end.
    active_ = nullptr;
    px_window* pw = window_->platform_window();
    if (pw) px_release_mouse(pw);
    update_drag_areas();
    areas_stale_ = false;
    if (pw) px_reset_cursor(pw);
}

int32_t window_drag_enabler::drag_cursor() { return active_ ? active_->cursor() : 0; }

void window_drag_enabler::tick(double now) {
    if (!active_) return;
    SP<drag_handler> handler = active_;
    handler->tick(now);
}

void window_drag_enabler::update_drag_areas() {
    areas_.clear();
    // The root's top-left counts as the window's origin; only its size is used, as the outermost
    // clip.
    if (control* root = window_->root())
        collect(root, {0, 0}, {0, 0, root->frame.width(), root->frame.height()}, areas_);
    px_window* pw = window_->platform_window();
    if (!pw) return;
    std::vector<px_cursor_rect> rects;
    rects.reserve(areas_.size());
    for (const drag_area& a : areas_) rects.push_back({a.area, a.cursor});
    px_set_cursor_rects(pw, rects.data(), int32_t(rects.size()));
}

// ---- platform drag and drop

int32_t window_drag_enabler::platform_drag_over(vec2 point, px_shared_data* data, int32_t effect) {
    platform_drag_message m{point, data, effect};
    SP<control> target(dispatch_at_point(msg_platform_drop_data, &m, window_->root(), point));
    if (target != drop_target_) {
        if (drop_target_) drop_target_->handle_message(msg_platform_drag_leave, &m);
        if (target) target->handle_message(msg_platform_drag_enter, &m);
        drop_target_ = target;
    }
    if (!drop_target_) return 0;
    SP<control> hold = drop_target_;
    // m.effect is read after the call, so a target's change to it reaches the caller.
    return hold->handle_message(msg_platform_drag_over, &m) ? m.effect : 0;
}

void window_drag_enabler::platform_drag_leave(px_shared_data* data) {
    // Taken out first, so a nested call finds no target and the leave is sent once.
    SP<control> target = std::move(drop_target_);
    if (!target) return;
    platform_drag_message m{{}, data, 0};
    target->handle_message(msg_platform_drag_leave, &m);
}

bool window_drag_enabler::platform_drop(vec2 point, px_shared_data* data, int32_t effect) {
    // The target is the one the last platform_drag_over chose; the point is not looked up again,
    // and without such a target the drop is refused.
    SP<control> target = std::move(drop_target_);
    if (!target) return false;
    platform_drag_message m{point, data, effect};
    return target->handle_message(msg_platform_drop, &m);
}
