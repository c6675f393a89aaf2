// What a back end of the platform layer provides, and the window record the layer keeps for every
// native window. The layer's own logic (event procedure, placement, titles, cursors, loops) sits
// above this, so it is the same on every back end.

#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/geometry.h"
#include "core/ui_queue.h"
#include "px/dialogs.h"
#include "px/drag.h"
#include "px/event.h"
#include "px/menu.h"
#include "px/platform.h"

struct px_layer;

struct px_layer_placement {
    px_layer_placement* prev = nullptr;
    px_layer_placement* next = nullptr;
    px_layer_placement* first = nullptr;
    px_layer_placement* last = nullptr;
    px_layer_placement* parent = nullptr;
    px_window* window = nullptr;
    ipoint origin, offset, size;
    int32_t z = 0;
    px_layer* layer = nullptr;  // the bitmap shown, when placed by px_layer_place
};

struct px_loop_frame;

struct px_window {
    void* native = nullptr;  // the back end's window
    px_window_event_handler* handler = nullptr;
    px_window* parent = nullptr;
    px_window* owner = nullptr;
    int32_t flags = 0;
    vec2 offset_in_parent;  // client origin relative to the parent's

    bool full_screen = false, has_menu_bar = false, layered = false;
    bool automatic_cursor = true;
    int32_t fixed_cursor = 0;
    std::vector<px_cursor_rect> cursor_rects;

    // Pointer motion.
    bool motion_pending = false;
    vec2 last_position;
    uint32_t last_motion_time = 0;
    bool has_motion_time = false;
    uint32_t latest_raw_time = 0;  // of the newest motion seen, delivered or not
    vec2 velocity_ring[5];
    int32_t velocity_next = 0;
    int32_t velocity_count = 0;
    bool velocity_full = false;
    vec2 velocity_sum;

    // Click counting.
    int32_t last_press_button = 0;
    int32_t last_press_clicks = 0;
    uint32_t last_press_time = 0;
    ipoint last_press_position;
    bool double_click_deadline_set = false;
    uint32_t double_click_deadline = 0;
    ipoint double_click_position;
    int32_t swallow_release = 0;  // the button whose release belongs to a dropped double click

    uint16_t pending_high_surrogate = 0;

    // Scroll gestures.
    bool scroll_stopped = true;

    px_layer_placement layers;  // root
    SP<px_timeout_work_proxy> pending_timeout;
    px_loop_frame* modal_frame = nullptr;  // the loop this window runs modally
    bool enabled = true;                   // false while a modal window of its own runs
    bool destroying = false;

    // Menu bar (px/menu.h). menu_bar_stale: a new description came while a menu of the bar was
    // open; the bar is rebuilt once that menu closes.
    bool menu_auto_hide = false, menu_bar_shown = false, lone_alt = false, menu_bar_stale = false;
};

class px_backend {
public:
    virtual ~px_backend() = default;

    // Brings up the native side for px_init (options px_init_*); without a display it still starts
    // and has_display answers false.
    virtual void start(int32_t options) { (void)options; }
    // The DPI scale the display asks for; px_init applies it.
    virtual double display_dpi_scale() { return 1.0; }
    // False: no display, and windows cannot be made.
    virtual bool has_display() = 0;
    // Makes the native window of a record whose flags, parent and owner are set.
    virtual bool create_native(px_window* window, double width, double height, const char* title) = 0;
    // Frees the native window; the layer has already sent the destroyed event.
    virtual void destroy_native(px_window* window) = 0;

    virtual void show(px_window* window, bool activate) = 0;
    virtual void hide(px_window* window) = 0;
    virtual bool visible(px_window* window) = 0;
    virtual void activate(px_window* window) = 0;
    virtual void focus(px_window* window) = 0;
    virtual bool has_focus(px_window* window) = 0;
    virtual void capture(px_window* window, bool on) = 0;

    virtual vec2 screen_origin(px_window* window) = 0;
    virtual vec2 client_size(px_window* window) = 0;
    // The client rectangle in screen pixels while neither maximised, minimised nor full screen.
    virtual rect normal_frame(px_window* window) = 0;
    virtual void set_frame(px_window* window, const rect& client) = 0;
    virtual void move(px_window* window, vec2 client_origin) = 0;
    virtual void set_size(px_window* window, vec2 size) = 0;
    virtual bool maximised(px_window* window) = 0;
    virtual bool minimised(px_window* window) = 0;
    virtual void set_maximised(px_window* window, bool on) = 0;
    virtual void set_minimised(px_window* window) = 0;
    virtual void set_full_screen(px_window* window, bool on) = 0;

    virtual void invalidate(px_window* window, const irect& area) = 0;
    virtual void set_title(px_window* window, const std::string& title) = 0;
    virtual void show_cursor(px_window* window, int32_t kind) = 0;

    // The pointer in the window's client pixels.
    virtual vec2 pointer_position(px_window* window) = 0;
    virtual vec2 cursor_position() = 0;
    virtual std::vector<px_monitor> monitors() = 0;
    virtual double caret_blink_period() = 0;
    virtual int32_t double_click_time() = 0;  // ms
    virtual int32_t lines_per_notch() { return 3; }
    // Makes the native window take input or not (the layer also drops input to a disabled one).
    virtual void set_enabled(px_window*, bool) {}
    virtual void* handle(px_window* window) { return window->native; }
    // The window system's id of the window; 0 where it has none (or none yet).
    virtual uint64_t native_id(px_window*) { return 0; }

    // Menus (px/menu.h). Installs the window's menu bar built from the description (null: none).
    virtual void set_menu_bar(px_window*, const px_menu_item*) {}
    // Whether a menu of the window's bar is open (rebuilding the bar would close it).
    virtual bool menu_bar_open(px_window*) { return false; }
    // Shows a pop-up menu at a client point until it closes; the chosen item, or null.
    virtual const px_menu_item* track_popup_menu(px_window*, vec2, const px_menu_item&, px_menu_delegate*) {
        return nullptr;
    }
    // Shows a dialog (px/dialogs.h) modally until it is answered.
    virtual px_dialog_answer run_dialog(const px_dialog_request&) { return {}; }
    // Drags the data out of the window (px/drag.h) until the drag ends, then tells the source.
    virtual void do_drag(px_window*, px_shared_data*, px_drag_source* source, int32_t) {
        if (source) source->finish(0);
    }

    // The clipboard and the primary selection (px/clipboard.h), asked for kinds 0 and 1 only, and
    // a paste with its buffers already emptied. A back end without them, like this default, copies
    // nowhere, reads nothing and never owns the selection.
    virtual void copy_to_clipboard(int32_t, std::string_view, const char*, std::string_view) {}
    // True when the clipboard could be read.
    virtual bool copy_from_clipboard(int32_t, std::string*, const char*, std::string*) { return false; }
    // Makes the callback the owner, holding a reference until another owner takes the selection.
    virtual void set_primary_selection(px_selection_callback*) {}
};

// Installs the back end the free functions use (null removes it) and starts the loop's driver of
// the UI queue over GLib's default main context. The back end is not owned.
void px_install_backend(px_backend* backend, const char* application_name);
// Stops driving the UI queue, destroys every window and forgets loop state; for tests.
void px_uninstall_backend();
px_backend* px_current_backend();

// The event procedure, fed by the back ends with what their native windows report. Positions are
// client pixels (without the +0.5); times are the back end's event times in ms.
bool px_proc_key(px_window* window, bool pressed, int32_t key_code, int32_t modifiers);
void px_proc_utf16_unit(px_window* window, uint16_t unit);
void px_proc_code_point(px_window* window, int32_t code_point);
// The input method's composition: shown through the input client of the focused control, which
// answers where the candidate window goes (false when no client takes it).
bool px_proc_preedit(px_window* window, const std::string& text, int64_t cursor_begin, int64_t cursor_end, rect* caret);
// A committed composition: the composition is cleared, then the text arrives as characters.
void px_proc_commit(px_window* window, const std::string& text);
void px_proc_button(px_window* window, vec2 position, int32_t button, bool press, uint32_t time, int32_t state);
void px_proc_motion(px_window* window, vec2 position, uint32_t time, int32_t state);
void px_flush_motion(px_window* window);
void px_flush_all_motion();
// Sends a scroll event, after filling the position (+0.5) and the begin phase after a stop.
void px_proc_scroll(px_window* window, vec2 position, px_scroll_payload scroll);
void px_proc_simple(px_window* window, int32_t type);  // leave, size, capture lost, focus in and out
void px_proc_file_dropped(px_window* window, vec2 position, const char* path);
// The user's close request: ignored for a disabled window, otherwise px_request_close.
void px_proc_close(px_window* window);
// Asks the handler; when it agrees, enables the owner again and destroys the window.
void px_request_close(px_window* window);

// Requests of the scroll bars an ordinary window keeps for devices that scroll through them.
enum : int32_t {
    px_scroll_bar_line_back = 0,  // a line up or left
    px_scroll_bar_line_forward = 1,
    px_scroll_bar_page_back = 2,
    px_scroll_bar_page_forward = 3,
};
// Sends a scroll event at the pointer of one line or page on the bar's axis, flagged as coming
// from a scroll bar; other requests and pop-ups (which have no scroll bars) give nothing.
void px_proc_scroll_bar(px_window* window, bool horizontal, int32_t request);
// Paints the dirty area into the surface (bounds: what the surface must receive).
void px_proc_paint(px_window* window, cairo_surface_t* surface, const rect& bounds, const std::vector<rect>& dirty);
// How many paints the windows have had (the UI queue's turns wait for one).
uint64_t px_paint_count();
// The native window is gone (or going): the record is unlinked and freed.
void px_proc_destroyed(px_window* window);
// Moves owned windows along with their parent.
void px_proc_moved(px_window* window);

// A disabled window takes no input; px_run_modal disables the owner of its window while it runs.
void px_set_window_enabled(px_window* window, bool enabled);
bool px_window_enabled(px_window* window);

// Ends the loop the window runs modally, if any.
void px_end_window_loop(px_window* window);

// Called by the loop after every batch of events.
void px_schedule_batch_end();

// Paint surface cache: one surface, reused while the size stays, freed 2 to 4 s after last use.
cairo_surface_t* px_get_paint_surface(int32_t width, int32_t height, cairo_format_t format);
