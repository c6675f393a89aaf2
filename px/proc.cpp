// The event procedure: turns what a back end's native window reports into px_events, with the
// layer's own motion coalescing, click counting and surrogate pairing.
#include <algorithm>
#include <cmath>

#include "core/utf.h"
#include "px/backend.h"
#include "px/platform.h"
#include "px/render_context.h"

namespace {

// False for null, for a window being destroyed and for one not listed in px_windows().
bool live(px_window* w) {
    const auto& list = px_windows();
    return w && !w->destroying && std::find(list.begin(), list.end(), w) != list.end();
}

// A disabled window (the owner of a running modal loop) takes no input; the rest still reaches it.
bool takes_input(px_window* w) { return live(w) && w->enabled; }

// Fills in the window for the caller. The answer is the handler's; of the callers here only
// px_proc_key passes it on.
bool send(px_window* w, px_event& e) {
    e.window = w;
    bool taken = w->handler->handle_event(e);
    return taken;
}

// Keeps the last five velocities in a ring with a running sum. The sixth sample takes the place of
// the first, so the first is subtracted before its slot is overwritten. velocity_count matters
// only until the ring has filled once.
void add_velocity_sample(px_window* w, vec2 sample) {
    if (w->velocity_full) {
        w->velocity_sum.x -= w->velocity_ring[w->velocity_next].x;
        w->velocity_sum.y -= w->velocity_ring[w->velocity_next].y;
    } else {
        ++w->velocity_count;
    }
    w->velocity_ring[w->velocity_next] = sample;
    w->velocity_sum.x += sample.x;
    w->velocity_sum.y += sample.y;
    w->velocity_next = (w->velocity_next + 1) % 5;
    if (w->velocity_next == 0) w->velocity_full = true;
}

// The mean of the samples held so far, zero when there are none.
vec2 velocity_average(const px_window* w) {
    int32_t n = w->velocity_full ? 5 : w->velocity_count;
    if (n == 0) return {};
    return {w->velocity_sum.x / n, w->velocity_sum.y / n};
}

// The ring's old entries can stay: while velocity_full is false they are overwritten without being
// subtracted.
void clear_velocity(px_window* w) {
    w->velocity_next = w->velocity_count = 0;
    w->velocity_full = false;
    w->velocity_sum = {};
}

// Must run before send_move, which replaces the last position and time it measures from. 10 pixels
// in 20 ms give 500 pixels per second.
void sample_motion(px_window* w, vec2 p, uint32_t time) {
    if (!w->has_motion_time) return;
    // The signed difference survives the wrap of the 32-bit clock: from 0xFFFFFFF0 to 0x10 is 32
    // ms.
    double seconds = int32_t(time - w->last_motion_time) / 1000.0;
    if (seconds <= 0) return;  // no time has passed: no speed can be told
    add_velocity_sample(w, {(p.x - w->last_position.x) / seconds, (p.y - w->last_position.y) / seconds});
}

// Reports the move relative to the last one sent; the 0.5 puts the point in the middle of its
// pixel. The window's record is updated before the handler runs, so a nested call measures from
// this move.
void send_move(px_window* w, vec2 p, uint32_t time, int32_t state) {
    px_event e;
    e.type = px_event_move;
    vec2 v = velocity_average(w);
    e.move = {p.x + 0.5, p.y + 0.5, p.x - w->last_position.x, p.y - w->last_position.y, v.x, v.y, state};
    w->last_position = p;
    w->last_motion_time = time;
    w->has_motion_time = true;
    send(w, e);
}

}  // namespace

// Second half of the coalescing begun in px_proc_motion: motions that came while one was pending
// left only their time, so the position is asked of the back end now. The flag is cleared before
// sending, so a flush from inside the handler does nothing more.
void px_flush_motion(px_window* w) {
    if (!live(w) || !w->motion_pending) return;
    w->motion_pending = false;
    px_backend* b = px_current_backend();
    vec2 p = b ? b->pointer_position(w) : w->last_position;
    uint32_t time = w->latest_raw_time;
    if (w->has_motion_time) {
        // After a gap of 500 ms or more the old samples say nothing about the present speed; the
        // move then reports velocity 0.
        if (int32_t(time - w->last_motion_time) >= 500) clear_velocity(w);
        else sample_motion(w, p, time);
    }
    send_move(w, p, time, 0);
}

void px_flush_all_motion() {
    // A copy, since a handler run by a flush may open or close windows and change the list during
    // the loop.
    std::vector<px_window*> windows = px_windows();
    for (px_window* w : windows) px_flush_motion(w);
}

// The first motion is sent at once; until the next flush later ones only update latest_raw_time.
// Other input flushes first, so the handler learns the pointer's position before the key or
// button.
void px_proc_motion(px_window* w, vec2 p, uint32_t time, int32_t state) {
    if (!takes_input(w)) return;
    w->latest_raw_time = time;
    if (w->motion_pending) return;
    sample_motion(w, p, time);
    // Set before sending, so that a motion arriving while the handler runs is held back too.
    w->motion_pending = true;
    send_move(w, p, time, state);
    px_schedule_batch_end();
}

bool px_proc_key(px_window* w, bool pressed, int32_t key_code, int32_t modifiers) {
    if (!takes_input(w)) return false;
    px_flush_motion(w);
    // The flush may have run the handler, which can destroy the window.
    if (!live(w)) return false;
    px_event e;
    e.type = px_event_key;
    // Modifier bits other than these four are dropped.
    e.key = {uint8_t(pressed ? 1 : 0), key_code, modifiers & (px_mod_shift | px_mod_ctrl | px_mod_alt | px_mod_super)};
    bool taken = send(w, e);
    px_schedule_batch_end();
    return taken;
}

void px_proc_code_point(px_window* w, int32_t cp) {
    if (!takes_input(w)) return;
    px_flush_motion(w);
    if (!live(w)) return;
    px_event e;
    e.type = px_event_character;
    e.character.code_point = cp;
    send(w, e);
    px_schedule_batch_end();
}

namespace {

// Null when the window is not live or its handler offers no client; the focus itself is not tested
// here.
px_input_client* focused_input_client(px_window* w) {
    px_window_event_handler* handler = live(w) ? px_window_handler(w) : nullptr;
    return handler ? handler->input_client() : nullptr;
}

}  // namespace

// Shows the text an input method is composing. True only when the client took it; caret, which may
// be null, is written only then. Empty text ends a composition and is refused when none is open.
bool px_proc_preedit(px_window* w, const std::string& text, int64_t cursor_begin, int64_t cursor_end, rect* caret) {
    if (!takes_input(w)) return false;
    px_flush_motion(w);
    px_input_client* client = focused_input_client(w);
    if (!client) return false;
    if (text.empty() && !client->has_marked_text()) return false;
    client->set_marked_text(text, cursor_begin, cursor_end);
    // Read after the new text is set, so the rectangle belongs to the composition as it now
    // stands. An end left at -1 counts as 0.
    if (caret) {
        int64_t a = -1, b = -1;
        client->selected_range(a, b);
        *caret = client->caret_rect(b < 0 ? 0 : b);
    }
    px_schedule_batch_end();
    return true;
}

void px_proc_commit(px_window* w, const std::string& text) {
    if (!takes_input(w)) return;
    // The composition goes first, so that the committed text is typed once at every caret.
    if (px_input_client* client = focused_input_client(w))
        if (client->has_marked_text()) client->set_marked_text(std::string(), 0, 0);
    for (char32_t cp : utf8_to_utf32(substring(text))) {
        // The handler of an earlier character may have closed the window; the rest of the text is
        // then dropped.
        if (!live(w)) break;
        px_proc_code_point(w, int32_t(cp));
    }
}

// Joins surrogates that arrive in separate calls, holding the high one in the window. 0xD83D then
// 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
void px_proc_utf16_unit(px_window* w, uint16_t unit) {
    if (!takes_input(w)) return;
    if (w->pending_high_surrogate) {
        uint16_t high = w->pending_high_surrogate;
        w->pending_high_surrogate = 0;
        if (unit >= 0xDC00 && unit <= 0xDFFF)
            px_proc_code_point(w, 0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00));
        // Anything else breaks the pair; the unit goes with it.
        return;
    }
    // A low surrogate with no high one before it matches neither branch and is dropped.
    if (unit < 0xD800 || unit > 0xDFFF) px_proc_code_point(w, unit);
    else if (unit <= 0xDBFF) w->pending_high_surrogate = unit;
}

void px_proc_button(px_window* w, vec2 p, int32_t button, bool press, uint32_t time, int32_t state) {
    if (!takes_input(w)) return;
    px_flush_motion(w);
    if (!live(w)) return;
    px_backend* b = px_current_backend();
    int32_t dbl_time = b ? b->double_click_time() : 500;
    // floor rather than a cast, so that positions left of or above the window round the same way:
    // -0.5 becomes -1.
    ipoint ip{int32_t(std::floor(p.x)), int32_t(std::floor(p.y))};
    int32_t clicks = 0;
    if (!press) {
        // The release belonging to a second press that was not reported.
        if (w->swallow_release == button) {
            w->swallow_release = 0;
            return;
        }
    } else {
        // A double press: the second of two presses of one button close in time and place, the
        // first of which was a single press.
        int32_t ddx = ip.x - w->last_press_position.x, ddy = ip.y - w->last_press_position.y;
        // Requiring a single press before makes quick left presses in one place count 1, 2, 3, 1,
        // 2, 3.
        bool is_double = w->last_press_button == button && w->last_press_clicks == 1 &&
                         int32_t(time - w->last_press_time) <= dbl_time && std::abs(ddx) <= 2 && std::abs(ddy) <= 2;
        if (is_double && button != px_button_left) {
            // Only the left button counts double clicks; the other buttons' second press and its
            // release give nothing.
            w->last_press_button = 0;
            // With the record cleared, the next press of this button counts as a single one again.
            w->last_press_clicks = 0;
            w->swallow_release = button;
            return;
        }
        if (is_double) {
            clicks = 2;
            w->double_click_deadline_set = true;
            w->double_click_deadline = time + uint32_t(dbl_time);
            w->double_click_position = ip;
        } else {
            clicks = 1;
            // A third press counts when it comes before the deadline set by the double press and
            // less than 4 pixels from it: an offset of (3, 2) gives 13 and passes, (4, 0) gives 16
            // and does not.
            if (button == px_button_left && w->double_click_deadline_set &&
                int32_t(time - w->double_click_deadline) < 0) {
                int32_t dx = ip.x - w->double_click_position.x, dy = ip.y - w->double_click_position.y;
                if (dx * dx + dy * dy < 16) clicks = 3;
            }
            w->double_click_deadline_set = false;
            w->double_click_position = {};
        }
        w->last_press_button = button;
        w->last_press_clicks = clicks;
        w->last_press_time = time;
        w->last_press_position = ip;
    }
    px_event e;
    e.type = px_event_button;
    // A release carries 0 clicks.
    e.button = {p.x + 0.5, p.y + 0.5, button, clicks, state};
    send(w, e);
    px_schedule_batch_end();
}

// Asks only for a live window at first, since the scroll may end up at a pop-up; whether input is
// taken is tested on the final target.
void px_proc_scroll(px_window* w, vec2 p, px_scroll_payload s) {
    if (!live(w)) return;
    px_flush_motion(w);
    if (!live(w)) return;
    // Scroll over an owned pop-up that lies over this window goes to the pop-up.
    px_backend* b = px_current_backend();
    px_window* target = w;
    if (b) {
        vec2 screen{b->screen_origin(w).x + p.x, b->screen_origin(w).y + p.y};
        for (px_window* child : px_windows()) {
            if (child->parent != w || !b->visible(child)) continue;
            vec2 o = b->screen_origin(child), sz = b->client_size(child);
            // Right and bottom edges are outside. The first match in creation order wins, and the
            // point is moved into its client coordinates.
            if (screen.x >= o.x && screen.x < o.x + sz.x && screen.y >= o.y && screen.y < o.y + sz.y) {
                target = child;
                p = {screen.x - o.x, screen.y - o.y};
                break;
            }
        }
    }
    if (!target->enabled) return;
    // Gives pixel scrolling its phases. With scroll_stopped false at first, a scroll without a
    // phase, a stop and another scroll go out as update, end, begin. Scrolling by lines or pages
    // alone keeps the phase it came with.
    if (s.pixels_x != 0 || s.pixels_y != 0 || s.is_stop) {
        if (s.is_stop) {
            s.phase = px_phase_end;
            target->scroll_stopped = true;
        } else if (target->scroll_stopped) {
            s.phase = px_phase_begin;
            target->scroll_stopped = false;
        } else if (s.phase == px_phase_none) {
            s.phase = px_phase_update;
        }
    }
    s.x = p.x + 0.5;
    s.y = p.y + 0.5;
    px_event e;
    e.type = px_event_scroll;
    e.scroll = s;
    send(target, e);
    px_schedule_batch_end();
}

// Disabled windows get these events too, as they are not user input. A size event leaves a pending
// motion pending.
void px_proc_simple(px_window* w, int32_t type) {
    if (!live(w)) return;
    if (type != px_event_size) px_flush_motion(w);
    if (!live(w)) return;
    px_event e;
    e.type = type;
    send(w, e);
    px_schedule_batch_end();
}

void px_proc_file_dropped(px_window* w, vec2 p, const char* path) {
    if (!takes_input(w)) return;
    px_event e;
    e.type = px_event_file_dropped;
    e.drop = {p.x + 0.5, p.y + 0.5, path};
    send(w, e);
    px_schedule_batch_end();
}

void px_proc_close(px_window* w) {
    // A disabled window cannot be closed by the user; its modal window has to go first.
    if (!takes_input(w)) return;
    px_request_close(w);
}

void px_request_close(px_window* w) {
    if (!live(w)) return;
    // The handler may refuse, or may have destroyed the window itself while being asked.
    if (!w->handler->close_requested() || !live(w)) return;
    // The owner takes input again before this window goes, so that it is the one activated next.
    if (w->owner) px_set_window_enabled(w->owner, true);
    px_destroy_window(w);
}

// Turns a scroll bar request into a scroll event of one line or page on one axis, negative for
// back. Pop-ups and unknown requests give nothing.
void px_proc_scroll_bar(px_window* w, bool horizontal, int32_t request) {
    if (!takes_input(w) || (w->flags & px_window_popup)) return;
    float lines = 0, pages = 0;
    switch (request) {
    case px_scroll_bar_line_back: lines = -1; break;
    case px_scroll_bar_line_forward: lines = 1; break;
    case px_scroll_bar_page_back: pages = -1; break;
    case px_scroll_bar_page_forward: pages = 1; break;
    default: return;
    }
    px_flush_motion(w);
    // The full test again: the flushed move may have led the handler to disable this window as
    // well as to close it.
    if (!takes_input(w)) return;
    px_backend* b = px_current_backend();
    vec2 p = b ? b->pointer_position(w) : w->last_position;
    px_event e;
    e.type = px_event_scroll;
    e.scroll.x = p.x + 0.5;
    e.scroll.y = p.y + 0.5;
    (horizontal ? e.scroll.lines_x : e.scroll.lines_y) = lines;
    (horizontal ? e.scroll.pages_x : e.scroll.pages_y) = pages;
    e.scroll.from_scroll_bar = 1;
    send(w, e);
    px_schedule_batch_end();
}

namespace {
// Counts over all windows, including paints that end because pre_paint closed the window.
uint64_t paints = 0;
}  // namespace

uint64_t px_paint_count() { return paints; }

void px_proc_paint(px_window* w, cairo_surface_t* surface, const rect& bounds, const std::vector<rect>& dirty) {
    if (!live(w)) return;
    ++paints;
    w->handler->pre_paint();
    if (!live(w)) return;
    // A layered window is painted whole every time, since the whole surface is shown.
    rect b = bounds;
    if (w->layered) {
        b = {0, 0, double(cairo_image_surface_get_width(surface)), double(cairo_image_surface_get_height(surface))};
        // Clears the surface to transparent, so that pixels of an earlier paint do not show
        // through.
        cairo_t* cr = cairo_create(surface);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_destroy(cr);
    }
    // An empty dirty list means the whole bounds.
    std::vector<rect> list = w->layered || dirty.empty() ? std::vector<rect>{b} : dirty;
    cairo_surface_flush(surface);
    {
        // The inner block destroys the context, and with it its hold on the surface, before the
        // last flush.
        cairo_render_context context(surface, b);
        w->handler->paint(&context, b, list.data(), int32_t(list.size()));
    }
    cairo_surface_flush(surface);
}
