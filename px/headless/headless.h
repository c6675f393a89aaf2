// The headless back end: windows in memory painted into cairo image surfaces, a monitor of a chosen
// size and scale, and input that tests inject with their own timestamps. The loop, queue and timers
// are GLib's, as with GTK.

#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

#include "core/geometry.h"
#include "px/backend.h"

struct px_headless_options {
    double monitor_width = 1920, monitor_height = 1080;
    double scale = 1.0;  // the monitor's scale and the DPI scale
    int32_t double_click_time = 500;
    double caret_blink_period = 1.2;
};

// Installs the back end (and starts the layer over it); uninstalling destroys every window left.
void px_headless_install(const px_headless_options& options = {});
void px_headless_uninstall();

// Injected input is queued and delivered as one batch, followed by the batch's motion flush, by
// the running loop or by px_headless_dispatch. Positions are client pixels; times are ms.
void px_headless_motion(px_window* window, vec2 position, uint32_t time, int32_t state = 0);
void px_headless_button(px_window* window, vec2 position, int32_t button, bool press, uint32_t time, int32_t state = 0);
// A key; when no handler takes a press, its UTF-16 text follows as characters.
void px_headless_key(px_window* window, bool pressed, int32_t key_code, int32_t modifiers,
                     const std::u16string& text = {});
void px_headless_utf16(px_window* window, const std::u16string& units);
// The input method: a composition (UTF-8, with the cursor range in characters) and its commit.
void px_headless_preedit(px_window* window, const std::string& text, int64_t cursor_begin, int64_t cursor_end);
void px_headless_commit(px_window* window, const std::string& text);
// Where the last composition asked the candidate window to go.
rect px_headless_candidate_location(px_window* window);
void px_headless_scroll(px_window* window, vec2 position, const px_scroll_payload& scroll);
// A request of the window's scroll bar (px_scroll_bar_*), at the pointer's last position.
void px_headless_scroll_bar(px_window* window, bool horizontal, int32_t request);
void px_headless_close(px_window* window);
void px_headless_dispatch();

// Paints what is invalid (everything after a resize or the first show); false when nothing was.
bool px_headless_paint(px_window* window);
// The window's surface as last painted (null before the first paint).
cairo_surface_t* px_headless_surface(px_window* window);
// The area invalidated since the last paint (empty when none).
irect px_headless_invalid_area(px_window* window);
std::string px_headless_title(px_window* window);
int32_t px_headless_cursor(px_window* window);

// The in-process drag session. A drag out of a window (px_do_drag) goes where the plan says: with
// a target it enters the target window at the point and drops there, as a platform drag would,
// and the effect is what the target answered when it took the drop; without one it ends outside
// with the planned effect (another program taking a copy, say). Either way the effect is one the
// source allowed. Each plan serves one drag; with none a drag is cancelled.
struct px_headless_drop_plan {
    px_window* target = nullptr;
    vec2 point;
    int32_t outside_effect = 0;
};
void px_headless_plan_drop(const px_headless_drop_plan& plan);
// What the last drag carried and how it ended.
struct px_headless_drag_record {
    int32_t drags = 0;  // since the back end was installed
    std::string text;
    int32_t allowed_effects = 0;
    int32_t effect = 0;
};
px_headless_drag_record px_headless_last_drag();
