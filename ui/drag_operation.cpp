/*
 * Runs one drag of application data through to its end. start_drag_operation paints the dragged
 * control into a texture, builds the handler with a preview window showing it, and hands the
 * handler to the origin window. Moves become enter, move and leave messages to controls in
 * whichever window lies under the pointer; a release becomes a drop and Escape a cancel. The
 * preview is hidden while a control has taken the drag. operation_.source is set to null before
 * the source is told how the drag ended, so it hears of only one ending.
 */
#include "ui/drag_operation.h"

#include <cmath>
#include <memory>

#include "core/clock.h"
#include "px/event.h"
#include "px/fill.h"
#include "px/keys.h"
#include "px/platform.h"
#include "px/render_context.h"
#include "px/texture.h"
#include "ui/window_factory.h"
#include "ui/window_impl.h"

namespace {

// A borderless popup that takes no activation and no focus.
constexpr int32_t preview_window_flags = 281;

bool contains(const rect& r, vec2 p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

rect grown(const rect& r, double by) { return {r.left - by, r.top - by, r.right + by, r.bottom + by}; }

rect client_screen_rect(px_window* pw) {
    vec2 origin = px_window_screen_origin(pw), size = px_window_client_size(pw);
    return {origin.x, origin.y, origin.x + size.x, origin.y + size.y};
}

vec2 operator-(vec2 a, vec2 b) { return {a.x - b.x, a.y - b.y}; }
vec2 operator+(vec2 a, vec2 b) { return {a.x + b.x, a.y + b.y}; }

}  // namespace

void owned_window::reset(window_impl* w) {
    // window_ already holds the new value when the old window goes, and the old one's handler is
    // cleared, so its destruction does not lead to a second delete in window_destroyed.
    window_impl* old = std::exchange(window_, w);
    if (window_) window_->set_handler(this);
    if (!old) return;
    old->set_handler(nullptr);
    if (px_window* pw = old->platform_window()) px_destroy_window(pw);
    delete old;
}

px_window* owned_window::platform_window() const { return window_ ? window_->platform_window() : nullptr; }

void owned_window::window_destroyed(window_impl* w) {
    if (w != window_) return;
    window_ = nullptr;
    delete w;
}

void simple_texture_control::paint(px_render_context* context, const rect&) {
    if (!texture) return;
    ipoint size = px_texture_size(texture);
    context->fill_rect({0, 0, frame.width(), frame.height()}, px_fill(texture, 0, {double(size.x), double(size.y)}));
}

drag_operation_handler::drag_operation_handler(window_impl* origin, window_factory* factory, int32_t texture,
                                               drag_source* source, drag_data* data, vec2 grab_offset)
    : origin_(origin), texture_(texture), last_tick_(now_seconds()) {
    operation_.data = data;
    operation_.grab_offset = grab_offset;
    operation_.source = source;
    ipoint size = texture ? px_texture_size(texture) : ipoint{};
    // Without a factory the drag runs with no preview, and the texture is still released in the
    // destructor.
    if (factory) {
        SP<control> picture(new simple_texture_control(texture));
        preview_.reset(factory->create_window(nullptr, size.x, size.y, "", preview_window_flags, picture.get()));
    }
}

drag_operation_handler::~drag_operation_handler() {
    // Covers a drag cut short, such as by lost capture: after a drop or Escape, target_ and source
    // are already empty.
    if (target_) leave_target(last_screen_point_);
    if (drag_source* s = std::exchange(operation_.source, nullptr)) s->drag_cancelled();
    // The preview paints from the texture, so its window goes first.
    preview_.reset();
    if (texture_) px_release_texture(texture_);
}

void drag_operation_handler::send(control* c, int32_t code, vec2 point) {
    drag_message m{point, &operation_};
    c->handle_message(code, &m);
}

vec2 drag_operation_handler::in_target_window(vec2 screen_point) const {
    px_window* pw = control::px_window(target_.get());
    return pw ? screen_point - px_window_screen_origin(pw) : screen_point;
}

void drag_operation_handler::leave_target(vec2 screen_point) {
    // Worked out before target_ is emptied, because in_target_window reads it.
    vec2 p = in_target_window(screen_point);
    SP<control> t = std::move(target_);
    send(t.get(), msg_drag_leave, p);
}

void drag_operation_handler::show_preview() {
    if (px_window* pw = preview_.platform_window()) px_show_window_inactive(pw);
}

window_impl* drag_operation_handler::window_at(vec2 screen_point) const {
    std::vector<window_impl*> windows = window_impl::all_windows();
    // Where several windows overlap, the last in the list wins. The preview is skipped because it
    // follows the pointer and would hide the window beneath.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        window_impl* w = *it;
        // A hidden window is not under the pointer.
        if (w == preview_.get() || !px_window_visible(w->platform_window())) continue;
        if (contains(client_screen_rect(w->platform_window()), screen_point)) return w;
    }
    return nullptr;
}

int32_t drag_operation_handler::handle_event(const px_event& event) {
    px_window* origin_window = origin_->platform_window();
    vec2 origin = origin_window ? px_window_screen_origin(origin_window) : vec2{};
    switch (event.type) {
    case px_event_move: {
        // Event points are relative to the origin window, yet the target may be in another one:
        // with the origin at (300, 200), a point (50, -20) is (350, 180) on the screen.
        vec2 screen = origin + vec2{event.move.x, event.move.y};
        last_screen_point_ = screen;
        if (px_window* preview = preview_.platform_window())
            px_move_window(preview, screen - operation_.grab_offset, false);
        double m = px_scale_round(20);
        px_window* target_window = target_ ? control::px_window(target_.get()) : nullptr;
        window_impl* w = window_at(screen);
        px_window* pw = w ? w->platform_window() : nullptr;
        // With no window under the pointer, the target's own still counts within the margin, so a
        // slight overshoot doesn't lose the target.
        if (!w && target_window && contains(grown(client_screen_rect(target_window), m), screen)) pw = target_window;
        if (!pw) {
            if (target_) {
                leave_target(screen);
                show_preview();
            }
            return goes_on;
        }
        vec2 p = screen - px_window_screen_origin(pw);
        // The margin lets a target hold on even over its neighbours: if it spans x 100 to 200 and
        // m is 20, a pointer at 215 still sends a move and one at 225 a leave.
        if (target_) {
            // Only the target's own window can keep it.
            if (pw == target_window && contains(grown(control::rect_in_window(target_.get()), m), p)) {
                send(target_.get(), msg_drag_move, p);
            } else {
                leave_target(screen);
                show_preview();
            }
        }
        // Also reached right after a leave, so one move can send a leave to one control and an
        // enter to the next.
        if (!target_) {
            window_impl* over = w;
            if (!over)
                for (window_impl* candidate : window_impl::all_windows())
                    if (candidate->platform_window() == pw) over = candidate;
            drag_message message{p, &operation_};
            control* taker = over ? dispatch_at_point(msg_drag_enter, &message, over->root(), p) : nullptr;
            if (taker) {
                target_ = taker;
                if (px_window* preview = preview_.platform_window()) px_hide_window(preview);
            }
        }
        return goes_on;
    }
    case px_event_button: {
        if (event.button.button != px_button_left || event.button.clicks != 0) return not_used;
        vec2 screen = origin + vec2{event.button.x, event.button.y};
        last_screen_point_ = screen;
        // Taken out before the calls, so the receiver of msg_drop sees no source and the
        // destructor does not cancel a finished drag.
        drag_source* source = std::exchange(operation_.source, nullptr);
        if (target_ && control::px_window(target_.get())) {
            vec2 p = in_target_window(screen);
            // The source is told first, so it can let go of the data before the target takes it
            // in.
            if (source) source->dragged_away();
            SP<control> t = std::move(target_);
            send(t.get(), msg_drop, p);
        } else {
            // Released where nothing took the drag: the picture's top-left on the screen.
            target_ = nullptr;
            if (source) source->drag_dropped_outside(screen - operation_.grab_offset, operation_.data.get());
        }
        return over;
    }
    case px_event_key:
        if (!event.key.pressed || event.key.key_code != px_key_escape) return not_used;
        if (target_) leave_target(last_screen_point_);
        if (drag_source* source = std::exchange(operation_.source, nullptr)) source->drag_cancelled();
        return over;
    default: return not_used;
    }
}

void drag_operation_handler::tick(double now) {
    double elapsed = now - last_tick_;
    // Updated without a target too, so a new target's first amount doesn't include all the time
    // before it. Ticks at 10.0 and 10.25 send 0.25.
    last_tick_ = now;
    if (target_) target_->handle_message(msg_drag_autoscroll, &elapsed);
}

drag_operation_handler* start_drag_operation(window_impl* origin, control* c, window_factory* factory,
                                             drag_source* source, drag_data* data, vec2 pointer_point,
                                             vec2 grab_offset) {
    // On the early return below this frees data that nobody else holds; the source is told
    // nothing.
    SP<drag_data> hold(data);
    if (!origin || !origin->drag_enabler || !c) return nullptr;
    // Rounded up, so a width of 100.2 gets 101 pixels and its last part is not cut off.
    int32_t width = int32_t(std::ceil(c->frame.width())), height = int32_t(std::ceil(c->frame.height()));
    int32_t texture = px_texture_create(width, height, false);
    if (px_render_context* context = texture_render_context_new(texture, 1.0)) {
        rect all{0, 0, double(width), double(height)};
        control::paint_tree(context, c, all, {0, 0}, &all, 1);
        delete context;
    }
    SP<drag_operation_handler> op(new drag_operation_handler(origin, factory, texture, source, data, grab_offset));
    if (px_window* pw = origin->platform_window())
        if (window_impl* preview = op->preview(); preview && preview->platform_window()) {
            // Placed before it is shown, so it doesn't flash elsewhere. A window at (300, 200), a
            // pointer at (50, 40) and a grab offset of (10, 5) put it at (340, 235).
            px_move_window(preview->platform_window(), px_window_screen_origin(pw) + pointer_point - grab_offset,
                           false);
            px_show_window_inactive(preview->platform_window());
        }
    origin->start_drag(op.get());
    // A made-up move at the starting point lets a control already under the pointer take the drag
    // at once, without waiting for the mouse to move.
    px_event move;
    move.type = px_event_move;
    move.window = origin->platform_window();
    move.move = {};
    move.move.x = pointer_point.x;
    move.move.y = pointer_point.y;
    op->handle_event(move);
    return op.get();
}
